/*
 * Drives Ada from whatever library screen is still open to the main page and on to its recordings
 * page, one small action a round. Step holds the state machine; each stage either acts and returns
 * false, moves m_stage on, or gives up through Fail, which ends the run with a reason. The file's
 * helpers read the pane stack, the strips and the device folder, and PrintMainPage combines them
 * into the printout and the first milestones. The stages share m_waitSince_s, which has to be
 * restarted on a stage change for the next wait to get its full time.
 */
#include "DemoLibraryMain.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <memory>
#include <vector>

#include "DemoInput.h"
#include "DemoRecord.h"
#include "DemoUser.h"
#include "Milestones.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/SupportedControls.h"
#include "library/ContentLibrary.h"
#include "library/ContentLibraryOpenAs.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/ContentLibraryBase.h"
#include "library/pages/ContentLibraryImagesUI.h"
#include "library/pages/ContentLibraryMainPage.h"
#include "library/pages/ContentLibraryMainPagePreviews.h"
#include "library/pages/ContentLibraryPackagesUI.h"
#include "library/pages/ContentLibraryReplay.h"
#include "library/records/LibraryFile.h"
#include "library/records/PackageFile.h"
#include "menus/SystemMenu.h"
#include "onboarding/FileShareLibraryTutorial.h"
#include "platform/engine/Object.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/xr/InputTracking.h"
#include "platform/ui/Text.h"
#include "ui/bubbles/BubbleNode2.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInProfiles.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/UIStack.h"

