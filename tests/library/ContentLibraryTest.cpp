// The content library of one signed-in runtime against the backend
// stand-in: the account's file list followed by the document service, the
// device list and its uploads, removals, the quota, accounts kept apart,
// file ids, picture projections, visibility and views.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filecache/PipelineFixture.h"
#include "foundation/EventHandlers.h"
#include "foundation/MurmurHash.h"
#include "foundation/ObjectSync.h"
#include "library/ContentLibrary.h"
#include "platform/native/ZorvikNative.h"
#include "storage/DBPrefs.h"
#include "support/ServedLibrary.h"

namespace {

using namespace Zorvik;
using Engine::LogType;
namespace fs = std::filesystem;

// Changes the backend's side of one account's library, lets the document service bring the change
// in, and compares what ContentLibrary then shows. Tests set files and quota through the served
// library, wait with Serve, Pump or PumpFor, and read the merged list, in which the device's own
// records come before the backend's. The device records are also checked in their stored form,
// which holds the records of several accounts side by side. The picture test at the end needs no
// backend: it writes JPEG files with hand-built metadata and asks for their projection.
std::vector<std::string> Ids(const ContentLibrary::Files& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f->id);
    return out;
}

// A captured line that begins with head.
bool LoggedStarting(ZorvikTest::RuntimeHarness& h, std::string_view head,
                    std::optional<Engine::LogType> type = std::nullopt) {
    // With a start position of 0, rfind can match only at the beginning of the line, so a line
    // that holds the head further in does not count.
    for (const auto& m : h.Messages(type))
        if (m.rfind(head, 0) == 0) return true;
    return false;
}

// The file name is built from the id, so "added000001" becomes "added000001.jpg" whatever the
// media type. The record has no accountID and no length; tests that need those write their own.
nlohmann::json Record(const std::string& id, const std::string& mediaType = "image/jpeg") {
    return {{"id", id}, {"filename", id + ".jpg"}, {"mediaType", mediaType}, {"visibility", "PRIVATE"}};
}

// A target for the library's update event. It ignores the event's content and counts the calls.
struct UpdateCounter {
    int count = 0;
    void On(const void*, ContentLibrary::Updated&) { ++count; }
};

class ContentLibraryTest : public CacheTest::PipelineFixture {
protected:
    // A failed ASSERT in the base SetUp returns from that function alone, so the check is needed
    // before app is used. The id and token are copied because one test signs in as someone else
    // and then needs them to come back.
    void SetUp() override {
        CacheTest::PipelineFixture::SetUp();
        if (HasFatalFailure()) return;
        library = served.Add(app.cacheObject);
        account = *app.backend.account->id;
        token = *app.backend.account->token;
    }
    // The ids stored under "lib:local", of every account.
    static std::vector<std::string> Stored() {
        // Reads the saved text, not the library's memory, so it shows what would survive a
        // restart. Without a saved text the list is empty, and the stored order is kept.
        std::vector<std::string> out;
        const auto text = DBPrefs::GetString("lib:local");
        if (!text) return out;
        for (const auto& r : nlohmann::json::parse(*text)) out.push_back(r["id"]);
        return out;
    }
    // A file whose upload the file cache holds back while the account has no room.
    std::string HeldUpload(const std::string& name) {
        // The content comes from the name: "queued.jpg" gives "bytes of queued.jpg". The caller
        // must have served a full quota first, as nothing in here holds the upload back.
        const std::string id = FileCache::Save(CacheTest::AsBytes("bytes of " + name), name, "image/jpeg", "{}",
                                               PostUploadAction::NO_ACTION, std::nullopt);
        EXPECT_TRUE(FileCache::IsUploading(id));
        return id;
    }

    // backend belongs to the base class, which is built before this member and destroyed after it,
    // so the reference holds for the whole life of served.
    ZorvikTest::ServedLibrary served{backend};
    ContentLibrary* library = nullptr;
    std::string account;
    std::string token;
};

