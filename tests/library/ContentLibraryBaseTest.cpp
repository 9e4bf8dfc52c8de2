// The library page base on the app's library screen: the tile grid of the
// 900-wide panel, the start-up protocol, what a chosen tile does and where a
// chosen file is shown, and the sharing consent before another account's file.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "experiences/ExperienceLibrary.h"
#include "foundation/EventHandlers.h"
#include "library/ContentLibraryDisclaimer.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/ContentLibraryBase.h"
#include "library/pages/ContentLibraryLocationSelector.h"
#include "library/pages/ContentLibraryPreview.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "support/DialogAnswers.h"
#include "support/LibraryScreen.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/UIStack.h"

namespace {

using namespace Zorvik;
using ZorvikTest::LibraryScreen;
using Files = std::vector<std::shared_ptr<LibraryFile>>;

// A page that lists a fixed set of files, as the real pages list theirs.
class ListPage : public ContentLibraryBase {
public:
    // Read only when the grid is built, so a file added later shows up after the next Init and not
    // before.
    Files files;
    int gridsShown = 0;
    int starts = 0;
    std::vector<std::string> viewed;
    // The label of this page's one preview choice.
    std::string choice = "list";

    using ContentLibraryBase::SelectImage;
    using ContentLibraryBase::SignDisclaimerAndView;
    using ContentLibraryBase::ViewInExperience;

protected:
    // Counting starts and grids separately lets the tests see which of the two start-up steps is
    // still awaited.
    void OnStart() override { ++starts; }
    void ShowLibraryFileGrid() override {
        ++gridsShown;
        BuildGrid(files);
    }
    void DoDecorate(BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file) override {
        tile->SetLabelText(file->filename, false);
    }
    // Records the id instead of showing anything, which makes it visible when the base hands a
    // file to its page.
    void ViewFile(const std::shared_ptr<LibraryFile>& file) override { viewed.push_back(file->id); }
    std::optional<std::vector<MenuChoice>> GetPreviewOptions(BubbleNode2*, const std::shared_ptr<LibraryFile>&) override {
        // The action does nothing; the label alone tells which page was asked for its choices.
        return std::vector<MenuChoice>{MenuChoice(choice, nullptr, [] {})};
    }
};

// The width, height, type and thumbnail are the values expected again in the parameters sent to an
// experience. With the default empty owner the file counts as nobody else's in these tests; the
// consent test passes another account.
std::shared_ptr<LibraryFile> File(const std::string& id, const std::string& mediaType, const std::string& type = "Simple",
                                  const std::string& owner = "") {
    auto f = std::make_shared<LibraryFile>();
    f->id = id;
    f->filename = id + ".file";
    f->mediaType = mediaType;
    f->accountID = owner;
    f->visibility = LibraryFileVisibility::USERS;
    f->metadata = {{"ImageType", type}, {"ImageWidth", 2048}, {"ImageHeight", 1024}, {"zk_thumbnail", id + "-thumb"}};
    return f;
}

// Keeps a copy of each parameter list sent, so a test can inspect it after the event itself is
// gone.
struct ParmsJournal {
    std::vector<ExperienceLibrary::ParamList> sent;
    void On(const void*, ExperienceLibrary::ExperienceParms& e) { sent.push_back(e.m_experienceParams); }
};

// Puts a page of its own on the real library screen. It starts inactive and uninitialised, so each
// test chooses the order of activation and Init.
class ContentLibraryBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The consent question needs somewhere to show its dialog.
        ZorvikLoopback::AddDialogHost();
        auto* go = Engine::GameObject::Create("ExperienceLibrary");
        // The viewer test loads other experiences and goes on using this component, so it has to
        // outlive a load.
        Engine::Object::DontDestroyOnLoad(go);
        experiences = go->AddComponent<ExperienceLibrary>();
        h.StepFrames(2);
        ASSERT_TRUE(LibraryScreen::Open(ContentLibraryOpenAs::asContentLibrary));
        root = LibraryScreen::Root();
        auto* pageObject = Engine::GameObject::Create("ListPage", root->transform());
        // Switched off before the component is added, as otherwise the page could start before its
        // references below are set.
        pageObject->SetActive(false);
        page = pageObject->AddComponent<ListPage>();
        page->bubbles2 = root->bubbles2;
        page->m_locationSelector = Engine::Ref<ContentLibraryLocationSelector>(
            root->gameObject()->GetComponentInChildren<ContentLibraryLocationSelector>(true));
        // The journal is registered by address, so TearDown must remove the same pair before the
        // fixture, and the journal with it, is destroyed.
        EventHandlers::Add(MakeHandler(&journal, &ParmsJournal::On));
    }
    void TearDown() override { EventHandlers::Remove(MakeHandler(&journal, &ParmsJournal::On)); }

    // The registry's experiences: id -> (2D, 3D); the current one is "Here".
    void Experiences(const std::vector<std::tuple<std::string, bool, bool>>& list) {
        // Replaces the whole table. "Here" is made current but is not added, so the caller has to
        // list it with its features for it to count as a viewer.
        auto table = std::make_shared<ExperienceTable>();
        for (const auto& [id, can2D, can3D] : list) {
            ExperienceFeatures f;
            f.canView2D = can2D;
            f.canView3D = can3D;
            table->Add(id, f);
        }
        experiences->availableExperiences = table;
        experiences->currentExperienceID = "Here";
    }

    ZorvikTest::RuntimeHarness h;
    ExperienceLibrary* experiences = nullptr;
    // Both this and page point into the open screen. The viewer test closes that screen after each
    // row, and must set them again before the next.
    ContentLibraryUI* root = nullptr;
    ListPage* page = nullptr;
    ParmsJournal journal;
};

