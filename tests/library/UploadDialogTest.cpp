// The upload dialog: the first projection, bytes prepared on the slow worker
// and measured against the free space, and a close that drops a late result.

#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <memory>
#include <string>

#include "filecache/PipelineFixture.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/Describe.h"
#include "fuzz/RecordingFileFuzzWorld.h"
#include "library/ContentLibrary.h"
#include "library/LocalFile.h"
#include "library/pages/ContentUploadDialog.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/PictureFiles.h"
#include "support/ServedLibrary.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"

namespace {

using namespace Zorvik;
using ZorvikTest::PictureFiles;
namespace fs = std::filesystem;

// Builds by hand the parts of a button the dialog uses: a node with its Bubble2 and its icon on
// two child objects. The quota test reads the icon's colour, so the icon must be a real Image.
BubbleNode2* Bubble(const std::string& name, Engine::Transform* parent) {
    auto* object = Engine::GameObject::Create(name, parent);
    auto* node = object->AddComponent<BubbleNode2>();
    auto* image = Engine::GameObject::Create("Bubble2", object->transform());
    image->AddComponent<Engine::Image>();
    node->bubble = Engine::Ref<Bubble2>(image->AddComponent<Bubble2>());
    auto* icon = Engine::GameObject::Create("Icon", object->transform());
    node->icon = Engine::Ref<Engine::Image>(icon->AddComponent<Engine::Image>());
    return node;
}

// The dialog is put together in code and not loaded from a template, so each bubble, mark and text
// it uses has to be assigned in SetUp before a test calls Init.
class UploadDialogTest : public CacheTest::PipelineFixture {
protected:
    void SetUp() override {
        CacheTest::PipelineFixture::SetUp();
        if (HasFatalFailure()) return;
        // The library that Add returns is kept because the quota test sets its limit and used
        // bytes directly.
        library = served.Add(app.cacheObject);
        auto* pane = Engine::GameObject::Create("ContentUploadDialog");
        dialog = pane->AddComponent<ContentUploadDialog>();
        Engine::Transform* t = pane->transform();
        dialog->m_flat = Bubble("Flat", t);
        dialog->m_panorama = Bubble("Panorama", t);
        dialog->m_photoSphere = Bubble("PhotoSphere", t);
        dialog->m_stereo = Bubble("Stereo", t);
        dialog->m_selectFlat = Engine::GameObject::Create("SelectFlat", t);
        dialog->m_selectPanorama = Engine::GameObject::Create("SelectPanorama", t);
        dialog->m_selectPhotoSphere = Engine::GameObject::Create("SelectPhotoSphere", t);
        dialog->m_selectStereo = Engine::GameObject::Create("SelectStereo", t);
        dialog->m_uploadButton = Bubble("Upload", t);
        dialog->m_cancelButton = Bubble("Cancel", t);
        // The loop goes over the addresses of the members, so each one is given a Text on an
        // object of its own.
        for (auto* text : {&dialog->m_filename, &dialog->m_original, &dialog->m_optimal, &dialog->m_memory})
            *text = Engine::GameObject::Create("Text", t)->AddComponent<Engine::Text>();
    }
    // Writes a real JPEG into the app's data folder and wraps its path. A second call with the
    // same name writes to the same path, as the cases below do with pick.jpg.
    std::shared_ptr<LocalFile> Picture(const std::string& name, int w, int h, const ZorvikTest::PictureOptions& o = {}) {
        const fs::path p = h_.dataPath() / name;
        PictureFiles::Jpeg(p, w, h, o);
        return std::make_shared<LocalFile>(p.string(), false);
    }
    // The projection whose mark shows; -1 for none, -2 for several.
    int Marked() const {
        int found = -1, i = 0;
        for (const auto* m : {&dialog->m_selectFlat, &dialog->m_selectPanorama, &dialog->m_selectPhotoSphere,
                              &dialog->m_selectStereo}) {
            // The first mark found stores its index and any further one turns the result to -2.
            // With flat and photo sphere both shown, found goes from -1 to 0 and then to -2.
            if ((*m)->activeSelf()) found = found == -1 ? i : -2;
            ++i;
        }
        return found;
    }
    // A bubble counts as choosable when it has an action to run; how it looks is not asked.
    int Choosable() const {
        int n = 0;
        for (const auto* b : {&dialog->m_flat, &dialog->m_panorama, &dialog->m_photoSphere, &dialog->m_stereo})
            if ((*b)->GetAction()) ++n;
        return n;
    }
    // The bytes are made on a worker, so frames have to be pumped until the dialog says it has
    // finished.
    bool Ready() { return Pump([&] { return !dialog->preparing(); }); }
    std::string Memory() const { return dialog->m_memory->text; }

