// The location selector on the app's library screen: one bubble per
// candidate experience with its name and thumbnail, two to a page, the
// chosen one loaded with the content's parameters, and its height by view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "experiences/ExperienceLibrary.h"
#include "foundation/EventHandlers.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/ContentLibraryLocationSelector.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "support/LibraryScreen.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "support/XRScript.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Grid.h"
#include "ui/panes/UIPaneAnimator.h"
#include "ui/panes/UIStack.h"
#include "xr/reality/ViewModeChanged.h"

namespace {

using namespace Zorvik;
using ZorvikTest::LibraryScreen;

// Opens the real library screen for each test and drives its location selector through
// SelectExperience, then reads the result back from live objects. The first test polls Bubbles()
// while frames run, because names and thumbnails need not be there at once, then selects a bubble
// and checks what reaches the experience library. The second changes the view mode and compares
// the pane's height. The screen must be open before either test body touches the selector.
class ContentLibraryLocationSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZorvikLoopback::AddDialogHost();
        auto* go = Engine::GameObject::Create("ExperienceLibrary");
        Engine::Object::DontDestroyOnLoad(go);
        experiences = go->AddComponent<ExperienceLibrary>();
        h.StepFrames(2);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use selector
        // without checking it again.
        ASSERT_TRUE(LibraryScreen::Open(ContentLibraryOpenAs::asContentLibrary));
        selector = LibraryScreen::Root()->gameObject()->GetComponentInChildren<ContentLibraryLocationSelector>(true);
        ASSERT_NE(selector, nullptr) << "the screen carries its location selector";
    }
    // Each bubble's item, label and icon-background sprite, in item order.
    struct Shown {
        std::string id, label, picture;
        bool operator==(const Shown&) const = default;
    };
    // Takes a fresh snapshot on every call, so it can be polled: with no grid yet it returns an
    // empty list instead of failing.
    std::vector<Shown> Bubbles() const {
        std::vector<Shown> out;
        Grid* grid = selector->experienceGrid.get();
        if (!grid) return out;
        const auto* items = grid->Items<std::string>();
        for (BubbleNode2* b : grid->GetNodes()) {
            const int i = grid->IndexOf(b);
            // A node without an item has a negative index, which must be dropped before the cast
            // to size_t below; inactive nodes are not on show.
            if (i < 0 || !b->gameObject()->activeSelf()) continue;
            const std::string picture = b->iconBG && b->iconBG->sprite ? b->iconBG->sprite->name() : "";
            out.push_back({(*items)[static_cast<std::size_t>(i)], b->GetLabelText(), picture});
        }
        // Sorted by id, not by position in the grid: items given as VideoBowl, Gallery come back
        // as Gallery, VideoBowl.
        std::sort(out.begin(), out.end(), [](const Shown& a, const Shown& b) { return a.id < b.id; });
        return out;
    }

    ZorvikTest::RuntimeHarness h;
    ExperienceLibrary* experiences = nullptr;
    ContentLibraryLocationSelector* selector = nullptr;
};

TEST_F(ContentLibraryLocationSelectorTest, CandidatesShowTheirNamesAndThumbnailsTwoToAPageAndTheChosenOneLoads) {
    const ExperienceLibrary::ParamList parameters{{"ShowImage", "file-0000001"}, {"Type", "ThreeSixty"}};
    selector->SelectExperience(nullptr, {"VideoBowl", "Gallery", "Arctic"}, parameters);
    EXPECT_EQ(LibraryScreen::TopPane(), selector->gameObject());
    // The size test comes first so that [0] is read only when there are two entries.
    ASSERT_TRUE(h.RunUntil([&] { return Bubbles().size() == 2 && !Bubbles()[0].picture.empty(); }, 120));
    Grid* grid = selector->experienceGrid.get();
    EXPECT_EQ(grid->ItemCount(), 3u);
    EXPECT_EQ(grid->numColumns, 2);
    EXPECT_EQ(grid->numRows, 1);
    EXPECT_EQ(grid->getNodeSize(), Engine::Vector2(240, 140));
    EXPECT_GT(grid->MaxScroll(), 0) << "the third is a page away";
    // Built-in experiences: the "en" name of their record, their "_thumbnail" resource.
    EXPECT_EQ(Bubbles(), (std::vector<Shown>{{"Gallery", "Gallery", "Gallery_thumbnail"},
                                             {"VideoBowl", "Video Bowl", "VideoBowl_thumbnail"}}));

    // Opening it again reuses the grid and replaces its bubbles.
    selector->SelectExperience(nullptr, {"Library", "Gallery"}, parameters);
    EXPECT_EQ(selector->experienceGrid.get(), grid);
    // The old bubbles, Gallery and Video Bowl, already meet the size and first id conditions; only
    // the label Library in second place proves the replacement.
    ASSERT_TRUE(h.RunUntil([&] { return Bubbles().size() == 2 && Bubbles()[0].id == "Gallery" && Bubbles()[1].label == "Library"; }, 120));

    // Choosing one loads it with the parameters as given.
    for (BubbleNode2* b : grid->GetNodes())
        if (grid->IndexOf(b) == 0) b->OnSelect(SupportedControls::ScreenTouch);
    // Index 0 follows the order passed in, so the bubble just selected is Library, although
    // Bubbles() lists Gallery first.
    h.StepFrames(2);
    EXPECT_TRUE(experiences->IsLoading());
    // Must hold before the next line dereferences the optional.
    ASSERT_TRUE(experiences->m_experienceParams.has_value());
    EXPECT_EQ(*experiences->m_experienceParams, parameters);
}

TEST_F(ContentLibraryLocationSelectorTest, ThePaneSitsHigherInTheMagicWindow) {
    ZorvikTest::SetCurrentReality(ZorvikDynamicReality::Reality::Virtual);
    selector->SelectExperience(nullptr, {"Gallery", "Arctic"}, {});
    h.StepFrames(2);
    ZorvikTest::SetStereo(true);
    // The stereo state is set before the event goes out, and no frame runs before the check, so
    // the handler itself has to move the pane.
    EventHandlers::Send(ViewModeChanged(ViewModeChanged::ViewMode::Stereo));
    EXPECT_FLOAT_EQ(selector->transform()->localPosition().y, 100);
    ZorvikTest::SetStereo(false);
    EventHandlers::Send(ViewModeChanged(ViewModeChanged::ViewMode::Mono));
    EXPECT_FLOAT_EQ(selector->transform()->localPosition().y, 115);
    // Opened in the stereo view, it ends its move at the stereo height.
    ZorvikTest::SetStereo(true);
    selector->SelectExperience(nullptr, {"Gallery", "Arctic"}, {});
    // No frame has run since the pane was opened, so the animator's target is checked rather than
    // the current position.
    EXPECT_FLOAT_EQ(selector->gameObject()->GetComponent<UIPaneAnimator>()->m_endPosition.y, 100);
}

}  // namespace
