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
            if (i < row.shown) {
                EXPECT_EQ(decorated[i], "strip-file-" + std::to_string(i) + "-0000");
            }
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The main page over a served library: what each strip shows, the memory
// lines, and the buttons to the section pages.

#include "filecache/Packages.h"
#include "filecache/PipelineFixture.h"
#include "foundation/Describe.h"
#include "library/pages/ContentLibraryImagesUI.h"
#include "library/pages/ContentLibraryPackagesUI.h"
#include "library/pages/ContentLibraryReplay.h"
#include "standin/StandInPackages.h"
#include "support/ServedLibrary.h"

namespace {

using namespace Zorvik;
using ZorvikTest::LibraryScreen;

class MainPageLibraryTest : public CacheTest::PipelineFixture {
protected:
    void SetUp() override {
        CacheTest::PipelineFixture::SetUp();
        if (HasFatalFailure()) return;
        auto* go = Engine::GameObject::Create("Library");
        library = served.Add(go);
        packages = go->AddComponent<Packages>();
        ZorvikLoopback::AddDialogHost();
        h.StepFrames(2);
    }
    // The features the account's document would give, over any it gave.
    static void EnableOrbiq2() {
        if (!Features::exists()) Engine::GameObject::Create("Features")->AddComponent<Features>();
        Features::instance()->enabledFeatures = std::set<Feature>{Feature::Orbiq2};
    }

    void ListFile(const std::string& id, const std::string& filename, const std::string& mediaType,
                  std::int64_t uploaded, std::int64_t length = 1000) {
        served.List({{"id", id},
                     {"filename", filename},
                     {"mediaType", mediaType},
                     {"length", length},
                     {"uploaded", uploaded},
                     {"accountID", ZorvikTest::ServedLibrary::AccountID()}});
    }
    // A package of its own holding one small bundle; its length.
    std::int64_t ListPackage(const std::string& id) {
        const nlohmann::json scene = {{"name", id}, {"objects", {{{"name", "Root"}}}}};
        const std::string bytes = ZorvikTest::MakeBundle({{"scenes/" + id + ".json", scene.dump()}});
        Files().AddFile(id, bytes, id + ".bundle", Packages::MEDIA_TYPE);
        served.List({{"id", id},
                     {"filename", id + ".bundle"},
                     {"mediaType", Packages::MEDIA_TYPE},
                     {"length", bytes.size()},
                     {"metadata", {{"version", 1}, {"name", {{"en", "Pack " + id}}}}}});
        served.SetPackage(id + "pkg", {{"owned", true}, {"files", {{id, ""}}}});
        return static_cast<std::int64_t>(bytes.size());
    }

    ContentLibraryMainPage* OpenMainPage() {
        EXPECT_TRUE(served.Serve(h));
        EnableOrbiq2();
        if (!LibraryScreen::Open(ContentLibraryOpenAs::asContentLibrary)) return nullptr;
        h.StepFrames(40);
        ContentLibraryUI* root = LibraryScreen::Root();
        return root ? root->m_mainPage.get() : nullptr;
    }

    // The ids of the files the strip's shown tiles stand for, read from the
    // page's own list cut to the tiles shown.
    template <class Files>
    static std::vector<std::string> Shown(const ContentLibraryMainPagePreviews* strip, const Files& files) {
        std::vector<std::string> ids;
        for (std::size_t i = 0; strip->ShownTile(i); ++i) ids.push_back(i < files.size() ? files[i]->id : "?");
        return ids;
    }

