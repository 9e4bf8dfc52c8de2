/*
 * Puts up one tooltip and keeps the step open until its task finishes, then calls End; with no
 * dialog host the tooltip is skipped and the step still ends.
 */
#include "onboarding/MenuIntroStep.h"

#include <utility>

#include "foundation/DialogBoxParams.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

Engine::Coroutine MenuIntroStep::Execute() {
    co_await Engine::NextFrame();
    // Read once, so the text does not follow a later change of view.
    const LocalizedStrings text = ZorvikDynamicReality::isMagicWindow() ? LocalizedStrings::Onboarding_MenuBall_Mono
                                                                        : LocalizedStrings::Onboarding_MenuBall_Stereo;
    if (NodeUI* dialogs = DialogBox::ui()) {
        auto params = DialogBoxParams(text).WithButtons(DialogButtons::OK);
        auto shown = dialogs->TooltipTask(params);
        co_await std::move(shown);
    }
    End();
}

}  // namespace Zorvik
