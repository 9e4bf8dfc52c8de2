// The file preview panel of the library screen against the backend stand-in:
// its size for a picture and for the backend's usage document (hostile ones
// too), the rename through the keyboard, the delete of a backend file and of
// a device file, and a late device preview of a file no longer chosen.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "filecache/PipelineFixture.h"
#include "foundation/LocalString.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryUI.h"
#include "library/LocalFile.h"
#include "library/pages/ContentLibraryPreview.h"
#include "library/pages/ContentUploadDialog.h"
#include "foundation/TextureLoader.h"
#include "platform/engine/Application.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/DialogAnswers.h"
#include "support/LibraryScreen.h"
#include "support/NotificationDriver.h"
#include "support/PictureFiles.h"
#include "support/ServedLibrary.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/UIPaneAnimator.h"
#include "ui/panes/UIStack.h"

namespace {

using namespace Zorvik;
using ZorvikTest::LibraryScreen;
namespace fs = std::filesystem;

// A text that is not available becomes an empty string, so callers get a plain string to compare
// or join.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(""); }

class ContentLibraryPreviewTest : public CacheTest::PipelineFixture {
protected:
    void SetUp() override {
        CacheTest::PipelineFixture::SetUp();
        if (HasFatalFailure()) return;
        ZorvikTest::NotificationDriver::Add(false);
        ZorvikTest::NotificationDriver::Resume();
        // The library and the texture loader are put on the fixture's cache object, and two frames
        // pass before the screen is opened.
        served.Add(app.cacheObject);
        app.cacheObject->AddComponent<TextureLoader>();
        h.StepFrames(2);
        ASSERT_TRUE(LibraryScreen::Open(ContentLibraryOpenAs::asContentLibrary));
        // Opening the screen does not guarantee that a pane is on the stack at once, so the set-up
        // waits for one before it looks for the panel.
        ASSERT_TRUE(Pump([] { return LibraryScreen::TopPane() != nullptr; }, 200));
        preview = LibraryScreen::Root()->gameObject()->GetComponentInChildren<ContentLibraryPreview>(true);
        ASSERT_NE(preview, nullptr) << "the screen carries its preview panel";
        // This tile belongs to no grid. It is the one handed to rename and upload, so a test can
        // read its label afterwards without the screen's pages taking part.
        tile = LibraryScreen::Root()->bubbles2->CreateIsolated(BubbleType::Select, "Tile", Engine::Vector2(0, 0));
        ASSERT_NE(tile, nullptr);
        // Clearing the log here keeps Logged from matching a line written while the screen was
        // opening.
        h.ClearLog();
    }

    std::string Own() const { return ZorvikTest::ServedLibrary::AccountID(); }

