#pragma once
// A move event: the axis and the direction it stands for.

#include "platform/math/Vector2.h"
#include "platform/ui/BaseEventData.h"

namespace Engine {

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

}  // namespace Engine