TEST_F(ContentLibraryTest, TheAccountsListIsFollowedEveryThirtySeconds) {
    // A library of 100 MB with nothing used is assumed until a document says otherwise: 100 ×
    // 1048576 = 104857600 bytes.
    EXPECT_EQ(library->freeSpaceBytes(), 100 * 1048576) << "before any document";
    EXPECT_EQ(library->path, "/user/" + account + "/files");
    ASSERT_TRUE(Pump([&] { return ZorvikTest::ServedLibrary::Fetched(); }));
    EXPECT_TRUE(library->IsEmpty());
    // This interval is why the waits below last 33 seconds: one full poll plus three seconds for
    // the answer.
    EXPECT_EQ(DocumentSync::instance()->Find(*library->path)->syncIntervalSecs, 30);

    served.List(Record("added000001"));
    PumpFor(33);
    EXPECT_EQ(Ids(library->GetAllFiles()), std::vector<std::string>{"added000001"}) << "the next poll brings it";
    EXPECT_EQ(library->GetLibObjFromID("added000001")->visibility, LibraryFileVisibility::PRIVATE);
    served.Unlist("added000001");
    PumpFor(33);
    EXPECT_TRUE(library->GetAllFiles().empty()) << "and takes it away";
    // The first fetch and one poll in each of the two waits make three; further polls do no harm.
    EXPECT_GE(backend.Count("GET", *library->path), 3u);
}

TEST_F(ContentLibraryTest, ADeviceRecordLivesWhileItsUploadIsQueuedAndTheBackendsListWins) {
    // The limit is in megabytes and the use in bytes, so 1 MB with 1048576 bytes used leaves
    // exactly 0.
    served.SetQuota(1, 1048576);  // no room: uploads wait
    ASSERT_TRUE(served.Serve(h));
    EXPECT_EQ(library->freeSpaceBytes(), 0);
    const std::string queued = HeldUpload("queued.jpg");
    // The two records differ in one point: an upload stands behind the first and none behind the
    // second. That decides which of them survives the next version of the list.
    library->AddLocal(queued, "queued.jpg", "image/jpeg", 17, "sha256:00", R"({"ImageWidth":4})");
    library->AddLocal("finished001", "done.jpg", "image/jpeg", 3, "", "{}");
    EXPECT_EQ(Ids(library->GetAllFiles()), (std::vector<std::string>{queued, "finished001"}));
    EXPECT_EQ(Stored(), (std::vector<std::string>{queued, "finished001"}));
    h.ExpectLogged("Library added: " + queued + " (queued.jpg)");
    EXPECT_EQ(library->GetLibObjFromID(queued)->accountID, account);
    EXPECT_EQ(library->GetLibObjFromID(queued)->visibility, LibraryFileVisibility::PRIVATE);

    // Only a new version of the list is processed.
    served.List(Record("listed00001"));
    ASSERT_TRUE(served.Serve(h));
    EXPECT_EQ(Ids(library->GetAllFiles()), (std::vector<std::string>{queued, "listed00001"}))
        << "a record no upload holds goes";
    EXPECT_EQ(Stored(), std::vector<std::string>{queued});

    // Room again: the upload completes, the backend lists it, the device records go.
    served.SetQuota(100, 0);
    // The new quota has to reach the device before the upload can start, and the list has to be
    // served again after the upload before the file counts as the backend's.
    ASSERT_TRUE(served.Serve(h));
    ASSERT_TRUE(Pump([&] { return !FileCache::IsUploading(queued); }, 3000, 0.1));
    ASSERT_TRUE(served.Serve(h));
    // The order shows where the record now comes from. As a device record queued stood first; as
    // the newest entry in the backend's list it stands last.
    EXPECT_EQ(Ids(library->GetAllFiles()), (std::vector<std::string>{"listed00001", queued}));
    EXPECT_TRUE(library->mLocalLibrary.empty());
    EXPECT_EQ(library->GetLibObjFromID(queued)->filename, "queued.jpg");
    EXPECT_TRUE(Stored().empty());

    // The id is already in the list, which draws a warning but does not stop the call: two listed
    // files and this record make three.
    library->AddLocal(queued, "again.jpg", "image/jpeg", 1, "", "{}");
    EXPECT_TRUE(LoggedStarting(h, "A file with id " + queued + " already exists: ", LogType::Warning));
    EXPECT_EQ(library->GetAllFiles().size(), 3u) << "added all the same";
}

