// The library screen's info dialog, opened from the preview panel against the
// backend stand-in: the facts it shows, and the publish choice of the user's
// own recording, written to the backend only when it changed and kept on the
// record only once the backend took it.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/Features.h"
#include "foundation/Describe.h"
#include "filecache/PipelineFixture.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/ContentInfoDialog.h"
#include "library/pages/ContentLibraryPreview.h"
#include "platform/ui/Text.h"
#include "support/LibraryScreen.h"
#include "support/ServedLibrary.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Grid.h"
#include "ui/panes/UIStack.h"

namespace {

using namespace Zorvik;
using ZorvikTest::LibraryScreen;

// One tick is 100 nanoseconds. The lengths need 64 bits: 3720 seconds are already 37,200,000,000
// ticks.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

class ContentInfoDialogTest : public CacheTest::PipelineFixture {
protected:
    void SetUp() override {
        CacheTest::PipelineFixture::SetUp();
        // A fatal failure in the base only returns from the base's SetUp, so it has to be checked
        // here before its objects are used.
        if (HasFatalFailure()) return;
        served.Add(app.cacheObject);
        // The account's feature list, as the backend hands it out.
        backend.SetDocument("/user/" + ZorvikTest::ServedLibrary::AccountID() + "/features", R"({"features":["Orbiq2"]})");
        // The component is given the same feature directly, so the tests do not depend on when the
        // document above is fetched.
        app.cacheObject->AddComponent<Features>()->enabledFeatures = std::set<Feature>{Feature::Orbiq2};
        h.StepFrames(2);
        ASSERT_TRUE(LibraryScreen::Open(ContentLibraryOpenAs::asContentLibrary));
        // The pane needs some frames to come up, and the preview is looked up only after that.
        ASSERT_TRUE(Pump([] { return LibraryScreen::TopPane() != nullptr; }, 200));
        preview = LibraryScreen::Root()->gameObject()->GetComponentInChildren<ContentLibraryPreview>(true);
        ASSERT_NE(preview, nullptr);
    }

    std::shared_ptr<LibraryFile> Recording(const std::string& id, const std::string& owner, std::int64_t ticks) {
        Files().AddFile(id, "recording bytes", id + ".srs", ContentLibrary::ReplayMediaType, owner);
        auto f = std::make_shared<LibraryFile>();
        f->id = id;
        f->filename = "/recordings/" + id + ".srs";
        f->mediaType = ContentLibrary::ReplayMediaType;
        f->accountID = owner;
        // The size shown comes from this field and not from the stored content, which is only 15
        // bytes long.
        f->length = 2048;
        f->metadata = {{"RecordingLength", ticks}};
        return f;
    }

    // Opens the info dialog for the file as the preview's Info option does.
    ContentInfoDialog* Open(const std::shared_ptr<LibraryFile>& file) {
        preview->SetPreview(LibraryScreen::Root()->bubbles2.get(), {}, file);
        preview->FileInfo(nullptr, file);
        h.StepFrames(30);
        auto* dialog = LibraryScreen::Root()->gameObject()->GetComponentInChildren<ContentInfoDialog>(true);
        return dialog;
    }

    // The labels of the dialog's option row.
    static std::vector<std::string> Options(ContentInfoDialog* dialog) {
        std::vector<std::string> labels;
        if (!dialog->m_infoMenu) return labels;
        for (BubbleNode2* node : dialog->m_infoMenu->GetNodes())
            if (dialog->m_infoMenu->IndexOf(node) >= 0 && node->label()) labels.push_back(node->label()->ReadBackText());
        return labels;
    }

    // Selects the option with the label, as a tap on its bubble does.
    static bool Choose(ContentInfoDialog* dialog, const std::string& label) {
        if (!dialog->m_infoMenu) return false;
        for (BubbleNode2* node : dialog->m_infoMenu->GetNodes())
            if (dialog->m_infoMenu->IndexOf(node) >= 0 && node->label() && node->label()->ReadBackText() == label) {
                if (!node->GetAction()) return false;
                node->GetAction()(node);
                return true;
            }
        return false;
    }

    // Counts requests over the whole test, so the expected numbers add up from one dialog to the
    // next.
    std::size_t Puts(const std::string& id) const { return backend.Count("PUT", "/file/" + id + "/usage"); }

