// The library's packages page on the backend stand-in, opened as a user
// opens it (the library screen from the app's template, then its packages
// page): the choices each install state offers and what they do, the
// download's progress bar on its tile, the memory line, and which package
// files are listed at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "filecache/PipelineFixture.h"
#include "filecache/Packages.h"
#include "foundation/Describe.h"
#include "foundation/LocalString.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/ContentLibraryGridItem.h"
#include "library/pages/ContentLibraryPreview.h"
#include "library/pages/ContentLibraryPackagesUI.h"
#include "library/records/PackageFile.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "standin/StandInPackages.h"
#include "support/LibraryScreen.h"
#include "support/ServedLibrary.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Grid.h"
#include "ui/panes/ProgressBar.h"
#include "ui/panes/UIStack.h"

namespace {

using namespace Zorvik;
using State = Packages::InstallationState;
using ZorvikTest::LibraryScreen;

// A bundle of several file-cache chunks, so that its download takes frames.
std::string LargeBundle(const std::string& scene, std::size_t bytes) {
    // The generator's seed is fixed, so the noise is the same on every run and the bundle's size
    // stays reproducible. Each byte is the low eight bits of one random number, which leaves no
    // long repeats for a packing step to shrink.
    std::mt19937 random(7);
    std::string noise(bytes, '\0');
    for (auto& c : noise) c = char(random());
    const nlohmann::json sceneJson = {{"name", scene}, {"objects", {{{"name", "Root"}}}}};
    return ZorvikTest::MakeBundle({{"scenes/" + scene + ".json", sceneJson.dump()}, {"noise.bin", noise}});
}

class PackagesPageTest : public CacheTest::PipelineFixture {
protected:
    // A failed ASSERT in the base class leaves that function but not this one, hence the check for
    // a fatal failure before its objects are used. The library and the installer share one game
    // object, and two frames pass before the test body starts.
    void SetUp() override {
        CacheTest::PipelineFixture::SetUp();
        if (HasFatalFailure()) return;
        auto* go = Engine::GameObject::Create("Packages");
        library = served.Add(go);
        packages = go->AddComponent<Packages>();
        ZorvikLoopback::AddDialogHost();
        h.StepFrames(2);
    }
    // The recorded log goes to the error stream just for a failed test, so passing runs stay
    // quiet.
    void TearDown() override {
        if (HasFailure())
            for (const auto& m : h.Messages()) std::cerr << m << "\n";
    }

    // A package file on the backend and in the account's list, in a package
    // of its own (owned unless said otherwise).
    void List(const std::string& id, const std::string& bytes, int version = 1, nlohmann::json extra = {},
              bool owned = true) {
        // One id ties three records together: the bytes on the backend, the entry in the account's
        // list, and a package named after the file. List("dune00000001", ...) yields the package
        // "dune00000001pkg". If one of them were left out, the page would have no file to show or
        // no bytes to download.
        Files().AddFile(id, bytes, id + ".bundle", Packages::MEDIA_TYPE);
        nlohmann::json metadata = {{"version", version}, {"name", {{"en", "Pack " + id}}}};
        // The default argument {} makes a null JSON value, and update() throws when it is given
        // one, so the merge runs just for a real object. Keys in extra replace those set above it.
        if (extra.is_object()) metadata.update(extra);
        served.List({{"id", id},
                     {"filename", id + ".bundle"},
                     {"mediaType", Packages::MEDIA_TYPE},
                     {"length", bytes.size()},
                     {"metadata", metadata}});
        served.SetPackage(id + "pkg", {{"owned", owned}, {"files", {{id, ""}}}});
    }
    std::shared_ptr<PackageFile> File(const std::string& id) {
        // The result is null both for an unknown id and for a library object of another type, so a
        // test that dereferences it relies on the file having been listed and served.
        return std::dynamic_pointer_cast<PackageFile>(library->GetLibObjFromID(id));
    }
    int Install(const std::shared_ptr<PackageFile>& file) {
        // Pumps until the completion callback has run and returns how often it did. Callers
        // compare with 1, which catches an install that does not finish (0) as well as one that
        // reports twice by then.
        int calls = 0;
        packages->InstallPackage(file, [&] { ++calls; }, false);
        Pump([&] { return calls > 0; });
        return calls;
    }

