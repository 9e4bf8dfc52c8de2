#include "DemoReplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <vector>

#include "DemoRecord.h"
#include "DemoUser.h"
#include "HearingReport.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/LocalString.h"
#include "library/pages/ContentLibraryBase.h"
#include "foundation/GUID.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/SessionGUID.h"
#include "platform/audio/WavCodec.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "recording/RelayRecord.h"
#include "recording/ReplayFile.h"
#include "session/AudioMeasure.h"
#include "session/SimulatedRuntime.h"
#include "standin/StandInProfiles.h"
#include "voice/NetBehaviourVoiceComms.h"
#include "ui/panes/DialogBox.h"
#include "voice/NetVoiceReceive.h"

namespace ZorvikDemo {

namespace {
constexpr int kRate = 48000;
// The recorded voices: the demo's own tones.
const std::map<std::string, double> kToneOf{{"Ada", 440.0}, {"Ben", 660.0}};

// Simulated time Cal's way to the playback may take.
constexpr double kWalk_s = 30;
// How far into the second playback Cal stops it.
constexpr double kStopAfter_s = 3;
// Rounds a step may wait before a line says what shows instead.
constexpr int kSayWhere_rounds = 600;

bool StartsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

std::string ActiveSessionText() {
    const Zorvik::NetSession* active = Zorvik::NetObjects::ActiveSession();
    return active && active->info.m_sessionID ? active->info.m_sessionID->ToString() : std::string();
}
}  // namespace

void DemoReplay::AddMilestones(Milestones& milestones) {
    for (const char* name : {kPlays, kSpectates, kDecodedAda, kDecodedBen, kFinished, kBack, kHeardAda, kHeardBen, kStopped})
        milestones.Add(name);
}

DemoReplay::DemoReplay(std::filesystem::path file, const std::filesystem::path& resources, Milestones& milestones,
                       ZorvikTest::BackendStandIn& backend)
    : m_file(std::move(file)), m_resources(resources), m_milestones(milestones), m_backend(backend) {
    // A recording is watched as a spectator: a feature the backend turns on.
    m_backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["Spectate","Orbiq2"]})");
}

DemoReplay::~DemoReplay() = default;

void DemoReplay::Reach(const std::string& milestone, const std::string& detail) {
    m_milestones.Reach(milestone, m_cal->runtime().clock_s(), detail);
}

bool DemoReplay::Run(DemoUser& other, const std::string& master, double clock_s) {
    // Cal's device starts once the meeting has run: his runtime's clock
    // begins where the others' stand, so he need not step alone through the
    // meeting's time first.
    // Cal never speaks: his microphone's WAV is a second of silence.
    const auto silence = Engine::WavCodec::Encode(std::vector<float>(kRate, 0.0f), 1, kRate, Engine::WavSampleFormat::Pcm16);
    std::string error;
    m_cal = std::make_unique<DemoUser>("Cal", m_resources, MicrophoneFeed::FromWav("Cal", silence, error), m_milestones);
    // The recorder and the features reader, as the boot places them.
    m_cal->AlsoBuild(&DemoRecord::Build);
    m_cal->AlsoBuild(&DemoRecord::BuildFeatures);
    if (!m_cal->Begin(m_backend, master)) {
        m_failure = "Cal did not start: " + m_cal->startFailure();
        return false;
    }
    m_cal->CatchUp(clock_s);
    m_cal->Listen(other);
    // The recording's own length bounds the run, when its header reads.
    double limit_s = kSlack_s;
    {
        std::ifstream in(m_file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto scope = m_cal->runtime().Enter();
        try {
            Zorvik::GUID::Tentative ids;
            const auto header = Zorvik::RelayRecord::ReadHeader(bytes);
            if (header.m_sessionID) m_recordedSession = header.m_sessionID->ToString();
            limit_s += static_cast<double>(header.m_recordingEndTime) / 1e7;
        } catch (const std::exception&) {
            // The player says why.
        }
    }
    {
        auto scope = m_cal->runtime().Enter();
        m_ownSession = ActiveSessionText();
        m_sinkStart = m_cal->output().frames();
        m_playStart_s = m_cal->runtime().clock_s();
        std::printf("  Cal plays %s in his own session %s\n", m_file.string().c_str(), m_ownSession.c_str());
        // The file on his device, where his library's device tab lists recordings.
        const std::filesystem::path onDevice =
            std::filesystem::path(Zorvik::ContentLibraryBase::LocalDirectory()) / m_file.filename();
        std::error_code ec;
        std::filesystem::copy_file(m_file, onDevice, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            m_failure = "could not be put on Cal's device: " + ec.message();
            return false;
        }
        m_title = m_file.stem().string();
    }
    // His way to the playback takes a while of its own.
    const double endAt_s = m_playStart_s + limit_s + kWalk_s;
    bool walked = false;
    while (m_cal->runtime().clock_s() < endAt_s && !m_back) {
        m_cal->runtime().Settle();
        if (!walked) walked = Walk();
        Observe();
        m_cal->Frame();
    }
    if (!walked) {
        m_failure = "Cal found no way to play it: " + m_waitingFor;
        return false;
    }
    Observe();
    m_sinkEnd = m_cal->output().frames();
    if (m_failure.empty() && m_back) PlayAndStop();
    return m_failure.empty();
}

namespace {
// How often the player has said a playback finished, in that runtime.
std::size_t FinishedLines(DemoUser& user) {
    const auto lines = user.runtime().Messages();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), std::string("Finished Session Playback")));
}
}  // namespace

