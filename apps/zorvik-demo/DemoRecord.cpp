#include "DemoRecord.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "DemoInput.h"
#include "DemoUser.h"
#include "Milestones.h"
#include "backend/DocumentSync.h"
#include "backend/Features.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/SupportedControls.h"
#include "library/ContentLibrary.h"
#include "library/LocalFile.h"
#include "library/pages/CanPublish.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "library/pages/RecordDialog.h"
#include "recording/RelayRecord.h"
#include "recording/ReplayFile.h"
#include "standin/StandInFiles.h"
#include "standin/StandInProfiles.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Grid.h"

namespace ZorvikDemo {

namespace {
constexpr const char* kStarted = "Ada started recording";
constexpr const char* kCountdown = "Ben saw the recording countdown";
constexpr const char* kStopped = "Ada stopped recording";
constexpr const char* kUploaded = "recording uploaded";

// True when the entered runtime already holds a T, which keeps the build functions from placing a
// second one.
template <class T>
bool Placed() {
    return !Engine::Object::FindObjectsOfType<T>(true).empty();
}

// The new instance is what gets kept across scene loads, not the loaded template.
void Keep(const char* resource) {
    Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(resource)));
}

// The text of a "Notification: " log line (its prefix and suffix, the blank
// between them trimmed away when either is empty); empty for other lines.
std::string NotificationText(const std::string& line) {
    static constexpr std::string_view kLine = "Notification: ";
    if (line.rfind(kLine, 0) != 0) return {};
    // The search starts after the 14 characters of the prefix, so "Notification:  Recording starts
    // in 3 " gives "Recording starts in 3". With nothing but blanks after the prefix begin is
    // npos, and the result is empty.
    const std::size_t begin = line.find_first_not_of(' ', kLine.size());
    const std::size_t end = line.find_last_not_of(' ');
    return begin == std::string::npos ? std::string() : line.substr(begin, end - begin + 1);
}

// Rounds a way may wait before a line says what shows instead.
constexpr int kSayWhere_rounds = 600;

// The first T found, or null when there is none; callers test for null because the dialogs appear
// some rounds later.
template <class T>
T* Find() {
    const auto found = Engine::Object::FindObjectsOfType<T>(true);
    return found.empty() ? nullptr : found.front();
}
}  // namespace

DemoRecord::DemoRecord(std::filesystem::path file, Milestones& milestones, ZorvikTest::BackendStandIn& backend)
    : m_file(std::move(file)), m_milestones(milestones), m_backend(backend) {
    // Spectating (and with it the members' recording notices) is a feature
    // the backend turns on for the accounts.
    m_backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["Spectate","Orbiq2"]})");
}

void DemoRecord::AddMilestones(Milestones& milestones) {
    for (const char* name : {kStarted, kCountdown, kStopped, kUploaded}) milestones.Add(name);
}

void DemoRecord::Build() {
    // The boot's backend templates: the file cache with its workers, the
    // content library, the recorder. The selfie's build may have placed the
    // cache already.
    DemoUser::PlaceUploadParts();
    // BuildFeatures places the same component under the same check, so the two may run in either
    // order for one user and leave a single DocumentSync.
    if (!Placed<Zorvik::DocumentSync>()) {
        auto* sync = Engine::GameObject::Create("DocumentSync");
        Engine::Object::DontDestroyOnLoad(sync);
        sync->AddComponent<Zorvik::DocumentSync>();
    }
    if (!Placed<Zorvik::RelayRecord>()) Keep("System/RelayRecord");
}

void DemoRecord::BuildFeatures() {
    // The account's features document, read as the boot's features reader
    // reads it.
    if (!Placed<Zorvik::DocumentSync>()) {
        auto* sync = Engine::GameObject::Create("DocumentSync");
        Engine::Object::DontDestroyOnLoad(sync);
        sync->AddComponent<Zorvik::DocumentSync>();
    }
    if (!Placed<Zorvik::Features>()) {
        auto* obj = Engine::GameObject::Create("Features");
        Engine::Object::DontDestroyOnLoad(obj);
        obj->AddComponent<Zorvik::Features>();
    }
}