    // The library screen opened on its main page, then its packages page.
    ContentLibraryPackagesUI* OpenPage() {
        // GoogleTest's fatal assertions need a function returning void, so this helper uses EXPECT
        // and returns null on failure. Each caller must therefore check the page with ASSERT_TRUE
        // before using it.
        EXPECT_TRUE(served.Serve(h));
        if (!LibraryScreen::Open(ContentLibraryOpenAs::asContentLibrary)) return nullptr;
        ContentLibraryUI* root = LibraryScreen::Root();
        root->ShowPackageGrid();
        h.StepFrames(3);
        auto* page = dynamic_cast<ContentLibraryPackagesUI*>(root->m_packagesUI.get());
        EXPECT_NE(page, nullptr);
        // With a null page the comparison is made against null instead of calling gameObject() on
        // it, so the failure is reported without a crash.
        EXPECT_EQ(LibraryScreen::TopPane(), page ? page->gameObject() : nullptr);
        return page;
    }
    // The tile that shows the file, and the file it shows.
    BubbleNode2* TileOf(ContentLibraryPackagesUI* page, const std::string& id) {
        // Just the visible tiles are searched, so the result is null for a file that is not listed
        // and also for one whose tile is not on view.
        BubbleNode2* found = nullptr;
        page->grid()->CallActionOnAllVisible<std::shared_ptr<PackageFile>>(
            [&](const std::shared_ptr<PackageFile>& file, BubbleNode2* tile) {
                if (file && file->id == id) found = tile;
            });
        return found;
    }
    std::vector<std::string> ListedIDs(ContentLibraryPackagesUI* page) {
        // A grid without an item list of this type gives an empty vector, so a wrong item type
        // shows up as missing ids in the comparison.
        std::vector<std::string> ids;
        if (const auto* items = page->grid()->Items<std::shared_ptr<PackageFile>>())
            for (const auto& f : *items) ids.push_back(f->id);
        return ids;
    }
    std::vector<MenuChoice> Choices(ContentLibraryPackagesUI* page, const std::string& id) {
        // A missing result and an empty list of choices both come back as an empty vector; the
        // tests treat them alike as nothing offered. The options are asked for afresh on each
        // call, so they reflect the install state at that moment.
        return page->GetPreviewOptions(TileOf(page, id), File(id)).value_or(std::vector<MenuChoice>{});
    }
    // Runs the choice as the preview panel does, the panel's pane on top.
    void Choose(const MenuChoice& choice) {
        // The choice's action pops the top pane. The blank pane takes the place of the preview
        // panel; without it the action would pop the packages page itself. The depth is measured
        // after the push, so depth - 1 is the stack as it stood before this call.
        UIStack::instance()->PushBlank(false, 0);
        const std::size_t depth = UIStack::instance()->GetObjectStack().size();
        choice.action();
        EXPECT_EQ(UIStack::instance()->GetObjectStack().size(), depth - 1) << "the choice pops the top pane";
    }
    // Whether the tile's downloaded mark shows.
    static bool Marked(BubbleNode2* tile) {
        // A missing tile, grid item or mark counts as not marked, so an EXPECT_FALSE on this alone
        // does not prove that the tile exists.
        auto* item = tile ? tile->gameObject()->GetComponentInChildren<ContentLibraryGridItem>(true) : nullptr;
        return item && item->m_downloaded && item->m_downloaded->gameObject()->activeSelf();
    }
    static std::string Title(BubbleNode2* tile) {
        auto* item = tile ? tile->gameObject()->GetComponentInChildren<ContentLibraryGridItem>(true) : nullptr;
        // The fallback text, like the one in Memory, turns a missing widget into a readable
        // mismatch in the test output instead of a null access.
        return item && item->m_title ? item->m_title->text : std::string("(no title)");
    }
    static std::string Label(LocalizedStrings id) { return LocalString::Get(id).value_or("?"); }
    static std::string Memory(ContentLibraryPackagesUI* page) {
        return page->m_cloudMemory ? page->m_cloudMemory->text : std::string("(no memory line)");
    }

    // The base fixture's backend is constructed before this member, so it can be handed over in
    // the initializer.
    ZorvikTest::ServedLibrary served{backend};
    ContentLibrary* library = nullptr;
    Packages* packages = nullptr;
};

TEST_F(PackagesPageTest, DownloadShowsABarThatFollowsTheFractionEveryFrameToTheEnd) {
    // Six times 131072 is 786432 bytes of noise, enough for the loop further down to catch the bar
    // at more than one value.
    const std::string bytes = LargeBundle("Glacier", 6 * 131072);
    List("glacier00001", bytes);
    ContentLibraryPackagesUI* page = OpenPage();
    ASSERT_TRUE(page);
    // The tile is looked up once and kept, because the rest of the test watches this same object
    // go from undecorated to downloading to marked.
    BubbleNode2* tile = TileOf(page, "glacier00001");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->gameObject()->GetComponent<UploadProgress>(), nullptr) << "no bar before a download";
    EXPECT_EQ(Title(tile), "Pack glacier00001");
    EXPECT_FALSE(Marked(tile));