void DemoReplay::PlayAndStop() {
    // Once more, from the library again; this time Cal stops it a few
    // seconds in with his main menu's stop bubble and its question's yes.
    m_step = 0;
    m_rounds = 0;
    m_ball.Reset();
    enum class Stage { Walking, Playing, Menu, Stop, Question, Stopped };
    Stage stage = Stage::Walking;
    double playing_s = -1;  // when the second playback began to play
    double stopped_s = -1;  // when he answered yes
    std::string stop;
    std::size_t finishedBefore = 0;
    {
        auto scope = m_cal->runtime().Enter();
        stop = UserInput::Text(Zorvik::LocalizedStrings::Menu_StopPlayback);
        finishedBefore = FinishedLines(*m_cal);
    }
    int rounds = 0;
    const double endAt_s = m_cal->runtime().clock_s() + kWalk_s + kSlack_s;
    while (m_cal->runtime().clock_s() < endAt_s && stage != Stage::Stopped) {
        m_cal->runtime().Settle();
        if (stage == Stage::Walking) {
            if (Walk()) stage = Stage::Playing;
        } else {
            ++rounds;
            auto scope = m_cal->runtime().Enter();
            // The stop asks only while the recording plays and no experience loads.
            const bool loading =
                Zorvik::ExperienceLibrary::exists() && Zorvik::ExperienceLibrary::instance()->IsLoading();
            const bool playing = Zorvik::RelayRecord::IsPlayingRecording() && ActiveSessionText() == m_recordedSession;
            if (stage == Stage::Playing && playing && !loading) {
                if (playing_s < 0) playing_s = m_cal->runtime().clock_s();
                if (m_cal->runtime().clock_s() >= playing_s + kStopAfter_s) {
                    stage = Stage::Menu;
                    rounds = 0;
                }
            } else if (stage == Stage::Menu) {
                if (m_ball.Open()) stage = Stage::Stop;
            } else if (stage == Stage::Stop) {
                // Where his screen shows it (the phone turned to it until then).
                if (UserInput::SelectOnScreen(stop)) stage = Stage::Question;
            } else if (stage == Stage::Question) {
                if (UserInput::AnswerOnScreen(stop, Zorvik::DialogButtons::yes)) {
                    stage = Stage::Stopped;
                    stopped_s = m_cal->runtime().clock_s();
                }
            }
            if (stage != Stage::Stopped && stage != Stage::Playing && rounds == kSayWhere_rounds)
                std::printf("  Cal waits to stop the playback with \"%s\" and yes: %s\n", stop.c_str(),
                            UserInput::ShownLabels().c_str());
        }
        m_cal->Frame();
    }
    if (stage != Stage::Stopped) {
        std::printf("  Cal's second playback was not stopped from his menu: %s\n",
                    stage == Stage::Walking ? ("he waits for " + m_waitingFor).c_str()
                    : stage == Stage::Playing ? "it never played"
                                              : ("no \"" + stop + "\" and yes").c_str());
        return;
    }
    // The playback ends there, not at its end, and Cal is back in his own session.
    const double backBy_s = m_cal->runtime().clock_s() + kSlack_s;
    while (m_cal->runtime().clock_s() < backBy_s) {
        m_cal->runtime().Settle();
        {
            auto scope = m_cal->runtime().Enter();
            if (FinishedLines(*m_cal) != finishedBefore) {
                std::printf("  Cal's second playback ran to its end: \"Finished Session Playback\" after his stop\n");
                return;
            }
            if (!Zorvik::RelayRecord::IsPlayingRecording() && ActiveSessionText() == m_ownSession &&
                Engine::Time::timeScale() == 1.0) {
                char into[48];
                std::snprintf(into, sizeof into, "%.1f s into the second playback", stopped_s - playing_s);
                Reach(kStopped, "his main menu's \"" + stop + "\" and yes, " + into + "; back in his own session " +
                                    m_ownSession);
                return;
            }
        }
        m_cal->Frame();
    }
    std::printf("  Cal is not back in his own session after he stopped the second playback\n");
}

