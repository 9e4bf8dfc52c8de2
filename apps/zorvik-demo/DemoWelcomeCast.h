#pragma once
// The demo's welcome cast (--welcome-cast FILE): once the meeting has run
// (and with --record, once Ada's recording is FILE), a newcomer, Dee, boots
// as the zorvik binary boots on a fresh data folder with FILE as the
// packaged welcome cast: FILE as "<cast>.srs" and a record naming the
// lounge as its destination as "<cast>.json" in the app's streaming assets
// "Support". Dee presses the welcome step's play button as a finger taps it;
// the milestones come from the loader's and the player's log lines until the
// cast ends. Her output must carry both recorded voices at their tones. A
// second boot with her first boot's device store must not offer the cast.
//
//   DemoWelcomeCast::AddMilestones(milestones);
//   DemoWelcomeCast cast(file, resources.path(), milestones, backend);
//   ...the meeting...
//   cast.Run(master, clock_s);    // steps only Dee's runtimes
//   cast.Report(audioOut);        // true when both voices were heard

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HeardAudioSink.h"
#include "Milestones.h"
#include "session/SimulatedRuntime.h"
#include "standin/BackendStandIn.h"

namespace ZorvikDemo {

class DemoWelcomeCast {
public:
    static constexpr const char* kOffered = "Dee is offered the welcome cast";
    static constexpr const char* kPressed = "Dee pressed the welcome play button";
    static constexpr const char* kSeeking = "Dee's loader seeks the cast";
    static constexpr const char* kPlays = "Dee plays the cast";
    static constexpr const char* kEnded = "Dee's welcome cast ended";
    static constexpr const char* kHeardAda = "Dee heard Ada in the cast";
    static constexpr const char* kHeardBen = "Dee heard Ben in the cast";
    static constexpr const char* kNotOffered = "Dee's second start does not offer the cast";
    // Simulated time a boot may take to its welcome step, and the cast beyond its length.
    static constexpr double kBoot_s = 60;
    static constexpr double kSlack_s = 60;
    // How long the second start runs on after its boot.
    static constexpr double kSecondLook_s = 10;

    static void AddMilestones(Milestones& milestones);

    DemoWelcomeCast(std::filesystem::path file, const std::filesystem::path& resources, Milestones& milestones,
                    ZorvikTest::BackendStandIn& backend);
    ~DemoWelcomeCast();
    DemoWelcomeCast(const DemoWelcomeCast&) = delete;
    DemoWelcomeCast& operator=(const DemoWelcomeCast&) = delete;

    // Puts FILE in place, boots Dee at clock_s and plays the cast to its
    // end, then boots her device a second time; false with failure() when
    // the cast was not put in place or did not end.
    bool Run(const std::string& master, double clock_s);
    const std::string& failure() const { return m_failure; }
    // Dee's hearing of the recorded voices; her output as a WAV in audioOut.
    bool Report(const std::optional<std::filesystem::path>& audioOut);

private:
    std::unique_ptr<ZorvikLoopback::SimulatedRuntime> Boot(const std::string& name, double clock_s,
                                                           const std::optional<std::filesystem::path>& prefsFrom);
    bool UntilWelcome(ZorvikLoopback::SimulatedRuntime& rt);
    void Observe();
    void Reach(const std::string& milestone, const std::string& detail);

    std::filesystem::path m_file;
    std::filesystem::path m_resources;
    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    std::unique_ptr<ZorvikLoopback::SimulatedRuntime> m_rt;
    std::shared_ptr<HeardAudioSink> m_sink;
    std::size_t m_linesRead = 0;
    std::string m_failure;
    bool m_finished = false;
};

}  // namespace ZorvikDemo
