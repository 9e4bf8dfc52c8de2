// Device pictures and recordings on their way into the library: their scanned
// and prepared sizes, orientations, previews, and uploads through the file
// cache to the backend stand-in with the usage each file carries.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <latch>
#include <string>
#include <vector>

#include "filecache/FileCache.h"
#include "filecache/FileCacheUploads.h"
#include "filecache/PipelineFixture.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/LocalString.h"
#include "fuzz/RecordingFileFuzzWorld.h"
#include "library/ContentLibrary.h"
#include "library/LocalFile.h"
#include "storage/Native.h"
#include "storage/SHA256.h"
#include "support/NotificationDriver.h"
#include "support/PictureFiles.h"
#include "support/ServedLibrary.h"

namespace {

using namespace Zorvik;
using ZorvikTest::PictureFiles;
namespace fs = std::filesystem;

std::string Text(const char* term) { return LocalString::Get(term).value_or(term); }

// Builds on the cache pipeline fixture: pictures are written into the harness's data folder,
// uploaded through the file cache and then read back from Files(), so a test can compare what
// LocalFile computed with what was stored.
class LocalFileTest : public CacheTest::PipelineFixture {
protected:
    void SetUp() override {
        CacheTest::PipelineFixture::SetUp();
        // A fatal assertion inside the base SetUp only leaves that function, so without this
        // return the library would be added to an app that was never completed.
        if (HasFatalFailure()) return;
        ZorvikTest::NotificationDriver::Add();
        ZorvikTest::NotificationDriver::Resume();
        library = served.Add(app.cacheObject);
    }
    std::string Picture(const std::string& name, int w, int h, const PictureFiles::Options& o = {}) {
        const fs::path p = h_.dataPath() / name;
        PictureFiles::Jpeg(p, w, h, o);
        return p.string();
    }
    // What the stand-in holds of a file, as usage JSON and decoded size.
    nlohmann::json Usage(const std::string& id) {
        // A file without usage gives a null JSON value instead of a parse error, and a later
        // contains() on it is simply false.
        const auto u = Files().Usage(id);
        return u ? nlohmann::json::parse(*u) : nlohmann::json();
    }
    bool Decodes(const std::string& id, int w, int h) {
        const auto content = Files().Content(id);
        if (!content) return false;
        int dw = 0, dh = 0;
        const std::vector<std::uint8_t> bytes(content->begin(), content->end());
        return Native::DecodeImage(bytes, dw, dh) && dw == w && dh == h;
    }
    // Pumps until the file's record is written and nothing is left to upload.
    bool Uploaded(const std::string& id) {
        return Pump([&] {
            if (!library->GetLibObjFromID(id)) return false;
            // The record alone is not enough: derived pictures can still be waiting in either
            // list, and a test that reads their usage too early would find nothing.
            for (const auto* list : {&FileCacheUploads::Current().uploadQueue, &FileCacheUploads::Current().retryUploads})
                if (!list->empty()) return false;
            return true;
        });
    }
    static std::vector<std::string> Shown() { return ZorvikTest::NotificationDriver::Shown(); }

