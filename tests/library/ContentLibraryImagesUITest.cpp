// The images page on the app's library screen: the device tab gathered from
// a device tree (hidden folders, extensions, creation times, uploads, the
// gathering limit), the library tab by filter, the tiles' preview choices,
// and the filter menu folding out over the grid.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backend/Account.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/EventHandlers.h"
#include "library/ContentLibraryDisclaimer.h"
#include "support/DialogAnswers.h"
#include "foundation/LocalString.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryUI.h"
#include "library/LocalFile.h"
#include "library/pages/ContentLibraryFilterMenu.h"
#include "library/pages/ContentLibraryImagesUI.h"
#include "library/pages/ContentLibraryPreview.h"
#include "platform/engine/Application.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/LibraryScreen.h"
#include "support/PictureFiles.h"
#include "support/RuntimeHarness.h"
#include "storage/DBPrefs.h"
#include "storage/Database.h"
#include "support/ServedLibrary.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/MenuChoice.h"
#include "ui/panes/Grid.h"

namespace {

using namespace Zorvik;
using ZorvikTest::LibraryScreen;
namespace fs = std::filesystem;
using F = ContentLibraryFilterMenu;

// The device settings that the page reads, such as storage.externalState. The reference goes to
// the running runtime's own service, so a value set here counts from the next read on.
Engine::DeviceDescription& Device() { return Engine::Runtime::Get().Service<Engine::DeviceDescription>(); }

// Presses a bubble as its selection does: with a copy of its action, which
// may replace itself.
void Press(BubbleNode2* bubble) {
    const BubbleNode2::Action action = bubble->GetAction();
    ASSERT_TRUE(action);
    action(bubble);
}

// Falls back to the term itself when it has no translation, so expected labels hold with or
// without a loaded language table.
std::string Label(const char* term) { return LocalString::Get(term).value_or(term); }

// A file of a few bytes whose creation time is `ageMinutes` before now.
void Touch(const fs::path& p, int ageMinutes) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary that closes at the end of this statement. The time must be set
    // after that, since a later write would make the file new again.
    std::ofstream(p) << "picture";
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(ageMinutes));
}

// Drops the folders and keeps the order, because the tests compare the sorting as well as the
// contents.
std::vector<std::string> Names(const std::vector<std::shared_ptr<LibraryFile>>& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(fs::path(f->filename).filename().string());
    return out;
}

// Library records are compared by id, as their file names are only derived from it in Add.
std::vector<std::string> Ids(const std::vector<std::shared_ptr<LibraryFile>>& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f->id);
    return out;
}

// Runs the images page against a served library, a signed-in account and a fake storage card made
// of ordinary folders. Tests fill the card or the library first, then call OpenImages, and
// DeviceTab where they need the device's own pictures.
class ContentLibraryImagesUITest : public ::testing::Test {
protected:
    void SetUp() override {
        ZorvikLoopback::AddDialogHost();
        auto* go = Engine::GameObject::Create("Services");
        Engine::Object::DontDestroyOnLoad(go);
        experiences = go->AddComponent<ExperienceLibrary>();
        // Added only when none exists yet, since an earlier step may already have brought one
        // along.
        if (!BackgroundTasks::exists()) go->AddComponent<BackgroundTasks>();
        go->AddComponent<Database>();  // the "uploaded" marks live in the preferences
        library = ZorvikTest::ServedLibrary::Add(go);
        if (!Account::exists()) go->AddComponent<Account>();
        // The card lies inside the app's data folder, which is searched too. That search takes
        // only files directly in the folder, so nothing on the card is found twice.
        card = h.dataPath() / "card";
        Device().Set("storage.externalState", "mounted");
        Device().Set("storage.externalPath", card.string());
        // Tests call SetUploaded right after set-up, and those marks can only be stored once the
        // preferences are ready.
        ASSERT_TRUE(h.RunUntil([] { return DBPrefs::ready(); }));
        h.StepFrames(2);  // the account has started before it is signed in
        // The same account is the default owner in Add, so records added without an owner count as
        // the user's own.
        Account::instance()->SetIDToken("ADA00001", "tok-ada");
    }

