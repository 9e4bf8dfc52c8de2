// The avatar level under the main menu's avatar bubble in signed-in apps on
// a relay on loopback: the edit question while spectators watch, spectating
// off while the editor is open, a spectator's view of the level, and the
// close when someone joins. Each app carries the system menu with the app's
// shipped globals and the avatar catalogue.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "backend/Features.h"
#include "foundation/LocalString.h"
#include "menus/AvatarMenu.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "menus/WheelGlobals.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayPackets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/math/Color.h"
#include "platform/ui/Image.h"
#include "support/DialogAnswers.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

ZorvikTest::SessionAppOptions MenuApp() {
    ZorvikTest::SessionAppOptions o;
    o.profile = {{"completed", {{"onboarding", true}, {"onboard_avatar", true}, {"avatar_2", true}}}};
    o.build = [] {
        auto* db = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase"));
        Engine::Object::DontDestroyOnLoad(db);
        WheelTest::InstallShippedGlobals();
    };
    return o;
}

// The avatar level's bubbles by name.
std::map<std::string, BubbleNode2*> Level() {
    std::map<std::string, BubbleNode2*> out;
    AvatarMenu* menu = AvatarMenu::instance();
    if (!menu || !menu->currentAvatarBubble) return out;
    out[menu->currentAvatarBubble->gameObject()->name()] = menu->currentAvatarBubble.get();
    for (const auto& child : menu->currentAvatarBubble->children)
        if (child) out[child->gameObject()->name()] = child.get();
    return out;
}

const Engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

class AvatarMenuAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // Spectating and the 360-degree group photo, as the backend's features document turns them on.
    SessionApp& Add(const char* name) {
        SessionApp& m = AddApp(name, MenuApp());
        backend.SetDocument("/user/" + m.account + "/features", R"({"features":["Spectate","Orbiq2","ThreeSixtySelfie"]})");
        m.Do([] {
            auto* go = Engine::GameObject::Create("Features");
            Engine::Object::DontDestroyOnLoad(go);
            go->AddComponent<Features>()->enabledFeatures =
                std::set<Feature>{Feature::Spectate, Feature::Orbiq2, Feature::ThreeSixtySelfie};
        });
        return m;
    }
    // The main menu, then the avatar level from its avatar bubble.
    void OpenAvatarLevel(SessionApp& m) {
        m.Do([&] {
            SystemBubbleMenu::ShowMainMenu();
        });
        m.h.StepFrames(10);
        m.Do([&] {
            SystemBubbleMenu* main = SystemBubbleMenu::ActiveSystemBubbleMenu();
            ASSERT_TRUE(main && main->m_currentAvatarBubble);
            AvatarMenu::instance()->ShowAvatarOptions(main->m_currentAvatarBubble.get());
        });
        m.h.StepFrames(10);
    }
    // Open spectators' pings as the relay delivers them to the host.
    static void OpenSpectators(int count) {
        NetSession* host = NetSessions::LocalSession();
        for (int i = 0; i < count; ++i) {
            NetSession::SpectatePingInfo ping;
            ping.m_clientID = ClientGUID::MakeNew("watcher" + std::to_string(i));
            ping.m_rateCap = 1;
            MemoryStream value;
            NetSerialize::Serialize(value, NetValue(ping));
            MemoryStream m(RelayPackets::BuildData(value.ToArray(), host->GetSessionSpectatorPingStream()->Bytes(),
                                                   ping.m_clientID->Bytes()));
            host->ReceiveSpectatePings(m);
        }
    }
};

}  // namespace

