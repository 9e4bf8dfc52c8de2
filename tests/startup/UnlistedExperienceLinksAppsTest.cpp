// Links from outside to the places the app ships a scene for but does not
// list among its built-in experiences (test and fixture scenes, AR and audio
// sub-scenes, the boot's own scenes), and to the avatar editor's own room:
// each is refused with a word to the user, who stays where he is, and the
// menus stay usable. A signed-in app on a relay on loopback with the backend
// stand-in; the menus from the app's own templates and global settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ResourcesDir.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/SupportedControls.h"
#include "menus/ExperiencesMenu.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/WheelGlobals.h"
#include "platform/ui/UiReadBack.h"
#include "startup/LaunchParameters.h"
#include "support/ListedExperiences.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"
#include "ui/panes/Grid.h"

namespace {

using namespace Zorvik;
using ZorvikTest::SessionApp;

// The ids of the scenes the app ships (resources/scenes, resources/Experiences)
// that are not on its list of built-in experiences, the editor's room among them.
std::vector<std::string> UnlistedShippedIds() {
    const std::vector<std::string> listed = ZorvikTest::ListedExperiences();
    std::vector<std::string> ids;
    for (const char* folder : {"scenes", "Experiences"}) {
        const auto dir = std::filesystem::path(ZORVIK_RESOURCES_DIR) / folder;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() != ".json") continue;
            const std::string id = entry.path().stem().string();
            if (std::find(listed.begin(), listed.end(), id) == listed.end()) ids.push_back(id);
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

class UnlistedExperienceLinksAppsTest : public ZorvikTest::SessionAppsTest {};

// Every unlisted id, linked one after the other: the refusal's log line and
// notice each time, no load begun, the same place after; then the main menu
// opens, its EXPERIENCES bubble (where a user presses it) opens the grid, and
// a listed place chosen there loads.
TEST_F(UnlistedExperienceLinksAppsTest, ALinkToEachUnlistedShippedPlaceIsRefusedWithANoticeAndTheMenusStayUsable) {
    const std::vector<std::string> ids = UnlistedShippedIds();
    ASSERT_NE(std::find(ids.begin(), ids.end(), std::string(ExperienceLibrary::kCustomisationID)), ids.end());
    ASSERT_GE(ids.size(), 5u) << "the shipped test and sub-scenes are found";
    ZorvikTest::SessionAppOptions o;
    o.build = [] { WheelTest::InstallShippedGlobals(); };
    SessionApp& m = AddApp("Ada", std::move(o));
    ASSERT_TRUE(AllOnline());
    const auto current = [&] {
        return m.Do([&] { return m.library->currentExperience ? m.library->currentExperience->experienceID : std::string(); });
    };
    const std::string home = current();
    ASSERT_FALSE(home.empty());

    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const std::size_t notesBefore = m.Notes().size();
        m.Do([&] { LaunchParameters::LaunchResource("/experience/" + id); });
        EXPECT_TRUE(m.LoggedStarting("ExperienceLibrary - experience not available: " + id));
        EXPECT_FALSE(m.Do([&] { return m.library->IsLoading(); })) << "a load began";
        Run([] { return false; }, 10);
        const std::vector<std::string> notes = m.Notes();
        ASSERT_EQ(notes.size(), notesBefore + 1);
        EXPECT_EQ(notes.back(), LaunchParameters::kExperienceRefusedText);
        EXPECT_EQ(current(), home);
    }

    m.Do([] { SystemBubbleMenu::ShowMainMenu(); });
    const auto experiences = [] {
        SystemBubbleMenu* menu = SystemBubbleMenu::ActiveSystemBubbleMenu();
        BubbleNode2* b = menu ? menu->m_currentExperiencesBubble.get() : nullptr;
        return b && b->GetAction() && LabelledBubbles::Pressable(Engine::UiReadBack::OfScreen(), b) ? b : nullptr;
    };
    ASSERT_TRUE(Run([&] { return m.Do([&] { return experiences() != nullptr; }); }, 60 * 5))
        << "the main menu's EXPERIENCES is not where a user presses it";
    m.Do([&] { experiences()->OnSelect(SupportedControls::ScreenTouch); });
    ASSERT_TRUE(Run([&] { return m.Do([] { return ExperiencesMenu::MenuObject() != nullptr; }); }, 120));
    // A listed place other than this one, chosen on the grid.
    const std::vector<std::string> listed = ZorvikTest::ListedExperiences();
    const std::string there = m.Do([&] {
        for (const std::string& e : m.library->AvailableExperiencesSorted())
            if (e != home && std::find(listed.begin(), listed.end(), e) != listed.end()) return e;
        return std::string();
    });
    ASSERT_FALSE(there.empty());
    const auto bubble = [&] {
        ExperiencesMenu* menu = ExperiencesMenu::MenuUI();
        if (!menu || !menu->grid) return static_cast<BubbleNode2*>(nullptr);
        for (BubbleNode2* node : menu->grid->GetNodes()) {
            const auto it = menu->nodes.find(node);
            if (it != menu->nodes.end() && it->second == there && node->GetAction() && node->populated()) return node;
        }
        return static_cast<BubbleNode2*>(nullptr);
    };
    ASSERT_TRUE(Run([&] { return m.Do([&] { return bubble() != nullptr; }); }, 60 * 5)) << "the grid offers " << there;
    m.Do([&] { bubble()->OnSelect(SupportedControls::ScreenTouch); });
    EXPECT_TRUE(Run([&] { return current() == there && !m.Do([&] { return m.library->IsLoading(); }); }, 6000));
}

}  // namespace
