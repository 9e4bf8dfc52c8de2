// The published-files page on the app's library screen, against the backend
// stand-in: another account's published files listed with Info and View,
// asking before a file is shown in company, and an answer that is hostile
// input (bad ids, markup in names, records without ids, far too many).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "filecache/PipelineFixture.h"
#include "foundation/LocalString.h"
#include "foundation/TextureLoader.h"
#include "library/ContentLibraryUI.h"
#include "library/galleries/GalleryUI_Thumbnail.h"
#include "library/pages/ContentLibraryPublishedUI.h"
#include "library/records/LibraryFile.h"
#include "standin/StandInFiles.h"
#include "support/DialogAnswers.h"
#include "support/LibraryScreen.h"
#include "support/ServedLibrary.h"
#include "ui/bubbles/BubbleNode2.h"

namespace {

using namespace Zorvik;
using ZorvikTest::LibraryScreen;

constexpr const char* kOther = "BENACCOUNT01";

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or("?"); }

class ContentLibraryPublishedTest : public CacheTest::PipelineFixture {
protected:
    void SetUp() override {
        CacheTest::PipelineFixture::SetUp();
        if (HasFatalFailure()) return;
        served.Add(app.cacheObject);
        backend.AddAccount({.id = kOther, .token = "tok-ben"});
    }
    // Opens the screen on the other account's published files and waits for the load.
    ContentLibraryPublishedUI* Open() {
        const int before = page ? page->loadsDone() : 0;
        EXPECT_TRUE(LibraryScreen::Open(ContentLibraryOpenAs::asPublishSelector, kOther));
        page = dynamic_cast<ContentLibraryPublishedUI*>(LibraryScreen::Root()->m_publishedUI.get());
        EXPECT_NE(page, nullptr) << "the screen's template carries the published page";
        if (!page) return nullptr;
        EXPECT_TRUE(Pump([&] { return page->loadsDone() > before; }));
        PumpFor(0.5);
        return page;
    }
    int ListRequests() const {
        int n = 0;
        for (const auto& r : backend.Requests()) n += r.path == std::string("/user/") + kOther + "/files";
        return n;
    }
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const auto& f : page->imageFiles) ids.push_back(f->id);
        return ids;
    }

    ZorvikTest::ServedLibrary served{backend};
    ContentLibraryPublishedUI* page = nullptr;
};

TEST_F(ContentLibraryPublishedTest, AnotherAccountsPublishedFilesListWithInfoAndViewAndViewAsksInCompany) {
    Files().AddFile("BENPICTURE000001", "picture bytes", "beach.jpg", "image/jpeg", kOther);
    Files().AddFile("BENRECORDING0001", "recording bytes", "meeting.srs", "zorvik/srs", kOther);
    Files().AddFile("BENPRIVATE000001", "private bytes", "diary.jpg", "image/jpeg", kOther);
    Files().SetVisibility("BENPICTURE000001", "PUBLIC");
    Files().SetVisibility("BENRECORDING0001", "USERS");

    ASSERT_TRUE(Open());
    EXPECT_EQ(Ids(), (std::vector<std::string>{"BENPICTURE000001", "BENRECORDING0001"})) << "the private file stays private";
    const auto tiles = LibraryScreen::Tiles(page);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_NE(std::find(tiles[0].texts.begin(), tiles[0].texts.end(), "beach"), tiles[0].texts.end());

    std::vector<std::string> labels;
    std::function<void()> view;
    for (const auto& c : page->PreviewOptionsFor(nullptr, page->imageFiles[0]).value_or(std::vector<MenuChoice>{})) {
        labels.push_back(c.label);
        if (c.label == Text(LocalizedStrings::Content_View)) view = c.action;
    }
    EXPECT_EQ(labels, (std::vector<std::string>{Text(LocalizedStrings::Content_Info), Text(LocalizedStrings::Content_View)}));
    ASSERT_TRUE(view);
    // In no session of one this client is not alone: the question comes first.
    view();
    PumpFor(0.3);
    auto* question = ZorvikTest::DialogWithText(Text(LocalizedStrings::Content_AreYouSure));
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(ZorvikTest::PressDialog(question, DialogButtons::no));

    // Every showing of the page loads the list again.
    page->Init(true, kOther);
    ASSERT_TRUE(Pump([&] { return page->loadsDone() == 2; }));
    EXPECT_EQ(ListRequests(), 2);
}