    // The screen opened on the images page in library mode.
    ContentLibraryImagesUI* OpenImages() {
        // Null means that the screen did not open or that its images page has another type.
        // Callers check for it before using the page.
        if (!LibraryScreen::Open(ContentLibraryOpenAs::asContentLibrary)) return nullptr;
        ContentLibraryUI* root = LibraryScreen::Root();
        root->ShowImageGrid(ContentLibraryOpenAs::asContentLibrary, "");
        // Gives the page time to build its tiles before a test looks at them.
        h.StepFrames(30);
        return dynamic_cast<ContentLibraryImagesUI*>(root->m_imagesUI.get());
    }

    // Switches to the device tab by its own button and waits for its tiles.
    void DeviceTab(ContentLibraryImagesUI* page) {
        // Fatal assertions need a function returning void, which is why this helper hands nothing
        // back.
        ASSERT_TRUE(page->m_localFileButton && page->m_localFileButton->GetAction());
        Press(page->m_localFileButton.get());
        // Gathering goes on after the press, so the file list is complete only when listingDevice
        // turns false. The frames after that are for the tiles.
        ASSERT_TRUE(h.RunUntil([&] { return !page->listingDevice(); }));
        h.StepFrames(10);
    }

    std::shared_ptr<LibraryFile> Add(const std::string& id, const std::string& mediaType, const std::string& type,
                                     const std::string& owner = "ADA00001") {
        // The type is stored as ImageType in the metadata JSON, where the filters read it together
        // with the media type. The size of 10 has no bearing on the tests.
        auto file = library->AddLocal(id, id + ".file", mediaType, 10, "",
                                      nlohmann::json{{"ImageType", type}}.dump());
        // The owner is set after the record is created, and a record that could not be added is
        // passed on as null.
        if (file) file->accountID = owner;
        return file;
    }

    ZorvikTest::RuntimeHarness h;
    ExperienceLibrary* experiences = nullptr;
    ContentLibrary* library = nullptr;
    fs::path card;
};

TEST_F(ContentLibraryImagesUITest, TheDeviceTabListsTheNewestPicturesNotYetUploadedFromThePictureFolders) {
    // Pictures where the device keeps them, each a minute older than the last.
    Touch(card / "DCIM" / "Loose.jpg", 1);                 // directly in /sdcard/DCIM
    Touch(card / "DCIM" / "Camera" / "Beach.JPEG", 2);     // extension in capitals
    Touch(card / "DCIM" / "Camera" / "Dunes.jpe", 3);
    Touch(card / "DCIM" / "Camera" / "Gull.png", 4);
    // The files that must not appear have age 0, newer than any expected one. If a rule let one
    // through, it would come first in the list.
    Touch(card / "DCIM" / "Camera" / "Talk.srs", 0);       // recordings and videos are not pictures
    Touch(card / "DCIM" / "Camera" / "Clip.mp4", 0);
    Touch(card / "DCIM" / "Camera" / "notes.txt", 0);
    Touch(card / "DCIM" / "Camera" / "noextension", 0);
    Touch(card / "DCIM" / ".thumbnails" / "Thumb.jpg", 0); // hidden folder
    Touch(card / "DCIM" / "Camera" / ".trash" / "Gone.jpg", 0);  // one level only
    Touch(card / "Pictures" / "Direct.jpg", 0);            // files directly in Pictures are not listed
    Touch(card / "Pictures" / "Screens" / "Shot.png", 5);
    Touch(card / "Pictures" / ".cache" / "Cached.jpg", 0);
    Touch(h.dataPath() / "Saved.jpg", 6);                  // the app's own data folder
    Touch(card / "DCIM" / "Camera" / "Sent.jpg", 0);       // uploaded and still in the library
    Touch(card / "DCIM" / "Camera" / "Again.jpg", 7);      // uploaded, but the record was removed
    // Being marked as uploaded is not enough to hide a picture: its record must still be in the
    // library. Sent.jpg has one and is hidden, while the id noted for Again.jpg has none, so that
    // picture is offered again.
    ContentLibrary::SetUploaded((card / "DCIM" / "Camera" / "Sent.jpg").string(), "SENTFILE00001");
    library->AddLocal("SENTFILE00001", "Sent.jpg", "image/jpeg", 7, "", "{}");
    ContentLibrary::SetUploaded((card / "DCIM" / "Camera" / "Again.jpg").string(), "GONEFILE00001");

    ContentLibraryImagesUI* page = OpenImages();
    ASSERT_NE(page, nullptr);
    DeviceTab(page);

    EXPECT_FALSE(page->showingLibrary());
    // The newest comes first, so the order is that of the ages 1 to 7, across all folders and not
    // folder by folder.
    EXPECT_EQ(Names(page->imageFiles()), (std::vector<std::string>{"Loose.jpg", "Beach.JPEG", "Dunes.jpe", "Gull.png",
                                                                   "Shot.png", "Saved.jpg", "Again.jpg"}));
    for (const auto& file : page->imageFiles()) {
        // Each entry must be a LocalFile, the type that the preview offers for upload.
        EXPECT_NE(std::dynamic_pointer_cast<LocalFile>(file), nullptr) << file->filename;
    }
    const auto tiles = LibraryScreen::Tiles(page);
    ASSERT_EQ(tiles.size(), 7u);
    EXPECT_NE(std::find(tiles[0].texts.begin(), tiles[0].texts.end(), "Loose"), tiles[0].texts.end())
        << "a tile's title is the file name without folder and extension";
    h.ExpectLogged("External storage state: mounted");
    // The count covers files directly in DCIM, which is Loose.jpg alone. Camera is searched as a
    // folder of its own.
    h.ExpectLogged("Found 1 files in " + (card / "DCIM").string());
    h.ExpectNotLogged("Adding folder location: " + (card / "DCIM" / ".thumbnails").string());
}

