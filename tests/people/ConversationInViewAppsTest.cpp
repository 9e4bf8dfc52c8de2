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
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiReadBack.h"
#include "standin/StandInPeople.h"
#include "standin/StandInProfiles.h"
#include "support/PeopleServices.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "xr/head/Head.h"

namespace {

using Zorvik::MessageHandler;
using ZorvikTest::SessionApp;

// The conversation menu's bubble labelled `label` where the screen shows it
// to be read: visible, wholly faded in, its centre inside the screen's
// pixels; or null.
Zorvik::BubbleNode2* OnScreen(const std::string& label) {
    const Engine::UiReadBack shown = Engine::UiReadBack::OfScreen();
    const float w = static_cast<float>(Engine::Screen::width());
    const float h = static_cast<float>(Engine::Screen::height());
    for (const Engine::UiReadBackItem& item : shown.items()) {
        if (item.text != label || !item.visible || item.alpha < 0.99f || !item.graphic) continue;
        if (item.path.find("/MessageMenu/") == std::string::npos) continue;
        const Engine::Vector2 c = item.screenRect.center();
        if (c.x < 0 || c.y < 0 || c.x > w || c.y > h) continue;
        auto* bubble = item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>();
        if (bubble && bubble->GetAction()) return bubble;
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
    struct View {
        const char* name;
        bool headset;
    };
    // The headset's user sits away from the world's origin, as on a lounge's
    // seat, facing the world's forward: whatever stands at the origin is
    // behind him. The phone's user looks at the world from its own camera.
    for (const View view : {View{"a headset", true}, View{"the phone's view", false}}) {
        SCOPED_TRACE(view.name);
        backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["Messaging"]})");
        ZorvikTest::SessionAppOptions o;
        o.talk = true;
        o.headset = view.headset;
        o.cameraRig = !view.headset;
        o.profile = {{"completed", {{"onboarding", true}}}};
        o.build = [] { ZorvikTest::AddPeopleServices()->AddComponent<Zorvik::Features>(); };
        SessionApp& m = AddApp(view.headset ? "Hal" : "Pia", std::move(o));
        ASSERT_TRUE(AllOnline());
        const std::string other = "FRIEND01";
        m.Do([&] {
            ASSERT_TRUE(Zorvik::Head::exists() && Zorvik::Head::instance()->Body());
            if (view.headset) Zorvik::Head::instance()->Body()->SetPosition(Engine::Vector3(0, 0, 2.1f));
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