// Most stages wait for something that takes several frames, so a round that finds nothing simply
// returns and the next one tries again.
void DemoRecord::Step(DemoUser& ada, DemoUser& ben) {
    switch (m_stage) {
        case Stage::Waiting:
            // Both directions must have been heard first, so that each voice is there to be
            // recorded.
            if (m_milestones.Reached("Ada hears Ben above the voice threshold") &&
                m_milestones.Reached("Ben hears Ada above the voice threshold"))
                m_stage = Stage::Starting;
            break;
        case Stage::Starting:
            if (Start(ada)) m_stage = Stage::Counting;
            break;
        // These three stages share one body, because the lines of both users are read in all of
        // them and one round may pass from one stage to the next.
        case Stage::Counting:
        case Stage::Recording:
        case Stage::Stopping:
            for (const std::string& line : ben.runtime().Messages())
                if (NotificationText(line) == "Recording starts in 3")
                    m_milestones.Reach(kCountdown, ben.runtime().clock_s(),
                                       "\"Notification: " + NotificationText(line) + "\"");
            // Only the first file line counts: once the stage has left Counting, a further match
            // can't move the path or the start time.
            for (const std::string& line : ada.runtime().Messages())
                if (line.rfind("\t\tFile ", 0) == 0 && m_stage == Stage::Counting) {
                    m_milestones.Reach(kStarted, ada.runtime().clock_s(), "\"" + line.substr(2) + "\"");
                    // Two tabs and "File " make 7 characters, and what follows is the path; the
                    // milestone above drops just the tabs.
                    m_path = line.substr(7);
                    m_startedAt_s = ada.runtime().clock_s();
                    m_stage = Stage::Recording;
                }
            // Measured on Ada's own clock from the round that saw the file line: seen at 40.0 s,
            // the way to the stop begins at the first round from 46.0 s on.
            if (m_stage == Stage::Recording && ada.runtime().clock_s() >= m_startedAt_s + kRecordFor_s) {
                m_stage = Stage::Stopping;
                // Stop counts its rounds with the same member as Start, so its way begins at zero.
                m_rounds = 0;
            }
            if (m_stage == Stage::Stopping && Stop(ada)) {
                ObserveStop(ada);
                // Report doesn't enter a runtime itself; Ada's has to be entered around it for the
                // recording to be read there.
                auto scope = ada.runtime().Enter();
                Report();
                m_stage = Stage::Stopped;
            }
            break;
        case Stage::Stopped: Choose(ada); break;
        case Stage::Publishing: Publish(ada); break;
        case Stage::Uploading:
            if (!m_uploadID.empty() && m_backend.Area<ZorvikTest::StandInFiles>().Content(m_uploadID)) {
                m_milestones.Reach(kUploaded, ada.runtime().clock_s(), "the backend stand-in holds " + m_uploadID);
                m_stage = Stage::Done;
            }
            break;
        case Stage::Done: break;
    }
}

// m_menuUp and m_selected remember the parts already passed, so each round resumes at the first
// open one. The round that opens the menu or selects Record returns at once, which leaves a frame
// before the next press.
bool DemoRecord::Start(DemoUser& ada) {
    ++m_rounds;
    auto scope = ada.runtime().Enter();
    if (!m_menuUp) {
        m_menuUp = m_ball.Open();
        return false;
    }
    if (!m_selected) {
        // Record where her screen shows it (the phone turned to it until then).
        m_selected = UserInput::SelectOnScreen(UserInput::Text(Zorvik::LocalizedStrings::Menu_Record));
        if (!m_selected && m_rounds == kSayWhere_rounds)
            std::printf("  Ada's main menu shows no \"%s\" to select: %s\n",
                        UserInput::Text(Zorvik::LocalizedStrings::Menu_Record).c_str(), UserInput::ShownLabels().c_str());
        return false;
    }
    // The recording tip comes the first time, its OK pressed where it shows;
    // then the recording screen.
    const std::string tip = UserInput::Text(Zorvik::LocalizedStrings::Notifications_RecordPlaybackTutorial);
    if (UserInput::Dialog(tip)) {
        // The press is tried first in every round; the round count only decides when to print, at
        // 600, 1200 and so on while the OK can't be pressed.
        if (!UserInput::AnswerOnScreen(tip, Zorvik::DialogButtons::OK) && m_rounds >= kSayWhere_rounds &&
            m_rounds % kSayWhere_rounds == 0)
            std::printf("  Ada looks for the recording tip's OK: %s\n", UserInput::ShownTexts().c_str());
        return false;
    }
    if (!UserInput::SelectOnScreen("Start Recording")) return false;
    // Cleared for Stop, which opens the menu again and uses the same two flags.
    m_menuUp = m_selected = false;
    m_rounds = 0;
    return true;
}