    // The tile opens the screen's preview panel with the one choice; taking
    // it starts the download and closes the panel.
    tile->GetAction()(tile);
    ContentLibraryPreview* preview = page->m_preview.get();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(LibraryScreen::TopPane(), preview->gameObject());
    // The walk over the menu just collects the choices and their tiles. The action is run
    // afterwards, since it closes the panel whose grid is being walked.
    std::vector<std::pair<MenuChoice, BubbleNode2*>> shown;
    ASSERT_TRUE(preview->m_previewMenuGrid);
    preview->m_previewMenuGrid->CallActionOnAllVisible<MenuChoice>(
        [&](const MenuChoice& c, BubbleNode2* b) { shown.emplace_back(c, b); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first.label, Label(LocalizedStrings::Content_Download));
    EXPECT_EQ(shown[0].first.icon, page->iconDownload);
    shown[0].second->GetAction()(shown[0].second);
    EXPECT_EQ(LibraryScreen::TopPane(), page->gameObject()) << "the panel is popped";

    auto* progress = tile->gameObject()->GetComponent<UploadProgress>();
    ASSERT_NE(progress, nullptr);
    ProgressBar* bar = progress->progressBar.get();
    ASSERT_NE(bar, nullptr) << "the shipped tile carries a bar";
    EXPECT_TRUE(progress->enabled());
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(bar->GetAlpha(), 1);
    // While the download runs the file is neither offered for download nor for deletion, so a
    // second tap cannot start a parallel install.
    EXPECT_TRUE(Choices(page, "glacier00001").empty()) << "no second download while one runs";

    // Each frame the bar shows the fraction the installer held when it ran.
    std::vector<float> seen;
    const auto file = File("glacier00001");
    // The frame limit keeps a stalled download from hanging the test: 3000 steps of 0.05 are 150
    // seconds of stepped time, after which the check that the bar has stopped fails.
    for (int frame = 0; frame < 3000 && progress->enabled(); ++frame) {
        const float before = packages->DownloadPcnt(file->id);
        h.StepFrames(1, 0.05);
        // In the frame that finishes the download the bar is already switched off, so its value is
        // no longer compared with the fraction; the end state is checked after the loop.
        if (!progress->enabled()) break;
        const float after = packages->DownloadPcnt(file->id);
        // The bar and the installer both run within the stepped frame, and the test does not
        // depend on which comes first. If the installer goes from 0.2 to 0.4, the bar may show
        // either, but nothing else.
        EXPECT_TRUE(bar->GetValue() == before || bar->GetValue() == after)
            << bar->GetValue() << " shown, the fraction went " << before << " -> " << after;
        // Repeated values are skipped, so the size of seen counts changes of the bar. Two or more
        // prove that it moved on the way, and the sorted check that it did not run backwards.
        if (seen.empty() || seen.back() != bar->GetValue()) seen.push_back(bar->GetValue());
    }
    EXPECT_FALSE(progress->enabled()) << "the bar stops at the end";
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(bar->GetAlpha(), 0);
    EXPECT_FLOAT_EQ(bar->GetValue(), 1);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.size(), 2u) << "the bar showed the download on its way";
    EXPECT_EQ(packages->InstallState(*file), State::Installed);
    EXPECT_TRUE(Marked(tile)) << "marked downloaded at the end";
    // The memory line shows the formatted size of the whole bundle, not just of the noise inside
    // it.
    EXPECT_EQ(Memory(page), Describe::Bytes(std::int64_t(bytes.size())));
    EXPECT_TRUE(Choices(page, "glacier00001").size() == 1 &&
                Choices(page, "glacier00001")[0].label == Label(LocalizedStrings::Content_Delete));
}

