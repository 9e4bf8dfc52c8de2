#pragma once
// Sent by the reality switch at the end of every switch: the view mode now
// in force.

#include "foundation/EventArgs.h"

namespace Zorvik {

struct ViewModeChanged : EventArgs {
    enum class ViewMode : int { Mono = 0, Stereo = 1 };

    ViewModeChanged() = default;
    explicit ViewModeChanged(ViewMode m) : mode(m) {}

    ViewMode mode = ViewMode::Mono;
};

}  // namespace Zorvik