TEST_F(ContentLibraryBaseTest, TheGridGeometryFollowsTheColumnsOfThePanel) {
    struct Row {
        int columns, width, height, gap;
    };
    // The widths fit 891 divided by the columns and the heights three quarters of the width, both
    // with the fraction dropped: 891 / 4 = 222.75 gives 222, and 222 * 0.75 = 166.5 gives 166.
    // With its gaps each row stays inside the panel: 4 * 222 + 3 * 1 = 891, and 3 * 297 + 2 * 2 =
    // 895.
    for (const Row& row : {Row{4, 222, 166, 1}, Row{3, 297, 222, 2}, Row{5, 178, 133, 1}, Row{1, 891, 668, 4}}) {
        SCOPED_TRACE(row.columns);
        // Set directly with no Init in between, so the sizes are worked out from the current
        // column count on each call.
        page->numColumns = row.columns;
        EXPECT_EQ(page->itemWidth(), row.width);
        EXPECT_EQ(page->itemHeight(), row.height);
        EXPECT_EQ(page->itemSpacing(), row.gap);
    }
    page->numColumns = 0;
    EXPECT_EQ(page->itemWidth(), 0) << "no columns, no tiles (and no division by zero)";
}

TEST_F(ContentLibraryBaseTest, FourColumnsLayTilesOutAt222By166OneApart) {
    // Three rows per column give columns of 3, 3 and 2 tiles. Tiles 0, 3 and 6 are therefore the
    // tops of the columns.
    for (int i = 0; i < 8; ++i) page->files.push_back(File("file-000000" + std::to_string(i), "image/jpeg"));
    // Initialised while still inactive; the grid appears once the activation below starts the
    // page.
    page->Init(false, "");
    page->gameObject()->SetActive(true);
    h.StepFrames(90);
    const auto tiles = LibraryScreen::Tiles(page);
    ASSERT_EQ(tiles.size(), 8u) << "eight files in columns of three rows";

    for (const auto& tile : tiles) {
        SCOPED_TRACE(tile.path);
        // The position checks below rely on tiles that have really been drawn, so this one ends
        // the test on failure.
        ASSERT_TRUE(tile.drawn);
        EXPECT_TRUE(tile.visible);
    }
    // Items run down the rows of a column, then to the next column: one
    // tile height plus the gap apart, and one tile width plus the gap.
    for (int i : {0, 3}) {
        // World y grows upwards, so the upper tile has the larger value: 166 + 1 = 167.
        EXPECT_NEAR(tiles[i].worldRect.y - tiles[i + 1].worldRect.y, 167, 0.5);
        EXPECT_NEAR(tiles[i + 1].worldRect.y - tiles[i + 2].worldRect.y, 167, 0.5);
    }
    // Tile 3 stands beside tile 0 in the next column: 222 + 1 = 223.
    EXPECT_NEAR(tiles[3].worldRect.x - tiles[0].worldRect.x, 223, 0.5);
    EXPECT_NEAR(tiles[6].worldRect.x - tiles[3].worldRect.x, 223, 0.5);
    ASSERT_NE(page->grid(), nullptr);
    EXPECT_EQ(page->grid()->getNodeSize(), Engine::Vector2(222, 166));
    EXPECT_EQ(page->grid()->gap, 1);
}

