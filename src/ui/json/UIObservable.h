#pragma once
// An observable value handed to a binding: one of the holders elements can
// show, or nothing (none, or a kind no element shows). The holder must
// outlive the binding, or the UI must close first.

#include <variant>

#include "foundation/zBool.h"
#include "foundation/zColour.h"
#include "foundation/zSprite.h"
#include "foundation/zString.h"

namespace Zorvik {

using UIObservable = std::variant<std::monostate, zBool*, zColour*, zString*, zSprite*>;

}  // namespace Zorvik
