#pragma once
// Overrides the sizes an element asks of the layout group it is in. A value
// below zero is unset and leaves the element's own (its image's or group's).
// Scene data names it "Engine.LayoutElement".

#include "platform/engine/Behaviour.h"

namespace Engine {

class LayoutElement : public Behaviour {
public:
    LayoutElement() = default;
    ~LayoutElement() override;

    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;
};

}  // namespace Engine
