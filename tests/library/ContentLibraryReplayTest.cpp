// The recordings page on the app's library screen: the device list of
// recordings not yet uploaded with their stored preview pictures, the
// choices each recording offers, asking before a recording is played in
// company, and the upload that moves a recording off the device list.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backend/Account.h"
#include "foundation/LocalString.h"
#include "foundation/TextureLoader.h"
#include "fuzz/RecordingFileFuzzWorld.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryUI.h"
#include "library/LocalFile.h"
#include "library/galleries/GalleryUI_Thumbnail.h"
#include "library/pages/CanPublish.h"
#include "library/pages/ContentLibraryReplay.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/native/NativeImageCodec.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "recording/RelayRecord.h"
#include "support/DialogAnswers.h"
#include "support/LibraryScreen.h"
#include "support/Recording.h"
#include "support/RuntimeHarness.h"
#include "support/ServedLibrary.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Notifications.h"

namespace {

using namespace Zorvik;
using ZorvikTest::LibraryScreen;
namespace fs = std::filesystem;

// An id that LocalString has no text for becomes "?", so callers get a plain string and never have
// to unwrap an empty optional.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or("?"); }

// No choices at all (nullopt) and an empty list both come out as an empty vector. A row in the
// choices test that expects {} therefore accepts either answer from PreviewOptionsFor.
std::vector<std::string> Labels(const std::optional<std::vector<MenuChoice>>& choices) {
    std::vector<std::string> out;
    for (const auto& c : choices.value_or(std::vector<MenuChoice>{})) out.push_back(c.label);
    return out;
}

// Where the stored preview of a recording's bytes ends.
std::size_t PreviewEnd(const std::vector<std::uint8_t>& bytes) {
    // The packet data starts where the stored preview stops, so its start offset doubles as the
    // preview's end. The cut test steps back from this offset to land inside the picture.
    return RelayRecord::ReadLayout(bytes).packetDataStart;
}

// Every test starts with the library screen open and the recordings page found. An ASSERT that
// fails in SetUp makes googletest skip the test body, which is why the tests use page without
// checking it for null.
class ContentLibraryReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* go = Engine::GameObject::Create("Library");
        Engine::Object::DontDestroyOnLoad(go);
        library = ZorvikTest::ServedLibrary::Add(go);
        // TextureLoader and Account are reached through a shared instance, so each is added only
        // when none exists yet.
        if (!TextureLoader::exists()) go->AddComponent<TextureLoader>();
        if (!Account::exists()) go->AddComponent<Account>();
        Account::instance()->id = "OWNACCOUNT01";
        ZorvikTest::PlaceRecorder();
        // The worker pool and the file cache the tile pictures go through, as the boot places them.
        for (const char* part : {"System/BackgroundTasks", "System/FileCache"})
            Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(part)));
        // The components placed above get two frames before the library instance, its folder and
        // the screen are used. The pointer from Add is then replaced by the one the app itself
        // finds through instance().
        h.StepFrames(2);
        library = ContentLibrary::instance();
        folder = ContentLibraryBase::LocalDirectory();
        ASSERT_TRUE(LibraryScreen::Open(ContentLibraryOpenAs::asContentLibrary));
        page = dynamic_cast<ContentLibraryReplay*>(LibraryScreen::Root()->m_replayUI.get());
        ASSERT_NE(page, nullptr) << "the screen's template carries the recordings page";
    }

    // A recording in the device folder, written by the recorder's file
    // writer, with its stored preview picture when asked; dated `age` s back.
    std::string Recording(const std::string& name, bool withPreview, int age) {
        // Returns the full path, which is also what StoredPreview and LocalFile take. Without
        // withPreview the plan keeps its default preview, and StoredPreview reads such a file as
        // an empty picture, not as a failure.
        const fs::path path = fs::path(folder) / name;
        RecordingFileFuzz::Recording plan;
        if (withPreview) plan.preview = Png();
        RecordingFileFuzz::WriteRecording(path, ids, plan);
        // The date is set after the writing, because writing the file would itself set the
        // modification time to now.
        Date(path, age);
        return path.string();
    }
    // A larger age means an older file. The page lists the newest first, so tests choose the list
    // order through the ages they pass.
    static void Date(const fs::path& path, int age) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age));
    }
    std::vector<std::uint8_t> Png() {
        // Four by three pixels at three bytes each make 36 bytes, all the same grey. The last
        // argument of WritePng is the row length, 4 * 3 = 12. The same pixels are encoded on every
        // call, so a test can call Png() again and compare the result with what Recording stored.
        std::vector<std::uint8_t> rgb(4 * 3 * 3, 0x80);
        const auto path = h.dataPath() / "preview-source.png";
        EXPECT_TRUE(Engine::NativeImageCodec::WritePng(path.string(), rgb.data(), 4, 3, 12));
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Keeps the page's own order, so comparing the result checks the sorting as well as which
    // files are listed.
    std::vector<std::string> DeviceNames() const {
        std::vector<std::string> names;
        for (const auto& f : page->replayFiles()) names.push_back(fs::path(f->filename).filename().string());
        return names;
    }
    // Files must be in the folder before this is called, since the list is made here. The grid is
    // switched away from the library first, and the last 30 frames give the tiles time to be built
    // before a test reads them.
    void ShowDevice() {
        LibraryScreen::Root()->ShowReplayGrid(false, "");
        h.StepFrames(2);
        page->ShowLocalFiles();
        h.StepFrames(30);
    }

    // Declared first, so the harness is built before the other members and destroyed after them.
    // The library and page pointers below are borrowed and must not be deleted here.
    ZorvikTest::RuntimeHarness h;
    RecordingFileFuzz::Ids ids = RecordingFileFuzz::MakeIds();
    ContentLibrary* library = nullptr;
    ContentLibraryReplay* page = nullptr;
    std::string folder;
};

