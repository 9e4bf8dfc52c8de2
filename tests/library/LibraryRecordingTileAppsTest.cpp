// An uploaded recording as a user meets it in the library: a signed-in app
// with the library parts the boot places uploads a recording from its device
// the way the app does after a recording, then opens its library screen on
// the recordings page. The recording's tile shows its title, and tapping the
// bubble that draws that title opens the file's choices on the screen, with
// or without a picture uploaded with the recording.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/SupportedControls.h"
#include "fuzz/RecordingFileFuzzWorld.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryOpenAs.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/ContentLibraryBase.h"
#include "library/pages/ContentLibraryReplay.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiReadBack.h"
#include "recording/RelayRecord.h"
#include "support/PictureFiles.h"
#include "library/LibraryUserApps.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/UIStack.h"

namespace {

using Zorvik::ContentLibraryOpenAs;
using Zorvik::ContentLibraryUI;
using Zorvik::LocalizedStrings;
using ZorvikTest::SessionApp;

std::string Text(LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or(""); }

// What the open library screen's own canvas draws (a world-space panel).
Engine::UiReadBack Drawn() {
    Engine::GameObject* screen = ContentLibraryUI::m_contentLibraryObj();
    Engine::Canvas* canvas = screen ? screen->GetComponent<Engine::Canvas>() : nullptr;
    return canvas ? Engine::UiReadBack::OfCanvas(canvas) : Engine::UiReadBack{};
}

// The bubble that draws the text where the screen shows it, or null.
Zorvik::BubbleNode2* DrawingText(const std::string& text) {
    const Engine::UiReadBack drawn = Drawn();
    for (const Engine::UiReadBackItem& item : drawn.items()) {
        if (item.alpha <= 1e-4f || item.text != text || !item.graphic) continue;
        if (auto* b = item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>()) return b;
    }
    return nullptr;
}

// The labels of the bubbles the screen draws, with some alpha left.
std::vector<std::string> ShownLabels() {
    std::vector<std::string> labels;
    const Engine::UiReadBack drawn = Drawn();
    for (const Engine::UiReadBackItem& item : drawn.items()) {
        if (item.alpha <= 1e-4f || item.text.empty() || !item.graphic) continue;
        auto* b = item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>();
        if (b && b->GetLabelText() == item.text) labels.push_back(item.text);
    }
    return labels;
}

bool Shows(const std::vector<std::string>& labels, const std::string& label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

class LibraryRecordingTileAppsTest : public ZorvikTest::LibraryUserAppsTest {};

// A recording uploaded without a picture (none was taken) and one with its
// preview: each lists on the recordings page's library list, and the bubble
// drawing its title opens its choices when tapped, also after its picture has
// had time to load.
TEST_F(LibraryRecordingTileAppsTest, AnUploadedRecordingsTileOpensItsChoicesWhenTapped) {
    struct Case {
        const char* name;
        bool withPicture;
    };
    SessionApp& m = AddUser();
    for (const Case c : {Case{"NoPicture", false}, Case{"WithPicture", true}}) {
        SCOPED_TRACE(c.name);
        const std::string id = m.Do([&] {
            RecordingFileFuzz::Recording plan;
            plan.packets = 4;
            const auto dir = std::filesystem::path(Zorvik::ContentLibraryBase::LocalDirectory());
            if (c.withPicture) {
                ZorvikTest::PictureFiles::Jpeg(dir / "preview.jpg", 300, 300);
                plan.preview = ZorvikTest::PictureFiles::Read(dir / "preview.jpg");
            }
            const auto path = dir / (std::string(c.name) + ".srs");
            RecordingFileFuzz::WriteRecording(path, RecordingFileFuzz::MakeIds(), plan);
            return Zorvik::RelayRecord::UploadFile(path.string()) ? path.string() : std::string();
        });
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(Run([&] {
            return m.Do([&] {
                for (const auto& f : Zorvik::ContentLibrary::instance()->GetAvailableFiles())
                    if (f && f->filename == std::string(c.name) + ".srs") return true;
                return false;
            });
        }, 3000)) << "the upload never listed";

        m.Do([] { ContentLibraryUI::Create(ContentLibraryOpenAs::asContentLibrary); });
        ASSERT_TRUE(Run([&] { return m.Do([] { return ContentLibraryUI::m_contentLibraryUI() != nullptr; }); }, 60));
        m.Do([] { ContentLibraryUI::m_contentLibraryUI()->ShowReplayGrid(false, {}); });
        ASSERT_TRUE(Run([&] { return m.Do([&] { return DrawingText(c.name) != nullptr; }); }, 600))
            << "no tile shows " << c.name;
        // The tile's picture, if any, has loaded or failed by now.
        RunFor(2.0);
        m.Do([&] {
            Zorvik::BubbleNode2* tile = DrawingText(c.name);
            ASSERT_NE(tile, nullptr);
            ASSERT_TRUE(tile->GetAction()) << "the tile showing " << c.name << " does nothing";
            tile->OnSelect(Zorvik::SupportedControls::ScreenTouch);
        });
        const std::string rename = Text(LocalizedStrings::Content_Rename), info = Text(LocalizedStrings::Content_Info);
        EXPECT_TRUE(Run([&] {
            return m.Do([&] {
                const auto labels = ShownLabels();
                return Shows(labels, rename) && Shows(labels, info);
            });
        }, 300)) << "the tap showed no choices; the screen shows " << ::testing::PrintToString(m.Do([] { return ShownLabels(); }));
        m.Do([] { Zorvik::UIStack::instance()->SystemMenuClose(); });
        ASSERT_TRUE(Run([&] { return m.Do([] { return !ContentLibraryUI::IsActive() && !Zorvik::UIStack::instance()->closing(); }); }, 300));
    }
}

}  // namespace