    // A backend file of `owner` whose picture is a JPEG of w x h on the stand-in.
    std::shared_ptr<LibraryFile> BackendPicture(const std::string& id, int w, int h, const std::string& owner) {
        const fs::path p = fs::path(Engine::Application::temporaryCachePath()) / (id + ".jpg");
        ZorvikTest::PictureFiles::Jpeg(p, w, h);
        std::ifstream in(p, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Files().AddFile(id, bytes, id + ".jpg", "image/jpeg", owner);
        auto f = std::make_shared<LibraryFile>();
        f->id = id;
        f->filename = "holiday.jpg";
        f->mediaType = "image/jpeg";
        f->accountID = owner;
        f->length = static_cast<std::int64_t>(bytes.size());
        // These sizes are what the panel uses before the usage document arrives. A test can give
        // the two different proportions to see which one was applied.
        f->metadata = {{"ImageWidth", w}, {"ImageHeight", h}};
        return f;
    }

    // This reads the rectangle on screen, unlike clampedWidth, which is the figure the panel
    // computed; the tests compare both.
    float PanelWidth() const { return preview->gameObject()->GetComponent<Engine::RectTransform>()->sizeDelta().x; }
    float PanelHeight() const { return preview->gameObject()->GetComponent<Engine::RectTransform>()->sizeDelta().y; }
    bool Shown() const { return preview->m_image && preview->m_image->sprite != nullptr; }

    // Whether a log line so far contains the text.
    bool Logged(const std::string& text) {
        // Messages are searched from the last ClearLog onwards, so a test that reuses a text must
        // clear the log between its cases.
        for (const std::string& m : h.Messages())
            if (m.find(text) != std::string::npos) return true;
        return false;
    }

    // Types the name on the open keyboard and presses enter. A name the
    // keyboard itself refuses (over its limit) is handed over as a keyboard
    // without that limit (the phone's own) would.
    static void Type(const std::string& typed) {
        // A failed ASSERT in here ends just this helper, not the calling test, so callers first
        // wait until a keyboard is open.
        FlatKeyboard* keyboard = FlatKeyboard::Current();
        ASSERT_NE(keyboard, nullptr);
        keyboard->InputString = typed;
        keyboard->OnKeyEnter();
        // If the keyboard is gone after enter, it accepted the name and there is nothing left to
        // do. If it is still the current one, it refused the name, and the handler is called
        // directly to reach the panel's own length check.
        if (FlatKeyboard::Current() != keyboard) return;
        // The handler is copied before the keyboard is hidden, so it can still be called whatever
        // hiding does to the keyboard's own field.
        auto enter = keyboard->KeyboardEnterPressed;
        keyboard->HideKeyboard();
        enter(typed);
    }

    std::string LastNotification() {
        const auto shown = ZorvikTest::NotificationDriver::Shown();
        return shown.empty() ? std::string("(none)") : shown.back();
    }

    std::size_t Sent(const std::string& method, const std::string& path) const { return backend.Count(method, path); }

    ZorvikTest::ServedLibrary served{backend};
    ContentLibraryPreview* preview = nullptr;
    BubbleNode2* tile = nullptr;
};

// The expected widths fit 300 * w / h + 16, held between 316 and 816. For 400 x 240 that is 500 +
// 16 = 516, and 4096 x 1024 would give 1216 and is cut to 816. Zero, negative, NaN and infinite
// sizes fall back to 316, while a tiny but valid height such as 1e-30 gives a huge finite ratio
// and so the maximum.
TEST_F(ContentLibraryPreviewTest, ThePanelIs370HighAnd316To816WideForAnyPicture) {
    struct Case {
        float w, h;
        float width;
    };
    const Case cases[] = {
        {0, 0, 316},       {0, 240, 316},    {2048, 0, 316},    {2048, 1024, 616}, {4096, 1024, 816},
        {1000, 1000, 316}, {500, 1000, 316}, {1e9f, 240, 816},  {-800, 400, 316},  {NAN, 100, 316},
        {INFINITY, 1, 316}, {1, 1e-30f, 816}, {1024, 512, 616}, {400, 240, 516},
    };
    for (const Case& c : cases) {
        // The trace adds the input size to each failure message, since all cases share the same
        // checks.
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        preview->SetPreviewSize(c.w, c.h);
        EXPECT_EQ(preview->clampedWidth, c.width);
        EXPECT_EQ(preview->clampedHeight, 370);
        EXPECT_EQ(PanelWidth(), c.width) << "the panel's rectangle takes the size";
        EXPECT_EQ(PanelHeight(), 370);
    }
}

TEST_F(ContentLibraryPreviewTest, ABackendPictureShowsAndTheUsageDocumentSizesThePanel) {
    // A 640 x 320 picture has the ratio 2, so the record alone gives 300 * 2 + 16 = 616. The
    // fallback size of the usage answer has another ratio, which makes the second sizing visible:
    // 300 * 300 / 240 + 16 = 391.
    auto file = BackendPicture("picture-000000001", 640, 320, Own());
    preview->SetPreview(LibraryScreen::Root()->bubbles2.get(), {}, file);
    EXPECT_EQ(preview->clampedWidth, 616) << "sized from the record first";
    EXPECT_EQ(LibraryScreen::TopPane(), preview->gameObject());
    // The picture and the usage document are separate requests that may finish in either order, so
    // the test waits for both before it looks at the final width.
    ASSERT_TRUE(Pump([&] { return Shown() && Sent("GET", "/file/picture-000000001/usage") == 1; }));
    // The stand-in's picture has no usage document: 300 x 240 then.
    ASSERT_TRUE(Pump([&] { return preview->clampedWidth == 391; }));
    EXPECT_EQ(preview->m_image->color, Engine::Color::white);
    EXPECT_EQ(preview->m_loading.get(), nullptr) << "the loading indicator goes with the picture";
}

// The record again gives 616, so that width means the answer was ignored: text that is no JSON
// object, or a refused request. An object with unusable values is applied instead: a width of 0
// gives 316, and numbers sent as text count as absent, which leads to the 300 x 240 default and
// 391.
TEST_F(ContentLibraryPreviewTest, HostileUsageAnswersLeaveThePanelInBoundsAndSayWhy) {
    struct Case {
        const char* what;
        std::string body;
        int status;
        float width;
        const char* logged;
    };
    const Case cases[] = {
        {"not JSON", "<html>oops</html>", 200, 616, "is not a JSON object"},
        {"a JSON array", "[1, 2]", 200, 616, "is not a JSON object"},
        {"width 0", R"({"ImageWidth": 0, "ImageHeight": 240})", 200, 316, "panel 316 x 370"},
        {"width 10^9", R"({"ImageWidth": 1000000000, "ImageHeight": 240})", 200, 816, "panel 816 x 370"},
        {"numbers as text", R"({"ImageWidth": "4096", "ImageHeight": "x"})", 200, 391, "panel 391 x 370"},
        {"a refusal", R"({"message": "NOT_FOUND"})", 404, 616, "no usage document"},
    };
    // Each case gets its own id, so the request count starts at zero and one case's scripted
    // answer cannot reach the next.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = "picture-00000010" + std::to_string(n++);
        auto file = BackendPicture(id, 640, 320, Own());
        ZorvikTest::ScriptedAnswer answer;
        answer.status = c.status;
        answer.body = c.body;
        // The answer must be scripted before SetPreview, which sends the request for it.
        backend.Script("GET", "/file/" + id + "/usage", answer);
        h.ClearLog();
        preview->SetPreview(LibraryScreen::Root()->bubbles2.get(), {}, file);
        ASSERT_TRUE(Pump([&] { return Shown() && Sent("GET", "/file/" + id + "/usage") == 1; }));
        // The log line is the sign that the answer has been handled. Waiting for the width would
        // not do, because in three cases it stays at the 616 it already had.
        ASSERT_TRUE(Pump([&] { return Logged(c.logged); }, 400));
        EXPECT_EQ(preview->clampedWidth, c.width);
        EXPECT_EQ(preview->clampedHeight, 370);
        // The panel is popped so that the next case opens it afresh on the same stack.
        UIStack::instance()->Pop();
        h.StepFrames(2);
    }
}

TEST_F(ContentLibraryPreviewTest, RenamesOutsideTwoTo32CharactersSendNothing) {
    auto file = BackendPicture("picture-000000201", 64, 64, Own());
    struct Case {
        std::string typed;
        bool tooLong;
    };
    // One character and none are too short and end without a notice; 33 characters are too long
    // and bring one up. The last case is an accented letter plus 32 others, 33 characters in 34
    // bytes, so the limit is also tried on text outside ASCII.
    const Case cases[] = {{"a", false}, {"", false}, {std::string(33, 'n'), true}, {"\xC3\xA9" + std::string(32, 'e'), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The panel is shown again for each case because the rename before it took the panel off
        // the stack.
        preview->SetPreview(LibraryScreen::Root()->bubbles2.get(), {}, file);
        h.ClearLog();
        preview->RenameFile({}, nullptr, tile, file);
        ASSERT_TRUE(Pump([] { return FlatKeyboard::Current() != nullptr; }, 200));
        FlatKeyboard* keyboard = FlatKeyboard::Current();
        EXPECT_EQ(keyboard->m_textLengthLimit, 32);
        Type(c.typed);
        ASSERT_TRUE(Pump([&] { return LibraryScreen::TopPane() != preview->gameObject(); }, 400))
            << "the panel leaves the pane stack";
        EXPECT_EQ(ZorvikTest::NotificationDriver::Shown().size(), c.tooLong ? 1u : 0u);
        if (c.tooLong) {
            EXPECT_EQ(LastNotification(), Text(LocalizedStrings::Content_FilenameIsTooLong));
        }
        // The count covers the cases so far, so a single request from any of them would fail this
        // check. The record must keep its old name as well, since nothing was agreed with the
        // backend.
        EXPECT_EQ(Sent("POST", "/file/picture-000000201/name"), 0u);
        EXPECT_EQ(file->filename, "holiday.jpg");
    }
}

TEST_F(ContentLibraryPreviewTest, AValidNameIsPostedAsTypedAndShown) {
    // The literal below is split into pieces because a \x escape takes in every hex digit that
    // follows it. Without the split, the c after \xBC and the e after \x9F would be read as part
    // of the escape.
    auto file = BackendPicture("picture-000000301", 64, 64, Own());
    // Form separators, a path separator and letters outside ASCII (31 characters).
    const std::string typed = "R\xC3\xBC" "cken & Stra\xC3\x9F" "e=1/2 \xE6\x97\xA5\xE6\x9C\xAC+%20";
    int succeeded = 0;
    preview->SetPreview(LibraryScreen::Root()->bubbles2.get(), {}, file);
    preview->RenameFile([&] { ++succeeded; }, nullptr, tile, file);
    ASSERT_TRUE(Pump([] { return FlatKeyboard::Current() != nullptr; }, 200));
    EXPECT_EQ(FlatKeyboard::Current()->m_textLengthLimit, 32);
    Type(typed);
    // The success callback is the signal to wait for; the backend's copy, the record and the
    // tile's label are compared after it.
    ASSERT_TRUE(Pump([&] { return succeeded == 1; }));
    EXPECT_EQ(Sent("POST", "/file/picture-000000301/name"), 1u);
    // The name contains &, =, +, / and %20, which change their meaning in a form body if they are
    // not encoded. Comparing the stored name shows that they arrived as plain characters.
    EXPECT_EQ(Files().Metadata("picture-000000301")->value("filename", ""), typed)
        << "the backend got the name exactly as typed";
    EXPECT_EQ(file->filename, typed) << "the old extension is not kept";
    EXPECT_EQ(tile->label()->ReadBackText(), typed);
    EXPECT_TRUE(Logged("Renamed: holiday.jpg to: " + typed));
}

TEST_F(ContentLibraryPreviewTest, AnotherAccountsFileIsNotRenamedOrDeleted) {
    auto file = BackendPicture("picture-000000401", 64, 64, "someone-else-01");
    preview->SetPreview(LibraryScreen::Root()->bubbles2.get(), {}, file);
    // The callback fails the test if it runs at all, because a refused rename must not be reported
    // as a success.
    preview->RenameFile([] { ADD_FAILURE() << "no success for a refused name"; }, nullptr, tile, file);
    ASSERT_TRUE(Pump([] { return FlatKeyboard::Current() != nullptr; }, 200));
    Type("Mine now");
    ASSERT_TRUE(Pump([&] { return Sent("POST", "/file/picture-000000401/name") == 1; }));
    ASSERT_TRUE(Pump([&] { return !ZorvikTest::NotificationDriver::Shown().empty(); }));
    EXPECT_EQ(LastNotification(), Text(LocalizedStrings::Notifications_RenameFail));
    EXPECT_EQ(file->filename, "holiday.jpg");
    // The backend's own name for the file differs from the record's, so this shows that the stored
    // name was left alone, not just the local one.
    EXPECT_EQ(Files().Metadata("picture-000000401")->value("filename", ""), "picture-000000401.jpg");
    EXPECT_TRUE(Logged("Rename failed for URL: "));

    // The rename has taken the panel off the stack, so it is shown again before the delete is
    // tried.
    preview->SetPreview(LibraryScreen::Root()->bubbles2.get(), {}, file);
    preview->DeleteFile([](const std::shared_ptr<LibraryFile>&) { ADD_FAILURE() << "not deleted"; }, file);
    ASSERT_TRUE(ZorvikTest::PressDialog(ZorvikTest::LastDialog(), DialogButtons::yes));
    ASSERT_TRUE(Pump([&] { return Sent("DELETE", "/file/picture-000000401") == 1; }));
    // The first notification came from the refused rename. The second one belongs to the delete,
    // so the test waits for two before it reads the last.
    ASSERT_TRUE(Pump([&] { return ZorvikTest::NotificationDriver::Shown().size() == 2; }));
    EXPECT_EQ(LastNotification(),
              Text(LocalizedStrings::Notifications_CantDelete) + " holiday.jpg");
    EXPECT_TRUE(Files().Known("picture-000000401")) << "the stand-in refuses another account";
}

TEST_F(ContentLibraryPreviewTest, DeletingABackendFileAsksThenSendsDeleteAndTheLibraryDropsIt) {
    auto file = BackendPicture("picture-000000501", 64, 64, Own());
    std::vector<std::string> deleted;
    // The ids are collected instead of counted, so the test can wait for exactly one callback
    // whichever way the question is answered first.
    const auto action = [&](const std::shared_ptr<LibraryFile>& f) { deleted.push_back(f->id); };

    preview->SetPreview(LibraryScreen::Root()->bubbles2.get(), {}, file);
    preview->DeleteFile(action, file);
    DialogBox* question = ZorvikTest::LastDialog();
    ASSERT_NE(question, nullptr);
    // A result of 0 from find means that the question starts with this text; whatever follows is
    // left open.
    EXPECT_EQ(question->m_text->ReadBackText().find(Text(LocalizedStrings::Content_Delete) + "\nholiday.jpg ?"), 0u);
    ASSERT_TRUE(ZorvikTest::PressDialog(question, DialogButtons::no));
    // Some time has to pass before the absence of a request means anything, since one sent wrongly
    // could go out in a later frame.
    PumpFor(1);
    EXPECT_EQ(Sent("DELETE", "/file/picture-000000501"), 0u) << "no: nothing deleted";
    EXPECT_TRUE(preview->m_paneFader->isOpen()) << "the panel comes back";

    // The same panel and file are used for the second question, which shows that a "no" leaves the
    // delete available.
    preview->DeleteFile(action, file);
    ASSERT_TRUE(ZorvikTest::PressDialog(ZorvikTest::LastDialog(), DialogButtons::yes));
    ASSERT_TRUE(Pump([&] { return deleted.size() == 1; }));
    EXPECT_EQ(Sent("DELETE", "/file/picture-000000501"), 1u);
    EXPECT_FALSE(Files().Known("picture-000000501"));
    const auto& pending = ContentLibrary::instance()->pendingRemoval;
    EXPECT_NE(std::find(pending.begin(), pending.end(), "picture-000000501"), pending.end());
    EXPECT_EQ(LastNotification(), Text(LocalizedStrings::Notifications_Deleted) + " holiday.jpg");
}

TEST_F(ContentLibraryPreviewTest, TheDeleteQuestionBreaksALongNameAfterItsSixteenthCharacter) {
    const std::string q = Text(LocalizedStrings::Content_Delete) + "\n";
    // The folder is dropped and the name is then broken. "sixteen_chars_.j" is 16 characters long,
    // so "pg" moves to the next line. The second name has exactly 16 characters and gets no break.
    // The third has 16 two-byte letters before the x, so a break counted in bytes would fall after
    // the eighth letter.
    EXPECT_EQ(ContentLibraryPreview::DeleteQuestion("/data/sixteen_chars_.jpg"), q + "sixteen_chars_.j\npg ?");
    EXPECT_EQ(ContentLibraryPreview::DeleteQuestion("abcdefghijklmnop"), q + "abcdefghijklmnop ?");
    EXPECT_EQ(ContentLibraryPreview::DeleteQuestion("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                                                    "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x"),
              q + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                  "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\nx ?")
        << "a letter is not split";
}

TEST_F(ContentLibraryPreviewTest, OnlyADeviceFileInsideTheLibrarysFolderIsRemoved) {
    fs::path data(Engine::Application::persistentDataPath());
    // A path ending in a separator has an empty filename, and its parent_path is the same folder
    // without the separator. Left as it was, the neighbour built below would end up inside the
    // library's folder instead of beside it.
    if (data.filename().empty()) data = data.parent_path();
    // A neighbour whose name starts with the library folder's own.
    const fs::path elsewhere = data.parent_path() / (data.filename().string() + "-elsewhere");
    const fs::path outside = elsewhere / "keep.jpg";
    fs::create_directories(elsewhere);
    ZorvikTest::PictureFiles::Jpeg(data / "mine.jpg", 32, 32);
    ZorvikTest::PictureFiles::Jpeg(outside, 32, 32);
    // The folder must exist for the third case, whose path steps through it before climbing out
    // again with "..".
    fs::create_directories(data / "sub");
    struct Case {
        std::string path;
        fs::path onDisk;
        bool removed;
    };
    // The second path shares the start of the library folder's name, and the third literally
    // begins with the whole folder, yet both lead outside. A plain comparison of the leading text
    // would let them through, so the folder check has to work on resolved path parts.
    const Case cases[] = {
        {(data / "mine.jpg").string(), data / "mine.jpg", true},
        {outside.string(), outside, false},
        {(data / "sub" / ".." / ".." / outside.lexically_relative(data.parent_path())).string(), outside, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The object is created from a path inside the folder and then given the path under test,
        // so the decision has to be made on the filename it carries at the time of the delete.
        auto file = std::make_shared<LocalFile>((data / "mine.jpg").string(), false);
        file->filename = c.path;
        std::vector<std::string> done;
        ZorvikTest::NotificationDriver::Stack_();
        // The count is taken for each case, so a refusal can be checked as exactly one more
        // notification than before.
        const std::size_t notes = ZorvikTest::NotificationDriver::Shown().size();
        preview->DeleteLocalFile([&](const std::shared_ptr<LibraryFile>& f) { done.push_back(f->filename); }, file);
        ASSERT_TRUE(ZorvikTest::PressDialog(ZorvikTest::LastDialog(), DialogButtons::yes));
        h.StepFrames(2);
        EXPECT_EQ(fs::exists(c.onDisk), !c.removed);
        // The callback reports real removals, so it must stay silent when the file was refused.
        EXPECT_EQ(done.size(), c.removed ? 1u : 0u);
        if (!c.removed) {
            ASSERT_EQ(ZorvikTest::NotificationDriver::Shown().size(), notes + 1);
            EXPECT_EQ(LastNotification().rfind(Text(LocalizedStrings::Notifications_CantDelete), 0), 0u);
        }
    }
    // A device file is removed on the device itself, so no DELETE is expected at the backend.
    EXPECT_EQ(backend.Count("DELETE", ""), 0u);
    // The neighbour folder lies outside the library's own, so the test clears it away itself.
    fs::remove_all(elsewhere);
}

TEST_F(ContentLibraryPreviewTest, ALateDevicePreviewOfAFileNoLongerChosenIsDropped) {
    const fs::path data(Engine::Application::persistentDataPath());
    // At 400 x 100 the ratio is 4, which gives the maximum width of 816. That is far from the 316
    // of the starting size, so a late sizing by this picture could not go unnoticed.
    ZorvikTest::PictureFiles::Jpeg(data / "wide.jpg", 400, 100);
    auto device = std::make_shared<LocalFile>((data / "wide.jpg").string(), false);
    // A backend file without any picture: the panel stays grey for it.
    auto bare = std::make_shared<LibraryFile>();
    bare->id = "package-000000601";
    bare->filename = "bare";
    bare->mediaType = "application/octet-stream";

    preview->SetPreview(LibraryScreen::Root()->bubbles2.get(), {}, device);
    EXPECT_EQ(preview->clampedWidth, 316) << "a device file starts at 300 x 300";
    // The second file is chosen at once, without stepping a frame, so the device preview is still
    // on its way when the choice changes.
    preview->SetPreview(LibraryScreen::Root()->bubbles2.get(), {}, bare);
    // The panel remembers the id of the file now chosen, which is what a late picture can be
    // checked against.
    EXPECT_EQ(preview->validImageID, bare->id);
    // The wait gives the outdated picture time to arrive; checked at once, the test would pass
    // without having tried anything.
    PumpFor(2);
    EXPECT_FALSE(Shown()) << "the wide picture came for a file no longer chosen";
    EXPECT_EQ(preview->clampedWidth, 316) << "and did not size the panel";

    // Chosen again, the same preview shows and sizes the panel.
    preview->SetPreview(LibraryScreen::Root()->bubbles2.get(), {}, device);
    // This second pass shows that the picture can be loaded and does size the panel, so its
    // absence above came from the changed choice and not from a broken preview.
    ASSERT_TRUE(Pump([&] { return Shown(); }));
    EXPECT_EQ(preview->clampedWidth, 816);
}

}  // namespace

namespace {

// The panel hands the file over to the upload dialog, which becomes the top pane at once and shows
// the file name without its folder while the preparation may still be running.
TEST_F(ContentLibraryPreviewTest, UploadOpensTheScreensUploadDialogForTheDeviceFile) {
    const fs::path data(Engine::Application::persistentDataPath());
    ZorvikTest::PictureFiles::Jpeg(data / "beach.jpg", 64, 48);
    auto device = std::make_shared<LocalFile>((data / "beach.jpg").string(), false);
    preview->SetPreview(LibraryScreen::Root()->bubbles2.get(), {}, device);
    ASSERT_NE(preview->m_uploadDialog.get(), nullptr) << "the screen gives the panel its upload dialog";
    preview->UploadFile({}, tile, device);
    EXPECT_EQ(LibraryScreen::TopPane(), preview->m_uploadDialog->gameObject());
    EXPECT_EQ(preview->m_uploadDialog->m_filename->text, "beach.jpg");
    // The test waits for the preparation to finish, so it does not end with that work still under
    // way on the dialog.
    ASSERT_TRUE(Pump([&] { return !preview->m_uploadDialog->preparing(); }));
}

}  // namespace
