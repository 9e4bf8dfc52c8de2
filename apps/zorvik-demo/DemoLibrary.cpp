/*
 * Walks Ada through her content library, one stage at a time, and prints what her screen draws on
 * the way. Step is a state machine called once a round: each call runs the current stage alone,
 * inside her runtime's scope where it touches her UI, and either leaves the stage as it is to try
 * again or moves on. Taps go through TapWhereShown, which turns the head until the bubble can be
 * pressed and ends the walk when the wait limit passes. Next starts a stage with a fresh wait
 * clock, while m_waitUntil_s holds a stage back until its page has had time to draw. The main page
 * and the images page have walks of their own, m_main and m_images, stepped from here until they
 * report that they are through.
 */
#include "DemoLibrary.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "DemoInput.h"
#include "DemoLibraryImages.h"
#include "DemoLibraryMain.h"
#include "DemoUser.h"
#include "Milestones.h"
#include "library/ContentLibraryUI.h"
#include "library/galleries/GalleryUI_2D.h"
#include "library/pages/ContentLibraryBase.h"
#include "library/pages/ContentLibraryMainPage.h"
#include "library/pages/ContentLibraryPreview.h"
#include "library/pages/ContentLibraryReplay.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/native/NativeImageCodec.h"
#include "platform/xr/InputTracking.h"
#include "platform/ui/UiReadBack.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Grid.h"
#include "ui/panes/UIStack.h"