TEST_F(ContentLibraryImagesUITest, WithoutMountedStorageOnlyTheLooseDCIMFilesAndTheDataFolderAreSearched) {
    Touch(card / "DCIM" / "Loose.jpg", 1);
    Touch(card / "DCIM" / "Camera" / "Beach.jpg", 2);
    Touch(card / "Pictures" / "Screens" / "Shot.png", 3);
    Touch(h.dataPath() / "Saved.jpg", 4);
    // The page opens while the card still counts as mounted. The state is read when the folders
    // are asked for, so the later change still takes effect.
    ContentLibraryImagesUI* page = OpenImages();
    ASSERT_NE(page, nullptr);
    for (const char* state : {"removed", "unmounted"}) {
        SCOPED_TRACE(state);
        Device().Set("storage.externalState", state);
        const auto folders = ContentLibraryImagesUI::GetAndroidPictureFolders();
        // DCIM itself stays in the list without mounted storage, but its subfolders and those of
        // Pictures drop out. The data folder ends in a slash and DCIM does not.
        EXPECT_EQ(folders, (std::vector<std::string>{(card / "DCIM").string(),
                                                     Engine::Application::persistentDataPath() + "/"}));
    }
    Device().Set("storage.externalState", "removed");
    DeviceTab(page);
    // Beach.jpg and Shot.png lie in subfolders and so are missing, although the files are there.
    EXPECT_EQ(Names(page->imageFiles()), (std::vector<std::string>{"Loose.jpg", "Saved.jpg"}));
}