TEST_F(ContentLibraryTest, ARemovedFileIsHiddenAtOnceAndForgottenWhenNoListHoldsIt) {
    served.List(Record("keep0000001"));
    served.List(Record("gone0000001"));
    ASSERT_TRUE(served.Serve(h));
    library->Remove("gone0000001");
    // Removing the same id twice must leave a single entry in pendingRemoval, as checked below.
    library->Remove("gone0000001");
    EXPECT_EQ(Ids(library->GetAllFiles()), std::vector<std::string>{"keep0000001"});
    EXPECT_EQ(Ids(library->GetAvailableFiles()), std::vector<std::string>{"keep0000001"});
    EXPECT_EQ(library->GetLibObjFromID("gone0000001"), nullptr);
    EXPECT_EQ(library->pendingRemoval, std::vector<std::string>{"gone0000001"});
    // Lets at least one poll pass in which the backend still lists the file. If the pending entry
    // were dropped now, the removed file would show up again.
    PumpFor(33);
    EXPECT_EQ(library->pendingRemoval, std::vector<std::string>{"gone0000001"}) << "still listed: still hidden";
    served.Unlist("gone0000001");
    // Once a list without the id has been processed nothing is left to hide, so the entry goes and
    // pendingRemoval does not keep growing.
    ASSERT_TRUE(served.Serve(h));
    EXPECT_TRUE(library->pendingRemoval.empty());
}

TEST_F(ContentLibraryTest, TheQuotaComesWithTheListAndCanBeOverdrawn) {
    served.SetQuota(2, 3 * 1048576);
    ASSERT_TRUE(served.Serve(h));
    EXPECT_EQ(library->libraryMaxSizeMB, 2);
    // 2 × 1048576 − 3 × 1048576 = −1048576. The value is signed and not cut off at 0, so readers
    // of the free space must cope with a negative number.
    EXPECT_EQ(library->freeSpaceBytes(), -1048576);
    EXPECT_EQ(FileCache::Library()->freeSpaceBytes(), -1048576) << "what the upload loop reads";
}

TEST_F(ContentLibraryTest, HostileRecordsAreSkippedOneByOneWithALine) {
    UpdateCounter updates;
    // The handler points at a local object, and the same pair of object and method is used to take
    // it off at the end of the body.
    EventHandlers::Add(MakeHandler(&updates, &UpdateCounter::On));
    // Three different faults: no id at all, a visibility that is no known word, and a length given
    // as text. They come before the good records, so stopping at the first fault would lose the
    // whole list.
    served.List({{"filename", "no id"}});
    served.List({{"id", "badvis00001"}, {"visibility", "SECRET"}});
    served.List({{"id", "textlen0001"}, {"length", "12"}});
    constexpr int kMany = 20000;
    // Starting at 10000000 keeps the numbers at eight digits and the ids distinct, from
    // bulk10000000 to bulk10019999.
    for (int i = 0; i < kMany; ++i) served.List(Record("bulk" + std::to_string(10000000 + i)));
    // The package names a file that is also in the account's own list. The exact count below shows
    // that it does not appear twice.
    served.SetPackage("pkg1", {{"owned", true}, {"files", {{"bulk10000000", ""}}}});
    ASSERT_TRUE(served.Serve(h, 1200));
    EXPECT_EQ(library->GetAllFiles().size(), static_cast<std::size_t>(kMany));
    EXPECT_EQ(library->GetAllFiles().front()->id, "bulk10000000");
    const std::string prefix = "Skipped unreadable file record ";
    // A record without an id is named by its position, here #0 as the first one listed; the other
    // two are named by their ids.
    EXPECT_TRUE(LoggedStarting(h, prefix + "#0 of " + *library->path + ": a file record has no \"id\"", LogType::Error));
    EXPECT_TRUE(LoggedStarting(h, prefix + "badvis00001 of " + *library->path, LogType::Error));
    EXPECT_TRUE(LoggedStarting(h, prefix + "textlen0001 of " + *library->path, LogType::Error));
    EXPECT_GE(updates.count, 1) << "the rest of the document is processed";
    EventHandlers::Remove(MakeHandler(&updates, &UpdateCounter::On));
}

