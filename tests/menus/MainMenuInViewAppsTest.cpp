// The main menu on the phone's single view, under the screens it opens: a
// screen opened from one of its bubbles (the content library, the
// connections screen) hides it while that screen is up, so that no bubble of
// the menu is where a user presses it, and the screen's back brings it back
// where he presses it again; its close closes the menu too. A signed-in app on a relay on loopback with the
// backend stand-in; the menus, the pane stack and the library from the app's
// own templates and global settings, read back as the screen shows them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "WheelGlobals.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/SupportedControls.h"
#include "library/ContentLibraryUI.h"
#include "menus/SystemBubbleMenu.h"
#include "people/ConnectionScreenUI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiReadBack.h"
#include "support/DialogAnswers.h"
#include "support/InView.h"
#include "support/PeopleServices.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/UIStack.h"
#include "xr/head/Head.h"

namespace {

using namespace Zorvik;
using ZorvikTest::SessionApp;

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// The labels of the main menu's bubbles that draw where a user presses them
// now and do something when pressed.
std::vector<std::string> PressableMenuBubbles() {
    std::vector<std::string> labels;
    Engine::GameObject* menu = SystemBubbleMenu::Class().m_systemMenuObj.get();
    if (!menu) return labels;
    const Engine::UiReadBack shown = Engine::UiReadBack::OfScreen();
    for (const auto& [label, bubble] : LabelledBubbles::Of({shown}))
        if (bubble->transform()->IsChildOf(menu->transform()) && bubble->GetAction() &&
            LabelledBubbles::Pressable(shown, bubble))
            labels.push_back(label);
    return labels;
}

// The bubble labelled `label` where a user presses it, among the bubbles
// the screen shows, or null.
BubbleNode2* PressableBubble(const std::string& label) {
    const Engine::UiReadBack shown = Engine::UiReadBack::OfScreen();
    for (const auto& [text, bubble] : LabelledBubbles::Of({shown}))
        if (text == label && bubble->GetAction() && LabelledBubbles::Pressable(shown, bubble)) return bubble;
    return nullptr;
}

// The labels of the main menu's bubbles that the headset's eye sees where a
// gaze selects them (wholly in its view, at a pointer's aim) and that do
// something when selected.
std::vector<std::string> PointableMenuBubbles() {
    std::vector<std::string> labels;
    Engine::GameObject* menu = SystemBubbleMenu::Class().m_systemMenuObj.get();
    Engine::Transform* t = Head::exists() ? Head::instance()->ActiveCameraTransform() : nullptr;
    const Engine::Camera* eye = t ? t->gameObject()->GetComponent<Engine::Camera>() : nullptr;
    if (!menu || !eye) return labels;
    const Engine::UiReadBack seen = Engine::UiReadBack::OfCamera(eye);
    for (const auto& [label, bubble] : LabelledBubbles::Of({seen}))
        if (bubble->transform()->IsChildOf(menu->transform()) && bubble->GetAction() &&
            LabelledBubbles::Pointable(seen, bubble, *eye))
            labels.push_back(label);
    return labels;
}

std::string Listed(const std::vector<std::string>& labels) {
    std::string out;
    for (const std::string& l : labels) out += "[" + l + "] ";
    return out.empty() ? "none" : out;
}

class MainMenuInViewAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // The phone's view with the menus, the people services and the content
    // library as the boot places them; the library's first-visit tutorial done.
    SessionApp& AddPhone() {
        const ZorvikTest::InView& phone = ZorvikTest::kInViews[1];
        ZorvikTest::SessionAppOptions o = phone.Options();
        o.profile = {{"completed",
                      {{"onboarding", true},
                       {"ParloIntro", true},
                       {"OrbiqIntro", true},
                       {"FileShareLibraryTutorial", true},
                       {"connection_tutorial", true}}}};
        o.build = [] {
            WheelTest::InstallShippedGlobals();
            ZorvikTest::AddDialogHost();
            ZorvikTest::AddPeopleServices();
            for (const char* part : {"System/BackgroundTasks", "System/FileCache", "System/ContentLibrary"})
                Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(part)));
        };
        SessionApp& m = AddApp(phone.app(), std::move(o));
        EXPECT_TRUE(AllOnline());
        m.Do([&] { phone.Seat(); });
        return m;
    }
    // m's main menu open and its bubble labelled `label` pressed where the
    // screen shows it; false (with the reason) when it never shows there.
    bool PressOnMenu(SessionApp& m, const std::string& label) {
        m.Do([] { SystemBubbleMenu::ShowMainMenu(); });
        if (!Run([&] { return m.Do([&] { return PressableBubble(label) != nullptr; }); }, 60 * 5)) {
            ADD_FAILURE() << "the main menu's \"" << label << "\" is not where a user presses it; pressable: "
                          << m.Do([] { return Listed(PressableMenuBubbles()); });
            return false;
        }
        m.Do([&] { PressableBubble(label)->OnSelect(SupportedControls::ScreenTouch); });
        return true;
    }
};