TEST_F(ContentLibraryImagesUITest, TwelveThousandFilesStopTheGatheringAndShowTheThousandNewest) {
    // Four camera folders, searched in name order: 4,000 + 4,000 + 4,000, then 10.
    for (int folder = 1; folder <= 4; ++folder) {
        // Two folders give 8,000 files, still below the limit of 9,999, and the third brings
        // 12,000. The limit is checked between folders, so the third is read completely and the
        // fourth not at all.
        const int count = folder == 4 ? 10 : 4000;
        for (int i = 0; i < count; ++i) {
            // Folder 4 holds the newest files of all: never read, never shown.
            const int age = folder == 4 ? 0 : 1 + (folder - 1) * 4000 + i;
            // The ages run on from folder to folder: Camera1 has 1 to 4000 minutes, Camera2 4001
            // to 8000 and Camera3 8001 to 12000. Every file gets its own age, so the sorting has
            // one possible result.
            Touch(card / "DCIM" / ("Camera" + std::to_string(folder)) / ("IMG_" + std::to_string(i) + ".jpg"), age);
        }
    }
    ContentLibraryImagesUI* page = OpenImages();
    ASSERT_NE(page, nullptr);
    // The app's data folder is searched before the camera folders (its own files count too).
    std::size_t before = 0;
    // Counts every regular file whatever its extension, as the logged number does, and does not go
    // into subfolders. It has to be taken before the device tab starts gathering.
    for (const auto& entry : fs::directory_iterator(h.dataPath())) before += entry.is_regular_file() ? 1 : 0;
    DeviceTab(page);

    h.ExpectLogged("folderFileNames contains too many files " + std::to_string(12000 + before) + "/9999- breaking.");
    h.ExpectNotLogged("Found 10 files in " + (card / "DCIM" / "Camera4").string());
    ASSERT_EQ(page->imageFiles().size(), 1000u);
    // The thousand newest have ages 1 to 1000, which are IMG_0 to IMG_999 of Camera1. The first
    // and last entries are enough to prove both the sorting and the cut.
    EXPECT_EQ(fs::path(page->imageFiles().front()->filename).filename(), "IMG_0.jpg");
    EXPECT_EQ(fs::path(page->imageFiles().front()->filename).parent_path().filename(), "Camera1");
    EXPECT_EQ(fs::path(page->imageFiles().back()->filename).filename(), "IMG_999.jpg");
}

TEST_F(ContentLibraryImagesUITest, EachFilterListsItsKindOfLibraryFile) {
    // One record for each kind, plus a package that no filter lists. The replay is missing from
    // FilterAll too and appears only under its own filter.
    Add("flat0000001", "image/jpeg", "Simple");
    Add("sphere00001", "image/jpeg", "ThreeSixty");
    Add("stereo00001", "image/png", "StereoSBS");
    Add("pano0000001", "image/jpeg", "Panorama");
    Add("movie000001", "video/mp4", "Video2D");
    Add("replay00001", "zorvik/srs", "Simple");
    Add("package0001", "application/octet-stream", "Simple");
    ContentLibraryImagesUI* page = OpenImages();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->m_filterMenu, nullptr);

    struct Row {
        F::FilterMenu selected;
        std::vector<std::string> ids;
    };
    // The ids stand in the order in which the records were added, and the comparison includes that
    // order.
    const std::vector<Row> rows{
        {F::FilterAll, {"flat0000001", "sphere00001", "stereo00001", "pano0000001", "movie000001"}},
        {F::Filter2d, {"flat0000001"}},
        {F::Filter3d, {"sphere00001"}},
        {F::FilterStereo, {"stereo00001"}},
        {F::FilterPanorama, {"pano0000001"}},
        {F::FilterVideo, {"movie000001"}},
        {F::FilterAudio, {}},
        {F::FilterReplay, {"replay00001"}},
        {F::FilterNone, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.selected));
        // Setting the selection directly bypasses the bubbles, which offer only some of these
        // filters. The page reads it when ShowLibraryFiles runs.
        page->m_filterMenu->m_selected = row.selected;
        page->ShowLibraryFiles();
        h.StepFrames(5);
        EXPECT_EQ(Ids(page->imageFiles()), row.ids);
        // Checks the grid as well as the list, so tiles left over from the previous row would be
        // noticed.
        EXPECT_EQ(LibraryScreen::Tiles(page).size(), row.ids.size());
    }
    // Fills the list with one known record first. Otherwise a kept list could not be told from an
    // emptied one.
    page->m_filterMenu->m_selected = F::Filter3d;
    page->ShowLibraryFiles();
    page->m_filterMenu->m_selected = static_cast<F::FilterMenu>(42);
    page->ShowLibraryFiles();
    EXPECT_EQ(Ids(page->imageFiles()), std::vector<std::string>{"sphere00001"}) << "an unknown selection keeps the list";

    // In the gallery experience the list ends with the way back to browsing.
    experiences->currentExperienceID = "VuzIvorada360";
    page->m_filterMenu->m_selected = F::Filter2d;
    page->ShowLibraryFiles();
    ASSERT_EQ(page->imageFiles().size(), 2u);
    EXPECT_EQ(page->imageFiles().back()->id, "empty");
    EXPECT_EQ(page->imageFiles().back()->mediaType, "returnToGallery");
}

