/*
 * Announces the start of onboarding, shows a welcome when no "onboarding.request" preference is
 * stored, and ends the step if the server is online. Otherwise a no-internet dialog goes up while
 * a loop checks once per frame for the connection or a button press. Leaving the loop calls End or
 * Cancel, so a stage waiting on the step can go on.
 */
#include "onboarding/OnlineCheck.h"

#include "backend/Analytics.h"
#include "backend/ServerStatus.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "onboarding/Onboarding.h"
#include "storage/DBPrefs.h"
#include "ui/bubbles/UISFX.h"
#include "ui/panes/VRBox.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

Engine::Coroutine OnlineCheck::Execute() {
    Onboarding::OnboardingStateChange started(Onboarding::OnboardingState::StartedOnboarding);
    EventHandlers::Send(this, started);
    Analytics::LogScreen("Onboarding Welcome");
    if (SystemMenu::exists() && UISFX::exists()) SystemMenu::Play(UISFX::instance()->welcome);

    if (!DBPrefs::HasKey("onboarding.request")) {
        co_await ShowMessage(LocalString::Get(LocalizedStrings::Onboarding_Welcome).value_or(""), welcomeColour, 6, 0.8f);
        co_await Engine::WaitForSeconds(1);
    }
    if (ServerStatus::Online()) {
        End();
        co_return;
    }
    if (DetectedDevice::isOculusRift)
        co_await ShowMessage(0.0f, LocalString::Get(LocalizedStrings::Onboarding_NoInternetRift).value_or(""),
                             DialogButtons::quit, 0);
    else
        co_await ShowMessage(0.0f, LocalString::Get(LocalizedStrings::Onboarding_NoInternet).value_or(""),
                             DialogButtons::none, 0);
    for (;;) {
        const bool online = ServerStatus::Online();
        if (online || m_buttonPressed != DialogButtons::none) {
            HideMessage();
            if (online || VRBox::waitingForButton()) {
                End();
            } else {
                // Cancelled before the quit handler is called, so the step is already settled if
                // that call leaves the flow. The handler may be unset and is tested first.
                Cancel();
                if (auto& quit = ZorvikDynamicReality::sides().quitTo2D) quit.fn();
            }
            co_return;
        }
        co_await Engine::NextFrame();
    }
}

}  // namespace Zorvik
