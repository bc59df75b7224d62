#pragma once
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

// A stand-in that makes way for the real object: Place() builds `template_` where the stand-in
// stands, under the same parent, and removes the stand-in.
class ObjectReplacer : public engine::Component {
public:
    bool isReplace = false;
    engine::Prefab template_;  // "template" is a reserved word

    // Without `isReplace`, or without a template to build, the stand-in stays.
    void Place();
};