TEST_F(ContentLibraryImagesUITest, TheFilterBubblesSelectOneKindAtATime) {
    Add("flat0000001", "image/jpeg", "Simple");
    Add("sphere00001", "image/jpeg", "ThreeSixty");
    ContentLibraryImagesUI* page = OpenImages();
    ASSERT_NE(page, nullptr);
    F* menu = page->m_filterMenu.get();
    ASSERT_NE(menu, nullptr);
    // The position in this array is the index that selectedOnly expects: 0 all, 1 flat, 2 3D, 3
    // stereo, 4 panorama.
    BubbleNode2* bubbles[] = {menu->m_allFiles.get(), menu->m_2dFiles.get(), menu->m_3dFiles.get(),
                              menu->m_stereoFiles.get(), menu->m_panoramaFiles.get()};
    for (BubbleNode2* b : bubbles) ASSERT_NE(b, nullptr);
    // Checks all five bubbles at once. The selected one has no action and the others have one, so
    // pressing the current filter again does nothing. A negative index would expect no action
    // anywhere.
    const auto selectedOnly = [&](int index) {
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const bool selected = i == index;
            EXPECT_EQ(static_cast<bool>(bubbles[i]->GetAction()), !selected && index >= 0);
            EXPECT_EQ(bubbles[i]->icon->color, selected ? menu->m_iconSelected : menu->m_icon);
        }
    };

    // The page opens its library tab with all files selected.
    EXPECT_EQ(menu->m_selected, F::FilterAll);
    selectedOnly(0);

    // The 3D bubble: selected, coloured, without an action; the page lists again.
    Press(bubbles[2]);
    EXPECT_EQ(menu->m_selected, F::Filter3d);
    selectedOnly(2);
    EXPECT_EQ(Ids(page->imageFiles()), std::vector<std::string>{"sphere00001"});

    // Without a callback: disabled, nothing selected, no bubble acts.
    menu->Init(nullptr, F::FilterAll);
    EXPECT_EQ(menu->m_selected, F::FilterNone);
    for (BubbleNode2* b : bubbles) EXPECT_FALSE(b->GetAction());

    // A selection the bubbles do not offer changes only the callback.
    menu->Init([] {}, F::Filter2d);
    menu->Init([] {}, F::FilterVideo);
    EXPECT_EQ(menu->m_selected, F::Filter2d);
    selectedOnly(1);
    // FilterNone has no bubble either, yet it is accepted and clears the selection, unlike
    // FilterVideo above.
    menu->Init([] {}, F::FilterNone);
    EXPECT_EQ(menu->m_selected, F::FilterNone);
}

TEST_F(ContentLibraryImagesUITest, TheGridMovesDownAsTheFilterMenuFoldsOutAndBackWhenTheDeviceTabTakesIt) {
    for (int i = 0; i < 3; ++i) Add("flat000000" + std::to_string(i), "image/jpeg", "Simple");
    ContentLibraryImagesUI* page = OpenImages();
    ASSERT_NE(page, nullptr);
    F* menu = page->m_filterMenu.get();
    BubbleNode2* expand = page->m_cloudFilterButton.get();
    ASSERT_TRUE(menu && expand && expand->GetAction());
    EXPECT_FALSE(menu->IsOpen());
    const auto tiles = LibraryScreen::Tiles(page);
    ASSERT_EQ(tiles.size(), 3u);
    // Position and height with the menu closed are the base for everything that follows. World y
    // grows upwards, so a grid that moves down has a smaller y.
    const float closedY = tiles[0].worldRect.y;
    const float closedHeight = page->contentPanel->rect().height;

    Press(expand);
    EXPECT_TRUE(menu->IsOpen());
    // Few enough frames to catch the menu in the middle of unfolding. The 60 after the check let
    // it come to rest.
    h.StepFrames(6);
    const float halfway = LibraryScreen::Tiles(page)[0].worldRect.y;
    EXPECT_LT(halfway, closedY) << "the grid follows the menu while it folds out";
    h.StepFrames(60);
    const float height = menu->GetHeight();
    EXPECT_GT(height, 0);
    EXPECT_LT(LibraryScreen::Tiles(page)[0].worldRect.y, halfway);
    // The content panel grows by exactly the menu's height, so the grid's last row can still be
    // scrolled into view. The half unit allows for the animation's rounding.
    EXPECT_NEAR(page->contentPanel->rect().height, closedHeight + height, 0.5);
    EXPECT_EQ(menu->m_buttonSpriteTransform->transform()->localScale().y, -1) << "the arrow flips while open";

    // The device tab takes the expand role away: the button greys and the menu closes.
    Press(page->m_localFileButton.get());
    ASSERT_TRUE(h.RunUntil([&] { return !page->listingDevice(); }));
    EXPECT_FALSE(expand->GetAction());
    EXPECT_NEAR(expand->icon->color.r, 196.0f / 255.0f, 1e-4);
    EXPECT_FALSE(menu->IsOpen());
    h.StepFrames(60);
    // IsOpen is false at once, but the height shrinks over several frames and is checked only
    // after the fold has ended.
    EXPECT_NEAR(menu->GetHeight(), 0, 0.5);
    EXPECT_NEAR(page->contentPanel->rect().height, closedHeight, 0.5);
    EXPECT_EQ(menu->m_buttonSpriteTransform->transform()->localScale().y, 1);
}

