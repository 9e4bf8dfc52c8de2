#pragma once
// Ben's first start (--newcomer): before the usual meeting, Ben boots as
// the zorvik binary boots (the first scene of the device description, the
// boot and product start-up it places, the onboarding flow) on a fresh
// data folder against the stand-in. The demo answers what the flow asks as
// Ben would: the permissions screen's button (the device grants when asked),
// the welcome button, the address typed on the keyboard and yes to the mail.
// The stand-in answers "pending" until the demo follows the mail's link,
// then "verified". Milestones come from the flow's own log lines and, last,
// "Ben finished onboarding": his profile's "onboarding" at the stand-in.
//
//   DemoNewcomer::AddMilestones(milestones);
//   DemoNewcomer newcomer(resources.path(), milestones, backend);
//   newcomer.Run(seconds);   // steps only its own runtime

#include <cstddef>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "Milestones.h"
#include "session/SimulatedRuntime.h"
#include "standin/BackendStandIn.h"

namespace ZorvikDemo {

class DemoNewcomer {
public:
    static constexpr const char* kFinished = "Ben finished onboarding";
    static constexpr const char* kAddress = "ben@example.com";
    // Simulated time the first start may take at most.
    static constexpr double kLimit_s = 120;

    // Before the usual milestones, in the order the first start reaches them.
    static void AddMilestones(Milestones& milestones);

    DemoNewcomer(const std::filesystem::path& resources, Milestones& milestones, ZorvikTest::BackendStandIn& backend);
    ~DemoNewcomer();
    DemoNewcomer(const DemoNewcomer&) = delete;
    DemoNewcomer& operator=(const DemoNewcomer&) = delete;

    // Boots and steps frames until Ben finished onboarding or `seconds` of
    // simulated time passed; true when he finished.
    bool Run(double seconds);

private:
    void Boot();
    void Observe();
    void Answer();
    void TypeNextKey();
    void FollowTheMail();
    void Reach(const std::string& milestone, const std::string& detail);

    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    std::unique_ptr<ZorvikLoopback::SimulatedRuntime> m_rt;
    std::size_t m_linesRead = 0;
    bool m_permissionsScreen = false;
    bool m_welcomeShown = false;
    bool m_welcomePressed = false;
    std::size_t m_typed = 0;
    bool m_typedAll = false;
    bool m_saidYes = false;
    bool m_followed = false;
    // Dialogs already answered, by object and text.
    std::set<std::string> m_answered;
    std::string m_account;
};

}  // namespace ZorvikDemo
