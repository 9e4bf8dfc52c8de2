// The library's main page as the app ships it (the media selector template):
// the accordion of three sections with Orbiq2, the compact layout without
// it, the strips' slots and the layout chain that stacks them, the memory
// lines and the buttons that push the section pages.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/Features.h"
#include "foundation/EventHandlers.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/ContentLibraryBase.h"
#include "library/pages/ContentLibraryMainPage.h"
#include "library/pages/ContentLibraryMainPagePreviews.h"
#include "library/records/LibraryFile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/LibraryScreen.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "support/XRScript.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/panes/UIPaneAnimator.h"
#include "ui/panes/UIStack.h"
#include "xr/reality/ViewModeChanged.h"

namespace {

using namespace Zorvik;
using ZorvikTest::LibraryScreen;

class ContentLibraryMainPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZorvikLoopback::AddDialogHost();
        h.StepFrames(2);
    }

    // Opens the screen in the library mode with or without Orbiq2 and lets
    // the strips' animations finish.
    ContentLibraryMainPage* OpenMainPage(bool orbiq2) {
        Engine::GameObject::Create("Features")->AddComponent<Features>()->enabledFeatures =
            orbiq2 ? std::set<Feature>{Feature::Orbiq2} : std::set<Feature>{};
        if (!LibraryScreen::Open(ContentLibraryOpenAs::asContentLibrary)) return nullptr;
        h.StepFrames(40);
        ContentLibraryUI* root = LibraryScreen::Root();
        return root ? root->m_mainPage.get() : nullptr;
    }

    static bool Open(const Engine::Ref<ContentLibraryMainPagePreviews>& strip) {
        return strip && strip->m_paneAnim && strip->m_paneAnim->isOpen() &&
               strip->m_paneAnim->m_panelToAnimate->activeSelf();
    }
    static bool IconShown(const Engine::Ref<BubbleNode2>& heading) {
        return heading && heading->icon && heading->icon->gameObject()->activeSelf();
    }
    static bool HasAction(const Engine::Ref<BubbleNode2>& heading) {
        return heading && static_cast<bool>(heading->GetAction());
    }
    static Engine::Vector3 Anchored(Engine::Component* c) {
        return c->GetComponent<Engine::RectTransform>()->anchoredPosition3D();
    }

    ZorvikTest::RuntimeHarness h;
};

// With Orbiq2 one section is open at a time: the images first; selecting a
// closed heading opens its section and closes the others, the open one's
// heading does nothing and shows no expand hint.
TEST_F(ContentLibraryMainPageTest, WithOrbiq2TheSectionsOpenAndCloseAsAnAccordion) {
    ContentLibraryMainPage* page = OpenMainPage(true);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->m_libraryNode && page->m_packageNode && page->m_replayNode);
    EXPECT_TRUE(page->m_replayPreview->gameObject()->activeSelf()) << "the recordings section is there";
    EXPECT_TRUE(page->m_contentPanel->gameObject()->activeSelf());
    EXPECT_FALSE(page->m_contentPanelSmall->gameObject()->activeSelf());
    for (const auto& frame : page->m_mainFrames) EXPECT_TRUE(frame->gameObject()->activeSelf());

    const Engine::Ref<ContentLibraryMainPagePreviews> strips[] = {page->m_imagePreview, page->m_packagePreview,
                                                                 page->m_replayPreview};
    const Engine::Ref<BubbleNode2> headings[] = {page->m_libraryNode, page->m_packageNode, page->m_replayNode};
    const auto expectOpen = [&](int id) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "open " << id << ", section " << i);
            EXPECT_EQ(Open(strips[i]), i == id);
            EXPECT_EQ(IconShown(headings[i]), i != id);
            EXPECT_EQ(HasAction(headings[i]), i != id);
        }
    };
    expectOpen(0);
    // Selected in this order, as a user would: each a closed heading.
    for (int id : {2, 1, 0, 1}) {
        headings[id]->GetAction()(headings[id].get());
        h.StepFrames(40);
        expectOpen(id);
    }
    // Out-of-range ids change nothing.
    page->Expand(3);
    page->Expand(-1);
    h.StepFrames(40);
    expectOpen(1);
}

