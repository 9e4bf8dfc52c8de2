#pragma once
// Names a tracked hand. Arrays of two hold the left hand at 0, the right at 1.

namespace Zorvik {

enum class IKNode : int { None = 0, Left_Hand = 1, Right_Hand = 2 };

}  // namespace Zorvik