    ZorvikTest::ServedLibrary served{backend};
    ContentLibrary* library = nullptr;
    Packages* packages = nullptr;
};

// The images strip shows the four newest of six pictures, the recordings
// strip the newest recordings first and never the welcome recording, the
// packages strip the account's packages.
TEST_F(MainPageLibraryTest, EachStripShowsTheNewestItemsOfItsPage) {
    for (int i = 1; i <= 6; ++i)
        ListFile("picture-" + std::to_string(i) + "-0000", "Picture " + std::to_string(i) + ".jpg", "image/jpeg",
                 (i % 2 ? 100 : 5000) + i);
    ListFile("replay-old-0001", "First meeting.srs", "zorvik/srs", 1000);
    ListFile("replay-new-0002", "Second meeting.srs", "zorvik/srs", 3000);
    ListFile("replay-mid-0003", "Between.srs", "zorvik/srs", 2000);
    ListFile("welcome-rec-0004", ContentLibraryReplay::OMITTED_FILES.front(), "zorvik/srs", 9000);
    ListPackage("packfile00001");
    ContentLibraryMainPage* page = OpenMainPage();
    ASSERT_NE(page, nullptr);
    ContentLibraryUI* root = LibraryScreen::Root();

    auto* images = dynamic_cast<ContentLibraryImagesUI*>(root->m_imagesUI.get());
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(Shown(page->m_imagePreview.get(), images->GetPreviewImages()),
              (std::vector<std::string>{"picture-6-0000", "picture-4-0000", "picture-2-0000", "picture-5-0000"}));

    auto* replays = dynamic_cast<ContentLibraryReplay*>(root->m_replayUI.get());
    ASSERT_NE(replays, nullptr) << "the screen ships its recordings page";
    EXPECT_EQ(Shown(page->m_replayPreview.get(), replays->GetPreviewImages()),
              (std::vector<std::string>{"replay-new-0002", "replay-mid-0003", "replay-old-0001"}));

    auto* packagesPage = dynamic_cast<ContentLibraryPackagesUI*>(root->m_packagesUI.get());
    ASSERT_NE(packagesPage, nullptr);
    EXPECT_EQ(Shown(page->m_packagePreview.get(), packagesPage->GetPreviewImages(-1)),
              (std::vector<std::string>{"packfile00001"}));
}

// Each section's memory line is its page's: the library's quota for the
// images and recordings, the installed packages' size for the packages;
// backing out of the packages page after an install shows the new size.
TEST_F(MainPageLibraryTest, TheMemoryLinesMatchTheLibrarysCounts) {
    served.SetQuota(200, 5 * 1048576 + 1000);
    const std::int64_t length = ListPackage("packfile00001");
    ContentLibraryMainPage* page = OpenMainPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_libraryMemory->text, "5 / 200MB");
    EXPECT_EQ(page->m_replayMemory->text, "5 / 200MB");
    const std::string nothingInstalled = page->m_packageMemory->text;
    EXPECT_EQ(nothingInstalled, Describe::Bytes(0));

    page->m_packagesGridButton->GetAction()(page->m_packagesGridButton.get());
    h.StepFrames(3);
    auto file = std::dynamic_pointer_cast<PackageFile>(library->GetLibObjFromID("packfile00001"));
    ASSERT_TRUE(file);
    int done = 0;
    packages->InstallPackage(file, [&] { ++done; }, false);
    ASSERT_TRUE(Pump([&] { return done > 0; }));
    UIStack::instance()->Pop();
    h.StepFrames(3);
    EXPECT_EQ(page->m_packageMemory->text, Describe::Bytes(length));
}

// Each strip's button pushes its page over the main page; backing out of
// the page returns to the main page with the screen still open.
TEST_F(MainPageLibraryTest, EachButtonPushesItsPageAndBackReturnsToTheMainPage) {
    ContentLibraryMainPage* page = OpenMainPage();
    ASSERT_NE(page, nullptr);
    ContentLibraryUI* root = LibraryScreen::Root();
    struct Row {
        const char* name;
        Engine::Ref<BubbleNode2> button;
        ContentLibraryBase* page;
    };
    for (const Row& row : {Row{"images", page->m_imagesGridButton, root->m_imagesUI.get()},
                           Row{"packages", page->m_packagesGridButton, root->m_packagesUI.get()},
                           Row{"recordings", page->m_replayGridButton, root->m_replayUI.get()}}) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.button && row.button->GetAction());
        ASSERT_NE(row.page, nullptr) << "the screen ships the page";
        row.button->GetAction()(row.button.get());
        h.StepFrames(3);
        EXPECT_EQ(LibraryScreen::TopPane(), row.page->gameObject());
        EXPECT_TRUE(row.page->initCalled());
        UIStack::instance()->Pop();
        h.StepFrames(3);
        EXPECT_TRUE(ContentLibraryUI::IsActive());
        EXPECT_EQ(LibraryScreen::TopPane(), page->gameObject());
        EXPECT_TRUE(page->gameObject()->activeInHierarchy());
    }
}

}  // namespace
