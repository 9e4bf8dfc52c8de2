/*
 * Covers the pane stack, asks through a dialog whose button sets resultValid, and waits on that
 * flag before lifting the cover, recording the answer with the movie feed and destroying itself.
 */
#include "onboarding/MovieDisclaimerTutorial.h"

#include "backend/Analytics.h"
#include "foundation/DialogBoxParams.h"
#include "media/MovieStreams.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieDisclaimerTutorial, "Zorvik.MovieDisclaimerTutorial");

namespace Zorvik {

Engine::Coroutine MovieDisclaimerTutorial::Begin() {
    // An empty entry hides the pane below while the disclaimer shows.
    if (UIStack::exists()) UIStack::instance()->Push(nullptr);
    Analytics::LogScreen("MovieDisclaimerTutorial");
    // The button action can be called after this component is gone, so it tests a Ref instead of
    // using a bare pointer.
    Engine::Ref<MovieDisclaimerTutorial> self(this);
    if (NodeUI* ui = DialogBox::ui())
        ui->Dialog(DialogBoxParams(LocalizedStrings::Notifications_Video_Disclaimer)
                       .WithButtons(DialogButtons::OK)
                       .WithButtonAction([self](DialogButtons) {
                           if (self) self->resultValid = true;
                       }));
    auto answered = Engine::WaitUntil([this] { return resultValid; });
    co_await answered;
    // Pairs with the empty Push at the start; without it the pane below would stay hidden.
    if (UIStack::exists()) UIStack::instance()->Pop();
    if (MovieStreams::exists()) MovieStreams::instance()->HasWatchedDisclaimer = true;
    Engine::Object::Destroy(this);
}

}  // namespace Zorvik
