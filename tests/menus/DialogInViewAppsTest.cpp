// The system's dialogs where their user answers them: on the phone's view
// flat on the screen, each button drawn wholly on it at a fingertip's size;
// on a headset before the head and turned to face it, each button wholly in
// the eye's view at a pointer's aim, however the user sits. A signed-in app
// on a relay on loopback with the backend stand-in; the dialog layer from
// the app's own system menu template, read back as the screen (the eye)
// shows it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WheelGlobals.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/SupportedControls.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiReadBack.h"
#include "support/DialogAnswers.h"
#include "support/InView.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "xr/head/Head.h"

namespace {

using namespace Zorvik;
using ZorvikTest::SessionApp;

// The button where its user presses it now: on a headset what the eye sees
// at a pointer's aim, on the phone what the screen shows at a fingertip's.
bool Answerable(const BubbleNode2* button, bool headset) {
    if (!button || !button->GetAction()) return false;
    if (!headset) return LabelledBubbles::Pressable(Engine::UiReadBack::OfScreen(), button);
    Engine::Transform* t = Head::exists() ? Head::instance()->ActiveCameraTransform() : nullptr;
    const Engine::Camera* eye = t ? t->gameObject()->GetComponent<Engine::Camera>() : nullptr;
    return eye && LabelledBubbles::Pointable(Engine::UiReadBack::OfCamera(eye), button, *eye);
}

class DialogInViewAppsTest : public ZorvikTest::SessionAppsTest {};

// A yes/no question from the modal dialog layer, on the phone and on a
// headset seated facing forward, back and a quarter round: both its buttons
// come to stand where they are answered, and yes answers it.
TEST_F(DialogInViewAppsTest, ADialogsButtonsStandWhereTheyAreAnsweredOnThePhoneAndOnAHeadsetAnyWayRound) {
    const ZorvikTest::InView views[] = {ZorvikTest::kInViews[1], ZorvikTest::kInViews[0], ZorvikTest::kTurnedInViews[0],
                                        ZorvikTest::kTurnedInViews[1]};
    const std::string question = "Carry on?";
    for (const ZorvikTest::InView& view : views) {
        SCOPED_TRACE(view.name);
        ZorvikTest::SessionAppOptions o = view.Options();
        o.build = [] {
            WheelTest::InstallShippedGlobals();
            ZorvikTest::AddDialogHost();
        };
        SessionApp& m = AddApp(view.app(), std::move(o));
        ASSERT_TRUE(AllOnline());
        // Held by the dialog's action, which may outlive this round.
        auto answer = std::make_shared<DialogButtons>(DialogButtons::none);
        ASSERT_TRUE(m.Do([&] {
            view.Seat();
            NodeUI* ui = DialogBox::ui();
            return ui && ui->Dialog(DialogBoxParams(question).WithButtons(DialogButtons::yesNo).WithButtonAction(
                             [answer](DialogButtons pressed) { *answer = pressed; }));
        }));
        for (DialogButtons button : {DialogButtons::yes, DialogButtons::no}) {
            const auto shown = [&] {
                DialogBox* d = ZorvikTest::LastDialog();
                return d && d->text() == question && Answerable(d->ButtonBubble(button), view.headset);
            };
            EXPECT_TRUE(Run([&] { return m.Do(shown); }, 60 * 5))
                << "its " << (button == DialogButtons::yes ? "yes" : "no") << " is not where it is answered, drawn "
                << m.Do([&] {
                       DialogBox* d = ZorvikTest::LastDialog();
                       return ZorvikTest::WhereDrawn(d ? d->ButtonBubble(button) : nullptr);
                   });
        }
        m.Do([] { ZorvikTest::LastDialog()->ButtonBubble(DialogButtons::yes)->OnSelect(SupportedControls::ScreenTouch); });
        EXPECT_EQ(*answer, DialogButtons::yes);
    }
}

}  // namespace