// Without Orbiq2 the images and packages are open at once on the small
// panel; the recordings section and the featured frames are gone and the
// package strip follows the image strip directly.
TEST_F(ContentLibraryMainPageTest, WithoutOrbiq2TheCompactLayoutShowsImagesAndPackagesOnly) {
    ContentLibraryMainPage* page = OpenMainPage(false);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->m_replayPreview->gameObject()->activeSelf());
    for (const auto& frame : page->m_mainFrames) EXPECT_FALSE(frame->gameObject()->activeSelf());
    EXPECT_FALSE(page->m_contentPanel->gameObject()->activeSelf());
    EXPECT_TRUE(page->m_contentPanelSmall->gameObject()->activeSelf());
    EXPECT_TRUE(Open(page->m_imagePreview));
    EXPECT_TRUE(Open(page->m_packagePreview));
    EXPECT_FALSE(IconShown(page->m_libraryNode));
    EXPECT_FALSE(IconShown(page->m_packageNode));
    EXPECT_FALSE(HasAction(page->m_libraryNode)) << "a heading of an open section does nothing";
    EXPECT_FALSE(HasAction(page->m_packageNode));
    EXPECT_EQ(page->m_imagePreview->m_nextPreview.get(), page->m_packagePreview.get());

    // The header colour and size texts follow the image strip.
    ContentLibraryMainPagePreviews* images = page->m_imagePreview.get();
    ContentLibraryMainPagePreviews* packages = page->m_packagePreview.get();
    EXPECT_EQ(packages->m_headerBackground->color, images->m_headerBackground->color);
    EXPECT_FLOAT_EQ(Anchored(images->m_byteText.get()).x, -53);
    EXPECT_FLOAT_EQ(Anchored(packages->m_byteText.get()).x, -53);

    // The package strip sits below the open image strip by the chain's
    // spacing: its offset plus the open panel's height.
    Engine::GameObject* panel = images->m_paneAnim->m_panelToAnimate.get();
    const float h_open = panel->GetComponent<Engine::RectTransform>()->rect().height;
    EXPECT_FLOAT_EQ(panel->transform()->localScale().y, 1);
    EXPECT_FLOAT_EQ(packages->transform()->localPosition().y,
                    images->transform()->localPosition().y - (images->m_yOffset + images->m_yScale + h_open));
}

// The layout chain moves the strips below a closing strip up with its
// animation, frame by frame, and back down when it opens.
TEST_F(ContentLibraryMainPageTest, AClosingStripPullsTheStripsBelowItUpFrameByFrame) {
    ContentLibraryMainPage* page = OpenMainPage(true);
    ASSERT_NE(page, nullptr);
    ContentLibraryMainPagePreviews* images = page->m_imagePreview.get();
    ContentLibraryMainPagePreviews* packages = page->m_packagePreview.get();
    ContentLibraryMainPagePreviews* replays = page->m_replayPreview.get();
    ASSERT_TRUE(images->m_isFirst);
    const auto gap = [](ContentLibraryMainPagePreviews* a, ContentLibraryMainPagePreviews* b) {
        return a->transform()->localPosition().y - b->transform()->localPosition().y;
    };
    const float closedGap = images->m_yOffset;
    const float openGap = gap(images, packages);
    EXPECT_GT(openGap, closedGap) << "the open image strip holds the packages down";
    EXPECT_FLOAT_EQ(gap(packages, replays), packages->m_yOffset) << "the closed package strip";

    page->Expand(ContentLibraryMainPage::kPackages);
    std::vector<float> gaps;
    for (int i = 0; i < 30; ++i) {
        h.StepFrames(1);
        gaps.push_back(gap(images, packages));
    }
    EXPECT_FLOAT_EQ(gaps.back(), closedGap);
    EXPECT_GT(gaps[3], closedGap) << "still closing a few frames in";
    EXPECT_LT(gaps[3], openGap);
    for (std::size_t i = 1; i < gaps.size(); ++i) EXPECT_LE(gaps[i], gaps[i - 1]);
    EXPECT_FLOAT_EQ(gap(packages, replays), openGap) << "the opened package strip pushes the recordings down";
}

