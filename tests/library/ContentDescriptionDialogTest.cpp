// The description dialog a member opens from a gallery's info bubble, between
// signed-in apps on a relay on loopback: Ben is a member of Ada's session and
// has Ada's picture in his file cache. The dialog tells what is shown (sizes
// from the record, the rest from the cache), why nothing is known (gone, or a
// record whose id is not a file id, which asks nothing of the backend), and
// blocks: the profile's "bf" row with Ada as the one who showed it and the
// file's checksum reaches the backend, and the cached copy is gone.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend/Account.h"
#include "backend/AccountSync.h"
#include "backend/ProfilePending.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/Describe.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/ObjectSync.h"
#include "foundation/TextureLoader.h"
#include "library/ContentLibrary.h"
#include "library/pages/ContentDescriptionDialog.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "standin/StandInFiles.h"
#include "standin/StandInProfiles.h"
#include "storage/Database.h"
#include "support/DialogAnswers.h"
#include "support/PictureFiles.h"
#include "support/ServedLibrary.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/UIStack.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using Dialog = ContentDescriptionDialog;

namespace {

// The file cache with the library and the account sync that sends the
// profile's updates, as the boot places them.
void AddCache() {
    auto* cache = Engine::GameObject::Create("FileCache");
    Engine::Object::DontDestroyOnLoad(cache);
    cache->AddComponent<BackgroundTasks>();
    cache->AddComponent<ChunkValidator>();
    cache->AddComponent<FileCacheChunks>();
    cache->AddComponent<FileCache>();
    // The boot places the cache before the databases open; here they are
    // open already, so the cache gets its database as the open would give it.
    if (auto opened = ObjectSync::Get<Database::Opened>(); opened && opened->cache && !FileCache::HasDB())
        FileCache::Test(opened->cache);
    // Added only where the app has none yet. The same goes for AccountSync below: if one exists
    // nothing is added, otherwise each ProfilePending gets one beside it.
    if (!TextureLoader::exists()) cache->AddComponent<TextureLoader>();
    ZorvikTest::ServedLibrary::Add(cache);
    if (Engine::Object::FindObjectsOfType<AccountSync>(true).empty())
        for (auto* pending : Engine::Object::FindObjectsOfType<ProfilePending>(true))
            pending->gameObject()->AddComponent<AccountSync>();
}

// Every dialog event of one runtime, in order.
struct Journal {
    // Grows for the whole test and is not cleared between dialogs, so Show looks for a longer
    // list, and the tests compare either the last entry or the full sequence.
    std::vector<Dialog::Action> actions;
    void On(const void*, Dialog::DialogAction& e) { actions.push_back(e.action); }
};

// The backend's upload, Ben's cached copy and the record shown all use this one id; that is what
// ties them together.
constexpr const char* kPictureID = "48151623420aBcDeFgHiJkLmNoPqRsTuVwXyZ012";

// Ada (a) hosts and owns the uploaded picture; Ben (b) joins her and opens the dialogs. Code that
// touches Ben's dialog, cache or pane stack goes through b->Do, which hands back the lambda's
// result, and Run repeats a condition until it holds or gives up. The journal listens in Ben's app
// only.
class ContentDescriptionDialogTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada", {.build = AddCache});
        b = &AddApp("Ben", {.build = AddCache});
        ASSERT_TRUE(AllOnline());
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
        // An accepted join is not enough: Ben's own app must have Ada's session as its active one,
        // and his cache must have its database before the Store call below.
        ASSERT_TRUE(Run([&] {
            return b->Do([&] {
                NetSession* s = NetSessions::ActiveSession();
                return s && s->info.m_sessionID == SessionApp::Session(*a) && FileCache::HasDB();
            });
        }));
        // Ada's upload, as the backend holds it, and Ben's cached copy.
        const std::string bytes(3000, 'Z');
        // 3000 bytes of 'Z' are no real picture, so a width or height on the dialog can only come
        // from the record. The file belongs to Ada's account, which the block tests rely on.
        const nlohmann::json uploaded = backend.Area<ZorvikTest::StandInFiles>().AddFile(
            kPictureID, bytes, "photos/Ada's lake.jpg", "image/jpeg", a->account);
        b->Do([&] {
            EventHandlers::Add(MakeHandler(&journal, &Journal::On));
            picture = FileCache::Store(kPictureID, std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                       "photos/Ada's lake.jpg", "image/jpeg", FileCacheChunks::LIBRARY);
            return 0;
        });
        // Asserted, since the next line dereferences the checksum. Backend and cache must agree on
        // it, or the block row checked later could not name the same file.
        ASSERT_TRUE(picture.checksum && !picture.checksum->empty());
        EXPECT_EQ(uploaded.value("checksum", ""), *picture.checksum);
    }
    // The handler is removed by building it again from the same object and method. This comes
    // before the base class takes the apps down, because the journal is a member of this fixture
    // and the handler points at it.
    void TearDown() override {
        b->Do([&] {
            EventHandlers::Remove(MakeHandler(&journal, &Journal::On));
            return 0;
        });
        SessionAppsTest::TearDown();
    }

    // A panorama of 640 by 320, whose ratio of 2 matches the aspect ratio given. Without a
    // thumbnail id the dialog has nothing to load.
    static Dialog::ImageData Record(std::string fileID, std::optional<std::string> thumbnail = std::nullopt) {
        Dialog::ImageData r;
        r.fileID = std::move(fileID);
        r.thumbnailID = std::move(thumbnail);
        r.imageType = ImageType::Panorama;
        r.width = 640;
        r.height = 320;
        r.aspectRatio = 2.0f;
        return r;
    }
    // Null while no dialog is open, which the tests use to see that one has gone. It depends on
    // the running app, so call it inside b->Do.
    static Dialog* Open() { return Dialog::OpenDialog().m_contentDescriptionUI.get(); }
    // Opens Ben's dialog on the record and waits until it is filled.
    void Show(const Dialog::ImageData& record) {
        // Counting events instead of looking for an Open also works when earlier dialogs have left
        // theirs in the journal. No dialog may be open beforehand: Create would keep the old one,
        // send no event, and the wait below would fail.
        const std::size_t before = journal.actions.size();
        b->Do([&] {
            Dialog::Create(record);
            return 0;
        });
        ASSERT_TRUE(Run([&] { return journal.actions.size() > before; })) << "the dialog never opened";
        EXPECT_EQ(journal.actions.back(), Dialog::Action::Open);
    }
    static std::string TextOf(const Engine::Ref<Engine::Text>& t) { return t ? t->text : "<none>"; }
    static bool Active(const Engine::Ref<Engine::GameObject>& o) { return o && o->activeSelf(); }
    std::vector<std::string> FileRequests() {
        std::vector<std::string> paths;
        // rfind with position 0 matches at the start only, so this is a prefix test: "/file/x"
        // counts, "/a/file/x" does not.
        for (const auto& r : backend.Requests())
            if (r.path.rfind("/file/", 0) == 0) paths.push_back(r.path);
        return paths;
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    Journal journal;
    FileData picture;
};