TEST_F(ContentLibraryReplayTest, ARecordingsFileNameWithMarkupIsShownAsTypedOnItsTile) {
    // A recording's name is whoever made or sent the file's text.
    const std::vector<std::string> names = {"<size=400>Big", "<color=#ff000000>Gone", "<sprite=3>", "a<"};
    int age = 10;
    // The ages run 20, 30, 40, 50, so no two files share a date. The tile is expected to show the
    // name without ".srs", and the loop below looks through all tiles, so order does not matter
    // here.
    for (const std::string& name : names) Recording(name + ".srs", false, age += 10);
    ShowDevice();
    const auto tiles = LibraryScreen::Tiles(page);
    ASSERT_EQ(tiles.size(), names.size());
    for (const std::string& name : names) {
        bool shown = false;
        for (const auto& tile : tiles)
            shown = shown || std::find(tile.texts.begin(), tile.texts.end(), name) != tile.texts.end();
        EXPECT_TRUE(shown) << name << " in " << ::testing::PrintToString(tiles[0].texts);
    }
}

TEST_F(ContentLibraryReplayTest, TheDeviceListShowsTheNewestRecordingsWithTheirStoredPictures) {
    Recording("older.srs", true, 300);
    Recording("NEWEST.SRS", false, 10);
    for (const char* other : {"clip.mp4", "notes.txt"}) {
        // These two are dated one second back, newer than both recordings. If the extension filter
        // let them through, they would head the list and the comparison below would fail.
        std::ofstream(fs::path(folder) / other) << "not a recording";
        Date(fs::path(folder) / other, 1);
    }
    ShowDevice();
    EXPECT_FALSE(page->showingLibrary());
    // The upper-case extension counts as a recording too, and the tile texts below show that it is
    // cut from the name just like the lower-case one.
    EXPECT_EQ(DeviceNames(), (std::vector<std::string>{"NEWEST.SRS", "older.srs"}));
    const auto tiles = LibraryScreen::Tiles(page);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_NE(std::find(tiles[0].texts.begin(), tiles[0].texts.end(), "NEWEST"), tiles[0].texts.end());
    EXPECT_NE(std::find(tiles[1].texts.begin(), tiles[1].texts.end(), "older"), tiles[1].texts.end());
    // Each device tile carries a thumbnail fed from the recording itself.
    for (BubbleNode2* node : page->grid()->GetNodes()) {
        // The grid can also hold nodes that have no index among its entries. Those are passed
        // over, as only file tiles must carry a thumbnail.
        if (page->grid()->IndexOf(node) >= 0) {
            EXPECT_NE(node->gameObject()->GetComponent<GalleryUI_Thumbnail>(), nullptr);
        }
    }
}