namespace ZorvikDemo {

namespace {
constexpr const char* kSelector = "Ada's library lists her files to pick from";
constexpr const char* kReplays = "Ada's recordings page lists her recordings";
// Only asked about here, never added or reached: with m_afterRecording set, the walk stays in
// Waiting until this exact name counts as reached.
constexpr const char* kRecorded = "recording uploaded";
// What the host's gallery bubble reads.
constexpr const char* kSelectImage = Zorvik::GalleryUI_2D::kHostLabel;
// Frames of simulated time each page is given to draw its tiles.
constexpr double kDraw_s = 1.5;

// The separator goes in only once the output holds something, so {"a", "b"} gives "a, b", and an
// empty first part leaves no leading comma.
std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

// The demo's own picture: a small colour ramp, written once for the run.
std::filesystem::path DemoPicture(DemoUser& ada) {
    std::error_code ec;
    // The address of the user makes the name differ between two users alive in the same process.
    const auto path = std::filesystem::temp_directory_path(ec) /
                      ("zorvik-demo-picture-" + std::to_string(reinterpret_cast<std::uintptr_t>(&ada)) + ".png");
    // The size keeps the ramps within a byte: x * 4 ends at 63 * 4 = 252 and y * 5 at 47 * 5 =
    // 235. A larger picture needs smaller factors, or the casts wrap around.
    constexpr int w = 64, h = 48;
    std::vector<std::uint8_t> rgb(w * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are packed without padding, three bytes a pixel: pixel (1, 1) starts at (64 +
            // 1) * 3 = 195. The w * 3 = 192 passed to WritePng is the same row length and has to
            // change along with this.
            std::uint8_t* p = &rgb[(y * w + x) * 3];
            p[0] = static_cast<std::uint8_t>(x * 4);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = 160;
        }
    // An empty path stands for failure; the caller tests for it and goes on without the picture.
    if (!Engine::NativeImageCodec::WritePng(path.string(), rgb.data(), w, h, w * 3)) return {};
    return path;
}

// The open library screen's top pane is its images page, picking a file.
bool PickingAFile() {
    Zorvik::ContentLibraryUI* root = Zorvik::ContentLibraryUI::m_contentLibraryUI();
    Zorvik::ContentLibraryBase* images = root ? root->m_imagesUI.get() : nullptr;
    // Being in selecting mode is not enough: the pane must also be the last on the stack, so a
    // page that is covered by another pane does not count as ready.
    if (!images || !images->selectingImage() || !Zorvik::UIStack::exists()) return false;
    const auto& stack = Zorvik::UIStack::instance()->GetObjectStack();
    return !stack.empty() && stack.back().get() == images->gameObject();
}

// Null while there is no library screen, or when its replay page is of another type. OnTop and
// PrintTiles both accept that null, so callers pass the result straight on.
Zorvik::ContentLibraryReplay* Replays() {
    Zorvik::ContentLibraryUI* root = Zorvik::ContentLibraryUI::m_contentLibraryUI();
    return root ? dynamic_cast<Zorvik::ContentLibraryReplay*>(root->m_replayUI.get()) : nullptr;
}

// Whether the page is the library screen's top pane.
bool OnTop(const Engine::Component* page) {
    if (!page || !Zorvik::UIStack::exists()) return false;
    const auto& stack = Zorvik::UIStack::instance()->GetObjectStack();
    return !stack.empty() && stack.back().get() == page->gameObject();
}

// The icon of a page's device tab.
constexpr const char* kDeviceIcon = DemoLibraryImages::kDeviceIcon;
// The icon the images strip's button on the main page draws.
constexpr const char* kImagesIcon = "AllImages";
}  // namespace

// Keeps a reference to the milestones, which must outlive this object. The main page walk's
// milestones are added here, while the two of this class are added by the static AddMilestones,
// which the constructor does not call.
DemoLibrary::DemoLibrary(Milestones& milestones, bool afterRecording)
    : m_milestones(milestones), m_afterRecording(afterRecording), m_main(milestones, afterRecording) {
    DemoLibraryMain::AddMilestones(milestones, afterRecording);
}

void DemoLibrary::AddMilestones(Milestones& milestones) {
    milestones.Add(kSelector);
    milestones.Add(kReplays);
}

void DemoLibrary::Build() { DemoUser::PlaceUploadParts(true); }

// A missing page, a page without a grid and an empty grid all return 0; only the printed line
// tells the first two from the last.
std::size_t DemoLibrary::PrintTiles(const std::string& page, const Zorvik::ContentLibraryBase* base) const {
    const Zorvik::Grid* grid = base ? base->grid() : nullptr;
    if (!grid) {
        std::printf("library page %s: no grid\n", page.c_str());
        return 0;
    }
    std::size_t count = 0;
    for (const ShownTile& tile : ShownTiles(grid)) {
        std::printf("library page %s: tile %d: %s [%s]\n", page.c_str(), tile.index, Joined(tile.texts).c_str(),
                    Joined(tile.sprites).c_str());
        ++count;
    }
    if (!count) std::printf("library page %s: no tiles\n", page.c_str());
    return count;
}

// Called round after round until it returns true. That happens when every choice drawn has been on
// her screen at some time, or when the wait limit has passed; unlike TapWhereShown, a timeout here
// does not end the walk, which goes on to the Back bubble.
bool DemoLibrary::PrintChoices(double now_s) {
    // The preview panel's labelled bubbles in the order they draw; the row
    // is wider than her phone's screen, so she turns it to each one it has
    // not shown her yet.
    std::vector<Zorvik::BubbleNode2*> drawn;
    const Engine::UiReadBack back = Engine::UiReadBack::OfScreen();
    for (const auto& item : back.items()) {
        // Nearly transparent graphics count as not drawn. Several graphics can belong to one
        // bubble, so the search below keeps each bubble once, at the place of its first graphic.
        if (!item.graphic || item.alpha <= 1e-4f) continue;
        auto* b = item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>();
        if (!b || b->GetLabelText().empty() || !b->gameObject()->GetComponentInParent<Zorvik::ContentLibraryPreview>())
            continue;
        if (std::find(drawn.begin(), drawn.end(), b) == drawn.end()) drawn.push_back(b);
    }
    // Seen bubbles add up over the rounds, since the row need not fit the screen at once. With A,
    // B and C drawn and only A and B shown, C is unseen and she turns to it; once C shows, the
    // list is complete even if A has left the screen.
    for (const auto& [label, bubble] : UserInput::ShownBubbles())
        if (std::find(drawn.begin(), drawn.end(), bubble) != drawn.end() &&
            std::find(m_choicesSeen.begin(), m_choicesSeen.end(), bubble) == m_choicesSeen.end())
            m_choicesSeen.push_back(bubble);
    Zorvik::BubbleNode2* unseen = nullptr;
    // Keeps the first unseen bubble in draw order, so she works along the row and does not jump to
    // its end.
    for (Zorvik::BubbleNode2* b : drawn)
        if (std::find(m_choicesSeen.begin(), m_choicesSeen.end(), b) == m_choicesSeen.end()) unseen = unseen ? unseen : b;
    if (drawn.empty() || unseen) {
        // The clock started when the stage was entered, so the kDraw_s spent waiting for the panel
        // counts towards this limit.
        if (now_s - m_waitSince_s <= DemoLibraryMain::kWaitLimit_s) {
            if (unseen) UserInput::TurnTo(unseen);
            return false;
        }
        std::printf("library: the tile showing \"%s\" opened no choices: %s\n", m_recordingTitle.c_str(),
                    UserInput::ShownLabels().c_str());
        return true;
    }
    std::vector<std::string> labels;
    for (Zorvik::BubbleNode2* b : drawn) labels.push_back(b->GetLabelText());
    std::printf("library page recordings: %s choices: %s\n", m_recordingTitle.c_str(), Joined(labels).c_str());
    return true;
}

// Returns true only when the press went through. On a timeout it sets the stage to Done and still
// returns false, so a caller must not set a stage of its own after a false, or the walk would
// carry on. A bubble that was found is turned to directly; label, icon and place, tried in that
// order, serve only when there is none.
bool DemoLibrary::TapWhereShown(Zorvik::BubbleNode2* bubble, const std::string& what, double now_s,
                                const std::string& place, const std::string& label, const std::string& icon) {
    if (UserInput::Pressable(bubble)) {
        if (UserInput::Press(bubble)) return true;
    } else if (bubble) {
        UserInput::TurnTo(bubble);
    } else if (!label.empty()) {
        UserInput::LookFor(label);
    } else if (!icon.empty()) {
        UserInput::LookForIcon(icon);
    } else if (!place.empty()) {
        // Drawn behind or beside the phone: she turns it to where it draws.
        const std::string tail = "/" + place + "/";
        // The slashes on both sides make the place match a whole step of the path: "Tabs" is found
        // in "/Root/Tabs/Icon" but not in "/Root/TabsOld/Icon".
        UserInput::LookForItem([&](const std::string& path, const std::string&) {
            return path.find(tail) != std::string::npos;
        });
    }
    const std::string why =
        "her screen shows no " + what + ": " + UserInput::ShownLabels() + "; " + UserInput::ShownTexts();
    // The reason is printed at most once while the wait lasts, after kSayWhere_s, and again when
    // the walk gives up. Next clears m_said, so each new wait can speak again.
    if (now_s - m_waitSince_s > DemoLibraryMain::kWaitLimit_s) {
        std::printf("library: %s\n", why.c_str());
        m_stage = Stage::Done;
    } else if (!m_said && now_s - m_waitSince_s > DemoLibraryMain::kSayWhere_s) {
        m_said = true;
        std::printf("library: %s\n", why.c_str());
    }
    return false;
}

// Every stage that measures against m_waitSince_s must be entered through here, or it inherits the
// clock of an earlier stage and may give up at once. Stages that only watch m_waitUntil_s, or hand
// over to another walk, are entered by setting m_stage directly.
void DemoLibrary::Next(Stage stage, double now_s) {
    m_stage = stage;
    m_waitSince_s = now_s;
    m_said = false;
}

void DemoLibrary::Step(DemoUser& ada, DemoUser& ben) {
    (void)ben;
    const double now = ada.runtime().clock_s();
    switch (m_stage) {
        case Stage::Waiting: {
            const bool hear = m_milestones.Reached("Ada hears Ben above the voice threshold") &&
                              m_milestones.Reached("Ben hears Ada above the voice threshold");
            if (!hear || (m_afterRecording && !m_milestones.Reached(kRecorded))) return;
            // After a recording the record dialog's screen goes first.
            if (m_afterRecording) {
                // Zero means the pause has not begun. The first round after the upload sets the
                // end once, 2 * 1.5 = 3 s ahead: noticed at 40 s, the walk starts at 43 s.
                if (m_waitUntil_s == 0) m_waitUntil_s = now + 2 * kDraw_s;
                if (now < m_waitUntil_s) return;
            }
            auto scope = ada.runtime().Enter();
            // The device tab's picture, in Ada's DCIM folder before the screen lists it.
            if (const auto png = DemoPicture(ada); !png.empty()) {
                const auto placed = DemoLibraryImages::PlaceDevicePicture(ada, png);
                std::error_code ec;
                std::filesystem::remove(png, ec);
                if (placed.empty()) std::printf("library: the device picture could not be placed\n");
            }
            Next(Stage::SelectImage, now);
            return;
        }
        case Stage::SelectImage: {
            // The lounge gallery's select bubble, on her phone's screen; a
            // pane still up (her menu after a recording) hides it, and she
            // closes that first by its Close bubble.
            auto scope = ada.runtime().Enter();
            // This stage repeats until no pane is active. The time spent closing panes comes out
            // of the same wait limit as the tap on the gallery bubble, because the clock is not
            // restarted in between.
            if (Zorvik::UIStack::exists() && Zorvik::UIStack::instance()->IsActive()) {
                const std::string label = UserInput::Text(Zorvik::LocalizedStrings::Menu_Close);
                Zorvik::BubbleNode2* close = UserInput::Labelled(label);
                if (UserInput::Pressable(close))
                    UserInput::Press(close);
                else if (!UserInput::TurnTo(close))
                    UserInput::LookFor(label);
                if (now - m_waitSince_s > DemoLibraryMain::kWaitLimit_s) {
                    std::printf("library: a pane stays up: %s\n", UserInput::ShownLabels().c_str());
                    m_stage = Stage::Done;
                }
                return;
            }
            // Puts the head back to its start pose, undoing turns made towards a pane's Close
            // bubble. No label is handed to TapWhereShown, so while the gallery bubble is not
            // found at all she waits without turning.
            Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
            if (!TapWhereShown(UserInput::Labelled(kSelectImage), std::string("\"") + kSelectImage + "\"", now)) return;
            Next(Stage::Opening, now);
            return;
        }
        case Stage::Opening: {
            // The library's one-off tips come first, each answered where it shows.
            auto scope = ada.runtime().Enter();
            // The order matters: the tips are handled first, and the page is checked only in a
            // round where AnswerTutorial returns false. The wait limit covers the tips and the
            // opening together.
            if (DemoLibraryMain::AnswerTutorial() || !PickingAFile()) {
                if (now - m_waitSince_s > DemoLibraryMain::kWaitLimit_s) {
                    std::printf("library: the file selector did not open: %s\n", UserInput::ShownLabels().c_str());
                    m_stage = Stage::Done;
                }
                return;
            }
            m_waitUntil_s = now + kDraw_s;
            m_stage = Stage::Selector;
            return;
        }
        case Stage::Selector: {
            if (now < m_waitUntil_s) return;
            auto scope = ada.runtime().Enter();
            Zorvik::ContentLibraryUI* root = Zorvik::ContentLibraryUI::m_contentLibraryUI();
            if (!root) {
                m_stage = Stage::Done;
                return;
            }
            const std::size_t n = PrintTiles("file selector", root->m_imagesUI.get());
            // Reached even when no tile was drawn; the count in the detail text is what tells an
            // empty selector.
            m_milestones.Reach(kSelector, ada.runtime().clock_s(),
                               std::to_string(n) + " tiles, opened by her gallery's \"" + kSelectImage + "\"");
            m_stage = Stage::MainPage;
            return;
        }
        case Stage::MainPage: {
            // The selector closed by its Close bubble, her menu's Content,
            // the main page and its recordings strip's button.
            if (!m_main.Step(ada)) return;
            // Step returns true both when the main page walk arrived and when it gave up, so the
            // failure text has to be checked before going on.
            if (!m_main.failure().empty()) {
                m_stage = Stage::Done;
                return;
            }
            m_waitUntil_s = now + kDraw_s;
            m_stage = Stage::Replays;
            return;
        }
        case Stage::Replays: {
            if (now < m_waitUntil_s) return;
            auto scope = ada.runtime().Enter();
            Zorvik::ContentLibraryReplay* page = Replays();
            const std::size_t n = PrintTiles("recordings (library)", page);
            m_milestones.Reach(kReplays, ada.runtime().clock_s(), std::to_string(n) + " library tiles");
            // The first tile's title, as her screen shows it.
            m_recordingTitle.clear();
            // Only the tile with index 0 gives the title, by its first text. The page may be null
            // here.
            if (page && page->grid())
                for (const ShownTile& tile : ShownTiles(page->grid()))
                    if (tile.index == 0 && !tile.texts.empty()) m_recordingTitle = tile.texts.front();
            // Without a title there is nothing to tap, so the tap, the choices and the way back
            // are skipped and she goes straight to the device tab.
            Next(m_recordingTitle.empty() ? Stage::ReplaysDevice : Stage::TapRecording, now);
            return;
        }
        case Stage::TapRecording: {
            // The tile showing the recording's title, tapped where it shows.
            auto scope = ada.runtime().Enter();
            Zorvik::BubbleNode2* tile = UserInput::Showing(m_recordingTitle);
            // The search is made here because the tile shows a title and not a label, so the label
            // fallback of TapWhereShown does not fit. That call then gets a null tile, turns
            // nothing and only keeps the wait limit.
            if (!tile)
                UserInput::LookForItem([&](const std::string&, const std::string& text) { return text == m_recordingTitle; });
            if (!TapWhereShown(tile, "tile \"" + m_recordingTitle + "\"", now)) return;
            Next(Stage::RecordingChoices, now);
            m_waitUntil_s = now + kDraw_s;
            // The list holds plain pointers that are compared and never followed, so it starts
            // empty for each panel.
            m_choicesSeen.clear();
            return;
        }
        case Stage::RecordingChoices: {
            if (now < m_waitUntil_s) return;
            auto scope = ada.runtime().Enter();
            if (PrintChoices(now)) Next(Stage::BackToReplays, now);
            return;
        }
        case Stage::BackToReplays: {
            // The panel closed by the Back bubble, back on the recordings page.
            auto scope = ada.runtime().Enter();
            // Arrival is judged by the top pane, not by the tap: a tap that went through leaves
            // the stage as it is, and a later round finds the page on top. Until then she may tap
            // again. BackToMain, ImagesPage and Closing end in the same way.
            if (OnTop(Replays())) {
                Next(Stage::ReplaysDevice, now);
                return;
            }
            const std::string back = UserInput::Text(Zorvik::LocalizedStrings::Menu_Back);
            TapWhereShown(UserInput::Labelled(back), "\"" + back + "\"", now, {}, back);
            return;
        }
        case Stage::ReplaysDevice: {
            // The device tab shows its icon and no label: she taps it where it shows.
            auto scope = ada.runtime().Enter();
            // The icon is given twice on purpose: once to find the bubble, and once so that
            // TapWhereShown can turn towards it when the first search finds none.
            if (!TapWhereShown(UserInput::WithIcon(kDeviceIcon), "device tab", now, {}, {}, kDeviceIcon)) return;
            m_waitUntil_s = now + kDraw_s;
            m_stage = Stage::ReplaysDeviceShown;
            return;
        }
        case Stage::ReplaysDeviceShown: {
            if (now < m_waitUntil_s) return;
            auto scope = ada.runtime().Enter();
            // The page object is the same as for the library list, so this must come after the
            // pause that follows the tab's tap, or the earlier tiles could be printed again.
            PrintTiles("recordings (device)", Replays());
            Next(Stage::BackToMain, now);
            return;
        }
        case Stage::BackToMain: {
            auto scope = ada.runtime().Enter();
            Zorvik::ContentLibraryUI* root = Zorvik::ContentLibraryUI::m_contentLibraryUI();
            if (root && OnTop(root->m_mainPage.get())) {
                Next(Stage::ImagesPage, now);
                return;
            }
            const std::string back = UserInput::Text(Zorvik::LocalizedStrings::Menu_Back);
            TapWhereShown(UserInput::Labelled(back), "\"" + back + "\"", now, {}, back);
            return;
        }
        case Stage::ImagesPage: {
            auto scope = ada.runtime().Enter();
            Zorvik::ContentLibraryUI* root = Zorvik::ContentLibraryUI::m_contentLibraryUI();
            if (root && OnTop(root->m_imagesUI.get())) {
                m_stage = Stage::Images;
                return;
            }
            TapWhereShown(UserInput::WithIcon(kImagesIcon), "images strip button", now, {}, {}, kImagesIcon);
            return;
        }
        case Stage::Images: {
            // Going through Next gives the Close bubble a full wait limit, however long the images
            // walk took.
            if (m_images.Step(ada)) Next(Stage::Closing, now);
            return;
        }
        case Stage::Closing: {
            // The Close bubble under the screen, where her screen shows it.
            auto scope = ada.runtime().Enter();
            // Checked before the tap, so a screen that is already closed ends the walk without
            // looking for a bubble. The head goes back to its start pose because the taps before
            // may have left it turned.
            if (!Zorvik::ContentLibraryUI::IsActive()) {
                Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
                m_stage = Stage::Done;
                return;
            }
            const std::string close = UserInput::Text(Zorvik::LocalizedStrings::Menu_Close);
            // The line is printed for each tap that goes through, while the stage itself ends only
            // once the library is no longer active.
            if (TapWhereShown(UserInput::Labelled(close), "\"" + close + "\"", now, {}, close))
                std::printf("  Ada taps her library screen's \"%s\" bubble\n", close.c_str());
            return;
        }
        case Stage::Done:
            return;
    }
}

}  // namespace ZorvikDemo
