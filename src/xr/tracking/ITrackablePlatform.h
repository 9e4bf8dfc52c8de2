#pragma once
// What a headset platform with positional (6-DoF) tracking gives the
// tracking support: its controllers, its buttons of this frame, whether the
// head and hands are tracked, and its templates. The platform's support
// component implements it and hands it to PositionalTrackingSupport::Load.
// No platform of this build's profile implements it.

#include <memory>
#include <string>
#include <vector>

#include "xr/tracking/ControllerInfo.h"
#include "xr/tracking/IKNode.h"

namespace Engine {
class Template;
}  // namespace Engine

namespace Zorvik {

class ITrackablePlatform {
public:
    virtual ~ITrackablePlatform() = default;

    // Every controller the platform supports.
    virtual std::vector<ControllerInfo> Controllers() = 0;
    // The controller in use now; null when none. Valid until the next call.
    virtual const ControllerInfo* ActiveController() = 0;
    // The headset position is tracked now.
    virtual bool IsTracked() = 0;
    // The app has the headset's input focus (worn, app in front).
    virtual bool HasFocus() = 0;
    virtual bool SelectUp() = 0;
    virtual bool SelectTap() = 0;
    virtual bool SelectHeld() = 0;
    virtual bool BackPressed() = 0;
    // The user holds the platform's recentre gesture.
    virtual bool IsRecentering() = 0;
    virtual std::string TrackingLostMessage() = 0;
    // Recentres the tracking origin.
    virtual void Recenter() = 0;
    // Switches positional tracking over (on to off, off to on).
    virtual void TogglePositionalTracking() = 0;
    // Which hands are tracked now (a set).
    virtual IKNode getTrackedNodes() = 0;
    // The tracked-controller template: a TrackedController and a tracked-pose driver.
    virtual std::shared_ptr<Engine::Template> ControllerTemplate() = 0;
    // The visible controller models; null: none.
    virtual std::shared_ptr<Engine::Template> LeftControllerModel() = 0;
    virtual std::shared_ptr<Engine::Template> RightControllerModel() = 0;
    // The platform feeds the controllers' tracked poses itself.
    virtual bool CustomControllerUpdate() = 0;
};

}  // namespace Zorvik