namespace ZorvikDemo {

namespace {

// The icon the recordings strip's button on the main page draws.
constexpr const char* kReplayIcon = "AllRecordings";

using Files = std::vector<std::shared_ptr<Zorvik::LibraryFile>>;

// The pane last in the stack's list, or null when there is no stack or it is empty. Step compares
// it with a page's game object to tell that the page is really on top and not merely created.
Engine::GameObject* TopPane() {
    if (!Zorvik::UIStack::exists()) return nullptr;
    const auto& stack = Zorvik::UIStack::instance()->GetObjectStack();
    return stack.empty() ? nullptr : stack.back().get();
}

Zorvik::ContentLibraryMainPage* MainPage() {
    Zorvik::ContentLibraryUI* root = Zorvik::ContentLibraryUI::m_contentLibraryUI();
    return root ? root->m_mainPage.get() : nullptr;
}

// How many slots of the strip show a file.
std::size_t Shown(const Zorvik::ContentLibraryMainPagePreviews* strip) {
    std::size_t n = 0;
    // A strip that is missing or hidden counts as showing nothing, whatever its slots hold.
    if (!strip || !strip->gameObject()->activeInHierarchy()) return 0;
    while (strip->ShownTile(n)) ++n;
    return n;
}

// The files each page lists for its strip, in the strip's order.
Files StripFiles(Zorvik::ContentLibraryUI* root, int section) {
    // An absent root, a page of another type or an unknown section leaves the list empty, so
    // PrintMainPage prints no items for it.
    Files out;
    if (!root) return out;
    switch (section) {
        case Zorvik::ContentLibraryMainPage::kImages:
            if (auto* images = dynamic_cast<Zorvik::ContentLibraryImagesUI*>(root->m_imagesUI.get()))
                out = images->GetPreviewImages();
            break;
        case Zorvik::ContentLibraryMainPage::kPackages:
            // Copied one by one because the packages page returns its own kind of list; each
            // pointer converts to a LibraryFile pointer as it is pushed.
            if (auto* packages = dynamic_cast<Zorvik::ContentLibraryPackagesUI*>(root->m_packagesUI.get()))
                for (const auto& p : packages->GetPreviewImages(-1)) out.push_back(p);
            break;
        case Zorvik::ContentLibraryMainPage::kReplays:
            if (auto* replays = dynamic_cast<Zorvik::ContentLibraryReplay*>(root->m_replayUI.get()))
                out = replays->GetPreviewImages();
            break;
        default:
            break;
    }
    return out;
}

std::string TextOf(const Engine::Ref<Engine::Text>& text) { return text ? text->text : std::string("(none)"); }

// The file name of the newest recording in Ada's device folder.
std::optional<std::string> NewestDeviceRecording() {
    // With the error code passed in, a folder that cannot be opened gives an empty loop and so no
    // recording, which Step treats as a reason to keep waiting.
    std::error_code ec;
    std::optional<std::string> newest;
    std::filesystem::file_time_type newestTime{};
    for (const auto& entry : std::filesystem::directory_iterator(Zorvik::ContentLibraryBase::LocalDirectory(), ec)) {
        if (entry.path().extension() != ".srs") continue;
        const auto t = entry.last_write_time(ec);
        // A file whose time cannot be read is passed over, so it cannot become the newest by a
        // meaningless time.
        if (ec) continue;
        // The first recording is taken whatever its time; after that only a strictly later one
        // replaces it, so of two with equal times the one met first stays.
        if (!newest || t > newestTime) {
            newest = entry.path().filename().string();
            newestTime = t;
        }
    }
    return newest;
}

// Whether Ada's library's file list (from the backend) holds a recording of that name.
bool InLibrary(const std::string& filename) {
    // Without a library instance the answer is no, and the recording wait goes on until its own
    // limit.
    if (!Zorvik::ContentLibrary::exists()) return false;
    return !Zorvik::ContentLibrary::instance()
                ->GetFiles([&](const Zorvik::LibraryFile& f) {
                    return f.mediaType == Zorvik::ContentLibrary::ReplayMediaType && f.filename == filename;
                })
                .empty();
}

}  // namespace

bool DemoLibraryMain::AnswerTutorial() {
    using L = Zorvik::LocalizedStrings;
    // Handles at most one tip a call, in the order the tips are listed. It returns true for a tip
    // that is up even if the press has not landed yet, so the caller keeps waiting and tries again
    // next round.
    for (const auto& [tip, button] : {std::pair{L::Onboarding_FileShareLibraryTutorial1, Zorvik::DialogButtons::next},
                                      std::pair{L::Onboarding_FileShareLibraryTutorial2, Zorvik::DialogButtons::next},
                                      std::pair{L::Onboarding_FileShareLibraryTutorial3, Zorvik::DialogButtons::OK}})
        if (UserInput::Dialog(UserInput::Text(tip))) {
            UserInput::AnswerOnScreen(UserInput::Text(tip), button);
            return true;
        }
    return false;
}

DemoLibraryMain::DemoLibraryMain(Milestones& milestones, bool afterRecording)
    : m_milestones(milestones), m_afterRecording(afterRecording) {}

void DemoLibraryMain::Prepare(ZorvikTest::BackendStandIn& backend, bool afterRecording) {
    if (!afterRecording)
        backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["Orbiq2"]})");
}

void DemoLibraryMain::Build() { DemoRecord::BuildFeatures(); }

void DemoLibraryMain::AddMilestones(Milestones& milestones, bool withLeadingRecording) {
    milestones.Add(kMainPage);
    // Registered only for a recording run, matching PrintMainPage, which can reach kLeads only
    // when m_afterRecording is set. The flags given here and to the constructor therefore have to
    // agree.
    if (withLeadingRecording) milestones.Add(kLeads);
    milestones.Add(kReplays);
}

// Moves the stage to Done, so a caller that returns done() right after it ends the step in the
// same round, while without a failure the same return means keep waiting.
void DemoLibraryMain::Fail(const std::string& why) {
    m_failure = why;
    std::printf("  Ada's library main page: %s\n", why.c_str());
    m_stage = Stage::Done;
}

