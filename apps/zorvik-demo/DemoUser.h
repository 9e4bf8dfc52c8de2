#pragma once
// One of the demo's two users: an app runtime on the simulated clock,
// started as the session tests start theirs (ZorvikLoopback::LoopbackApp),
// whose microphone plays a WAV or the demo's tone and whose mixer writes to a
// buffer. It reads its milestones from its own log lines and its own
// objects' state.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "HeardAudioSink.h"
#include "HearingReport.h"
#include "MicrophoneFeed.h"
#include "Milestones.h"
#include "menus/SystemMenu.h"
#include "platform/engine/Ref.h"
#include "session/LoopbackApp.h"
#include "session/SimulatedRuntime.h"
#include "standin/BackendStandIn.h"

namespace Zorvik {
class NetBehaviourVoiceComms;
class NetVoiceReceive;
}

namespace ZorvikDemo {

class DemoUser {
public:
    static constexpr const char* kMicrophone = "Built-in Microphone";
    // Less than this heard of the other is not hearing them.
    static constexpr double kHeardEnough_s = 1.0;

    // voice: what the microphone hears once this user speaks (not null).
    DemoUser(std::string name, const std::filesystem::path& resources, std::unique_ptr<MicrophoneFeed> voice,
             Milestones& milestones);
    ~DemoUser();
    DemoUser(const DemoUser&) = delete;
    DemoUser& operator=(const DemoUser&) = delete;

    // In a build: the file cache and the content library it uploads for, as
    // the boot places them, and the account sync beside the profile, which
    // reads the account's verified e-mail from the backend (only a signed-up
    // account uploads). Each only when no other scenario placed it.
    // Without the account sync the account stays unverified, so uploads
    // stay queued (what the editor's scenario reads back).
    static void PlaceUploadParts(bool withAccountSync = true);
    // The account sync the boot places beside the profile (sends the
    // profile's pending changes, reads the account back), unless placed.
    static void PlaceAccountSync();

    // Signs in and starts (see LoopbackApp::Begin); false with
    // startFailure() naming the step that failed.
    bool Begin(ZorvikTest::BackendStandIn& backend, const std::string& master);
    const std::string& startFailure() const { return m_startFailure; }

    // Steps this runtime alone until it stands at clock_s.
    void CatchUp(double clock_s);
    // From now on the mixer's output is kept; `other` is whom this user meets.
    void Listen(DemoUser& other);
    // The microphone hears the WAV from now on.
    void Speak();
    // Its key exchange has its own key signed by the backend's authority
    // (a milestone the first time it is seen).
    bool KeysReady();
    // As the connections screen does: watches the other's presence and session.
    void WatchFor(DemoUser& host);
    bool SeesPresenceAndSession(DemoUser& host);
    // Presses the first response of the open join prompt, if one is up,
    // stepping with `advance` for at most frameLimit frames; true once answered.
    bool AnswerPrompt(const std::function<void()>& advance, int frameLimit);
    // Starts on a headset (the camera rig in the virtual reality) instead of
    // the phone's view; before Begin.
    void UseHeadset() { m_headset = true; }
    // The experience this user starts in (else the loopback app's own).
    void StartIn(std::string experience) { m_startExperience = std::move(experience); }
    // Starts with the people parts of the app (DemoFriends::AddPeopleParts); before Begin.
    void WithPeople() { m_people = true; }
    const std::string& account() const { return m_parts.account; }
    // More objects placed with the rest at the start (a scenario's own).
    // More objects placed with the rest at the start (a scenario's own);
    // each call adds to the earlier ones.
    void AlsoBuild(std::function<void()> build) {
        m_alsoBuild = [earlier = std::move(m_alsoBuild), build = std::move(build)] {
            if (earlier) earlier();
            build();
        };
    }
    // Profile fields over the returning user's (before Begin).
    void WithProfile(nlohmann::json fields) { m_profile = std::move(fields); }
    // Turns the user's head (on a headset) to the menu ball for this frame:
    // the system menu opens after a second's look. True once the menu said
    // it opened; the head then looks ahead again.
    bool LookAtMenuBall();

    // One frame, once real work has settled, and the microphone's timeline.
    void Frame();
    // Reads the log lines and state since the last call for milestones.
    void Observe();
    // The runtime's log lines since the last call: for a user whose Observe
    // is not called (whose lines it would read instead).
    std::vector<std::string> TakeLines();