    // A second name for the harness: inside Picture the height parameter h hides the fixture's own
    // h.
    ZorvikTest::RuntimeHarness& h_ = h;
    ZorvikTest::ServedLibrary served{backend};
    ContentLibrary* library = nullptr;
    ContentUploadDialog* dialog = nullptr;
};

// Each case is checked twice, straight after Init while the worker's result is still out, and
// again once it has been applied.
TEST_F(UploadDialogTest, TheFirstProjectionIsDetectedAndItsBytesAreMeasured) {
    struct Case {
        int w, h;
        const char* projection;
        // An index as Marked() counts them: 0 flat, 1 panorama, 2 photo sphere, 3 stereo.
        int marked;
        // The size after the cut. The panorama keeps its 4 to 1 shape: 525 x 2048 / 2100 = 512.
        const char* optimal;
    };
    // Each just past the size where it is cut down (a panorama to the power
    // of two below its width, a photo sphere's sides to powers of two), so
    // the resize on the worker stays small.
    const Case cases[] = {
        {800, 600, "", 0, "Optimal: 800 x 600px"},
        {2100, 525, "", 1, "Optimal: 2048 x 512px"},
        {1100, 550, "equirectangular", 2, "Optimal: 1024 x 512px"},
    };
    for (const auto& c : cases) {
        auto file = Picture("pick.jpg", c.w, c.h, {.projection = c.projection});
        dialog->Init(nullptr, file, {});
        EXPECT_EQ(dialog->m_filename->text, "pick.jpg");
        EXPECT_EQ(dialog->m_original->text, "Original: " + std::to_string(c.w) + " x " + std::to_string(c.h) + "px");
        EXPECT_EQ(Marked(), c.marked) << c.w;
        // No frame is pumped between Init and these checks, so they see the dialog before any
        // result can be taken in. A pump placed above them would make them depend on the worker's
        // speed.
        EXPECT_TRUE(dialog->preparing());
        EXPECT_EQ(Memory(), "Calculating...");
        EXPECT_EQ(Choosable(), 0) << "nothing to choose while preparing";
        EXPECT_FALSE(dialog->m_uploadButton->GetAction());
        ASSERT_TRUE(Ready());
        EXPECT_EQ(dialog->m_optimal->text, c.optimal);
        // The size comes from the prepared file, not from a fixed number, so the test does not
        // depend on how well the encoder packs the picture.
        EXPECT_EQ(Memory(), "Memory: " + Describe::Bytes(file->GetImageSize()) + " (Free: 100 MB)");
        EXPECT_EQ(dialog->m_memory->color, Engine::Color::white);
        EXPECT_EQ(Choosable(), 4) << "the current one too, once ready";
        EXPECT_TRUE(dialog->m_uploadButton->GetAction());
        EXPECT_FALSE(file->publish);
        // Close has to let go of both the prepared bytes and the file. The same dialog is opened
        // again for the next case.
        dialog->Close();
        EXPECT_FALSE(file->imageBytes);
        EXPECT_FALSE(dialog->m_file);
    }
}

TEST_F(UploadDialogTest, TheFreeSpaceDecidesAndAnUploadOfExactlyThatSizeIsAllowed) {
    auto file = Picture("quota.jpg", 800, 600);
    // The limit is 1 MB, 1048576 bytes, and all of it is used, so nothing is free and a file of
    // any size is too large.
    library->libraryMaxSizeMB = 1;
    library->libraryUsedSizeBytes = 1048576;
    dialog->Init(nullptr, file, {});
    ASSERT_TRUE(Ready());
    const std::int64_t size = file->GetImageSize();
    // A size of 0 would fit even into a full library and would make the checks below mean nothing.
    ASSERT_GT(size, 0);
    EXPECT_EQ(dialog->m_memory->color, Engine::Color::red);
    EXPECT_FALSE(dialog->m_uploadButton->GetAction());
    EXPECT_EQ(dialog->m_uploadButton->icon->color, Engine::Color::grey);

    // Leaves exactly the file's size free. With a size of 200000 bytes, 848576 are used and 200000
    // remain, which must still be enough.
    library->libraryUsedSizeBytes = 1048576 - size;
    dialog->ChangeTypeToFlat();  // the same projection: the bytes already prepared
    ASSERT_TRUE(Ready());
    EXPECT_EQ(file->GetImageSize(), size);
    EXPECT_EQ(dialog->m_memory->color, Engine::Color::white);
    EXPECT_TRUE(dialog->m_uploadButton->GetAction());
    EXPECT_EQ(dialog->m_uploadButton->icon->color, Engine::Color::white);

    // One more byte used: in the same example 848577, which leaves 199999 for 200000. Together
    // with the step before, this pins the comparison to the exact byte.
    library->libraryUsedSizeBytes = 1048576 - size + 1;
    dialog->ChangeTypeToFlat();
    ASSERT_TRUE(Ready());
    EXPECT_FALSE(dialog->m_uploadButton->GetAction()) << "one byte short";
}

TEST_F(UploadDialogTest, ACloseWhileTheWorkerPreparesChangesNothingAndDropsTheResult) {
    auto file = Picture("closing.jpg", 1600, 1200);
    // The task below holds the latch by reference and waits on it. No ASSERT may come before
    // count_down, since an early return would destroy the latch while the worker still waits.
    std::latch release(1);
    // Keeps the worker busy so that the dialog is certain to be closed before its file is
    // prepared, however fast the machine is.
    BackgroundTasks::EnqueueBackground([&] { release.wait(); }, true);
    dialog->Init(nullptr, file, {});
    dialog->Close();
    release.count_down();
    // Gives the released worker time to finish and hand its result over, so the checks below test
    // a result that was dropped and not one still on its way.
    PumpFor(3);
    EXPECT_FALSE(file->imageBytes) << "the late result is not applied";
    EXPECT_FALSE(file->imageType);
    EXPECT_EQ(file->optimalWidth, 0);
    // The text is still the one Init set, as a closed dialog is not written to again.
    EXPECT_EQ(Memory(), "Calculating...");
    EXPECT_FALSE(dialog->m_uploadButton->GetAction());

    // Opened again, the file is prepared anew.
    dialog->Init(nullptr, file, {});
    ASSERT_TRUE(Ready());
    EXPECT_TRUE(file->imageBytes);
    // The width was 0 after the dropped result, so 1023 shows that the second opening ran the
    // whole preparation for the 1600 pixel wide picture.
    EXPECT_EQ(file->optimalWidth, 1023);
}

TEST_F(UploadDialogTest, ARecordingShowsOnlyItsNameAndBytes) {
    const fs::path path = h.dataPath() / "session.srs";
    RecordingFileFuzz::WriteRecording(path, RecordingFileFuzz::MakeIds(), RecordingFileFuzz::Recording{});
    auto file = std::make_shared<LocalFile>(path.string(), false);
    dialog->Init(nullptr, file, {});
    // The four projection choices are hidden by Init itself, before the bytes are ready.
    for (const auto* b : {&dialog->m_flat, &dialog->m_panorama, &dialog->m_photoSphere, &dialog->m_stereo})
        EXPECT_FALSE((*b)->gameObject()->activeSelf());
    ASSERT_TRUE(Ready());
    // A recording is not re-encoded, so its upload size is the size of the file on disk.
    EXPECT_EQ(file->GetImageSize(), static_cast<std::int64_t>(fs::file_size(path)));
    EXPECT_FALSE(dialog->m_original->gameObject()->activeSelf());
    EXPECT_FALSE(dialog->m_optimal->gameObject()->activeSelf());
    EXPECT_TRUE(dialog->m_filename->gameObject()->activeSelf());
    // A find that starts and ends at position 0 tests the beginning of the text; the amounts after
    // it are left open.
    EXPECT_EQ(Memory().rfind("Memory: ", 0), 0u);
    EXPECT_TRUE(dialog->m_uploadButton->GetAction());
}

}  // namespace