    // Built on the backend of the base fixture, which is constructed before this member and
    // destroyed after it.
    ZorvikTest::ServedLibrary served{backend};
    ContentLibraryPreview* preview = nullptr;
};

TEST_F(ContentInfoDialogTest, TheFactsOfARecordingAndOfAPicture) {
    const std::string own = ZorvikTest::ServedLibrary::AccountID();
    // 3600 + 120 = 3720 seconds, shown as one hour, two minutes and no seconds.
    auto recording = Recording("recording-00000001", own, (3600 + 2 * 60) * kTicksPerSecond);
    ContentInfoDialog* dialog = Open(recording);
    ASSERT_NE(dialog, nullptr) << "the dialog comes from its template on the screen";
    EXPECT_EQ(LibraryScreen::TopPane(), dialog->gameObject());
    EXPECT_EQ(dialog->m_filename->text, "recording-00000001.srs") << "without its folder";
    EXPECT_EQ(dialog->m_original->text, "Time: <#00ff00>01h:02m:00s");
    EXPECT_EQ(dialog->m_type->text, "Type: <#00ff00>Recording");
    EXPECT_EQ(dialog->m_memory->text, "Memory Used: <#00ff00>" + Describe::Bytes(2048));

    struct Length {
        std::int64_t seconds;
        const char* shown;
    };
    // Covers the edges of the format: every part has two digits, 59 seconds do not carry, whole
    // days are left out (90001 seconds show as 01h:00m:01s), and a negative length shows as zeros.
    for (const Length& l : {Length{3600 + 2 * 60 + 3, "01h:02m:03s"}, Length{59, "00h:00m:59s"},
                            Length{25 * 3600 + 1, "01h:00m:01s"}, Length{-5, "00h:00m:00s"}}) {
        EXPECT_EQ(ContentInfoDialog::LengthText(l.seconds * kTicksPerSecond), l.shown);
    }

    // Takes the recording's dialog off the stack before the next one is opened.
    UIStack::instance()->Pop();
    auto picture = std::make_shared<LibraryFile>();
    picture->id = "picture-000000002";
    picture->filename = "sky.jpg";
    picture->mediaType = "image/jpeg";
    picture->accountID = own;
    picture->metadata = {{"ImageWidth", 4096}, {"ImageHeight", 2048}, {"ImageType", "ThreeSixty"}};
    dialog = Open(picture);
    EXPECT_EQ(dialog->m_original->text, "Size: <#00ff00>4096 x 2048px");
    // Only the prefix is compared, so the wording for this image type may change freely.
    EXPECT_TRUE(dialog->m_type->text.starts_with("Type: <#00ff00>"));
    EXPECT_TRUE(Options(dialog).empty()) << "a picture has nothing to publish";
}

// One file goes through publish, an unchanged close and un-publish. The request count goes 1, 1,
// 2, and the record changes only after a request has succeeded.
TEST_F(ContentInfoDialogTest, PublishingAnOwnRecordingIsSentOnCloseAndKeptOnceAccepted) {
    auto file = Recording("recording-00000011", ZorvikTest::ServedLibrary::AccountID(), 10 * kTicksPerSecond);
    ContentInfoDialog* dialog = Open(file);
    ASSERT_EQ(Options(dialog), std::vector<std::string>{"Publish"});
    ASSERT_TRUE(Choose(dialog, "Publish"));
    // Checked before any further frame is pumped, so the request cannot have been answered yet.
    EXPECT_FALSE(file->published()) << "not before the backend has it";
    ASSERT_TRUE(Pump([&] { return file->published(); }));
    EXPECT_EQ(Puts(file->id), 1u);
    // Missing usage is parsed as JSON null, so it fails the comparison below instead of throwing.
    // The comparison is exact: the request may carry no other key.
    const auto usage = nlohmann::json::parse(Files().Usage(file->id).value_or("null"));
    EXPECT_EQ(usage, (nlohmann::json{{"zk_published", true}}));
    ASSERT_TRUE(Pump([&] { return LibraryScreen::TopPane() != dialog->gameObject(); }, 200)) << "closed";

    // Opened again it offers the way back; an unchanged close sends nothing.
    dialog = Open(file);
    ASSERT_EQ(Options(dialog), std::vector<std::string>{"Un-Publish"});
    dialog->Close(file);
    // Gives a wrongly sent request time to arrive; counting at once would prove nothing.
    PumpFor(1);
    EXPECT_EQ(Puts(file->id), 1u) << "no change, no request";

    dialog = Open(file);
    ASSERT_TRUE(Choose(dialog, "Un-Publish"));
    ASSERT_TRUE(Pump([&] { return !file->published(); }));
    EXPECT_EQ(Puts(file->id), 2u);
}

TEST_F(ContentInfoDialogTest, ARefusedPublishLeavesTheRecordAsItWas) {
    auto file = Recording("recording-00000021", ZorvikTest::ServedLibrary::AccountID(), 10 * kTicksPerSecond);
    ZorvikTest::ScriptedAnswer refusal;
    refusal.status = 500;
    refusal.body = R"({"message":"INTERNAL"})";
    // Has to be in place before the choice is made, since that is what leads to the request.
    backend.Script("PUT", "/file/recording-00000021/usage", refusal);
    ContentInfoDialog* dialog = Open(file);
    ASSERT_TRUE(Choose(dialog, "Publish"));
    // The record never changes here, so the closing pane is what the test waits for. The dialog
    // closes after a refusal too.
    ASSERT_TRUE(Pump([&] { return LibraryScreen::TopPane() != dialog->gameObject(); }, 400));
    EXPECT_EQ(Puts(file->id), 1u);
    EXPECT_FALSE(file->published());
    // An absent key and a stored false both read as not published; this makes sure that nothing
    // was written at all.
    EXPECT_FALSE(file->GetMetadata(LibraryFile::KEY_PUBLISHED).has_value()) << "the key stays absent";
    bool warned = false;
    // The text after the colon is left open, as it depends on how the error is described.
    for (const std::string& m : h.Messages())
        warned = warned || m.starts_with("Failed to send usage of /file/recording-00000021: ");
    EXPECT_TRUE(warned);
}

TEST_F(ContentInfoDialogTest, AnotherAccountsRecordingOffersNothingAndSendsNothing) {
    auto file = Recording("recording-00000031", "someone-else-01", 10 * kTicksPerSecond);
    ContentInfoDialog* dialog = Open(file);
    EXPECT_TRUE(Options(dialog).empty());
    dialog->m_isPublished = true;  // even a stray tick is not sent for it
    dialog->Close(file);
    PumpFor(1);
    EXPECT_EQ(Puts(file->id), 0u);
}

}  // namespace