TEST_F(ContentDescriptionDialogTest, TellsWhatIsShownWithTheSizesOfTheRecord) {
    ASSERT_NO_FATAL_FAILURE(Show(Record(kPictureID)));
    b->Do([&] {
        Dialog* d = Open();
        EXPECT_TRUE(Active(d->m_infoDialog));
        EXPECT_FALSE(Active(d->m_blockedDialog));
        // The stored name is "photos/Ada's lake.jpg"; the folder is left off.
        EXPECT_EQ(TextOf(d->m_filename), "Ada's lake.jpg");
        EXPECT_EQ(TextOf(d->m_memory), "Memory: " + Describe::Bytes(3000));
        EXPECT_EQ(TextOf(d->m_size), "Width: 640, Height: 320px") << "the record's size, not the file's";
        EXPECT_EQ(TextOf(d->m_type), "Type: " + ContentLibraryImageType::ImageTypeToString(1));
        EXPECT_TRUE(Active(d->m_blockedObject)) << "Ada's file, not Ben's: it may be blocked";
        EXPECT_FALSE(d->loadingIndicator()) << "no thumbnail id, no loading";
        return 0;
    });

    // A second Create keeps the open dialog and its record.
    b->Do([&] {
        Dialog* before = Open();
        // A different id, so that a replaced record would show in the check of fileID below. The
        // journal must still hold a single Open afterwards.
        Dialog::Create(Record("99999999999other"));
        EXPECT_EQ(Open(), before);
        EXPECT_EQ(Open()->m_imageData.fileID, NetString(kPictureID));
        return 0;
    });
    EXPECT_EQ(journal.actions, (std::vector<Dialog::Action>{Dialog::Action::Open}));

    // Closing by the pane stack sends Close; a new dialog opens at once.
    b->Do([] {
        // No frames are run between this Pop and the checks, so the Close event and the cleared
        // dialog are expected by the time Pop returns.
        UIStack::instance()->Pop();
        return 0;
    });
    EXPECT_EQ(journal.actions.back(), Dialog::Action::Close);
    EXPECT_FALSE(b->Do([] { return Open() != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(Show(Record(kPictureID)));
    EXPECT_TRUE(b->Do([] { return Open() != nullptr && Open()->filled(); }));
}

TEST_F(ContentDescriptionDialogTest, AHostsFileNameIsShownAsTypedNeverAsMarkup) {
    // Names without "/": the dialog shows what follows a file's last folder.
    const std::vector<std::string> names = {"<size=400>Ada's lake.jpg", "<color=#ff0000>Mallory<size=400>!.jpg",
                                            "<noparse><sprite=3>.png", "a<.jpg"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // Each name gets its own id, from HOSTILENAME0000 to HOSTILENAME0003, so no case can be
        // answered by the cached entry of an earlier one.
        const std::string id = "HOSTILENAME000" + std::to_string(i);
        const std::string bytes(100, 'Q');
        backend.Area<ZorvikTest::StandInFiles>().AddFile(id, bytes, "photos/" + names[i], "image/jpeg", a->account);
        b->Do([&] {
            FileCache::Store(id, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "photos/" + names[i],
                             "image/jpeg", FileCacheChunks::LIBRARY);
            return 0;
        });
        ASSERT_NO_FATAL_FAILURE(Show(Record(id)));
        ASSERT_TRUE(Run([&] { return b->Do([] { return Open() && Open()->filled(); }); }));
        b->Do([&] {
            Dialog* d = Open();
            // Markup stays switched on for the label, so the name has to be neutralised in the
            // text itself. What reads back must equal the typed name, tags and all.
            EXPECT_TRUE(d->m_filename && d->m_filename->supportRichText);
            EXPECT_EQ(d->m_filename ? d->m_filename->ReadBackText() : "<none>", names[i]);
            UIStack::instance()->Pop();
            return 0;
        });
        // The next round's Create would keep a dialog that is still open, so wait until this one
        // is gone.
        ASSERT_TRUE(Run([&] { return b->Do([] { return Open() == nullptr; }); }));
    }
}

TEST_F(ContentDescriptionDialogTest, ExplainsWhyNothingIsKnown) {
    const std::string noInfo =
        b->Do([] { return LocalString::Get(LocalizedStrings::Content_NoInfoNullFile).value_or(""); });
    const std::string blocked =
        b->Do([] { return LocalString::Get(LocalizedStrings::Content_NoInfoFileIsBlocked).value_or(""); });
    // Only the first id has the form of a file id, so only it may lead to a request, and it gets
    // the "blocked" text. The others carry path or query characters, are too long or are empty;
    // they get the "no info" text without any request.
    const struct {
        const char* what;
        std::string fileID;
        std::string why;
        bool asksBackend;
    } cases[] = {
        {"a file the backend does not know", "27182818284unknownFile", blocked, true},
        {"a path in place of the id", "../../user/x/files", noInfo, false},
        {"a query in the id", "abcdefghijk?admin=1", noInfo, false},
        {"a folder in the id", "abcdefghijk/metadata", noInfo, false},
        {"an over-long id", std::string(200, 'a'), noInfo, false},
        {"no id", "", noInfo, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the requests of setup and of earlier cases, so the check below counts this case's
        // alone.
        backend.ClearRequests();
        // The same id serves as file and thumbnail, so a malformed one must be turned away on both
        // paths.
        ASSERT_NO_FATAL_FAILURE(Show(Record(c.fileID, c.fileID)));
        b->Do([&] {
            Dialog* d = Open();
            EXPECT_FALSE(Active(d->m_infoDialog));
            EXPECT_TRUE(Active(d->m_blockedDialog));
            EXPECT_EQ(TextOf(d->m_blockedDialogText), c.why);
            EXPECT_FALSE(Active(d->m_blockedObject)) << "only cancel is offered";
            return 0;
        });
        // Time for a stray request to turn up; checking at once could miss one that is sent a few
        // frames later.
        RunFor(0.5);
        EXPECT_EQ(!FileRequests().empty(), c.asksBackend);
        b->Do([] {
            UIStack::instance()->Pop();
            return 0;
        });
    }
}

TEST_F(ContentDescriptionDialogTest, BlockRecordsTheBlockForTheHostAndDeletesTheCachedCopy) {
    ASSERT_NO_FATAL_FAILURE(Show(Record(kPictureID)));
    // The button must be visible through all its parents before it is pressed, since calling
    // OnSelect directly would not show that a user could reach it.
    ASSERT_TRUE(b->Do([] {
        Dialog* d = Open();
        if (!d->m_blockButton || !d->m_blockButton->gameObject()->activeInHierarchy()) return false;
        d->m_blockButton->OnSelect(SupportedControls::ScreenTouch);
        return true;
    }));
    RunFor(0.1);
    // The question names the file; no answers nothing.
    const std::string question = "Block Ada's lake.jpg ?";
    ASSERT_TRUE(
        b->Do([&] { return ZorvikTest::PressDialog(ZorvikTest::DialogWithText(question), DialogButtons::no); }));
    // Half a second in which a wrongly started deletion would show. After "no" the file must still
    // be cached and the journal must hold no Block.
    RunFor(0.5);
    EXPECT_TRUE(b->Do([] { return FileCache::GetFileData(kPictureID).has_value(); }));
    EXPECT_EQ(journal.actions, (std::vector<Dialog::Action>{Dialog::Action::Open}));

    // Asking again from the same dialog also shows that "no" left it open and its button working.
    ASSERT_TRUE(b->Do([] {
        Open()->m_blockButton->OnSelect(SupportedControls::ScreenTouch);
        return true;
    }));
    RunFor(0.1);
    ASSERT_TRUE(
        b->Do([&] { return ZorvikTest::PressDialog(ZorvikTest::DialogWithText(question), DialogButtons::yes); }));
    // Checked straight after "yes" with no frames run: the event and the deletion of the cached
    // copy do not wait for the backend.
    EXPECT_EQ(journal.actions, (std::vector<Dialog::Action>{Dialog::Action::Open, Dialog::Action::Block}));
    EXPECT_FALSE(b->Do([] { return FileCache::GetFileData(kPictureID).has_value(); })) << "the cached copy is deleted";

    // Finds the first "bf" row sent by Ben's account. Empty until the update has arrived, so it
    // can be polled by Run.
    auto blockRow = [&]() -> std::optional<nlohmann::json> {
        for (const auto& [account, row] : backend.Area<ZorvikTest::StandInProfiles>().Updates())
            if (account == b->account && row.value("type", "") == "bf") return row;
        return std::nullopt;
    };
    // The gallery answers the block by closing the menu, which pops the dialog.
    b->Do([] {
        UIStack::instance()->Pop();
        return 0;
    });
    EXPECT_EQ(journal.actions,
              (std::vector<Dialog::Action>{Dialog::Action::Open, Dialog::Action::Block, Dialog::Action::Close}));
    ASSERT_TRUE(Run([&] { return blockRow().has_value(); })) << "the block never reached the backend";
    const nlohmann::json row = *blockRow();
    EXPECT_EQ(row.value("fileID", ""), kPictureID);
    // The row is sent under Ben's account but names Ada's as the one who showed the file.
    EXPECT_EQ(row.value("shownBy", ""), a->account);
    // Compared with the copy kept from SetUp, as the cache entry that held the checksum has been
    // deleted by now.
    EXPECT_EQ(row.value("checksum", ""), *picture.checksum);
}

TEST_F(ContentDescriptionDialogTest, ShowsTheThumbnailWhileLoadingItUnderAnIndicator) {
    const auto path = b->h.dataPath() / "thumb.jpg";
    // A real JPEG, because this one has to be decoded. It is read back as bytes and given to the
    // backend only; with no copy stored in Ben's cache, the dialog has to fetch it.
    ZorvikTest::PictureFiles::Jpeg(path, 64, 32);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being read as a function
    // declaration.
    const std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr const char* kThumbID = "48151623420thumbnailOfAdasLake";
    backend.Area<ZorvikTest::StandInFiles>().AddFile(kThumbID, jpeg, "thumb.jpg", "image/jpeg", a->account);

    ASSERT_NO_FATAL_FAILURE(Show(Record(kPictureID, kThumbID)));
    // Looked at directly after the dialog opens, before more frames run and the download can
    // finish.
    EXPECT_TRUE(b->Do([] { return Open()->loadingIndicator() != nullptr; })) << "loading shows";
    ASSERT_TRUE(Run([&] {
        return b->Do([] {
            BubbleNode2* t = Open()->m_thumbnail.get();
            // Bubble, background and sprite are tested in turn, as the sprite is set only once the
            // picture has loaded.
            return t && t->iconBG && t->iconBG->sprite != nullptr;
        });
    })) << "the thumbnail never arrived";
    b->Do([] {
        const auto& sprite = Open()->m_thumbnail->iconBG->sprite;
        // 64 by 32 is the thumbnail's own size; the record's 640 by 320 would mean the wrong
        // source.
        EXPECT_EQ(sprite->texture()->width(), 64);
        EXPECT_EQ(sprite->texture()->height(), 32);
        EXPECT_FALSE(Open()->loadingIndicator()) << "the indicator goes with the picture";
        return 0;
    });
}

TEST_F(ContentDescriptionDialogTest, TheUsersOwnFileHasNoBlockBubble) {
    ZorvikTest::ServedLibrary served(backend);
    b->Do([&] {
        // Lists the picture in Ben's library with Ben as owner. The record is the same as in the
        // first test, where the block bubble shows, so this listing is what makes the difference.
        served.List({{"id", kPictureID},
                     {"filename", "Ada's lake.jpg"},
                     {"mediaType", "image/jpeg"},
                     {"owner", b->account},
                     {"length", 3000}});
        ZorvikTest::ServedLibrary::Request();
        return 0;
    });
    // Waits for the fetch and for the lookup by id, because a dialog opened before the library
    // knows the file could not tell that it is Ben's.
    ASSERT_TRUE(Run([&] {
        return b->Do([] {
            return ZorvikTest::ServedLibrary::Fetched() && ContentLibrary::instance()->GetLibObjFromID(kPictureID);
        });
    }));
    ASSERT_NO_FATAL_FAILURE(Show(Record(kPictureID)));
    b->Do([] {
        // Checked first, so that a hidden bubble is not merely a dialog that has yet to be filled.
        EXPECT_TRUE(Open()->filled());
        EXPECT_FALSE(Active(Open()->m_blockedObject));
        return 0;
    });
}

}  // namespace