TEST_F(AvatarMenuAppsTest, EditAsksWhileSpectatorsWatchAndTurnsSpectatingOffWhileTheEditorIsOpen) {
    SessionApp& a = Add("Ada");
    a.Do([] {
        NetSessions::m_spectableMode(NetSessions::AllowSpectate);
        OpenSpectators(2);
        EXPECT_EQ(NetObjects::ActiveSession()->GetSpectatorCount(), 2);
    });
    ASSERT_NO_FATAL_FAILURE(OpenAvatarLevel(a));
    a.Do([&] {
        const auto level = Level();
        ASSERT_TRUE(level.count("AVATAR") && level.count("GROUPIE") && level.count("EDIT"));
        EXPECT_TRUE(level.count("3DGROUPIE"));
        // The main level went: only the avatar bubble stays, as the centre.
        EXPECT_EQ(SystemBubbleMenu::ActiveSystemBubbleMenu()->m_bubbles2->center(), level.at("AVATAR"));
        EXPECT_TRUE(level.at("AVATAR")->warts.empty());
        level.at("EDIT")->GetAction()(level.at("EDIT"));
    });
    a.h.StepFrames(5);
    // No keeps the menu as it was.
    a.Do([&] {
        DialogBox* ask = ZorvikTest::DialogWithText(Text(LocalizedStrings::Notifications_SpectateEditAvatar));
        ASSERT_NE(ask, nullptr);
        EXPECT_TRUE(ZorvikTest::PressDialog(ask, DialogButtons::no));
    });
    a.h.StepFrames(30);
    EXPECT_TRUE(a.Do([] { return SystemBubbleMenu::IsActive(); }));
    EXPECT_FALSE(a.Do([] { return AvatarCustomizationMenu2::IsEditingAvatar(); }));
    EXPECT_FALSE(a.Do([] { return (NetSessions::m_spectableMode() & NetSessions::Suspended) != 0; }));

    // Yes: the menu closes, spectating is off while the editor is open and on once it is gone.
    a.Do([&] {
        BubbleNode2* edit = Level().at("EDIT");
        edit->GetAction()(edit);
    });
    a.h.StepFrames(5);
    a.Do([&] {
        DialogBox* ask = ZorvikTest::DialogWithText(Text(LocalizedStrings::Notifications_SpectateEditAvatar));
        ASSERT_NE(ask, nullptr);
        EXPECT_TRUE(ZorvikTest::PressDialog(ask, DialogButtons::yes));
    });
    AvatarCustomizationMenu2* editor = nullptr;
    ASSERT_TRUE(a.h.RunUntil([&] {
        const auto open = Engine::Object::FindObjectsOfType<AvatarCustomizationMenu2>(false);
        editor = open.empty() ? nullptr : open.front();
        return editor != nullptr;
    }, 300));
    EXPECT_FALSE(a.Do([] { return SystemBubbleMenu::IsActive(); }));
    EXPECT_TRUE(a.Do([] { return (NetSessions::m_spectableMode() & NetSessions::Suspended) != 0; }));
    EXPECT_FALSE(a.Do([] { return SystemMenu::IsHidden(); })) << "this edit task leaves the ball alone";
    a.h.StepFrames(30);
    EXPECT_TRUE(a.Do([] { return (NetSessions::m_spectableMode() & NetSessions::Suspended) != 0; }));
    a.Do([&] {
        Engine::Object::Destroy(editor->gameObject());
    });
    a.h.StepFrames(5);
    // The routine let go of its hold; removed this way, the editor skipped
    // its exit, which clears its busy reason, and a busy user stays unwatched.
    EXPECT_TRUE(a.Do([] { return (NetSessions::m_spectableMode() & NetSessions::Suspended) != 0; }));
    a.Do([] { SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::EditAvatar); });
    EXPECT_FALSE(a.Do([] { return (NetSessions::m_spectableMode() & NetSessions::Suspended) != 0; }));
    EXPECT_EQ(a.Do([] { return NetSessions::m_spectableMode(); }), NetSessions::AllowSpectate);
}

TEST_F(AvatarMenuAppsTest, ASpectatorSeesBothGroupPhotosGreyAndNoEditAndAJoinClosesTheLevel) {
    SessionApp& a = Add("Ada");
    SessionApp& b = Add("Ben");
    SessionApp& c = Add("Cal");
    ASSERT_TRUE(AllOnline());
    a.Do([] {
        NetSessions::m_spectableMode(NetSessions::AllowSpectate);
    });
    Watch(b, a);
    ASSERT_TRUE(Run([&] { return Knows(b, a); }));
    b.Do([&] {
        SessionConnector::Spectate(SessionApp::Session(a));
    });
    ASSERT_NO_FATAL_FAILURE(Answer(a, 1));
    ASSERT_TRUE(Run([&] { return b.Idle() && b.Do([] { return ExperienceSession::GetIsSpectator(); }); }, 6000));
    ASSERT_NO_FATAL_FAILURE(OpenAvatarLevel(b));
    b.Do([&] {
        const auto level = Level();
        ASSERT_TRUE(level.count("GROUPIE") && level.count("3DGROUPIE"));
        EXPECT_FALSE(level.count("EDIT"));
        for (const char* name : {"GROUPIE", "3DGROUPIE"}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(level.at(name)->GetAction());
            EXPECT_EQ(level.at(name)->iconBG->color, kGrey);
        }
    });

    // Ada shows her avatar level; Cal joins her session: her system menu closes.
    ASSERT_NO_FATAL_FAILURE(OpenAvatarLevel(a));
    a.Do([&] {
        const auto level = Level();
        ASSERT_TRUE(level.count("GROUPIE") && level.count("EDIT"));
        EXPECT_TRUE(level.at("GROUPIE")->GetAction());
        EXPECT_EQ(level.at("GROUPIE")->iconBG->color, NodeUI::GlobalColour("SelfieColor").value());
    });
    ASSERT_TRUE(a.Do([] { return SystemBubbleMenu::IsActive(); }));
    ASSERT_NO_FATAL_FAILURE(JoinAccepted(c, a));
    ASSERT_TRUE(Run([&] { return MemberOf(a, a, c); }));
    ASSERT_TRUE(Run([&] { return !a.Do([] { return SystemBubbleMenu::IsActive(); }); }, 120));
}
