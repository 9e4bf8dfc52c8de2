#pragma once
// Held by the head as a reference; it has no behaviour.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class EditorLook : public BaseComponent {};

}  // namespace Zorvik
