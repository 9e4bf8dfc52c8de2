// The connections screen where its user looks: opened from the app's own
// template, a bubble shows its name through the view's cameras once it has
// faded in, inside the screen's pixels at a size a finger or a gaze finds,
// and selecting it opens the person menu, whose choices show there too and
// do what they say: on a headset's view away from the world's origin and on
// the phone's single view alike. Signed-in apps on a relay on loopback with
// the backend stand-in, read back as the screen shows it.

#include <gtest/gtest.h>

#include <string>

#include "ConnectionScreenGlobals.h"
#include "backend/AccountSync.h"
#include "backend/Features.h"
#include "backend/ServerEvents.h"
#include "backend/ServerUtils.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/SupportedControls.h"
#include "people/ConnectionScreenUI.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"
#include "people/MessageHandler.h"
#include "people/MessageView.h"
#include "people/PersonView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/ui/UiReadBack.h"
#include "standin/StandInPeople.h"
#include "standin/StandInProfiles.h"
#include "support/DialogAnswers.h"
#include "support/PeopleServices.h"
#include "support/InView.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"
#include "xr/head/Head.h"

namespace {

using ZorvikTest::SessionApp;

// The bubble whose text `label` the screen shows through the cameras, faded
// in wholly (a user reads it), drawn inside the screen's pixels at a
// fingertip's size (where a user presses it), or null.
Zorvik::BubbleNode2* Readable(const std::string& label) {
    const Engine::UiReadBack shown = Engine::UiReadBack::OfScreen();
    for (const Engine::UiReadBackItem& item : shown.items()) {
        if (item.text != label || !item.visible || item.alpha < 0.99f || !item.graphic) continue;
        auto* bubble = item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>();
        if (bubble && bubble->GetAction() && Zorvik::LabelledBubbles::Pressable(shown, bubble)) return bubble;
    }
    return nullptr;
}

// Where the screen draws the bubble showing `label`, graphic by graphic, for
// a failure's message.
std::string Where(const std::string& label) {
    std::string shown;
    const Engine::UiReadBack back = Engine::UiReadBack::OfScreen();
    for (const Engine::UiReadBackItem& item : back.items()) {
        auto* bubble = item.graphic ? item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>() : nullptr;
        if (!bubble || bubble->GetLabelText() != label) continue;
        const Engine::Rect& r = item.screenRect;
        shown += "[" + label + " at " + std::to_string(r.center().x) + ", " + std::to_string(r.center().y) + ", " +
                 std::to_string(r.width) + " x " + std::to_string(r.height) + (item.visible ? "" : ", hidden") +
                 ", alpha " + std::to_string(item.alpha) + "] ";
    }
    return shown.empty() ? "no " + label : shown;
}

// Every visible text the screen shows, for a failure's message.
std::string Shown() {
    std::string texts;
    for (const std::string& t : Engine::UiReadBack::OfScreen().Texts()) texts += "[" + t + "] ";
    return texts.empty() ? "no text" : texts;
}

class ConnectionScreenInViewAppsTest : public ZorvikTest::SessionAppsTest {};

// Seated away from the world's origin, as on a lounge's seat, and facing the
// world's forward: whatever stands at the origin is behind him.
TEST_F(ConnectionScreenInViewAppsTest, TheScreenAndThePersonMenuShowBeforeAHeadsetsUserAwayFromTheOrigin) {
    ZorvikTest::SessionAppOptions o;
    o.talk = true;
    o.headset = true;
    o.profile = {{"completed", {{"onboarding", true}, {"ParloIntro", true}, {"OrbiqIntro", true}}}};
    o.build = [] {
        ZorvikTest::LendScreenGlobals();
        ZorvikTest::AddDialogHost();
        auto* go = Engine::GameObject::Create("People");
        Engine::Object::DontDestroyOnLoad(go);
        go->AddComponent<Zorvik::AccountSync>();
        go->AddComponent<Zorvik::ServerEvents>();
        go->AddComponent<Zorvik::FriendRequests>();
    };
    SessionApp& m = AddApp("Hal", std::move(o));
    backend.Area<ZorvikTest::StandInPeople>().SetName(m.account, "Hal");
    ASSERT_TRUE(AllOnline());
    m.Do([] {
        ASSERT_TRUE(Zorvik::Head::exists() && Zorvik::Head::instance()->Body());
        Zorvik::Head::instance()->Body()->SetPosition(Engine::Vector3(0, 0, 2.1f));
        Zorvik::ConnectionScreenUI::Show();
    });

    const std::string own = Zorvik::PersonView::LabelText("Hal");
    ASSERT_TRUE(Run([&] { return m.Do([&] { return Readable(own) != nullptr; }); }, 60 * 10))
        << "the screen shows " << m.Do([] { return Shown(); });
    m.Do([&] { Readable(own)->OnSelect(Zorvik::SupportedControls::Gaze); });
    const std::string close = Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Connections_Close).value_or("");
    EXPECT_TRUE(Run([&] { return m.Do([&] { return Readable(close) != nullptr; }); }, 60 * 5))
        << "the person menu shows " << m.Do([] { return Shown(); });
}

