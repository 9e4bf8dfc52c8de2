#include "onboarding/FileShareLibraryTutorial.h"

#include "backend/Analytics.h"
#include "backend/Profile.h"
#include "foundation/DialogBoxParams.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FileShareLibraryTutorial, "Zorvik.FileShareLibraryTutorial");

namespace Zorvik {

Engine::Coroutine FileShareLibraryTutorial::Begin() {
    // An empty entry hides the pane below while the tooltips show.
    if (UIStack::exists()) UIStack::instance()->Push(nullptr);
    Analytics::LogScreen("FileShareLibraryTutorial");
    struct Step {
        LocalizedStrings text;
        DialogButtons buttons;
    };
    for (const Step& step : {Step{LocalizedStrings::Onboarding_FileShareLibraryTutorial1, DialogButtons::next},
                             Step{LocalizedStrings::Onboarding_FileShareLibraryTutorial2, DialogButtons::next},
                             Step{LocalizedStrings::Onboarding_FileShareLibraryTutorial3, DialogButtons::OK}}) {
        if (NodeUI* ui = DialogBox::ui()) co_await ui->TooltipTask(DialogBoxParams(step.text).WithButtons(step.buttons));
    }
    if (UIStack::exists()) UIStack::instance()->Pop();
    if (Profile::exists()) Profile::instance()->SetCompleted(COMPLETED_KEY);
    Engine::Object::Destroy(this);
}

}  // namespace Zorvik