// Another account's published recording opens its choices whatever its
// picture: one uploaded without a picture keeps the plain tile (its own file
// is no picture), one whose picture will not decode still acts; a picture
// that will not decode is a broken tile that does nothing.
TEST_F(ContentLibraryPublishedTest, APublishedRecordingsTileOpensItsChoicesWithoutAPictureOrWithABrokenOne) {
    Files().AddFile("BENPICTURE000001", "not a picture", "beach.jpg", "image/jpeg", kOther);
    Files().AddFile("BENRECORDING0001", "recording bytes", "meeting.srs", "zorvik/srs", kOther);
    Files().AddFile("BENRECORDING0002", "recording bytes", "party.srs", "zorvik/srs", kOther);
    Files().AddFile("BENBROKENTHUMB01", "not a picture either", "party.jpg", "image/jpeg", kOther);
    Files().SetUsage("BENRECORDING0002", nlohmann::json{{LibraryFile::KEY_THUMBNAIL, "BENBROKENTHUMB01"}}.dump());
    for (const char* id : {"BENPICTURE000001", "BENRECORDING0001", "BENRECORDING0002"}) Files().SetVisibility(id, "PUBLIC");
    // The pictures decode, or fail to, as the app's do.
    app.cacheObject->AddComponent<TextureLoader>();

    ASSERT_TRUE(Open());
    PumpFor(2.0);
    struct Case {
        const char* title;
        bool acts;
    };
    for (const Case c : {Case{"meeting", true}, Case{"party", true}, Case{"beach", false}}) {
        SCOPED_TRACE(c.title);
        bool found = false;
        for (const auto& tile : LibraryScreen::Tiles(page)) {
            if (std::find(tile.texts.begin(), tile.texts.end(), c.title) == tile.texts.end()) continue;
            found = true;
            BubbleNode2* node = nullptr;
            for (BubbleNode2* n : page->grid()->GetNodes())
                if (page->grid()->IndexOf(n) == tile.index) node = n;
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->GetAction() != nullptr, c.acts);
            // Its picture, if any, has come or failed.
            const auto* thumbnail = node->gameObject()->GetComponent<GalleryUI_Thumbnail>();
            EXPECT_TRUE(thumbnail && !thumbnail->loading);
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(ContentLibraryPublishedTest, AHostileListShowsOnlyReadableRecordsWithUsableIdsAsPlainText) {
    nlohmann::json files = nlohmann::json::array();
    files.push_back({{"id", "GOODFILE00000001"}, {"filename", "<color=red>Boss</color>.jpg"}, {"mediaType", "image/jpeg"},
                     {"accountID", kOther}, {"visibility", "PUBLIC"},
                     {"metadata", {{"zk_thumbnail", "../../../user/me"}}}});
    files.push_back({{"id", "../../user/me"}, {"filename", "escape.jpg"}, {"mediaType", "image/jpeg"}});
    files.push_back({{"id", "GOOD/FILE/000002"}, {"filename", "slash.jpg"}, {"mediaType", "image/jpeg"}});
    files.push_back({{"id", ".."}, {"filename", "dots.jpg"}});
    files.push_back({{"filename", "noid.jpg"}, {"mediaType", "image/jpeg"}});
    files.push_back({{"id", 12345678901234}, {"filename", "number.jpg"}});
    files.push_back("not a record");
    files.push_back({{"id", "GOODFILE00000002"}, {"filename", "fine.jpg"}, {"mediaType", "image/jpeg"},
                     {"visibility", "NOSUCH"}});
    // Far more than a page keeps.
    for (int i = 0; i < 20000; ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "FILLER%010d", i);
        files.push_back({{"id", id}, {"filename", "filler.jpg"}, {"mediaType", "image/jpeg"}, {"visibility", "PUBLIC"}});
    }
    backend.Script("GET", std::string("/user/") + kOther + "/files",
                   ZorvikTest::ScriptedAnswer{.body = nlohmann::json({{"files", files}}).dump()});
    backend.ClearRequests();

    ASSERT_TRUE(Open());
    const auto ids = Ids();
    ASSERT_LE(ids.size(), ContentLibraryPublishedUI::kMaxListed);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), "GOODFILE00000001");
    for (const auto& id : ids) {
        EXPECT_TRUE(ContentLibraryPublishedUI::UsableID(id)) << id;
        EXPECT_EQ(id.find('/'), std::string::npos) << id;
    }
    EXPECT_EQ(page->imageFiles.front()->thumbnailID(), std::nullopt) << "a picture id that is a path is dropped";
    // The name is shown as its text, never as markup.
    const auto tiles = LibraryScreen::Tiles(page);
    ASSERT_FALSE(tiles.empty());
    EXPECT_TRUE(std::find(tiles[0].texts.begin(), tiles[0].texts.end(), "<color=red>Boss</color>") != tiles[0].texts.end())
        << ::testing::PrintToString(tiles[0].texts);
    // Nothing was asked of the backend for the records not listed.
    for (const auto& r : backend.Requests()) {
        SCOPED_TRACE(r.method + " " + r.path);
        EXPECT_EQ(r.path.find(".."), std::string::npos);
        EXPECT_EQ(r.path.find("GOOD/FILE"), std::string::npos);
        EXPECT_EQ(r.path.find("user/me"), std::string::npos);
    }
}

}  // namespace
