#pragma once
#include "common/ECharMoveState.h"
#include "common/ESkin.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "visuals/CharElementArrays.h"
#include "visuals/SkinManager.h"

// The look of a character: it loads the skin body of its kind under the character's node, swaps it
// when the kind changes and passes the character's element amounts on to it.
class CharVisualManager : public engine::Component {
public:
    engine::Ref<engine::Transform> pawnRoot;
    bool isUseRootMotion = false;
    engine::Ref<engine::Transform> rootMotionTransform;
    // The design-time default; afterwards the kind last asked for.
    ESkin defaultSkin = ESkin::Hero;

    void Initiate(ESkin skin, CharElementList elements, CharAmounts amounts);
    // Same kind: nothing. Otherwise the new body shows the same elements at the last amounts.
    void ReloadSkin(ESkin newSkin);
    // A kind without a setup keeps whatever body is loaded.
    void LoadSkin();
    void SetElements(float layer01, float layer02);
    ECharMoveState GetMoveState(int layer) const;

    SkinManager* Skin() const { return _skin.get(); }
    const CharElementList& Elements() const { return _elements; }
    const CharAmounts& Amounts() const { return _amounts; }

private:
    void InitiateSkin();

    engine::Ref<SkinManager> _skin;
    CharElementList _elements;
    CharAmounts _amounts;
};
