#pragma once
// What the tracking support and the out-of-bounds handler reach of the
// layers above them: the UI input count and gaze, the back button, the
// notifications, the gesture wheel, the avatar editor, the early-access
// step and the controller tooltip. Each owner installs its side when it
// wakes and removes it when it goes (removing only takes away what that
// owner installed). Without a side the callers do without: input is left
// alone, nothing is shown, the editor counts as closed.
//
// InputHold is how a caller takes one block of the shared input count and
// gives back only the block it took, so another holder's block survives.

#include "foundation/EventArgs.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/SupportedControls.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Engine {
class Runtime;
class Transform;
}  // namespace Engine

namespace Zorvik {

class TrackingSources {
public:
    // Lower bases of the onboarding's state-change event and the system
    // menu's account-switch event, which derive from these (using Base) so
    // that the tracking support can take them.
    struct OnboardingProgress : EventArgs {
        // Onboarding::OnboardingState by number.
        int onboardingState = 0;
    };
    struct UserSwitching : EventArgs {};

    template <class F>
    using Side = ZorvikDynamicReality::Side<F>;

    struct Sides {
        // The interaction controller's input-disabled count.
        Side<void()> disableInput;
        Side<void()> enableInput;
        Side<bool()> inputDisabled;
        // Clears the bubble under the gaze (BubbleGaze.lookingAt).
        Side<void()> clearBubbleGaze;
        // The input handler's ProvideInput (action: Tap 0, HeldDown 1, Up 2).
        Side<void(int, SupportedControls)> provideInput;
        // The back-button handler.
        Side<void(SupportedControls)> backButton;
        // The gaze input module: whether it exists; enable or disable it;
        // whether it looks at something.
        Side<bool()> gazeExists;
        Side<void(bool)> enableGaze;
        Side<bool()> gazeLooksAtSomething;
        // The notifications: paused, and showing one message id.
        Side<bool()> notificationsPaused;
        Side<void(LocalizedStrings)> showNotification;
        // The avatar editor edits the user's avatar now.
        Side<bool()> editingAvatar;
        // The early-access step has completed.
        Side<bool()> earlyAccessComplete;
        // Opens the controller tooltip (empty text, OK, 400 x 300 at zero)
        // and gives its frame; null when none could be shown.
        Side<Engine::Transform*()> openControllerTooltip;
    };

    struct State {
        explicit State(Engine::Runtime&) {}
        Sides sides;
    };
    static Sides& sides();

    // Through the installed sides, with the defaults above.
    static void DisableInput();
    static void EnableInput();
    static bool InputDisabled();
    static void ClearBubbleGaze();
    static void ProvideInput(int action, SupportedControls control);
    static void BackButton(SupportedControls control);
    static bool GazeExists();
    static void EnableGaze(bool enable);
    static bool GazeLooksAtSomething();
    static bool NotificationsPaused();
    static void ShowNotification(LocalizedStrings id);
    static bool EditingAvatar();
    static bool EarlyAccessComplete();
    static Engine::Transform* OpenControllerTooltip();
};

// One block of the shared input count, held or not.
class InputHold {
public:
    // Takes a block when this holder has none.
    void Hold();
    // Gives back this holder's block, when it has one.
    void Release();
    bool holding() const noexcept { return m_holding; }

private:
    bool m_holding = false;
};

}  // namespace Zorvik
