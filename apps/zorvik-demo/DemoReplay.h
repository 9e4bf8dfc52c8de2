#pragma once
// The demo's playback (--replay FILE): once Ada and Ben's meeting has run
// (and with --record, once Ada's recording is FILE), a third user, Cal, on
// a fresh account with a finished onboarding, has FILE on his device and
// plays it as a user does: he taps his menu ball, selects his content
// library on the main menu, the recordings, the device's tab, FILE's tile
// and its "View", each as the screen shows it (DemoInput). The milestones
// come from Cal's player's log lines and his own state: he plays the
// recording, spectates the recorded session, decodes Ada's and Ben's
// recorded voices, finishes and is back in his own session. Then he plays it
// again the same way and, a few seconds in, stops it with his main menu's
// stop-playback bubble and its question's yes: it ends there, not at its
// end, and he is back in his own session. The hearing report measures each
// recorded voice at its own tone in Cal's output while the first playback
// ran (the two overlap in time). A FILE that does not play ends the run
// with "zorvik-demo: FILE: " and the player's line.
//
//   DemoReplay::AddMilestones(milestones);
//   DemoReplay replay(file, resources.path(), milestones, backend);
//   ...the meeting...
//   replay.Run(ada, master, clock_s);  // steps only Cal's runtime; Ada: whom his output is kept for
//   replay.Report(audioOut);        // true when both voices were heard

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "DemoInput.h"
#include "Milestones.h"
#include "platform/engine/Ref.h"
#include "standin/BackendStandIn.h"

namespace Zorvik {
class NetObjects;
}

namespace ZorvikDemo {

class DemoUser;

class DemoReplay {
public:
    static constexpr const char* kPlays = "Cal plays the recording";
    static constexpr const char* kSpectates = "Cal spectates the recorded session";
    static constexpr const char* kDecodedAda = "Cal decoded Ada's recorded voice";
    static constexpr const char* kDecodedBen = "Cal decoded Ben's recorded voice";
    static constexpr const char* kFinished = "Cal finished the playback";
    static constexpr const char* kBack = "Cal is back in his own session";
    static constexpr const char* kHeardAda = "Cal heard Ada in the recording";
    static constexpr const char* kHeardBen = "Cal heard Ben in the recording";
    static constexpr const char* kStopped = "Cal stopped a playback from his menu";
    // Simulated time the playback may take at most beyond the recording's length.
    static constexpr double kSlack_s = 60;

    static void AddMilestones(Milestones& milestones);

    DemoReplay(std::filesystem::path file, const std::filesystem::path& resources, Milestones& milestones,
               ZorvikTest::BackendStandIn& backend);
    ~DemoReplay();
    DemoReplay(const DemoReplay&) = delete;
    DemoReplay& operator=(const DemoReplay&) = delete;

    // Starts Cal, brings his clock to clock_s and plays the file to its end
    // (or until it fails), then once more until he stops it; false with
    // failure() when it did not play.
    bool Run(DemoUser& other, const std::string& master, double clock_s);
    // The player's line that refused the file; empty while it plays or played.
    const std::string& failure() const { return m_failure; }
    // The hearing report's lines for Cal; his output as a WAV in audioOut.
    // True when both recorded voices were heard.
    bool Report(const std::optional<std::filesystem::path>& audioOut);

private:
    // One round of Cal's way from the menu ball to the playback; true once
    // he has pressed View.
    bool Walk();
    // After a played file: Cal plays it again and stops it from his menu.
    void PlayAndStop();
    void Observe();
    void Reach(const std::string& milestone, const std::string& detail);

    std::filesystem::path m_file;
    std::filesystem::path m_resources;
    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    std::unique_ptr<DemoUser> m_cal;  // from Run on
    Engine::Ref<Zorvik::NetObjects> m_layer;  // Cal's object layer, once found
    std::string m_failure;
    std::string m_ownSession;       // Cal's own session, as text
    std::string m_recordedSession;  // the recording's, as text
    double m_playStart_s = -1;      // Cal's clock when the playback began
    std::size_t m_sinkStart = 0;    // Cal's output frame then
    std::size_t m_sinkEnd = 0;      // and once he was back from it
    bool m_finished = false;
    bool m_back = false;
    UserInput::MenuBall m_ball;
    int m_step = 0;
    int m_rounds = 0;
    // The tile's title: the file's name without its extension.
    std::string m_title;
    std::string m_waitingFor;
};

}  // namespace ZorvikDemo