    // Picture has a parameter named h that hides the inherited harness, so it reaches the harness
    // through this second name.
    ZorvikTest::RuntimeHarness& h_ = h;
    ZorvikTest::ServedLibrary served{backend};
    ContentLibrary* library = nullptr;
};

TEST_F(LocalFileTest, EachProjectionGetsItsStoredSize) {
    struct Case {
        int w, h, orientation;
        ImageType type;
        int scannedW, scannedH, optimalW, optimalH;
    };
    // The longer shown side shrinks to a power of two not above it, with a ceiling of 1024 for
    // Simple and 4096 for Panorama: 3000 gives 2048, 10000 gives 4096 rather than 8192. The
    // shorter side follows in proportion and is cut to a whole number, as in 2000 * 4096 / 10000 =
    // 819.2, stored as 819. The side-by-side stereo picture keeps its size.
    const Case cases[] = {
        {4032, 3024, 0, ImageType::Simple, 4032, 3024, 1024, 768},
        {1600, 1200, 0, ImageType::Simple, 1600, 1200, 1023, 767},  // the float factor falls just short
        {1024, 500, 0, ImageType::Simple, 1024, 500, 1024, 500},
        {1025, 100, 0, ImageType::Simple, 1025, 100, 1024, 99},
        {5000, 2500, 0, ImageType::ThreeSixty, 5000, 2500, 4096, 2048},
        {3000, 1500, 0, ImageType::ThreeSixty, 3000, 1500, 2048, 1024},
        {10000, 2000, 0, ImageType::Panorama, 10000, 2000, 4096, 819},
        {4000, 3000, 6, ImageType::Simple, 3000, 4000, 768, 1024},
        {4000, 3000, 3, ImageType::Simple, 4000, 3000, 1024, 768},
        {2000, 1000, 0, ImageType::StereoSBS, 2000, 1000, 2000, 1000},
    };
    for (const auto& c : cases) {
        LocalFile file(Picture("sized.jpg", c.w, c.h, {.orientation = c.orientation}), false);
        file.SetImageType(c.type);
        file.CalcOptimalSize();
        const auto label = std::to_string(c.w) + "x" + std::to_string(c.h) + " o" + std::to_string(c.orientation) +
                           " " + std::string(ImageTypeName(c.type));
        EXPECT_EQ(file.originalWidth, c.scannedW) << label;
        EXPECT_EQ(file.originalHeight, c.scannedH) << label;
        EXPECT_EQ(file.optimalWidth, c.optimalW) << label;
        EXPECT_EQ(file.optimalHeight, c.optimalH) << label;
    }
    // The helper keeps only the top set bit: 4095 is twelve ones, so 2048 remains, and the largest
    // int gives 1 << 30 without touching the sign bit.
    const std::pair<int, int> bits[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4095, 2048}, {4096, 4096}, {0x7FFFFFFF, 1 << 30}};
    for (const auto& [in, out] : bits) EXPECT_EQ(LocalFile::highestOneBit(in), out) << in;
}

TEST_F(LocalFileTest, EveryOrientationIsAppliedToThePreparedBytes) {
    // Where the stored top-left quarter shows (0 top-left, clockwise to 3).
    const int corner[9] = {0, 0, 1, 2, 3, 0, 1, 2, 3};
    for (int o = 1; o <= 8; ++o) {
        LocalFile file(Picture("turned.jpg", 64, 32, {.orientation = o}), false);
        file.SetImageType(ImageType::Simple);
        // EXIF counts orientations from 1 and ImageOrientation from 0, so the stored value 6 is
        // enumerator 5.
        EXPECT_EQ(file.orientation, static_cast<ImageOrientation>(o - 1));
        h.ClearLog();
        const auto& bytes = file.GetOptimal();
        ASSERT_TRUE(bytes) << o;
        EXPECT_EQ(h.LogContains("Rotating " + file.filename), o != 1) << o;
        int w = 0, ht = 0;
        EXPECT_EQ(PictureFiles::Corner(*bytes, w, ht), corner[o]) << o;
        // Orientations 5 to 8 exchange the axes, so the 64x32 picture comes out as 32x64; 1 to 4
        // keep its shape.
        EXPECT_EQ(std::make_pair(w, ht), o >= 5 ? std::make_pair(32, 64) : std::make_pair(64, 32)) << o;
        EXPECT_EQ(std::make_pair(file.optimalWidth, file.optimalHeight), std::make_pair(w, ht)) << o;
        EXPECT_EQ(file.optimalChecksum, SHA256::Hash(*bytes));
    }
}

// Turning and shrinking happen together: 4000x3000 with orientation 6 is shown as 3000x4000, which
// fits 1024 as 768x1024. The log proves the path, since the separate loading step must leave no
// line, and corner 1 proves that the turn was not lost in the resize.
TEST_F(LocalFileTest, AQuarterTurnedPictureIsPreparedByOneResizeThatTurnsIt) {
    LocalFile file(Picture("portrait.jpg", 4000, 3000, {.orientation = 6}), false);
    file.SetImageType(ImageType::Simple);
    h.ClearLog();
    const auto bytes = file.GetOptimal();
    ASSERT_TRUE(bytes);
    int w = 0, ht = 0;
    EXPECT_EQ(PictureFiles::Corner(*bytes, w, ht), 1);
    EXPECT_EQ(w, 768);
    EXPECT_EQ(ht, 1024);
    h.ExpectLogged("Resizing " + file.filename + " to 768x1024");
    EXPECT_FALSE(h.LogContains("Loading " + file.filename));
    EXPECT_EQ(file.GetImageSize(), static_cast<std::int64_t>(bytes->size()));
}

