#pragma once
// A component with no behaviour, kept for scene data that names it.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class CardboardMenu : public BaseComponent {};

}  // namespace Zorvik