TEST_F(ContentLibraryBaseTest, TheGridAppearsOnceThePageHasBothStartedAndBeenInitialised) {
    page->files = {File("file-0000001", "image/jpeg")};
    page->gameObject()->SetActive(true);
    h.StepFrames(3);
    EXPECT_EQ(page->starts, 1);
    EXPECT_EQ(page->gridsShown, 0) << "started, not initialised";
    page->Init(false, "");
    // No frame has passed since Init, so the grid was built inside the call itself.
    EXPECT_EQ(page->gridsShown, 1) << "initialised after the start: at once";
    page->files.push_back(File("file-0000002", "image/jpeg"));
    page->Init(true, "other-user-0001");
    EXPECT_EQ(page->gridsShown, 2) << "every later Init rebuilds";
    h.StepFrames(30);
    // The second file was added after the first grid was built; two tiles prove that the rebuild
    // read the list again.
    EXPECT_EQ(LibraryScreen::Tiles(page).size(), 2u);
    EXPECT_TRUE(page->selectingImage());
    EXPECT_EQ(page->userID(), "other-user-0001");

    // Initialised before its first start: the grid comes with the start.
    auto* other = Engine::GameObject::Create("Second", root->transform());
    // Switched off before the component is added, so that Init really comes before the start.
    other->SetActive(false);
    auto* second = other->AddComponent<ListPage>();
    second->bubbles2 = root->bubbles2;
    second->Init(false, "");
    EXPECT_EQ(second->gridsShown, 0);
    other->SetActive(true);
    h.StepFrames(2);
    EXPECT_EQ(second->starts, 1);
    EXPECT_EQ(second->gridsShown, 1);
}

TEST_F(ContentLibraryBaseTest, AChosenTileOpensThePreviewWithTheChoicesOfThePageOwningItsKind) {
    // The screen's images and replays pages: this one and another.
    auto* replays = Engine::GameObject::Create("Replays", root->transform())->AddComponent<ListPage>();
    // Different labels on the two pages let the preview show whose choices it was given.
    replays->choice = "replays";
    page->choice = "images";
    root->m_imagesUI = Engine::Ref<ContentLibraryBase>(page);
    root->m_replayUI = Engine::Ref<ContentLibraryBase>(replays);
    auto* preview = root->gameObject()->GetComponentInChildren<ContentLibraryPreview>(true);
    ASSERT_NE(preview, nullptr) << "the screen carries its preview panel";
    page->m_preview = Engine::Ref<ContentLibraryPreview>(preview);
    // The labels now in the preview's menu. It is empty when there is no menu grid or when the
    // grid does not hold menu choices.
    const auto offered = [&]() -> std::vector<std::string> {
        std::vector<std::string> labels;
        if (const auto* items = preview->m_previewMenuGrid ? preview->m_previewMenuGrid->Items<MenuChoice>() : nullptr)
            for (const MenuChoice& c : *items) labels.push_back(c.label);
        return labels;
    };

    struct Row {
        const char* what;
        bool selecting;
        std::string mediaType;
        bool viewed;
        std::string choices;
    };
    // Only a picture in a file selector goes straight to the page's ViewFile. The others open the
    // preview, and the kind of file picks the page that supplies the choices: a recording chosen
    // on the images page still gets those of the replays page.
    for (const Row& row : {Row{"picture, file selector", true, "image/jpeg", true, ""},
                           Row{"recording, file selector", true, "zorvik/srs", false, "replays"},
                           Row{"picture, library", false, "image/jpeg", false, "images"},
                           Row{"recording, library", false, "zorvik/srs", false, "replays"}}) {
        SCOPED_TRACE(row.what);
        // Without this the first row's picture would still be listed in the later rows.
        page->viewed.clear();
        page->Init(row.selecting, "");
        page->gameObject()->SetActive(true);
        h.StepFrames(2);
        // The id differs in every row, for instance file-sima00000 and file-lima00000, so the
        // check on the preview cannot pass on a file left from an earlier row.
        const auto file = File(std::string("file-") + (row.selecting ? "s" : "l") + row.mediaType.substr(0, 3) + "00000",
                               row.mediaType);
        page->SelectImage(nullptr, file);
        h.StepFrames(2);
        EXPECT_EQ(page->viewed, row.viewed ? std::vector<std::string>{file->id} : std::vector<std::string>{});
        if (!row.choices.empty()) {
            EXPECT_EQ(preview->validImageID, file->id) << "the panel opened for the file";
            EXPECT_EQ(offered(), std::vector<std::string>{row.choices});
        }
    }
}

