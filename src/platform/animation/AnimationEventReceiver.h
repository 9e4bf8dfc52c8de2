#pragma once
// A component that animation events can call by method name: it answers
// whether it has a method of that name, and calls it with the event's text.

#include <string>
#include <string_view>

namespace Engine {

class GameObject;
struct AnimationEvent;

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    // Calls the method named functionName with the value; false when this
    // component has no such method.
    virtual bool ReceiveAnimationEvent(std::string_view functionName, const std::string& value) = 0;

    // Delivers the event to every receiving component of target, in
    // component order; logs an error when none has the method. Returns how
    // many took it. An exception from a method is logged and the others
    // still run.
    static int Send(GameObject* target, const AnimationEvent& e);
};

}  // namespace Engine