// Needs the main page to exist, since it reads the page's members directly; Step calls it only
// after finding the page on top of the stack.
void DemoLibraryMain::PrintMainPage(DemoUser& ada) {
    Zorvik::ContentLibraryUI* root = Zorvik::ContentLibraryUI::m_contentLibraryUI();
    Zorvik::ContentLibraryMainPage* page = MainPage();
    struct Section {
        const char* name;
        int id;
        Zorvik::ContentLibraryMainPagePreviews* strip;
        // Refers to the page's own text reference instead of copying it, so a Section must not
        // outlive the page; the array lives only for this call.
        const Engine::Ref<Engine::Text>& memory;
    };
    const Section sections[] = {
        {"images", Zorvik::ContentLibraryMainPage::kImages, page->m_imagePreview.get(), page->m_libraryMemory},
        {"packages", Zorvik::ContentLibraryMainPage::kPackages, page->m_packagePreview.get(), page->m_packageMemory},
        {"recordings", Zorvik::ContentLibraryMainPage::kReplays, page->m_replayPreview.get(), page->m_replayMemory}};
    std::string leading;
    for (const Section& s : sections) {
        const std::size_t shown = Shown(s.strip);
        const Files files = StripFiles(root, s.id);
        std::printf("  Ada's %s strip (memory %s): %zu shown\n", s.name, TextOf(s.memory).c_str(), shown);
        // Stops at the shorter of the two, as drawn slots and listed files are counted separately:
        // 4 slots shown with 3 files listed prints 3 lines.
        for (std::size_t i = 0; i < shown && i < files.size(); ++i)
            std::printf("    %zu. %s (%s)\n", i + 1, files[i]->filename.c_str(), files[i]->id.c_str());
        // The leading name is taken only if the strip draws at least one tile. Otherwise it stays
        // empty, cannot match a recording's name, and the mismatch line below prints it as ''.
        if (s.id == Zorvik::ContentLibraryMainPage::kReplays && shown > 0 && !files.empty())
            leading = files.front()->filename;
    }
    m_milestones.Reach(kMainPage, ada.runtime().clock_s(), "the main page is the library screen's top pane");
    if (m_afterRecording) {
        if (m_leadingRecording && leading == *m_leadingRecording)
            m_milestones.Reach(kLeads, ada.runtime().clock_s(), "the recordings strip's first tile is " + leading);
        else
            std::printf("  Ada's recordings strip leads with '%s', not '%s'\n", leading.c_str(),
                        m_leadingRecording.value_or("").c_str());
    }
}