// Accounts never see each other's files: the server list is emptied, the
// stored device records of the other account are kept aside untouched.
TEST_F(ContentLibraryTest, ASecondAccountSeesNothingOfTheFirstAndTheFirstGetsItsFilesBack) {
    const std::string second = "SECOND01";
    backend.AddAccount({.id = second, .token = "tok-second"});
    served.SetQuota(1, 1048576);
    served.List(Record("server00001"));
    ASSERT_TRUE(served.Serve(h));
    // The held upload keeps this record alive through later versions of the list; without one it
    // would go when the next list is processed.
    const std::string device = HeldUpload("mine.jpg");
    library->AddLocal(device, "mine.jpg", "image/jpeg", 12, "", "{}");
    EXPECT_EQ(Ids(library->GetAllFiles()), (std::vector<std::string>{device, "server00001"}));

    // Emptied first, so that the load line expected below must come from the sign-out and not from
    // the start of the test.
    h.ClearLog();
    ObjectSync::Publish(std::shared_ptr<Account::ID>());
    EXPECT_TRUE(library->GetAllFiles().empty()) << "signed out";
    EXPECT_EQ(library->path, std::nullopt);
    h.ExpectLogged("Loading lib:local");

    Files().SetQuota(second, 1, 1048576);  // no room either: the held upload stays held
    Account::instance()->SetIDToken(second, "tok-second");
    // Checked before anything is served: there must be no moment after the sign-in in which the
    // first account's files are visible.
    EXPECT_TRUE(library->GetAllFiles().empty());
    EXPECT_EQ(library->GetLibObjFromID(device), nullptr);
    ASSERT_TRUE(served.Serve(h));
    EXPECT_TRUE(library->GetAllFiles().empty());
    library->AddLocal("second00001", "theirs.jpg", "image/jpeg", 3, "", "{}");
    EXPECT_EQ(Ids(library->GetAllFiles()), std::vector<std::string>{"second00001"});
    // One stored text serves both accounts. The signed-in account's record stands first, and the
    // other's stays behind it although the library does not show it.
    EXPECT_EQ(Stored(), (std::vector<std::string>{"second00001", device})) << "the first account's record kept";

    Account::instance()->SetIDToken(account, token);
    EXPECT_EQ(Ids(library->GetAllFiles()), (std::vector<std::string>{device, "server00001"}))
        << "its device records, and its list as the document service kept it";
    ASSERT_TRUE(served.Serve(h));
    EXPECT_EQ(Ids(library->GetAllFiles()), (std::vector<std::string>{device, "server00001"}));
    const auto stored = Stored();
    EXPECT_NE(std::find(stored.begin(), stored.end(), "second00001"), stored.end()) << "and the second's too";
}

TEST_F(ContentLibraryTest, NewFileIdsCarryTheAccountsHash) {
    // An id is the account's hash, in upper-case hex digits, followed by 32 characters from 0-9
    // and A-Z. Two ids of one account share the hash, so it is the tail that tells them apart.
    const std::string prefix = MurmurHash::hashString(account);
    const std::string a = ContentLibrary::CreateFileID();
    const std::string b = ContentLibrary::CreateFileID();
    ASSERT_EQ(a.size(), prefix.size() + 32);
    EXPECT_EQ(a.substr(0, prefix.size()), prefix);
    EXPECT_NE(a, b);
    for (const char c : a.substr(prefix.size())) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << c;
    for (const char c : prefix) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << c;
}