// The sides are taken as shown and the shorter one is cut down: 100 * 640 / 641 = 99.8 becomes 99,
// and 300x900 turned by orientation 8 is 900x300, whose 300 * 640 / 900 = 213.3 becomes 213.
TEST_F(LocalFileTest, PreviewsAreSixFortyOnTheLongerSide) {
    LocalFile wide(Picture("wide.jpg", 641, 100), false);
    Native::ImageSize size{};
    const auto preview = wide.CreatePreview(&size);
    ASSERT_TRUE(preview);
    EXPECT_EQ(size.width, 640);
    EXPECT_EQ(size.height, 99);
    int w = 0, ht = 0;
    ASSERT_TRUE(Native::DecodeImage(*preview, w, ht));
    EXPECT_EQ(std::make_pair(w, ht), std::make_pair(640, 99));
    EXPECT_FALSE(wide.imageType) << "scanning for a preview chooses no projection";

    LocalFile tall(Picture("tall.jpg", 300, 900, {.orientation = 8}), false);
    ASSERT_TRUE(tall.CreatePreview(&size));
    EXPECT_EQ(std::make_pair(size.width, size.height), std::make_pair(640, 213)) << "as shown: 900x300";

    LocalFile broken((h.dataPath() / "missing.jpg").string(), false);
    EXPECT_FALSE(broken.CreatePreview(&size));
}

// Prepared bytes belong to one projection. Choosing the same one again must not throw the work
// away, while a new one must, because its size limit may differ.
TEST_F(LocalFileTest, TheSameProjectionKeepsThePreparedBytesAndAnotherDropsThem) {
    LocalFile file(Picture("pano.jpg", 2000, 500), false);
    file.SetImageType(ImageType::Simple);
    ASSERT_TRUE(file.GetOptimal());
    file.SetImageType(ImageType::Simple);
    EXPECT_TRUE(file.imageBytes);
    file.SetImageType(ImageType::Panorama);
    EXPECT_FALSE(file.imageBytes);
    ASSERT_TRUE(file.GetOptimal());
    EXPECT_EQ(std::make_pair(file.optimalWidth, file.optimalHeight), std::make_pair(1024, 256));
    file.Reset();
    EXPECT_FALSE(file.imageBytes);
    EXPECT_FALSE(file.imageType);
    EXPECT_TRUE(file.optimalChecksum.empty());
    // After Reset there are no prepared bytes, and uploading then is an error for the caller
    // rather than a quiet no-op.
    EXPECT_THROW(file.UploadImage(), std::runtime_error);
}

TEST_F(LocalFileTest, APictureItsPreviewAndThumbnailArriveWithTheirUsage) {
    LocalFile file(Picture("holiday.jpg", 1600, 1200), false);
    file.SetImageType(ImageType::Simple);
    file.publish = true;
    ASSERT_TRUE(file.GetOptimal());
    // Copied first because UploadImage resets the file object before the transfer is over, after
    // which its fields can no longer be relied on.
    const std::string id = file.id, path = file.filename;
    EXPECT_FALSE(library->GetUploaded(path));
    file.UploadImage();
    EXPECT_FALSE(file.imageBytes) << "reset at once";
    EXPECT_FALSE(library->GetLibObjFromID(id)) << "no record before the store";
    ASSERT_TRUE(Uploaded(id));

    const auto usage = Usage(id);
    EXPECT_EQ(usage["Version"], 1);
    EXPECT_EQ(usage["ImageType"], "Simple");
    EXPECT_EQ(usage["ImageWidth"], 1023);
    EXPECT_EQ(usage["ImageHeight"], 767);
    EXPECT_EQ(usage["zk_published"], true);
    ASSERT_TRUE(usage["zk_preview"].is_string() && usage["zk_thumbnail"].is_string()) << usage.dump();
    const std::string preview = usage["zk_preview"], thumbnail = usage["zk_thumbnail"];
    // Comparing the whole object also catches extra keys. The preview points back through
    // zk_source and stays unpublished although the picture itself is published; 1600x1200 scaled
    // by 0.4 gives 640x480.
    EXPECT_EQ(Usage(preview), (nlohmann::json{{"zk_source", id},
                                              {"zk_use", "zk_preview"},
                                              {"ImageWidth", 640},
                                              {"ImageHeight", 480},
                                              {"zk_published", false}}));
    EXPECT_EQ(Usage(thumbnail), (nlohmann::json{{"zk_source", id}, {"zk_use", "zk_thumbnail"}}));
    EXPECT_TRUE(Decodes(id, 1023, 767));
    EXPECT_TRUE(Decodes(preview, 640, 480));
    EXPECT_TRUE(Decodes(thumbnail, 160, 120));
    EXPECT_EQ(Files().Metadata(id)->value("filename", ""), "holiday.jpg");

    // One notification for three stored files: the preview and the thumbnail arrive without a word
    // to the user.
    EXPECT_EQ(Shown(), std::vector<std::string>{Text("Notifications_Added") + "holiday.jpg"});
    EXPECT_TRUE(library->GetUploaded(path)) << "not offered again";
    // The mark is checked again once the list has been served, so that the listed entry does not
    // make the picture look new.
    ASSERT_TRUE(served.Serve(h));
    const auto listed = library->GetLibObjFromID(id);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->previewID(), preview);
    EXPECT_EQ(listed->imageWidth(), 1023);
    EXPECT_TRUE(library->GetUploaded(path));
}

