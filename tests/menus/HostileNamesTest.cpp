// A seated member's display name is the member's own text: the seat wheel's
// centre label and its "Block ...?", "Unfriend ...?" and "Add friend ...?"
// questions show it as typed, never as markup. The system bubble menu's
// centre shows the user's profile name (a backend document) the same way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "menus/MiniMenu.h"
#include "menus/SelectionWheel.h"
#include "menus/WheelGlobals.h"
#include "net/sessions/NetSession.h"
#include "people/Friends.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/ui/RichTextLabel.h"
#include "support/HostileNames.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/input/GazeFixture.h"
#include "ui/panes/DialogBox.h"

namespace {

using Zorvik::LocalizedStrings;
using Zorvik::MiniMenu;

std::string Text(LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or(std::string()); }

constexpr const char* kAccount = "MALLORY1";

std::vector<std::string> Names() {
    std::vector<std::string> names = ZorvikTest::HostileNames();
    names.insert(names.begin(), "<color=#ff0000>Mallory</color><size=400>!");
    return names;
}

struct WheelRig {
    GazeTest::Rig r;
    MiniMenu* menu = nullptr;
    Zorvik::NetSession::MemberInfo shown;
    WheelRig() {
        WheelTest::InstallShippedGlobals();
        Engine::Object::DontDestroyOnLoad(
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase")));
        Engine::GameObject::Create("Friends")->AddComponent<Zorvik::Friends>();
        MiniMenu::Create();
        r.h.StepFrames(2);
        menu = MiniMenu::instance();
    }
    // Opens the member's wheel and waits for its centre label.
    Zorvik::BubbleNode2* Open(const std::string& name) {
        Zorvik::NetSession::MemberInfo member;
        member.m_accountID = kAccount;
        member.m_displayName = name;
        menu->selectedMember = member;
        shown = member;
        menu->BuildMenu(MiniMenu::MemberOnMember, r.menu->object->transform(), member);
        Zorvik::BubbleNode2* centre = nullptr;
        for (int i = 0; i < 120 && !centre; ++i) {
            r.h.StepFrames(1);
            Zorvik::SelectionWheel* w = menu->selectionWheel.get();
            Zorvik::BubbleNode2* c = w ? w->centerBubble.get() : nullptr;
            if (c && c->label() && !c->label()->text.empty()) centre = c;
        }
        return centre;
    }
    // Runs the ring's option of that label: the text label of the question
    // it asks, which begins with `question`.
    Engine::RichTextLabel* Ask(const std::string& label, const std::string& question) {
        Zorvik::SelectionWheel* w = menu->selectionWheel.get();
        if (!w || w->Tiers.empty()) return nullptr;
        for (const auto& s : w->Tiers[0])
            if (s.option.Label == label && s.option.OnSelected) {
                // Without a session the menu lets go of its member each frame;
                // in one the member stays selected while the wheel is open.
                menu->selectedMember = shown;
                s.option.OnSelected();
                r.h.StepFrames(2);
                for (Zorvik::DialogBox* d : Engine::Object::FindObjectsOfType<Zorvik::DialogBox>(true))
                    if (d->isOpen() && d->m_text && d->text().starts_with(question + " ")) return d->m_text.get();
            }
        return nullptr;
    }
    void CloseDialogs() {
        for (Zorvik::DialogBox* d : Engine::Object::FindObjectsOfType<Zorvik::DialogBox>(true))
            Engine::Object::DestroyImmediate(d->gameObject());
        menu->Close();
        r.h.StepFrames(30);
    }
};

TEST(HostileNamesTest, TheSeatWheelsCentreAndItsQuestionsShowAMembersNameAsTyped) {
    WheelRig rig;
    ASSERT_TRUE(rig.menu);
    const std::string block = Text(LocalizedStrings::Connections_Block);
    const std::string unfriend = Text(LocalizedStrings::Connections_Unfriend);
    const std::string befriend = Text(LocalizedStrings::Connections_Friend);
    const std::string addFriend = Text(LocalizedStrings::Connections_AddFriend);
    for (const std::string& name : Names()) {
        SCOPED_TRACE(name);
        for (const bool isFriend : {false, true}) {
            Zorvik::Friends::SetState(kAccount, isFriend ? Zorvik::FriendState::FRIEND : Zorvik::FriendState::UNKNOWN);
            Zorvik::BubbleNode2* centre = rig.Open(name);
            ASSERT_TRUE(centre) << "no centre label";
            EXPECT_TRUE(ZorvikTest::ShowsAsTyped(centre->label(), name)) << "centre";
            EXPECT_TRUE(ZorvikTest::ShowsAsTyped(rig.Ask(block, block), block + " " + name + "?")) << "block";
            rig.CloseDialogs();

            ASSERT_TRUE(rig.Open(name));
            if (isFriend)
                EXPECT_TRUE(ZorvikTest::ShowsAsTyped(rig.Ask(unfriend, unfriend), unfriend + " " + name + "?")) << "unfriend";
            else
                EXPECT_TRUE(ZorvikTest::ShowsAsTyped(rig.Ask(addFriend, befriend), befriend + " " + name + "?")) << "add friend";
            rig.CloseDialogs();
        }
    }
}

}  // namespace
