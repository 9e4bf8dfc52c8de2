/*
 * Forwards each call to the callback its owner has installed in the Sides that the runtime's State
 * service holds. The side is looked up on every call, so installing or removing one takes effect
 * at the next call. With no side, actions do nothing and queries give false or null, except
 * EarlyAccessComplete, which gives true. InputHold builds on the input pair and keeps its own
 * flag.
 */
#include "xr/tracking/TrackingSources.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

TrackingSources::Sides& TrackingSources::sides() { return Engine::Runtime::Get().Service<State>().sides; }

void TrackingSources::DisableInput() {
    if (auto& s = sides().disableInput) s.fn();
}
void TrackingSources::EnableInput() {
    if (auto& s = sides().enableInput) s.fn();
}
bool TrackingSources::InputDisabled() {
    auto& s = sides().inputDisabled;
    return s && s.fn();
}
void TrackingSources::ClearBubbleGaze() {
    if (auto& s = sides().clearBubbleGaze) s.fn();
}
void TrackingSources::ProvideInput(int action, SupportedControls control) {
    if (auto& s = sides().provideInput) s.fn(action, control);
}
void TrackingSources::BackButton(SupportedControls control) {
    if (auto& s = sides().backButton) s.fn(control);
}
bool TrackingSources::GazeExists() {
    auto& s = sides().gazeExists;
    return s && s.fn();
}
void TrackingSources::EnableGaze(bool enable) {
    if (auto& s = sides().enableGaze) s.fn(enable);
}
bool TrackingSources::GazeLooksAtSomething() {
    auto& s = sides().gazeLooksAtSomething;
    return s && s.fn();
}
bool TrackingSources::NotificationsPaused() {
    auto& s = sides().notificationsPaused;
    return s && s.fn();
}
void TrackingSources::ShowNotification(LocalizedStrings id) {
    if (auto& s = sides().showNotification) s.fn(id);
}
bool TrackingSources::EditingAvatar() {
    auto& s = sides().editingAvatar;
    return s && s.fn();
}
bool TrackingSources::EarlyAccessComplete() {
    // The step starts complete: a run without it has nothing to wait for.
    auto& s = sides().earlyAccessComplete;
    return !s || s.fn();
}
// Null means either no side or no tooltip shown, so callers must check the result.
Engine::Transform* TrackingSources::OpenControllerTooltip() {
    auto& s = sides().openControllerTooltip;
    return s ? s.fn() : nullptr;
}

// Repeated calls don't stack: Hold, Hold, Release disables input once and enables it once.
void InputHold::Hold() {
    if (m_holding) return;
    TrackingSources::DisableInput();
    m_holding = true;
}

void InputHold::Release() {
    if (!m_holding) return;
    // Cleared before EnableInput runs, so a Release called from within that callback returns at
    // once and can't give the block back twice.
    m_holding = false;
    TrackingSources::EnableInput();
}

}  // namespace Zorvik