TEST_F(LocalFileTest, ASmallPictureHasNoPreviewAndAThumbnailThatCannotBeMadeIsLeftOut) {
    LocalFile small(Picture("small.jpg", 600, 400), false);
    small.SetImageType(ImageType::Simple);
    ASSERT_TRUE(small.GetOptimal());
    const std::string smallID = small.id;
    small.UploadImage();
    ASSERT_TRUE(Uploaded(smallID));
    // With a longer side of 600, below the preview's 640, the key is left out altogether instead
    // of being null.
    EXPECT_FALSE(Usage(smallID).contains("zk_preview"));
    EXPECT_TRUE(Usage(smallID)["zk_thumbnail"].is_string());

    // The device file goes while the workers are held: the prepared bytes
    // are still stored, the derived pictures cannot be made.
    LocalFile gone(Picture("gone.jpg", 1600, 1200), false);
    gone.SetImageType(ImageType::Simple);
    ASSERT_TRUE(gone.GetOptimal());
    const std::string goneID = gone.id;
    // One blocker is queued for each value of the second argument, so neither kind of background
    // task can get to the picture before its file is removed. The latch is captured by reference
    // and must be released before Uploaded pumps, which would otherwise wait for work that cannot
    // start.
    std::latch release(1);
    BackgroundTasks::EnqueueBackground([&] { release.wait(); }, false);
    BackgroundTasks::EnqueueBackground([&] { release.wait(); }, true);
    gone.UploadImage();
    fs::remove(gone.filename);
    release.count_down();
    ASSERT_TRUE(Uploaded(goneID));
    const auto usage = Usage(goneID);
    EXPECT_FALSE(usage.contains("zk_preview")) << usage.dump();
    EXPECT_FALSE(usage.contains("zk_thumbnail")) << usage.dump();
    EXPECT_TRUE(Decodes(goneID, 1023, 767));
    h.ExpectLogged("Couldn't create thumbnail of " + gone.filename, Engine::LogType::Warning);
}

TEST_F(LocalFileTest, AFailedStoreOrAMissingFileLeavesNoRecordNoMarkAndSaysSo) {
    // The cache refuses the id.
    LocalFile refused(Picture("refused.jpg", 1600, 1200), false);
    refused.SetImageType(ImageType::Simple);
    ASSERT_TRUE(refused.GetOptimal());
    refused.id = "short";
    const std::string path = refused.filename;
    refused.UploadImage();
    ASSERT_TRUE(Pump([&] { return !Shown().empty(); }));
    // The extra pumping gives a wrongly queued preview or a second notification time to show up
    // before the checks that expect none.
    PumpFor(2);
    EXPECT_EQ(Shown(), std::vector<std::string>{Text("Notifications_UploadFailed") + " refused.jpg"});
    EXPECT_FALSE(library->GetLibObjFromID("short"));
    EXPECT_FALSE(library->GetUploaded(path));
    EXPECT_TRUE(FileCacheUploads::Current().uploadQueue.empty()) << "its preview and thumbnail are not sent either";
    EXPECT_TRUE(library->GetAllFiles().empty());

    // The device file deleted before the upload.
    LocalFile deleted(Picture("deleted.jpg", 100, 100), false);
    deleted.SetImageType(ImageType::Simple);
    ASSERT_TRUE(deleted.GetOptimal());
    // Here the file goes before UploadImage, and prepared bytes are not enough: the call reports
    // the missing file. In the previous test it went afterwards, and the upload was carried
    // through.
    fs::remove(deleted.filename);
    deleted.UploadImage();
    PumpFor(2);
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1], Text("Notifications_UploadFailed") + Text("Notifications_FileNotFound"));
    EXPECT_TRUE(FileCacheUploads::Current().uploadQueue.empty());
    EXPECT_TRUE(library->GetAllFiles().empty());
}