TEST_F(ContentLibraryImagesUITest, ADeviceTileChosenOnThePageOpensThePreviewWithUpload) {
    // A picture that decodes (a broken one's tile takes no selection).
    fs::create_directories(card / "DCIM" / "Camera");
    // A real JPEG is needed here, unlike the few bytes that Touch writes, because the tile must
    // load its picture before it can be chosen.
    ZorvikTest::PictureFiles::Jpeg(card / "DCIM" / "Camera" / "Beach.jpg", 64, 48);
    ContentLibraryImagesUI* page = OpenImages();
    ASSERT_NE(page, nullptr);
    DeviceTab(page);
    ASSERT_NE(page->grid(), nullptr);
    const auto nodes = page->grid()->GetNodes();
    BubbleNode2* tile = nullptr;
    // The grid's nodes need not come in the order of the files, so the tile for the first file is
    // looked up by its index.
    for (BubbleNode2* node : nodes) {
        if (page->grid()->IndexOf(node) == 0) tile = node;
    }
    ASSERT_NE(tile, nullptr);
    // The tile gets its action only after its picture has loaded, so pressing it earlier would
    // find nothing to call.
    ASSERT_TRUE(h.RunUntil([&] { return static_cast<bool>(tile->GetAction()); }, 120));
    Press(tile);
    h.StepFrames(5);
    ContentLibraryPreview* preview = page->m_preview.get();
    ASSERT_NE(preview, nullptr) << "the page uses the screen's preview panel";
    EXPECT_EQ(preview->validImageID, page->imageFiles().front()->id);
    std::vector<std::string> labels;
    // Without a menu grid the labels stay empty and the comparison below fails, so a missing menu
    // is reported instead of crashing the test.
    if (const auto* items = preview->m_previewMenuGrid ? preview->m_previewMenuGrid->Items<MenuChoice>() : nullptr) {
        for (const auto& c : *items) labels.push_back(c.label);
    }
    EXPECT_EQ(labels, std::vector<std::string>{Label("Content_Upload")});
}

// A page to ask for its preview choices directly.
class ChoicesPage : public ContentLibraryImagesUI {
public:
    using ContentLibraryImagesUI::GetPreviewOptions;
    using ContentLibraryImagesUI::ViewFile;
};

// Collects what pictures and videos ask of the current experience. The number of entries tells
// whether a file was shown or held back.
struct ParmsJournal {
    std::vector<ExperienceLibrary::ParamList> sent;
    void On(const void*, ExperienceLibrary::ExperienceParms& e) { sent.push_back(e.m_experienceParams); }
};

