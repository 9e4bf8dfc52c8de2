// The connections screen where a headset's user looks: opened from the
// app's own template, the user's own bubble shows its name through the
// view's cameras once it has faded in, and selecting it opens the person
// menu, whose choices show there too. A signed-in app with the headset's rig
// on a relay on loopback with the backend stand-in, read back as the screen
// shows it.

#include <gtest/gtest.h>

#include <string>

#include "ConnectionScreenGlobals.h"
#include "backend/AccountSync.h"
#include "backend/ServerEvents.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/SupportedControls.h"
#include "people/ConnectionScreenUI.h"
#include "people/FriendRequests.h"
#include "people/PersonView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/ui/UiReadBack.h"
#include "standin/StandInPeople.h"
#include "support/DialogAnswers.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "xr/head/Head.h"

namespace {

using ZorvikTest::SessionApp;

// The bubble whose text `label` the screen shows through the cameras, faded
// in wholly (a user reads it), or null.
Zorvik::BubbleNode2* Readable(const std::string& label) {
    const Engine::UiReadBack shown = Engine::UiReadBack::OfScreen();
    for (const Engine::UiReadBackItem& item : shown.items()) {
        if (item.text != label || !item.visible || item.alpha < 0.99f || !item.graphic) continue;
        auto* bubble = item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>();
        if (bubble && bubble->GetAction()) return bubble;
    }
    return nullptr;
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

}  // namespace
