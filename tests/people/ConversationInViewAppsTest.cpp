// The conversation pane where its user looks: opened from the app's own
// template, its menu's Close shows through the view's cameras, faded in and
// inside the screen's pixels, on a headset's view away from the world's
// origin and on the phone's single view alike; selecting it closes the
// conversation. A signed-in app on a relay on loopback with the backend
// stand-in, read back as the screen shows it.

#include <gtest/gtest.h>

#include <string>

#include "backend/Features.h"
#include "foundation/SupportedControls.h"
#include "people/MessageHandler.h"
#include "people/MessageView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiReadBack.h"
#include "standin/StandInPeople.h"
#include "standin/StandInProfiles.h"
#include "support/PeopleServices.h"
#include "support/InView.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"
#include "xr/head/Head.h"

namespace {

using Zorvik::MessageHandler;
using ZorvikTest::SessionApp;

// The conversation menu's bubble labelled `label` where the screen shows it
// to be read and pressed: visible, wholly faded in, drawn inside the
// screen's pixels at a fingertip's size; or null.
Zorvik::BubbleNode2* OnScreen(const std::string& label) {
    const Engine::UiReadBack shown = Engine::UiReadBack::OfScreen();
    for (const Engine::UiReadBackItem& item : shown.items()) {
        if (item.text != label || !item.visible || item.alpha < 0.99f || !item.graphic) continue;
        if (item.path.find("/MessageMenu/") == std::string::npos) continue;
        auto* bubble = item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>();
        if (bubble && bubble->GetAction() && Zorvik::LabelledBubbles::Pressable(shown, bubble)) return bubble;
    }
    return nullptr;
}

// Where the conversation menu's labels draw, for a failure's message.
std::string MenuLabels() {
    std::string shown;
    const Engine::UiReadBack back = Engine::UiReadBack::OfScreen();
    for (const Engine::UiReadBackItem& item : back.items()) {
        if (item.path.find("/MessageMenu/") == std::string::npos || item.text.empty()) continue;
        shown += "[" + item.text + " at " + std::to_string(item.screenRect.center().x) + ", " +
                 std::to_string(item.screenRect.center().y) + (item.visible ? "" : ", hidden") + "] ";
    }
    return shown.empty() ? "no conversation menu" : shown;
}

class ConversationInViewAppsTest : public ZorvikTest::SessionAppsTest {};

TEST_F(ConversationInViewAppsTest, TheConversationsCloseShowsWhereItsUserLooksAndClosesIt) {
    for (const ZorvikTest::InView& view : ZorvikTest::kInViews) {
        SCOPED_TRACE(view.name);
        backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["Messaging"]})");
        ZorvikTest::SessionAppOptions o = view.Options();
        o.profile = {{"completed", {{"onboarding", true}}}};
        o.build = [] { ZorvikTest::AddPeopleServices()->AddComponent<Zorvik::Features>(); };
        SessionApp& m = AddApp(view.app(), std::move(o));
        ASSERT_TRUE(AllOnline());
        const std::string other = "FRIEND01";
        m.Do([&] {
            view.Seat();
            MessageHandler::instance()->OpenConversation(other);
        });

        const bool shown = Run([&] { return m.Do([] { return OnScreen("Close") != nullptr; }); }, 60 * 5);
        EXPECT_TRUE(shown) << "the conversation's menu draws " << m.Do([] { return MenuLabels(); });
        if (!shown) continue;
        m.Do([] { OnScreen("Close")->OnSelect(Zorvik::SupportedControls::ScreenTouch); });
        EXPECT_TRUE(Run([&] { return m.Do([] { return !MessageHandler::instance()->ConversationOpen; }); }, 60));
        EXPECT_FALSE(m.Do([] { return MessageHandler::instance()->m_messageView->gameObject()->activeSelf(); }));
    }
}

}  // namespace