TEST_F(ContentLibraryImagesUITest, TheHostAcceptsTheSharingDisclaimerBeforeAPictureIsShown) {
    Engine::GameObject::Create("Disclaimer")->AddComponent<ContentLibraryDisclaimer>();
    auto table = std::make_shared<ExperienceTable>();
    ExperienceFeatures features;
    // With both abilities the current experience can show any picture itself, so showing one
    // always arrives as an event and never as a change of experience.
    features.canView2D = features.canView3D = true;
    table->Add("Here", features);
    experiences->availableExperiences = table;
    experiences->currentExperienceID = "Here";
    ASSERT_TRUE(LibraryScreen::Open(ContentLibraryOpenAs::asContentLibrary));
    auto* page = Engine::GameObject::Create("Viewer", LibraryScreen::Root()->transform())->AddComponent<ChoicesPage>();
    page->bubbles2 = LibraryScreen::Root()->bubbles2;
    ParmsJournal journal;
    EventHandlers::Add(MakeHandler(&journal, &ParmsJournal::On));
    h.StepFrames(3);

    // The official account's picture and a flat video go straight to the screen.
    const auto official = Add("official001", "image/jpeg", "Simple", ContentLibraryDisclaimer::kOfficialAccountID);
    page->ViewFile(official);
    // Counted without stepping a frame: the official account's picture is sent within the call,
    // and no dialog comes up.
    EXPECT_EQ(journal.sent.size(), 1u);
    EXPECT_EQ(ZorvikTest::LastDialog(), nullptr);

    // Anyone else's: declined, nothing shows; asked again and accepted, it shows.
    const auto mine = Add("mine0000001", "image/jpeg", "Simple");
    page->ViewFile(mine);
    // The press itself is the condition of the wait. It is tried again until the dialog has
    // appeared and takes the answer.
    ASSERT_TRUE(h.RunUntil([&] { return ZorvikTest::PressDialog(ZorvikTest::LastDialog(), DialogButtons::decline); }, 240));
    // Some frames pass before the count is checked, so that a picture shown late in spite of the
    // refusal would be caught.
    h.StepFrames(10);
    EXPECT_EQ(journal.sent.size(), 1u);
    page->ViewFile(mine);
    ASSERT_TRUE(h.RunUntil([&] { return ZorvikTest::PressDialog(ZorvikTest::LastDialog(), DialogButtons::accept); }, 240));
    ASSERT_TRUE(h.RunUntil([&] { return journal.sent.size() == 2; }, 60));
    // The ShowImage parameter carries the record's id, not its file name.
    EXPECT_EQ(journal.sent.back().at("ShowImage"), "mine0000001");
    // Accepted once: the next picture is shown without asking.
    page->ViewFile(Add("mine0000002", "image/jpeg", "Simple"));
    // The count rises within the call, without a wait, so no dialog can have come in between.
    EXPECT_EQ(journal.sent.size(), 3u);
    EventHandlers::Remove(MakeHandler(&journal, &ParmsJournal::On));
}

TEST_F(ContentLibraryImagesUITest, TheChoicesFollowOwnerAndOrigin) {
    Touch(card / "DCIM" / "Device.jpg", 1);
    auto* go = Engine::GameObject::Create("Choices");
    auto* page = go->AddComponent<ChoicesPage>();
    const auto own = Add("mine0000001", "image/jpeg", "Simple");
    ASSERT_TRUE(own);
    // The only difference from the user's own record that matters here is the owner, which decides
    // about renaming and deleting.
    const auto theirs = Add("theirs00001", "image/jpeg", "Simple", "BEN00001");
    const auto device = std::make_shared<LocalFile>((card / "DCIM" / "Device.jpg").string(), false);
    // The expected labels go through the same lookup as the menu's, so the test does not depend on
    // a language.
    const std::string rename = Label("Content_Rename"), remove = Label("Content_Delete"),
                      upload = Label("Content_Upload"), info = Label("Content_Info"), view = Label("Content_View");
    struct Row {
        const char* what;
        std::shared_ptr<LibraryFile> file;
        std::vector<std::string> labels;
    };
    // Alone (no session) this client counts as its host and may view.
    const std::vector<Row> rows{
        {"own library file", own, {rename, remove, info, view}},
        {"another's library file", theirs, {info, view}},
        {"device picture", device, {upload}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The options are asked for directly, without opening a preview, so only the rules for
        // owner and origin are tested here.
        const auto choices = page->GetPreviewOptions(nullptr, row.file);
        ASSERT_TRUE(choices);
        std::vector<std::string> labels;
        for (const auto& c : *choices) labels.push_back(c.label);
        EXPECT_EQ(labels, row.labels);
    }
}

}  // namespace
