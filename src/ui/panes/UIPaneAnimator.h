#pragma once
// The animator that opens and closes a pane; a bubble binds its speech link
// to the pane it sits on.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class UIPaneAnimator : public BaseComponent {};

}  // namespace Zorvik