// The content library and the connections screen, each opened from its
// main-menu bubble: while the screen is up no bubble of the menu is where a
// user presses it; its back bubble closes it and the menu is pressable
// again, with the screen's own bubble among its bubbles. The screen's close
// closes the menu with it.
TEST_F(MainMenuInViewAppsTest, AScreenOpenedFromTheMenuHidesItOnThePhoneItsBackBringsItBackItsCloseClosesBoth) {
    struct Screen {
        const char* name;
        LocalizedStrings bubble;
        std::function<bool()> open;
    };
    const Screen screens[] = {
        {"the content library", LocalizedStrings::Menu_ContentBubble, [] { return ContentLibraryUI::IsActive(); }},
        {"the connections screen", LocalizedStrings::Menu_ConnecBubble, [] { return ConnectionScreenUI::IsActive(); }},
    };
    SessionApp& m = AddPhone();
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        const std::string label = Text(screen.bubble);
        if (!PressOnMenu(m, label)) continue;
        ASSERT_TRUE(Run([&] { return m.Do([&] { return screen.open(); }); }, 60 * 5));
        // The menu's close animation, and a while longer with the screen up.
        Run([] { return false; }, 60);
        EXPECT_TRUE(m.Do([] { return SystemBubbleMenu::IsActive(); })) << "the menu closed instead of going below";
        EXPECT_EQ(m.Do([] { return Listed(PressableMenuBubbles()); }), "none")
            << "main-menu bubbles a user presses over " << screen.name;

        // The pane stack's Back, pressed as a tap does: its controls stand in
        // the world (at its origin on the phone), and where a user finds
        // them is theirs to mend, not the menu's.
        ASSERT_TRUE(m.Do([] {
            return BackAndClose::exists() && BackAndClose::instance()->backBubble &&
                   BackAndClose::instance()->backBubble->GetAction();
        })) << screen.name
            << " has no back";
        m.Do([] { BackAndClose::instance()->backBubble->OnSelect(SupportedControls::ScreenTouch); });
        EXPECT_TRUE(Run([&] { return m.Do([&] { return !screen.open(); }); }, 60 * 5));
        EXPECT_TRUE(Run([&] { return m.Do([&] { return PressableBubble(label) != nullptr; }); }, 60 * 5))
            << "back from " << screen.name
            << ", the menu's pressable bubbles: " << m.Do([] { return Listed(PressableMenuBubbles()); });
    }
    // The screen's close closes the system menu: the screen and the menu under it go.
    if (!PressOnMenu(m, Text(LocalizedStrings::Menu_ContentBubble))) return;
    ASSERT_TRUE(Run([&] { return m.Do([] { return ContentLibraryUI::IsActive(); }); }, 60 * 5));
    ASSERT_TRUE(m.Do(
        [] { return BackAndClose::instance()->closeBubble && BackAndClose::instance()->closeBubble->GetAction(); }));
    m.Do([] { BackAndClose::instance()->closeBubble->OnSelect(SupportedControls::ScreenTouch); });
    EXPECT_TRUE(Run(
        [&] {
            return m.Do([] {
                return !ContentLibraryUI::IsActive() && !SystemBubbleMenu::IsActive() &&
                       !SystemBubbleMenu::Class().m_systemMenuObj;
            });
        },
        60 * 5));
}

// Where the menu stands: on a headset as it always stood (1.7 m ahead of the
// head along its forward, 5 mm a canvas pixel, in the world; farther and
// larger than the other panes), on the phone flat on the screen.
TEST_F(MainMenuInViewAppsTest, OnAHeadsetTheMenuStandsWhereItStoodAndOnThePhoneItLiesOnTheScreen) {
    for (const ZorvikTest::InView& view : ZorvikTest::kInViews) {
        SCOPED_TRACE(view.name);
        SessionApp& m = AddApp(view.app(), view.Options());
        ASSERT_TRUE(AllOnline());
        m.Do([&] {
            view.Seat();
            SystemBubbleMenu::ShowMainMenu();
        });
        Run([] { return false; }, 30);
        m.Do([&] {
            Engine::GameObject* menu = SystemBubbleMenu::Class().m_systemMenuObj.get();
            ASSERT_NE(menu, nullptr);
            const Engine::Canvas* canvas = menu->GetComponent<Engine::Canvas>();
            ASSERT_NE(canvas, nullptr);
            if (!view.headset) {
                EXPECT_EQ(canvas->renderMode, Engine::RenderMode::ScreenSpaceOverlay);
                return;
            }
            EXPECT_EQ(canvas->renderMode, Engine::RenderMode::WorldSpace);
            const Engine::Transform* t = menu->transform();
            const Engine::Transform* head = Head::instance()->transform();
            // The head faces the world's forward: the menu stands that far along z.
            EXPECT_NEAR(t->position().z - head->position().z, 1.7f, 1e-3f);
            EXPECT_NEAR(t->localScale().x, 0.005f, 1e-6f);
        });
    }
}

// On a headset seated facing the world's forward, facing back or a quarter
// round, the menu stands before its user and turns to face him: its
// CONNECTIONS and OPTIONS draw where his gaze selects them.
TEST_F(MainMenuInViewAppsTest, OnAHeadsetSeatedAnyWayRoundTheMenuFacesHimWhereHisGazeSelectsIt) {
    const ZorvikTest::InView views[] = {ZorvikTest::kInViews[0], ZorvikTest::kTurnedInViews[0],
                                        ZorvikTest::kTurnedInViews[1]};
    for (const ZorvikTest::InView& view : views) {
        SCOPED_TRACE(view.name);
        SessionApp& m = AddApp(view.app(), view.Options());
        ASSERT_TRUE(AllOnline());
        const std::vector<std::string> wanted = m.Do([] {
            return std::vector<std::string>{Text(LocalizedStrings::Menu_ConnecBubble), Text(LocalizedStrings::Menu_OptionsBubble)};
        });
        m.Do([&] {
            view.Seat();
            SystemBubbleMenu::ShowMainMenu();
        });
        for (const std::string& label : wanted) {
            const auto pointable = [&] {
                const std::vector<std::string> labels = PointableMenuBubbles();
                return std::find(labels.begin(), labels.end(), label) != labels.end();
            };
            EXPECT_TRUE(Run([&] { return m.Do(pointable); }, 60 * 5))
                << "\"" << label << "\" is not where his gaze selects it; pointable: "
                << m.Do([] { return Listed(PointableMenuBubbles()); });
        }
    }
}

}  // namespace