TEST_F(PackagesPageTest, AFailedDownloadTakesItsBarAwayAndOffersDownloadAgain) {
    List("gone00000001", ZorvikTest::MakeSceneBundle("Gone", "Root"));
    ContentLibraryPackagesUI* page = OpenPage();
    ASSERT_TRUE(page);
    // The file is removed after the page has listed it, so the tile and its Download choice still
    // exist and the failure comes from the download itself.
    Files().RemoveFile("gone00000001");
    const auto choices = Choices(page, "gone00000001");
    ASSERT_EQ(choices.size(), 1u);
    Choose(choices[0]);
    // The bar starts even though this download is bound to fail, which makes its later
    // disappearance a real change.
    auto* progress = TileOf(page, "gone00000001")->gameObject()->GetComponent<UploadProgress>();
    ASSERT_TRUE(progress && progress->enabled());
    ASSERT_TRUE(Pump([&] { return h.LogContains("Failed to install " + Packages::UID(*File("gone00000001")),
                                                Engine::LogType::Error); }));
    // The error is logged when the install fails; one more frame lets the progress component
    // notice it and take the bar away.
    h.StepFrames(1);
    EXPECT_FALSE(progress->enabled());
    EXPECT_FALSE(progress->progressBar->gameObject()->activeSelf()) << "no bar left standing short of its end";
    ASSERT_EQ(Choices(page, "gone00000001").size(), 1u);
    EXPECT_EQ(Choices(page, "gone00000001")[0].label, Label(LocalizedStrings::Content_Download));
}

TEST_F(PackagesPageTest, ChoicesFollowTheInstallStateAndDeleteLowersTheMemoryLine) {
    const std::string small = ZorvikTest::MakeSceneBundle("Dune", "Root");
    const std::string big = LargeBundle("Fjord", 2 * 131072);
    List("dune00000001", small);
    List("fjord0000001", big, 2);
    List("reef00000001", small);
    List("cave00000001", small);
    // The list is served before the page opens because File, used by the installs below, looks
    // objects up in the library.
    ASSERT_TRUE(served.Serve(h));
    ASSERT_EQ(Install(File("dune00000001")), 1);
    ASSERT_EQ(Install(File("fjord0000001")), 1);
    ASSERT_EQ(Install(File("reef00000001")), 1);
    Packages::SetInstalledVersion(*File("reef00000001"), 0);  // older than its version 1
    // This file is put into the preloaded state by its recorded version alone; no install is run
    // for it.
    Packages::SetInstalledVersion(*File("cave00000001"), Packages::CACHED_VERSION);

    ContentLibraryPackagesUI* page = OpenPage();
    ASSERT_TRUE(page);
    // Four files are listed but two count. The reef bundle was downloaded too, yet as an outdated
    // version it is left out of the sum, and so is the preloaded cave.
    const std::int64_t both = std::int64_t(small.size() + big.size());
    EXPECT_EQ(page->GetMemoryUsed(), Describe::Bytes(both)) << "neither the preload nor the update counts";

    struct Case {
        const char* id;
        std::vector<std::string> labels;
    };
    const std::vector<Case> cases = {
        {"dune00000001", {Label(LocalizedStrings::Content_Delete)}},
        {"fjord0000001", {Label(LocalizedStrings::Content_Delete)}},
        {"reef00000001", {Label(LocalizedStrings::Content_Update)}},
        {"cave00000001", {}},
    };
    for (const auto& c : cases) {
        // The file awaiting an update is the one case without a mark. The preloaded one is marked
        // although it offers no choice at all, so mark and choices have to be checked separately.
        const bool marked = std::string(c.id) != "reef00000001";  // installed or preloaded
        EXPECT_EQ(Marked(TileOf(page, c.id)), marked) << c.id;
        std::vector<std::string> labels;
        for (const auto& choice : Choices(page, c.id)) labels.push_back(choice.label);
        EXPECT_EQ(labels, c.labels) << c.id;
    }
    EXPECT_EQ(Choices(page, "dune00000001")[0].icon, page->iconDelete);

    const auto remove = Choices(page, "fjord0000001");
    ASSERT_EQ(remove.size(), 1u);
    Choose(remove[0]);
    EXPECT_EQ(packages->InstallState(*File("fjord0000001")), State::NotInstalled);
    EXPECT_FALSE(Marked(TileOf(page, "fjord0000001"))) << "the mark goes at once";
    // The mark changes with the delete itself, whereas the memory text is read after an explicit
    // refresh, so the check does not depend on when the page next redraws.
    page->UpdateDecoration();
    EXPECT_EQ(Memory(page), Describe::Bytes(std::int64_t(small.size()))) << "down by the deleted bundle";
    ASSERT_EQ(Choices(page, "fjord0000001").size(), 1u);
    EXPECT_EQ(Choices(page, "fjord0000001")[0].label, Label(LocalizedStrings::Content_Download));

    // The update downloads without a bar of its own and is then counted.
    const auto update = Choices(page, "reef00000001");
    ASSERT_EQ(update.size(), 1u);
    Choose(update[0]);
    EXPECT_EQ(TileOf(page, "reef00000001")->gameObject()->GetComponent<UploadProgress>(), nullptr);
    ASSERT_TRUE(Pump([&] { return packages->InstallState(*File("reef00000001")) == State::Installed; }));
    // Dune and the updated reef use the same small bundle, hence twice its size. The deleted fjord
    // and the preloaded cave add nothing.
    EXPECT_EQ(page->GetMemoryUsed(), Describe::Bytes(std::int64_t(2 * small.size())));
}

