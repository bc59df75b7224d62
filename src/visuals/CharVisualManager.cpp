/*
 * Keeps one skin body under the character's node and feeds it the element amounts. Initiate and
 * ReloadSkin both record the kind, let LoadSkin replace the body, then have InitiateSkin bind
 * whichever body is loaded to the stored lists. Those lists are shared with the character and
 * outlast each body, which is how amounts survive a swap.
 */
#include "visuals/CharVisualManager.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"
#include "visuals/SkinsLibrary.h"

void CharVisualManager::Initiate(ESkin skin, CharElementList elements, CharAmounts amounts) {
    defaultSkin = skin;
    LoadSkin();
    // The lists must be stored before InitiateSkin, which hands these members to the body.
    _elements = std::move(elements);
    _amounts = std::move(amounts);
    InitiateSkin();
}

void CharVisualManager::ReloadSkin(ESkin newSkin) {
    if (newSkin == defaultSkin) return;
    defaultSkin = newSkin;
    LoadSkin();
    InitiateSkin();
}

void CharVisualManager::LoadSkin() {
    std::shared_ptr<const SkinSetup> setup;
    if (!SkinsLibrary::TryGetSkin(defaultSkin, setup)) {
        // Without any library (a test rig, a tool scene) there is nothing to report.
        if (SkinsLibrary::Instance())
            engine::Log::Warning("no skin setup for skin kind " +
                                 std::to_string(static_cast<int>(defaultSkin)) + "; the current body stays");
        return;
    }

    // The old body goes only once a setup has been found, so a failed lookup cannot leave the
    // character without one.
    if (SkinManager* old = _skin.get()) engine::Destroy(old->gameObject());
    _skin.Reset();

    engine::GameObject& body = engine::Instantiate(setup->SkinManager(), &transform());
    _skin.Reset(body.GetComponent<SkinManager>());
    // A template without the component is destroyed again and _skin stays null; InitiateSkin then
    // does nothing and GetMoveState answers Base.
    if (!_skin) {
        engine::Log::Error("skin template '" + setup->SkinManager().name + "' (kind " +
                           std::to_string(static_cast<int>(setup->Skin())) +
                           ") has no SkinManager on its root");
        engine::Destroy(body);
    }
}

void CharVisualManager::InitiateSkin() {
    if (SkinManager* skin = _skin.get())
        skin->Initiate(_elements, _amounts, pawnRoot.get(), isUseRootMotion, rootMotionTransform.get());
}

void CharVisualManager::SetElements(float layer01, float layer02) {
    if (SkinManager* skin = _skin.get()) skin->SetElements(layer01, layer02);
    // A preview character is initiated without elements, so its amount list may be empty.
    if (!_amounts) return;
    // Writing through the shared list records the amounts for the next body. Each index is checked
    // by itself, so a one-element list takes layer01 and drops layer02.
    if (_amounts->size() > 0) (*_amounts)[0] = layer01;
    if (_amounts->size() > 1) (*_amounts)[1] = layer02;
}

ECharMoveState CharVisualManager::GetMoveState(int layer) const {
    if (const SkinManager* skin = _skin.get()) return skin->GetMoveState(layer);
    return ECharMoveState::Base;
}