bool DemoLibraryMain::Step(DemoUser& ada) {
    if (m_stage == Stage::Done) return true;
    auto scope = ada.runtime().Enter();
    const double now_s = ada.runtime().clock_s();
    switch (m_stage) {
        case Stage::Closing:
            // The file selector the walk left open, closed by the Close
            // bubble the pane stack gives it, where her screen shows it.
            if (Zorvik::ContentLibraryUI::IsActive()) {
                // Zero stands for a clock not yet started, so the limit for finding Close runs
                // from the first round that sees the screen open.
                if (m_waitSince_s == 0) m_waitSince_s = now_s;
                const std::string close = UserInput::Text(Zorvik::LocalizedStrings::Menu_Close);
                Zorvik::BubbleNode2* bubble = UserInput::Labelled(close);
                if (UserInput::Pressable(bubble)) {
                    if (UserInput::Press(bubble))
                        std::printf("  Ada taps her library screen's \"%s\" bubble\n", close.c_str());
                    return false;
                }
                if (now_s - m_waitSince_s <= kWaitLimit_s) {
                    // Drawn out of the screen or beside it: she turns the phone to it.
                    if (!UserInput::LookFor(close)) UserInput::TurnTo(bubble);
                    return false;
                }
                // No Close on her screen: a dead end, said with what shows.
                Fail("her library screen shows no \"" + close + "\" on her screen: " + UserInput::ShownLabels());
                return done();
            }
            m_said = false;
            // Turning to the Close bubble may have moved the head, so it is put back to the
            // neutral pose before the menu ball is looked for.
            Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
            m_ball.Reset();
            m_waitSince_s = now_s;
            m_stage = m_afterRecording ? Stage::WaitingForRecording : Stage::Opening;
            return false;
        case Stage::WaitingForRecording:
            // The name is looked up until one is found and then kept, so a file written later does
            // not change which recording the strip is checked against.
            if (!m_leadingRecording) m_leadingRecording = NewestDeviceRecording();
            if (!m_leadingRecording || !InLibrary(*m_leadingRecording)) {
                // This limit is longer than the other waits because the file list is fetched only
                // every 30 s: a recording that just misses one fetch can still arrive with the
                // next, within 40 s.
                if (now_s - m_waitSince_s > kRecordingWait_s) Fail("her library does not list the new recording");
                return done();
            }
            // Restarted so that time spent waiting for the file list is not taken from the time
            // for opening the menu.
            m_waitSince_s = now_s;
            m_stage = Stage::Opening;
            return false;
        case Stage::Opening: {
            // Her menu ball, then the main menu's Content bubble where her
            // screen shows it (the phone turned to it until then).
            if (!m_menuUp) {
                m_menuUp = m_ball.Open();
                if (!m_menuUp && now_s - m_waitSince_s > kWaitLimit_s) Fail("her main menu did not open");
                return done();
            }
            const std::string content = UserInput::Text(Zorvik::LocalizedStrings::Menu_ContentBubble);
            if (!UserInput::SelectOnScreen(content)) {
                const std::string why =
                    "her main menu shows no \"" + content + "\" where she presses it: " + UserInput::ShownLabels();
                // The clock has run since the stage began, so the ball and the Content bubble
                // share one limit. With a start at 100 s, the reason is printed once after 103 s,
                // guarded by m_said, and the step fails after 120 s.
                if (now_s - m_waitSince_s > kWaitLimit_s) Fail(why);
                else if (!m_said && now_s - m_waitSince_s > kSayWhere_s) {
                    m_said = true;
                    std::printf("  Ada's library main page: %s\n", why.c_str());
                }
                return done();
            }
            m_waitSince_s = now_s;
            m_stage = Stage::WaitingForMainPage;
            return false;
        }
        case Stage::WaitingForMainPage: {
            Zorvik::ContentLibraryMainPage* page = MainPage();
            // The tutorial check comes first so that its tips are answered whether or not the page
            // is there yet. A round with a tip up counts as the page not being open, even if it
            // lies underneath.
            if (AnswerTutorial() || !page || TopPane() != page->gameObject()) {
                if (now_s - m_waitSince_s > kWaitLimit_s) Fail("the main page did not open");
                return done();
            }
            // This stage repeats each round until the recordings button is pressed, so the flag
            // keeps the strips from being printed again.
            if (!m_printed) {
                PrintMainPage(ada);
                m_printed = true;
            }
            // The recordings strip's button shows an icon and no label: Ada
            // taps it where her screen draws it at a fingertip's size (the
            // phone turned to it until then).
            Zorvik::BubbleNode2* button = UserInput::WithIcon(kReplayIcon);
            if (!UserInput::PressOnScreen(button)) {
                // With no such icon found there is nothing to turn to, so she searches for it; the
                // failure text below tells the two cases apart.
                if (!button) UserInput::LookForIcon(kReplayIcon);
                if (now_s - m_waitSince_s > kWaitLimit_s)
                    Fail(std::string("the main page shows no recordings button ") +
                         (button ? "where she presses it: " : "to press: ") + UserInput::ShownLabels());
                return done();
            }
            m_waitSince_s = now_s;
            m_stage = Stage::WaitingForReplays;
            return false;
        }
        case Stage::WaitingForReplays: {
            Zorvik::ContentLibraryUI* root = Zorvik::ContentLibraryUI::m_contentLibraryUI();
            Zorvik::ContentLibraryBase* replays = root ? root->m_replayUI.get() : nullptr;
            // The page existing is not enough: it must also be the top pane, as the button press
            // is meant to bring it up over the main page.
            if (!replays || TopPane() != replays->gameObject()) {
                if (now_s - m_waitSince_s > kWaitLimit_s) Fail("the recordings page did not open");
                return done();
            }
            m_milestones.Reach(kReplays, now_s, "the recordings page is on top of the main page");
            m_stage = Stage::Done;
            return true;
        }
        // Answered already at the top of Step; listed so that the switch covers each Stage value.
        case Stage::Done:
            break;
    }
    return true;
}

}  // namespace ZorvikDemo