TEST_F(LocalFileTest, ARecordingUploadsWithItsLengthAndItsPictureTwiceOrNullIds) {
    const auto ids = RecordingFileFuzz::MakeIds();
    const fs::path pngPath = h.dataPath() / "scratch.jpg";
    PictureFiles::Jpeg(pngPath, 300, 300);
    const auto picture = PictureFiles::Read(pngPath);
    struct Case {
        const char* name;
        bool withPicture;
    };
    for (const Case c : {Case{"with.srs", true}, Case{"without.srs", false}}) {
        RecordingFileFuzz::Recording plan;
        plan.packets = 4;
        if (c.withPicture) plan.preview = picture;
        const fs::path path = h.dataPath() / c.name;
        RecordingFileFuzz::WriteRecording(path, ids, plan);
        LocalFile file(path.string(), false);
        EXPECT_EQ(file.mediaType, "zorvik/srs");
        EXPECT_EQ(file.replaylength(), 4 * plan.tickStep);
        ASSERT_TRUE(file.GetOptimal());
        EXPECT_EQ(file.GetImageSize(), static_cast<std::int64_t>(fs::file_size(path)));
        const std::string id = file.id;
        file.UploadReplay(std::nullopt);
        ASSERT_TRUE(Uploaded(id)) << c.name;
        // Uploaded watches the record and the queues only; this also waits until the cache no
        // longer counts the id as in transfer.
        ASSERT_TRUE(Pump([&] { return !FileCache::IsUploading(id); }));
        const auto usage = Usage(id);
        EXPECT_EQ(usage["zk_use"], "zk_replay") << c.name;
        EXPECT_EQ(usage["RecordingLength"], 4 * plan.tickStep) << c.name;
        EXPECT_EQ(usage["Version"], 1);
        EXPECT_EQ(usage["zk_published"], false);
        EXPECT_EQ(Files().Metadata(id)->value("mediaType", ""), "zorvik/srs");
        if (!c.withPicture) {
            // A recording without a picture carries both keys with null, unlike a small picture,
            // whose preview key is missing; contains() tells the two apart.
            EXPECT_TRUE(usage["zk_preview"].is_null() && usage.contains("zk_preview")) << usage.dump();
            EXPECT_TRUE(usage["zk_thumbnail"].is_null() && usage.contains("zk_thumbnail")) << usage.dump();
            continue;
        }
        const std::string preview = usage["zk_preview"], thumbnail = usage["zk_thumbnail"];
        // The same 300x300 picture is stored twice under separate ids, byte for byte and without
        // scaling, so the preview's usage says 300 rather than 640.
        EXPECT_NE(preview, thumbnail);
        for (const auto& d : {preview, thumbnail}) {
            EXPECT_EQ(Files().Content(d), std::string(picture.begin(), picture.end()));
            EXPECT_EQ(Files().Metadata(d)->value("mediaType", ""), "image/png");
        }
        EXPECT_EQ(Usage(preview), (nlohmann::json{{"zk_source", id},
                                                  {"zk_use", "zk_preview"},
                                                  {"ImageWidth", 300},
                                                  {"ImageHeight", 300},
                                                  {"zk_published", false}}));
        EXPECT_EQ(Usage(thumbnail), (nlohmann::json{{"zk_source", id}, {"zk_use", "zk_thumbnail"}}));
    }
    const auto shown = Shown();
    // Two recordings give two notices of each kind, which shows that their preview and thumbnail
    // uploads add none.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), Text("Notifications_Uploading_Orbiq")), 2);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), Text("Notifications_Uploaded_Orbiq")), 2);
}

}  // namespace