bool DemoReplay::Walk() {
    ++m_rounds;
    auto scope = m_cal->runtime().Enter();
    if (m_step == 0) {
        m_waitingFor = "his main menu";
        if (m_ball.Open()) {
            m_step = 1;
            m_rounds = 0;
        }
        return false;
    }
    // The library's tips on a first visit: Next, Next and OK. (The open
    // dialogs are looked up once a round, not once a tip.)
    using Tip = std::pair<Zorvik::LocalizedStrings, Zorvik::DialogButtons>;
    std::vector<std::string> open;
    for (const Zorvik::DialogBox* d : Engine::Object::FindObjectsOfType<Zorvik::DialogBox>(true))
        if (d->isOpen()) open.push_back(d->text());
    for (const Tip& tip : {Tip{Zorvik::LocalizedStrings::Onboarding_FileShareLibraryTutorial1, Zorvik::DialogButtons::next},
                           Tip{Zorvik::LocalizedStrings::Onboarding_FileShareLibraryTutorial2, Zorvik::DialogButtons::next},
                           Tip{Zorvik::LocalizedStrings::Onboarding_FileShareLibraryTutorial3, Zorvik::DialogButtons::OK}})
        if (const std::string text = UserInput::Text(tip.first); std::find(open.begin(), open.end(), text) != open.end()) {
            UserInput::AnswerOnScreen(text, tip.second);
            return false;
        }
    // Each step's bubble as the screen shows it: a label, a title, an icon;
    // the main menu's where his screen shows it.
    const std::string content = UserInput::Text(Zorvik::LocalizedStrings::Menu_ContentBubble);
    Zorvik::BubbleNode2* next = nullptr;
    switch (m_step) {
        case 1:
            m_waitingFor = "\"" + content + "\" on his main menu";
            break;
        case 2:
            m_waitingFor = "the recordings' grid on his library's first page";
            next = UserInput::Under("MainPage/ReplayPreview/GridButton");
            break;
        case 3:
            m_waitingFor = "the recordings page's device tab";
            next = UserInput::Under("Replays/DeviceTab");
            break;
        case 4:
            m_waitingFor = "the tile titled \"" + m_title + "\"";
            next = UserInput::Showing(m_title);
            break;
        case 5:
            m_waitingFor = "\"" + UserInput::Text(Zorvik::LocalizedStrings::Content_View) + "\" on the tile's choices";
            next = UserInput::Labelled(UserInput::Text(Zorvik::LocalizedStrings::Content_View));
            break;
        default: return true;
    }
    if (m_step == 1 ? UserInput::SelectOnScreen(content) : UserInput::PressOnScreen(next)) {
        ++m_step;
        m_rounds = 0;
        return m_step > 5;
    }
    // Not on the screen: he looks round for it.
    if (m_step == 5) UserInput::LookFor(UserInput::Text(Zorvik::LocalizedStrings::Content_View));
    if (m_step >= 2 && m_step <= 4) {
        const std::string title = m_title;
        const int step = m_step;
        UserInput::LookForItem([&](const std::string& path, const std::string& text) {
            if (step == 4) return text == title;
            return path.find(step == 2 ? "/MainPage/ReplayPreview/GridButton" : "/Replays/DeviceTab") != std::string::npos;
        });
    }
    if (m_rounds == kSayWhere_rounds)
        std::printf("  Cal waits for %s: %s; %s\n", m_waitingFor.c_str(), UserInput::ShownLabels().c_str(),
                    UserInput::ShownTexts().c_str());
    return false;
}

