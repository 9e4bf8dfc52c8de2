#pragma once
// Sizes its own element to what its content asks for (see LayoutUtility), on
// each axis that is not Unconstrained, with the element's current anchors.
// Runs with the layout (see HorizontalOrVerticalLayoutGroup), before the
// element's own group lays out its children. Scene data names it
// "Engine.ContentSizeFitter".

#include "platform/engine/Behaviour.h"

namespace Engine {

class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    ContentSizeFitter() = default;
    ~ContentSizeFitter() override;

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout(int axis);
};

}  // namespace Engine