TEST_F(ContentLibraryReplayTest, AStoredPreviewIsReadFromTheStartOfTheFileAndABrokenOneGivesNone) {
    const std::string with = Recording("with.srs", true, 1), without = Recording("without.srs", false, 1);
    const auto png = Png();
    EXPECT_EQ(ContentLibraryReplay::StoredPreview(with), std::optional<std::vector<std::uint8_t>>(png));
    // StoredPreview has three outcomes: the picture's bytes, an empty vector for a sound recording
    // without a picture, and nullopt for a file it cannot read. The cuts and the text file below
    // must all give the last one.
    EXPECT_EQ(ContentLibraryReplay::StoredPreview(without), std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{}));
    // Cut inside the stored blocks or the header, and not a recording at all.
    const auto bytes = RecordingFileFuzz::ReadFile(with);
    struct Cut {
        const char* name;
        std::size_t keep;
    };
    // The middle cut depends on the file's size: above 630 bytes it keeps all but the last two
    // bytes before the preview's end, otherwise it keeps 600 bytes.
    for (const Cut cut : {Cut{"inside the session block", 530}, Cut{"inside the preview", bytes.size() - 30 > 600 ? PreviewEnd(bytes) - 2 : 600},
                          Cut{"inside the header", 100}}) {
        SCOPED_TRACE(cut.name);
        const auto path = fs::path(folder) / "cut.srs";
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before StoredPreview opens it. Opening also truncates, so a short cut keeps no tail from
        // the longer one before it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(cut.keep));
        EXPECT_EQ(ContentLibraryReplay::StoredPreview(path.string()), std::nullopt);
    }
    const auto text = fs::path(folder) / "text.srs";
    // With 2000 bytes the text is longer than the 530-byte cut above, so it has to be turned down
    // for its content and not merely for being short.
    std::ofstream(text) << std::string(2000, 'x');
    EXPECT_EQ(ContentLibraryReplay::StoredPreview(text.string()), std::nullopt);
}

TEST_F(ContentLibraryReplayTest, OfTwelveHundredRecordingsTheThousandNewestAreListed) {
    for (int i = 0; i < 1200; ++i) {
        const fs::path path = fs::path(folder) / ("r" + std::to_string(i) + ".srs");
        // A single byte is enough, because listing goes by name and date and does not need a
        // readable recording.
        std::ofstream(path) << "x";
        // Higher numbers are newer: r0 is 2000 seconds old and r1199 only 801. The thousand newest
        // are thus r1199 down to r200, and r0 to r199 fall off the end.
        Date(path, 2000 - i);
    }
    const auto paths = ContentLibraryReplay::DeviceRecordings({folder});
    ASSERT_EQ(paths.size(), ContentLibraryReplay::kMaxDeviceFiles);
    EXPECT_EQ(fs::path(paths.front()).filename(), "r1199.srs");
    EXPECT_EQ(fs::path(paths.back()).filename(), "r200.srs");
}

TEST_F(ContentLibraryReplayTest, TheChoicesFollowTheOwnerTheFileAndARecordingInProgress) {
    const std::string own = ZorvikTest::ServedLibrary::AccountID();
    ASSERT_FALSE(own.empty());
    // The two kinds of backend file differ only in accountID, so any difference between their
    // choices comes from ownership alone.
    auto backendFile = [](const std::string& owner) {
        auto f = std::make_shared<LibraryFile>();
        f->id = "REPLAY000000000001";
        f->filename = "meeting.srs";
        f->mediaType = ContentLibrary::ReplayMediaType;
        f->accountID = owner;
        return f;
    };
    const auto device = std::make_shared<LocalFile>(Recording("here.srs", false, 1), false);
    const std::string rename = Text(LocalizedStrings::Content_Rename), del = Text(LocalizedStrings::Content_Delete),
                      info = Text(LocalizedStrings::Content_Info), upload = Text(LocalizedStrings::Content_Upload),
                      view = Text(LocalizedStrings::Content_View);
    struct Row {
        const char* name;
        std::shared_ptr<LibraryFile> file;
        bool recording;
        std::vector<std::string> choices;
    };
    // This client hosts: it is in no session of others.
    const std::vector<Row> rows = {
        {"own library recording", backendFile(own), false, {rename, del, info, view}},
        {"another account's recording", backendFile("SOMEONEELSE"), false, {info, view}},
        {"device recording", device, false, {upload, del, view}},
        {"own library recording while recording", backendFile(own), true, {info}},
        {"another's recording while recording", backendFile("SOMEONEELSE"), true, {info}},
        {"device recording while recording", device, true, {}},
    };
    auto& state = Engine::Runtime::Get().Service<RelayRecord::State>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The flag is set directly in the runtime's state, so no real recording has to run. The
        // check below is an EXPECT, so a failing row still lets the loop reach the reset after it.
        state.making = row.recording;
        EXPECT_EQ(Labels(page->PreviewOptionsFor(nullptr, row.file)), row.choices);
    }
    state.making = false;
}