    // What this user heard of the speaker, from its own output.
    ZorvikDemo::Hearing HeardFrom(const DemoUser& speaker) const;
    // The heard level counts from this clock time on (HeardOutput::levelFrom_s).
    void LevelFrom(double clock_s) { m_levelFrom_s = clock_s; }
    // The level the voice chain gives the speaker's tone (of amplitude
    // toneAmplitude at the microphone) in this listener's louder ear, where
    // its ears and the speaker's voice are now; nullopt without a voice or ears.
    std::optional<ExpectedLevel> ExpectedFrom(DemoUser& speaker, double toneAmplitude);
    // This user's copy of either session lists both users.
    bool bothMembers() const { return m_bothMembers; }
    std::int64_t PacketsLost() const { return m_lostBefore + m_lostNow; }

    const std::string& name() const { return m_name; }
    std::string lowerName() const;
    ZorvikLoopback::SimulatedRuntime& runtime() { return *m_rt; }
    const ZorvikLoopback::LoopbackApp::Ids& ids() const { return m_ids; }
    const SpokenInput& spoken() const { return m_spoken; }
    // Once Listen was called.
    bool listening() const { return m_sink != nullptr; }
    const HeardAudioSink& output() const { return *m_sink; }

private:
    void Reach(const std::string& milestone, const std::string& detail);
    // The receiver of the other user's voice, or null; looked up each round.
    Zorvik::NetVoiceReceive* Receiver();
    void CountLost(Zorvik::NetVoiceReceive* r);
    // How far the voice source of r is from its avatar's head bone, as a report's words.
    static std::string VoicePlace(const Zorvik::NetVoiceReceive* r);
    void OnMenuOpenedClosed(const void*, Zorvik::SystemMenu::OpenedClosed& e);

    std::string m_name;
    Milestones& m_milestones;
    std::unique_ptr<ZorvikLoopback::SimulatedRuntime> m_rt;
    ZorvikLoopback::LoopbackApp::Parts m_parts;
    ZorvikLoopback::LoopbackApp::Ids m_ids;
    std::string m_startFailure;
    DemoUser* m_other = nullptr;

    std::unique_ptr<MicrophoneFeed> m_voice;
    SpokenInput m_spoken;
    bool m_speaking = false;
    double m_consumed_s = 0;
    std::shared_ptr<HeardAudioSink> m_sink;
    double m_sinkStart_s = 0;

    // Lines the runtime logged (on any of its threads), not yet read.
    std::mutex m_linesMutex;
    std::vector<std::string> m_lines;
    int m_listener = 0;
    bool m_headset = false;
    bool m_people = false;
    nlohmann::json m_profile = nlohmann::json::object();
    std::string m_startExperience;
    std::function<void()> m_alsoBuild;
    bool m_menuWatched = false;
    double m_lookStart_s = -1;
    double m_levelFrom_s = 0;
    double m_lookEnd_s = -1;  // when the head came back from the ball
    bool m_menuOpened = false;
    bool m_accepted = false;
    // After the join: the load it started was seen, and the switch's log line.
    bool m_joinLoadStarted = false;
    std::string m_switchLine;
    bool m_bothMembers = false;
    bool m_decoderCreated = false;
    double m_decodedAt_s = -1;
    std::string m_decoderLine;

    // The other user's voice as Receiver last found it.
    Engine::Ref<Zorvik::NetBehaviourVoiceComms> m_remoteVoice;
    // Packets lost by receivers of the other's voice.
    const void* m_receiverSeen = nullptr;
    std::int32_t m_firstSequence = 0;
    std::int64_t m_decodedAtFirst = 0;
    std::int64_t m_lostBefore = 0;
    std::int64_t m_lostNow = 0;
};

// Types the next key of `text` on the open keyboard (the phone's own one, or
// the flat one on a headset), one key a call; once all are typed, the next
// call ends the input as the user's done key does. `typed` counts the keys
// so far. True from the call that ended the input; false while no keyboard
// is open.
bool TypeNextKey(const char* text, std::size_t& typed);

// The speaker's tone in the listener's louder ear over the listener's output
// frames [from, to): the median level of its 0.1 s windows (dBFS), -200 when
// none carries it.
double HeardToneLevel(const DemoUser& speaker, const DemoUser& listener, std::size_t from, std::size_t to);

}  // namespace ZorvikDemo