TEST_F(PackagesPageTest, OnlyOwnedAssetBundlesTheLibraryHoldsAreListedInPackageOrder) {
    const std::string small = ZorvikTest::MakeSceneBundle("Dune", "Root");
    List("plain0000001", small);
    // The file flagged as new is listed second but expected first, so the result cannot come from
    // the order in which the files were added.
    List("fresh0000001", small, 1, {{"new", true}});
    List("notmine00001", small, 1, {}, false);
    // A package listing a picture, and one listing a file the library lacks.
    served.List({{"id", "picture00001"}, {"filename", "p.jpg"}, {"mediaType", "image/jpeg"}, {"length", 10}});
    served.SetPackage("picturepkg", {{"owned", true}, {"files", {{"picture00001", ""}}}});
    served.SetPackage("ghostpkg", {{"owned", true}, {"files", {{"ghost0000001", ""}}}});
    // This has to be set before the page opens, as the warnings checked below are logged while the
    // packages are read.
    library->verbose = true;
    ContentLibraryPackagesUI* page = OpenPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(ListedIDs(page), (std::vector<std::string>{"fresh0000001", "plain0000001"}));
    h.ExpectLogged("Package ghostpkg contains ghost0000001, but file not in library", Engine::LogType::Warning);
    h.ExpectLogged("Package picturepkg contains picture00001, but file type is Image, so this package will not be loaded.",
                   Engine::LogType::Warning);
    // The argument caps the number of files: 1 yields just the first in page order, and -1 yields
    // both listed files.
    const auto first = page->GetPreviewImages(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->id, "fresh0000001");
    EXPECT_EQ(page->GetPreviewImages(-1).size(), 2u);
}

TEST_F(PackagesPageTest, TheMainPageStripFillsOnlyAsManySlotsAsThereArePackages) {
    const std::string small = ZorvikTest::MakeSceneBundle("Dune", "Root");
    List("plain0000001", small);
    List("fresh0000001", small, 1, {{"new", true}});
    ContentLibraryPackagesUI* page = OpenPage();
    ASSERT_TRUE(page);
    // Installing one of the two files makes the strip's marks differ, so a mark on the wrong tile
    // would be noticed.
    ASSERT_EQ(Install(File("plain0000001")), 1);
    std::vector<Engine::Ref<Engine::GameObject>> slots;
    // There are three slots for two packages, so the last one has to stay without a tile.
    for (int i = 0; i < 3; ++i) slots.emplace_back(Engine::GameObject::Create("Slot" + std::to_string(i)));
    page->SetPreviewImages(page->m_gridTemplate, slots);
    const auto tileIn = [&](int i) {
        return slots[std::size_t(i)]->GetComponentInChildren<BubbleNode2>(true);
    };
    ASSERT_TRUE(tileIn(0) && tileIn(1));
    EXPECT_EQ(tileIn(2), nullptr) << "two packages fill two slots";
    EXPECT_EQ(Title(tileIn(0)), "Pack fresh0000001") << "new packages first";
    EXPECT_FALSE(Marked(tileIn(0)));
    EXPECT_TRUE(Marked(tileIn(1)));
    EXPECT_EQ(Memory(page), Describe::Bytes(std::int64_t(small.size())));

    // Deleting from the strip's tile refreshes the strip's marks.
    const auto remove = page->GetPreviewOptions(tileIn(1), File("plain0000001")).value_or(std::vector<MenuChoice>{});
    ASSERT_EQ(remove.size(), 1u);
    Choose(remove[0]);
    EXPECT_FALSE(Marked(tileIn(1)));
}

}  // namespace