// A friend's bubble, then "Message" on the person menu it opens, each where
// the screen shows it: the conversation with that friend opens.
TEST_F(ConnectionScreenInViewAppsTest, AFriendsMessageShowsWhereItsUserLooksAndOpensTheConversation) {
    auto& people = backend.Area<ZorvikTest::StandInPeople>();
    backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["Messaging"]})");
    SessionApp& fay = AddApp("Fay");
    people.SetName(fay.account, "Fay");
    ASSERT_TRUE(AllOnline());
    const std::string label = Zorvik::PersonView::LabelText("Fay");
    const std::string message = Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Connections_Message).value_or("");
    for (const ZorvikTest::InView& view : ZorvikTest::kInViews) {
        SCOPED_TRACE(view.name);
        ZorvikTest::SessionAppOptions o = view.Options();
        o.profile = {{"completed", {{"onboarding", true}, {"ParloIntro", true}, {"OrbiqIntro", true}}}};
        o.build = [] {
            ZorvikTest::LendScreenGlobals();
            ZorvikTest::AddDialogHost();
            ZorvikTest::AddPeopleServices()->AddComponent<Zorvik::Features>();
        };
        SessionApp& m = AddApp(view.app(), std::move(o));
        people.SetName(m.account, m.name);
        people.SetRelation(m.account, fay.account, "FRIEND", 0);
        people.SetRelation(fay.account, m.account, "FRIEND", 0);
        ASSERT_TRUE(AllOnline());
        people.SetClient(fay.account, Zorvik::ServerUtils::ToBase64URL(SessionApp::Id(fay)->Bytes()));
        ASSERT_TRUE(Run([&] { return m.Do([&] { return Zorvik::Friends::IsFriend(fay.account); }); }, 60 * 60));
        const auto by = view.headset ? Zorvik::SupportedControls::Gaze : Zorvik::SupportedControls::ScreenTouch;
        m.Do([&] {
            view.Seat();
            Zorvik::ConnectionScreenUI::Show();
        });

        const bool friendShown = Run([&] { return m.Do([&] { return Readable(label) != nullptr; }); }, 60 * 10);
        EXPECT_TRUE(friendShown) << "the screen draws " << m.Do([&] { return Where(label); });
        if (!friendShown) continue;
        m.Do([&] { Readable(label)->OnSelect(by); });
        const bool messageShown = Run([&] { return m.Do([&] { return Readable(message) != nullptr; }); }, 60 * 5);
        EXPECT_TRUE(messageShown) << "the person menu draws " << m.Do([&] { return Where(message); }) << "; "
                                  << m.Do([] { return Shown(); });
        if (!messageShown) continue;
        m.Do([&] { Readable(message)->OnSelect(by); });
        EXPECT_TRUE(Run([&] {
            return m.Do([&] {
                const Zorvik::MessageHandler* handler = Zorvik::MessageHandler::instance();
                return handler->ConversationOpen && handler->m_messageView &&
                       handler->m_messageView->m_accountID == fay.account;
            });
        }, 60 * 5));
    }
}

}  // namespace