void DemoReplay::Observe() {
    auto scope = m_cal->runtime().Enter();
    // Cal's lines since the last round (his own Observe is never called).
    for (const std::string& line : m_cal->TakeLines()) {
        if (line == "Playing back Orbiq in NEW AES_GCM mode" || line == "Playing back Orbiq in LEGACY AES mode")
            Reach(kPlays, "\"" + line + "\"");
        if (line == "Finished Session Playback") {
            m_finished = true;
            Reach(kFinished, "\"" + line + "\"");
        }
        if (m_failure.empty() && (StartsWith(line, "Playback failed: ") || StartsWith(line, "Playback stopped: ")))
            m_failure = line;
    }
    if (!m_layer) m_layer = Engine::Object::FindObjectOfType<Zorvik::NetObjects>();
    Zorvik::NetObjects* layer = m_layer.get();
    const std::string active = ActiveSessionText();
    const bool playing = Zorvik::RelayRecord::IsPlayingRecording();
    if (playing && !m_recordedSession.empty() && active == m_recordedSession && layer && layer->IsSpectator())
        Reach(kSpectates, "the active session is the recording's " + active + ", joined as a spectator");
    // The recorded voices, by the recorded member's name, until both were decoded.
    const bool decodedBoth = m_milestones.Reached(kDecodedAda) && m_milestones.Reached(kDecodedBen);
    if (Zorvik::NetSession* s = Zorvik::NetObjects::ActiveSession(); !decodedBoth && playing && active == m_recordedSession && s)
        for (auto* v : Engine::Object::FindObjectsOfType<Zorvik::NetBehaviourVoiceComms>()) {
            Zorvik::NetIdentity* ident = v->GetNetIdentity();
            if (!v->m_receiver || !ident || ident->m_owner != Zorvik::NetOwner::Remote || v->m_receiver->m_framesDecoded <= 0)
                continue;
            const auto* member = s->GetMemberByIndex(ident->m_ownerClientIndex);
            if (!member || !member->m_displayName) continue;
            const std::string detail = std::to_string(v->m_receiver->m_framesDecoded) + " frame(s) decoded from the recording";
            if (*member->m_displayName == "Ada") Reach(kDecodedAda, detail);
            if (*member->m_displayName == "Ben") Reach(kDecodedBen, detail);
        }
    if ((m_finished || !m_failure.empty()) && !playing && !m_ownSession.empty() && active == m_ownSession &&
        Engine::Time::timeScale() == 1.0) {
        m_back = true;
        if (m_failure.empty()) Reach(kBack, "the active session is his own " + active + " again, time scale 1");
    }
}

bool DemoReplay::Report(const std::optional<std::filesystem::path>& audioOut) {
    if (!m_cal || !m_cal->listening()) {
        // He did not start: nothing of his was heard.
        std::printf("  Cal's own session after the playback: none (he did not start)\n");
        return false;
    }
    const HeardAudioSink& out = m_cal->output();
    std::printf("  Cal's own session after the playback: %s (%s)\n", m_ownSession.c_str(),
                m_back ? "unchanged" : "not back in it");
    // Each recorded voice at its own tone, per 100 ms window, in the ear
    // that heard it louder, while the first playback ran to its end.
    const std::size_t firstPlaybackEnd = m_sinkEnd ? m_sinkEnd : out.frames();
    bool both = true;
    for (const auto& [name, hz] : kToneOf) {
        const ToneHeard tone = HearingReport::Tone(out, hz, m_sinkStart, firstPlaybackEnd);
        const int ear = tone.ear;
        const double level = tone.level_dBFS;
        const bool heard = tone.heard_s >= DemoUser::kHeardEnough_s;
        std::printf("  Cal hears %s in the recording: %.1f s heard at %.0f Hz, %.1f dBFS in the %s ear\n", name.c_str(),
                    tone.heard_s, hz, level, ear ? "right" : "left");
        if (heard) {
            char detail[96];
            std::snprintf(detail, sizeof detail, "%.1f s of %.0f Hz in his output", tone.heard_s, hz);
            Reach(name == "Ada" ? kHeardAda : kHeardBen, detail);
        }
        both = both && heard;
    }
    if (audioOut) {
        const auto path = *audioOut / "cal-hears.wav";
        const auto wav =
            Engine::WavCodec::Encode(out.Stereo(m_sinkStart, out.frames()), 2, kRate, Engine::WavSampleFormat::Pcm16);
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        if (file) std::printf("  Cal's output: %s\n", path.string().c_str());
    }
    return both;
}

}  // namespace ZorvikDemo
