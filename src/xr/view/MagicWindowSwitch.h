#pragma once
// Lays a canvas out for the phone or AR view versus the stereo view: in the
// phone view its object sits at m_magicPosition, in AR at m_arPosition; in
// stereo its placement is left to whoever places it there. It lays out again
// whenever the view mode changes and when SetMonoPosition moves it.

#include "foundation/BaseComponent.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

struct ViewModeChanged;

class MagicWindowSwitch : public BaseComponent {
public:
    Engine::Vector3 m_magicPosition;
    Engine::Vector3 m_arPosition;

    // A new phone-view (and AR) position: both are set and the canvas is laid
    // out again; the same position as now changes nothing.
    void SetMonoPosition(const Engine::Vector3& position);
    // Puts the object where the current view wants it.
    void Layout();

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnViewModeChanged(const void* sender, ViewModeChanged& args);
    bool m_subscribed = false;
};

}  // namespace Zorvik
