#pragma once
// A marker that scene data can hold; no behaviour of its own.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class AutoJoinLeave : public BaseComponent {};

}  // namespace Zorvik