// Where each kind of file is shown, by the current experience and the candidates.
TEST_F(ContentLibraryBaseTest, EachKindOfFileReachesItsViewer) {
    // An empty loaded or offered means that nothing of that kind is expected. The others list
    // leaves out "Here", which the loop adds from the two flags.
    struct Row {
        const char* what;
        std::string mediaType, type;
        bool hereCan2D, hereCan3D;
        std::vector<std::tuple<std::string, bool, bool>> others;
        // Expected: parameters sent to the current experience, or a load of
        // this experience, or the selector with these candidates.
        bool sentHere;
        std::string loaded;
        std::vector<std::string> offered;
    };
    // Simple and StereoSBS pictures and Video2D movies need a 2D viewer; Panorama, ThreeSixty and
    // Video360 need a 3D one. The current experience wins if it can show the file, even when
    // another could too. Otherwise a single candidate is loaded directly, and several go to the
    // selector in the order of the table.
    const std::vector<Row> rows = {
        {"flat picture here", "image/jpeg", "Simple", true, false, {}, true, "", {}},
        {"stereo picture elsewhere", "image/jpeg", "StereoSBS", false, true, {{"Flat", true, false}}, false, "Flat", {}},
        {"panorama elsewhere", "image/jpeg", "Panorama", true, false, {{"Dome", false, true}}, false, "Dome", {}},
        {"360 photo, two places", "image/jpeg", "ThreeSixty", true, false,
         {{"Dome", false, true}, {"Bowl", true, true}}, false, "", {"Dome", "Bowl"}},
        {"360 photo here", "image/jpeg", "ThreeSixty", false, true, {{"Dome", false, true}}, true, "", {}},
        {"demo movie here", "zorvik/demovideo", "Video2D", true, false, {}, true, "", {}},
        {"360 demo movie elsewhere", "zorvik/demovideo", "Video360", true, false, {{"Dome", false, true}}, false, "Dome",
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto list = row.others;
        list.insert(list.begin(), {"Here", row.hereCan2D, row.hereCan3D});
        Experiences(list);
        journal.sent.clear();
        auto file = File("file-" + std::string(row.what).substr(0, 6) + "00000", row.mediaType, row.type);
        page->ViewInExperience(file);
        if (row.sentHere) {
            ASSERT_EQ(journal.sent.size(), 1u);
            const auto& p = journal.sent.front();
            if (row.mediaType == "zorvik/demovideo") {
                EXPECT_EQ(p, (ExperienceLibrary::ParamList{{"PlayMovie", file->id}}));
            } else {
                // The map is compared as a whole, so a missing or extra key fails. The numbers
                // from the metadata arrive as text.
                EXPECT_EQ(p, (ExperienceLibrary::ParamList{{"ShowImage", file->id},
                                                           {"Thumbnail", file->id + "-thumb"},
                                                           {"Width", "2048"},
                                                           {"Height", "1024"},
                                                           {"Type", row.type},
                                                           {"Visibility", "USERS"},
                                                           {"Filename", file->filename}}));
            }
            EXPECT_TRUE(UIStack::instance()->closing()) << "the system menu closes";
        } else {
            EXPECT_TRUE(journal.sent.empty()) << "not shown in the current experience";
        }
        if (!row.loaded.empty()) {
            EXPECT_TRUE(experiences->IsLoading());
            // The parameters are kept while the load runs, so that the file can be shown in the
            // new experience. Only the presence of the right key is checked here.
            ASSERT_TRUE(experiences->m_experienceParams.has_value());
            EXPECT_EQ(experiences->m_experienceParams->count(row.mediaType == "zorvik/demovideo" ? "PlayMovie"
                                                                                                 : "ShowImage"),
                      1u);
        }
        auto* selector = root->gameObject()->GetComponentInChildren<ContentLibraryLocationSelector>(true);
        if (!row.offered.empty()) {
            EXPECT_EQ(selector->candidates(), row.offered);
            EXPECT_EQ(LibraryScreen::TopPane(), selector->gameObject()) << "the selector opens";
            EXPECT_FALSE(UIStack::instance()->closing()) << "and the system menu stays";
            h.StepFrames(30);
            // One tile for each candidate, Dome and Bowl; the frames before it let the grid be
            // laid out.
            EXPECT_EQ(LibraryScreen::TilesOf(selector->experienceGrid.get()).size(), 2u);
        }
        // A fresh screen for the next row.
        h.RunUntil([] { return !ContentLibraryUI::IsActive() || !UIStack::instance()->closing(); }, 120);
        // Needed above all after the selector row, where the menu stays open by itself.
        UIStack::instance()->SystemMenuClose();
        h.RunUntil([] { return !UIStack::instance()->IsActive() && !UIStack::instance()->closing(); }, 300);
        // A load begun by this row has to end first, or it would run on into the next row's
        // screen.
        h.RunUntil([&] { return !experiences->IsLoading(); }, 1200);
        ASSERT_FALSE(ContentLibraryUI::IsActive());
        ASSERT_TRUE(LibraryScreen::Open(ContentLibraryOpenAs::asContentLibrary));
        // The old screen is closed, so the root, the page and its selector must all be taken from
        // the new one. This page is never initialised and shows no grid; ViewInExperience does not
        // need one.
        root = LibraryScreen::Root();
        auto* pageObject = Engine::GameObject::Create("ListPage", root->transform());
        page = pageObject->AddComponent<ListPage>();
        page->bubbles2 = root->bubbles2;
        page->m_locationSelector = Engine::Ref<ContentLibraryLocationSelector>(
            root->gameObject()->GetComponentInChildren<ContentLibraryLocationSelector>(true));
        h.StepFrames(2);
    }
}

TEST_F(ContentLibraryBaseTest, ARecordingGoesToTheRecordingPlayerAndNoCandidateOnlyLogs) {
    // No experiences are set up at this point: a recording does not go through the choice of a
    // viewer. Without a session recorder the player only logs, yet the menu still closes.
    page->ViewInExperience(File("replay-00001", "zorvik/srs"));
    h.ExpectLogged("No session recorder placed") ;
    EXPECT_TRUE(UIStack::instance()->closing());
    EXPECT_TRUE(journal.sent.empty());

    // A panorama needs a 3D viewer and the only experience listed is 2D, so the list of candidates
    // is empty.
    Experiences({{"Here", true, false}});
    page->ViewInExperience(File("pano-0000001", "image/jpeg", "Panorama"));
    h.ExpectLogged("No experiences available that can handle content", Engine::LogType::Error);
    EXPECT_FALSE(experiences->IsLoading());
    EXPECT_TRUE(journal.sent.empty());
}

TEST_F(ContentLibraryBaseTest, DecliningTheSharingConsentShowsNothingAndGivesBackTheControls) {
    auto* go = Engine::GameObject::Create("Disclaimer");
    go->AddComponent<ContentLibraryDisclaimer>();
    // The current experience can show either kind, so nothing but the consent can keep the file
    // from being shown.
    Experiences({{"Here", true, true}});
    page->gameObject()->SetActive(true);
    h.StepFrames(3);
    BackAndClose* controls = BackAndClose::instance();
    // A bubble counts as showing only if it exists, has a scaler and that scaler's object is
    // switched on. A missing one reads as hidden.
    const auto showing = [](const Engine::Ref<BubbleNode2>& bubble) {
        return bubble && bubble->scaler && bubble->scaler->gameObject()->activeSelf();
    };
    const auto shown = [&] { return showing(controls->backBubble) && showing(controls->closeBubble); };
    ASSERT_TRUE(shown());

    // Owned by another account, which is what brings up the question.
    const auto file = File("theirs-00001", "image/jpeg", "Simple", "OTHERACCOUNT1");
    // Declined: nothing is shown, and the controls come back.
    page->SignDisclaimerAndView(file);
    EXPECT_FALSE(shown()) << "hidden while the question is open";
    // The dialog may take some frames to appear, so the press is tried again on each one until it
    // succeeds, within the limit of 240.
    ASSERT_TRUE(h.RunUntil([&] { return ZorvikTest::PressDialog(ZorvikTest::LastDialog(), DialogButtons::decline); }, 240));
    h.StepFrames(45);
    // Checked only after the frames above, so that a file shown late would be noticed as well.
    EXPECT_TRUE(journal.sent.empty());
    EXPECT_TRUE(shown()) << "the user has the controls again";

    // Asked again (the refusal is forgotten) and accepted: the file is shown.
    page->SignDisclaimerAndView(file);
    EXPECT_FALSE(shown());
    ASSERT_TRUE(h.RunUntil([&] { return ZorvikTest::PressDialog(ZorvikTest::LastDialog(), DialogButtons::accept); }, 240));
    // The file is sent some frames after the press. This also guards the next line, as front on an
    // empty list is undefined.
    ASSERT_TRUE(h.RunUntil([&] { return !journal.sent.empty(); }, 60));
    EXPECT_EQ(journal.sent.front().at("ShowImage"), file->id);
    EXPECT_TRUE(UIStack::instance()->closing()) << "and the system menu closes";
}

}  // namespace