// Built like Start, but the last press answers a question, and the caller resets the round count
// before the first call.
bool DemoRecord::Stop(DemoUser& ada) {
    ++m_rounds;
    auto scope = ada.runtime().Enter();
    if (!m_menuUp) {
        m_menuUp = m_ball.Open();
        return false;
    }
    const std::string stop = UserInput::Text(Zorvik::LocalizedStrings::Menu_StopRecording);
    if (!m_selected) {
        m_selected = UserInput::SelectOnScreen(stop);
        if (!m_selected && m_rounds == kSayWhere_rounds)
            std::printf("  Ada's main menu shows no \"%s\" to select: %s\n", stop.c_str(),
                        UserInput::ShownLabels().c_str());
        return false;
    }
    // The stop asks first: its yes where it shows.
    if (!UserInput::AnswerOnScreen(stop, Zorvik::DialogButtons::yes)) {
        if (m_rounds >= kSayWhere_rounds && m_rounds % kSayWhere_rounds == 0)
            std::printf("  Ada looks for the stop question's yes: %s\n", UserInput::ShownTexts().c_str());
        return false;
    }
    m_menuUp = m_selected = false;
    return true;
}

void DemoRecord::ObserveStop(DemoUser& ada) {
    auto scope = ada.runtime().Enter();
    // Called once, in the round that answered yes, so it finds the recorder's line only if that is
    // already among Ada's messages.
    for (const std::string& line : ada.runtime().Messages())
        if (line.rfind("Recording had packets [ ", 0) == 0)
            m_milestones.Reach(kStopped, ada.runtime().clock_s(), "\"" + line + "\"");
}

void DemoRecord::Report() {
    std::ifstream in(m_path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        // A recording that can't be read throws; that is printed and the copy below is still
        // tried, so the file can be examined.
        const auto got = Zorvik::RelayRecord::ReadRecording(bytes, false);
        // The end time counts units of 100 ns: 60000000 divided by 1e7 prints as 6.0 s.
        std::printf("  Ada's recording: %zu bytes, %d packets, %.1f s long\n", bytes.size(), got.header.m_totalPackets,
                    static_cast<double>(got.header.m_recordingEndTime) / 1e7);
    } catch (const std::exception& e) {
        std::printf("  Ada's recording does not read: %s\n", e.what());
    }
    std::error_code ec;
    // With an error code passed in, a failed copy is reported in the next line instead of thrown;
    // an existing file of that name is replaced.
    std::filesystem::copy_file(m_path, m_file, std::filesystem::copy_options::overwrite_existing, ec);
    std::printf("  Ada's recording file: %s\n", ec ? ("could not be copied: " + ec.message()).c_str() : m_file.string().c_str());
}

void DemoRecord::Choose(DemoUser& ada) {
    auto scope = ada.runtime().Enter();
    // The dialog fills itself the frame after the stop; Ada presses Upload
    // where her screen shows it.
    auto* dialog = Find<Zorvik::RecordDialog>();
    // Until the dialog exists and holds its recorded file there is no id to follow, so Upload
    // isn't pressed before that.
    if (!dialog || !dialog->m_recordedFile) return;
    // Copied before the press, so nothing is needed from the dialog once Upload has been taken.
    const std::string id = dialog->m_recordedFile->id;
    if (!UserInput::SelectOnScreen(UserInput::Text(Zorvik::LocalizedStrings::Menu_Upload))) return;
    m_uploadID = id;
    m_stage = Stage::Publishing;
}

// Takes two successful presses in separate rounds: the first sets m_notPublished, which turns the
// target from the tick box to OK, and the second moves on to Uploading.
void DemoRecord::Publish(DemoUser& ada) {
    auto scope = ada.runtime().Enter();
    auto* publish = Find<Zorvik::CanPublish>();
    if (!publish || !publish->IsOpen()) return;
    // The tick box beside "Not published", then OK, each where it shows: the
    // options open beside the dialog, and she turns the phone to them.
    const char* wanted = m_notPublished ? "/CanPublish/OK/" : "/CanPublish/NotPublished/";
    Zorvik::BubbleNode2* bubble = UserInput::Under(m_notPublished ? "CanPublish/OK" : "CanPublish/NotPublished");
    if (!UserInput::PressOnScreen(bubble)) {
        // The item's path is matched with a slash on both sides, so a longer name that merely
        // starts with "OK" or "NotPublished" doesn't draw her gaze.
        UserInput::LookForItem(
            [wanted](const std::string& path, const std::string&) { return path.find(wanted) != std::string::npos; });
        return;
    }
    if (!m_notPublished) {
        m_notPublished = true;
        return;
    }
    m_stage = Stage::Uploading;
}

}  // namespace ZorvikDemo