TEST_F(ContentLibraryReplayTest, ViewingInCompanyAsksFirstAndYesPlaysTheDeviceFile) {
    const auto device = std::make_shared<LocalFile>(Recording("here.srs", false, 1), false);
    ShowDevice();
    const std::string question = Text(LocalizedStrings::Content_AreYouSure);
    // Finds the View action by its label. A missing choice gives an empty function, which the
    // ASSERT on view catches before it is called.
    auto viewChoice = [&]() -> std::function<void()> {
        for (const auto& c : page->PreviewOptionsFor(nullptr, device).value_or(std::vector<MenuChoice>{}))
            if (c.label == Text(LocalizedStrings::Content_View)) return c.action;
        return {};
    };
    // Not alone (in no session of one): the question comes first; no leaves all as it was.
    auto view = viewChoice();
    ASSERT_TRUE(view);
    view();
    h.StepFrames(5);
    ASSERT_TRUE(ZorvikTest::PressDialog(ZorvikTest::DialogWithText(question), DialogButtons::no));
    h.StepFrames(5);
    EXPECT_FALSE(RelayRecord::IsPlayingRecording());

    // The same action is used a second time, so answering no must leave it able to ask again.
    view();
    h.StepFrames(5);
    ASSERT_TRUE(ZorvikTest::PressDialog(ZorvikTest::DialogWithText(question), DialogButtons::yes));
    // Playback need not have begun in the frame that answers the dialog, so the test waits for it,
    // with 300 as the limit.
    ASSERT_TRUE(h.RunUntil([] { return RelayRecord::IsPlayingRecording(); }, 300));
}

TEST_F(ContentLibraryReplayTest, AQueuedUploadLeavesTheDeviceListARefusedOneKeepsItAndSaysSo) {
    Recording("keep.srs", false, 20);
    Recording("send.srs", false, 10);
    ShowDevice();
    ASSERT_EQ(DeviceNames(), (std::vector<std::string>{"send.srs", "keep.srs"}));
    CanPublish* options = page->m_canPublishDialog.get();
    ASSERT_NE(options, nullptr);

    // Refused: the file is gone by the time OK is pressed.
    auto keep = std::static_pointer_cast<LocalFile>(page->replayFiles()[1]);
    page->UploadFile(keep);
    h.StepFrames(3);
    ASSERT_TRUE(options->IsOpen());
    // The file is moved while the options dialog is open, since the upload goes ahead only when
    // that dialog closes.
    fs::rename(keep->filename, keep->filename + ".moved");
    options->Close();
    h.StepFrames(3);
    EXPECT_EQ(DeviceNames(), (std::vector<std::string>{"send.srs", "keep.srs"})) << "the refused recording stays";
    // An empty strip shows that nothing was queued for the refused file, beyond its still being
    // listed.
    EXPECT_TRUE(page->previewFiles().empty());
    // Moved back so that the relisting below finds keep.srs again and it can be the one left at
    // the end.
    fs::rename(keep->filename + ".moved", keep->filename);
    if (options->IsOpen()) options->Close();  // now it goes
    h.StepFrames(3);

    // Queued: it leaves the list (and its tile the grid) and leads the strip.
    page->ShowLocalFiles();
    h.StepFrames(3);
    // This shared pointer keeps the record alive after the page drops it from the device list. The
    // last check compares pointers, so the strip must hold this very object and not a copy.
    auto send = std::static_pointer_cast<LocalFile>(page->replayFiles()[0]);
    ASSERT_EQ(fs::path(send->filename).filename(), "send.srs");
    page->UploadFile(send);
    h.StepFrames(3);
    options->Close();
    h.StepFrames(3);
    EXPECT_EQ(DeviceNames(), (std::vector<std::string>{"keep.srs"}));
    // The list and the grid are checked separately, because an entry could leave the list while
    // its tile stayed on screen.
    EXPECT_EQ(LibraryScreen::Tiles(page).size(), 1u);
    ASSERT_FALSE(page->previewFiles().empty());
    EXPECT_EQ(page->previewFiles().front(), send);
}

}  // namespace