TEST_F(ContentLibraryTest, VisibilityAndViewsReachTheBackendAndARefusalChangesNothing) {
    // This id is never passed to List, yet the library knows it after Serve: a file stored for the
    // signed-in account is listed for it too.
    Files().AddFile("ownfile0001", "abc", "own.jpg", "image/jpeg", account);
    Files().AddFile("otherfile01", "abc", "other.jpg", "image/jpeg", "owner001");
    // A record that claims to be ours, of a file the backend knows is not.
    served.List({{"id", "otherfile01"}, {"accountID", account}, {"visibility", "FRIENDS"}});
    // This record names another owner itself, so the library can turn the request down on the
    // device without asking the backend.
    served.List({{"id", "foreign0001"}, {"accountID", "owner001"}, {"visibility", "PRIVATE"}});
    ASSERT_TRUE(served.Serve(h));
    const auto own = library->GetLibObjFromID("ownfile0001");
    const auto claimed = library->GetLibObjFromID("otherfile01");
    const auto foreign = library->GetLibObjFromID("foreign0001");
    ASSERT_TRUE(own && claimed && foreign);
    EXPECT_EQ(own->visibility, LibraryFileVisibility::PRIVATE);

    // Drops the requests made while serving, so the list compared at the end starts with the calls
    // below.
    backend.ClearRequests();
    library->MakeShareable(own);
    ASSERT_TRUE(Pump([&] { return own->visibility == LibraryFileVisibility::USERS; }));
    h.ExpectLogged("Visibility of /file/ownfile0001 now USERS");
    EXPECT_EQ(Files().Visibility("ownfile0001"), "USERS");

    // The record carries our account, so the device lets the request through and the backend
    // refuses it. The library keeps the FRIENDS it read from the record and the backend keeps its
    // PRIVATE; neither takes over the refused PUBLIC.
    library->SetVisibility(claimed, LibraryFileVisibility::PUBLIC);
    ASSERT_TRUE(Pump([&] { return LoggedStarting(h, "Failed to set visibility of /file/otherfile01 to PUBLIC: ", LogType::Warning); }));
    EXPECT_EQ(claimed->visibility, LibraryFileVisibility::FRIENDS);
    EXPECT_EQ(Files().Visibility("otherfile01"), "PRIVATE");

    library->MakeShareable(foreign);
    h.ExpectLogged("Tried to share foreign0001, but we don't own it and it is currently PRIVATE", LogType::Error);

    library->IncrementViews("ownfile0001");
    library->IncrementViews("unknown0001");
    // The two view requests are waited for separately, one by its failure line and one by the
    // counter, because their answers may come in either order.
    ASSERT_TRUE(Pump([&] { return h.LogContains("Incrementing file view failed: NOT_FOUND", LogType::Warning); }));
    ASSERT_TRUE(Pump([&] { return Files().Views("ownfile0001") == 1; }));

    std::vector<std::string> sent;
    for (const auto& r : backend.Requests())
        if (r.path.starts_with("/file/")) sent.push_back(r.method + " " + r.path + " " + r.body);
    // Sorted because the requests may arrive in any order. Polls of the file list were already
    // left out by the path check.
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{
                        "POST /file/ownfile0001/viewed ",
                        "POST /file/unknown0001/viewed ",
                        R"(PUT /file/otherfile01/visibility {"visibility":"PUBLIC"})",
                        R"(PUT /file/ownfile0001/visibility {"visibility":"USERS"})",
                    }))
        << "a foreign file is never sent";
}

