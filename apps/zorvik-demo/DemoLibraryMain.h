#pragma once
// The library's main page in the demo (a step of --library): Ada opens her
// library as the system menu's gallery bubble does (the library mode, which
// shows the main page), the demo prints each strip's items and each
// section's memory line as the page shows them, then selects the
// recordings strip's button and waits for the recordings page on top.
// With a leading recording asked for (--record), the recordings strip must
// show that file first. Milestones "Ada's library opens on its main page"
// and "Ada's recordings page opens from the main page" (and with a leading
// recording, "Ada's recordings strip leads with her new recording").

#include <optional>
#include <string>

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoLibraryMain {
public:
    static constexpr const char* kMainPage = "Ada's library opens on its main page";
    static constexpr const char* kLeads = "Ada's recordings strip leads with her new recording";
    static constexpr const char* kReplays = "Ada's recordings page opens from the main page";
    // Simulated seconds each wait may take before the step gives up.
    static constexpr double kWaitLimit_s = 20.0;

    // leadingRecording: the file name the recordings strip must show first.
    DemoLibraryMain(Milestones& milestones, std::optional<std::string> leadingRecording);

    static void AddMilestones(Milestones& milestones, bool withLeadingRecording);
    // Once a round, before the frame; true once the step is over (done or
    // given up, with failure() saying why).
    bool Step(DemoUser& ada);
    bool done() const { return m_stage == Stage::Done; }
    const std::string& failure() const { return m_failure; }

private:
    enum class Stage { Opening, WaitingForMainPage, WaitingForReplays, Done };

    void PrintMainPage(DemoUser& ada);
    void Fail(const std::string& why);

    Milestones& m_milestones;
    std::optional<std::string> m_leadingRecording;
    Stage m_stage = Stage::Opening;
    double m_waitSince_s = 0;
    std::string m_failure;
};

}  // namespace ZorvikDemo