// Without Orbiq2, in the magic-window view the two strips and the small
// panel sit 160 higher than the template placed them; stereo puts them back.
TEST_F(ContentLibraryMainPageTest, TheCompactLayoutSitsHigherInTheMagicWindowView) {
    ZorvikTest::SetCurrentReality(ZorvikDynamicReality::Reality::Virtual);
    ZorvikTest::SetStereo(true);
    ContentLibraryMainPage* page = OpenMainPage(false);
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(ZorvikDynamicReality::isMagicWindow());
    const Engine::Vector3 images = Anchored(page->m_imagePreview.get());
    const Engine::Vector3 small = Anchored(page->m_contentPanelSmall.get());

    ZorvikTest::SetStereo(false);
    ASSERT_TRUE(ZorvikDynamicReality::isMagicWindow());
    ViewModeChanged mono(ViewModeChanged::ViewMode::Mono);
    EventHandlers::Send(nullptr, mono);
    EXPECT_FLOAT_EQ(Anchored(page->m_imagePreview.get()).y, images.y + 160);
    EXPECT_FLOAT_EQ(Anchored(page->m_contentPanelSmall.get()).y, small.y + 160);
    EXPECT_FLOAT_EQ(Anchored(page->m_contentPanelSmall.get()).x, small.x);

    ZorvikTest::SetStereo(true);
    ViewModeChanged stereo(ViewModeChanged::ViewMode::Stereo);
    EventHandlers::Send(nullptr, stereo);
    EXPECT_FLOAT_EQ(Anchored(page->m_imagePreview.get()).y, images.y);
    EXPECT_FLOAT_EQ(Anchored(page->m_contentPanelSmall.get()).y, small.y);
}

// A strip puts one tile of the shipped template into each slot, inactive
// until filled, and then shows the first files of its list, one per slot:
// fewer files leave the last slots inactive, more are cut to the slots.
TEST_F(ContentLibraryMainPageTest, AStripShowsTheFirstFilesOneASlot) {
    ContentLibraryMainPage* page = OpenMainPage(true);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->m_gridItemTemplate);
    auto* strip = Engine::GameObject::Create("Strip")->AddComponent<ContentLibraryMainPagePreviews>();
    for (int i = 0; i < 4; ++i) {
        Engine::GameObject* slot = Engine::GameObject::Create("Slot" + std::to_string(i));
        slot->transform()->SetParent(strip->transform(), false);
        strip->m_locators.emplace_back(slot);
    }
    strip->CreatePanels(page->m_gridItemTemplate);
    for (const auto& slot : strip->m_locators) {
        EXPECT_FALSE(slot->activeSelf());
        const auto tiles = slot->GetComponentsInChildren<BubbleNode2>(true);
        ASSERT_EQ(tiles.size(), 1u);
        EXPECT_TRUE(tiles[0]->canReorderParent);
        EXPECT_EQ(tiles[0]->initialState, BubbleNode2::GraphState::Isolated);
        EXPECT_EQ(tiles[0]->bubbleType, BubbleType::Select);
    }
    const auto files = [](int n) {
        ContentLibrary::Files out;
        for (int i = 0; i < n; ++i) {
            auto f = std::make_shared<LibraryFile>();
            f->id = "strip-file-" + std::to_string(i) + "-0000";
            out.push_back(f);
        }
        return out;
    };
    struct Row {
        int files;
        std::size_t shown;
    };
    for (const Row row : {Row{3, 3}, Row{6, 4}, Row{0, 0}, Row{4, 4}}) {
        SCOPED_TRACE(row.files);
        std::vector<std::string> decorated;
        strip->UpdatePanels(files(row.files), [&](BubbleNode2* tile, const std::shared_ptr<LibraryFile>& f) {
            EXPECT_EQ(tile, strip->ShownTile(decorated.size()));
            decorated.push_back(f->id);
        });
        ASSERT_EQ(decorated.size(), row.shown);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(strip->m_locators[i]->activeSelf(), i < row.shown) << "slot " << i;
            if (i < row.shown) EXPECT_EQ(decorated[i], "strip-file-" + std::to_string(i) + "-0000");
        }
    }
}

}  // namespace