// A JPEG of the size with optional EXIF orientation and XMP projection,
// written to the path.
void WritePicture(const fs::path& path, int width, int height, int orientation, const std::string& projection) {
    // ASSERT_TRUE needs a function that returns void, and a failure leaves this function only, not
    // the test that called it.
    ZorvikImageRGB img{};
    ASSERT_TRUE(Image_Allocate(&img, width, height));
    // Filled by stride and not by width × 3, since a row may be padded.
    std::memset(img.pixels, 128, static_cast<std::size_t>(img.stride) * static_cast<std::size_t>(height));
    ZorvikMemory out{};
    ASSERT_TRUE(Image_Save_JPEG_Memory(&img, 50, &out));
    std::string jpeg(reinterpret_cast<const char*>(out.bytes), static_cast<std::size_t>(out.length));
    Memory_Free(&out);
    Image_Free(&img);
    // Builds a JPEG APP1 segment: the marker FF E1, then a big-endian length that counts its own
    // two bytes, then the payload. The EXIF payload has 24 + 1 + 6 = 31 bytes, so its length is
    // 33, written as 00 21.
    auto segment = [](const std::string& payload) {
        const std::size_t n = payload.size() + 2;
        return std::string("\xFF\xE1", 2) + static_cast<char>(n >> 8) + static_cast<char>(n & 0xFF) + payload;
    };
    std::string extra;
    if (orientation) {
        // "Exif\0\0", a little-endian TIFF header, one IFD entry: 0x0112 SHORT.
        std::string exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 24);
        // The value is little-endian, so the orientation goes in as its low byte and zeros follow.
        exif += static_cast<char>(orientation);
        exif += std::string("\0\0\0\0\0\0", 6);
        extra += segment(exif);
    }
    // The XMP header ends in a zero byte that belongs to the payload. The explicit length of 29
    // keeps it: 28 characters and the zero.
    if (!projection.empty())
        extra += segment(std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
                         "<x:xmpmeta><rdf:Description GPano:ProjectionType=\"" + projection + "\"/></x:xmpmeta>");
    // Offset 2 lies right behind the start-of-image marker FF D8, ahead of the segments the
    // encoder wrote.
    jpeg.insert(2, extra);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the detector opens it.
    std::ofstream(path, std::ios::binary) << jpeg;
}

TEST(ContentLibraryPictures, TheProjectionFollowsTheShapeAsShownOrTheXmp) {
    ZorvikTest::RuntimeHarness h;
    struct Case {
        int width, height, orientation;
        const char* projection;
        ImageType expected;
    };
    // 4:1 counts as a panorama and 3:1 does not. Orientation 6 is a quarter turn, so 1000 × 4000
    // is shown as 4000 × 1000 and qualifies; orientation 3 is a half turn and leaves the picture
    // tall. The equirectangular projection decides the type of a 2:1 picture, while cylindrical
    // changes nothing.
    const Case cases[] = {
        {4000, 1000, 0, "", ImageType::Panorama},      {3000, 1000, 0, "", ImageType::Simple},
        {1000, 4000, 6, "", ImageType::Panorama},      {1000, 4000, 3, "", ImageType::Simple},
        {1000, 4000, 0, "", ImageType::Simple},        {2000, 1000, 0, "equirectangular", ImageType::ThreeSixty},
        {2000, 1000, 0, "cylindrical", ImageType::Simple},
    };
    for (const auto& c : cases) {
        const fs::path path = h.dataPath() / "picture.jpg";
        WritePicture(path, c.width, c.height, c.orientation, c.projection);
        EXPECT_EQ(ContentLibrary::DetectImageType(path.string()), c.expected)
            << c.width << "x" << c.height << " orientation " << c.orientation << " " << c.projection;
    }
    // A file that can't be opened yields Simple instead of an error.
    EXPECT_EQ(ContentLibrary::DetectImageType((h.dataPath() / "none.jpg").string()), ImageType::Simple);
}

}  // namespace
