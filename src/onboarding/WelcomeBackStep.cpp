/*
 * Builds a greeting from localized text and the profile name, shows it without buttons, then
 * clears the menu's busy flag. Without a profile the name is empty.
 */
#include "onboarding/WelcomeBackStep.h"

#include "backend/Profile.h"
#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "platform/ui/RichTextBase.h"
#include "storage/DBPrefs.h"

namespace Zorvik {

Engine::Coroutine WelcomeBackStep::Execute() {
    if (DBPrefs::HasKey("onboarding.request")) {
        End();
        co_return;
    }
    std::string name;
    if (Profile::exists()) name = Profile::instance()->profileName().value_or("");
    // Only the name is escaped; the localized text keeps its own markup.
    const std::string text = LocalString::Get(LocalizedStrings::Onboarding_WelcomeBack).value_or("") +
                             Engine::RichTextBase::EscapeRichText(name);
    co_await ShowMessage(text, DialogButtons::none, 4);
    if (SystemMenu::exists()) SystemMenu::instance()->isBusy = false;
    HideMessage();
    End();
}

}  // namespace Zorvik
