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
// On the way the flow's avatar step opens the avatar editor: Ben presses
// the archetype help's OK, the first archetype's picture, Continue, the
// gate's row, the selfie message's OK, "READY" and "OK", each found by what
// it draws where the screen shows it (EditorTaps), and "Ben made his first
// avatar" comes once "onboard_avatar" and "avatar_2" reach the stand-in. After onboarding Ben opens the connections
// screen from his main menu; the connections tutorial runs, Ben presses its
// buttons and "Ben finished the connections tutorial" comes with its flag at
// the stand-in. Ben declines the guided tour before he opens his menu.
//
//   DemoNewcomer::AddMilestones(milestones);
//   DemoNewcomer newcomer(resources.path(), milestones, backend);
//   newcomer.Run(seconds);   // steps only its own runtime

#include <cstddef>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "DemoInput.h"
#include "Milestones.h"
#include "session/SimulatedRuntime.h"
#include "standin/BackendStandIn.h"

namespace ZorvikDemo {

class DemoNewcomer {
public:
    static constexpr const char* kFinished = "Ben finished onboarding";
    static constexpr const char* kFirstAvatar = "Ben made his first avatar";
    static constexpr const char* kConnectionsTutorial = "Ben finished the connections tutorial";
    static constexpr const char* kAddress = "ben@example.com";
    // Simulated time the first start may take at most.
    static constexpr double kLimit_s = 180;

    // Before the usual milestones, in the order the first start reaches them.
    static void AddMilestones(Milestones& milestones);

    DemoNewcomer(const std::filesystem::path& resources, Milestones& milestones, ZorvikTest::BackendStandIn& backend);
    ~DemoNewcomer();
    DemoNewcomer(const DemoNewcomer&) = delete;
    DemoNewcomer& operator=(const DemoNewcomer&) = delete;

    // Boots and steps frames until Ben finished onboarding and the
    // connections tutorial, or `seconds` of simulated time passed; true when
    // he finished both.
    bool Run(double seconds);

private:
    void Boot();
    void Observe();
    void Answer();
    void TypeNextKey();
    void FollowTheMail();
    void MakeTheAvatar();
    void OpenConnections();
    void Reach(const std::string& milestone, const std::string& detail);

    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    std::unique_ptr<ZorvikLoopback::SimulatedRuntime> m_rt;
    std::size_t m_linesRead = 0;
    bool m_permissionsScreen = false;
    bool m_realityChosen = false;
    bool m_welcomeShown = false;
    bool m_welcomePressed = false;
    std::size_t m_typed = 0;
    bool m_typedAll = false;
    bool m_saidYes = false;
    bool m_followed = false;
    // Dialogs already answered, by object and text; the one whose button
    // Ben looks for, and for how many rounds.
    std::set<std::string> m_answered;
    std::string m_waitingOn;
    int m_waitedRounds = 0;
    std::string m_account;
    // The first visit of the avatar editor, one press at a time.
    enum class Avatar { Waiting, Choosing, Gate, Message, Ready, Picture, Leaving, Done };
    Avatar m_avatar = Avatar::Waiting;
    Avatar m_avatarSaid = Avatar::Waiting;
    int m_avatarRounds = 0;
    bool m_menusListening = false;
    bool m_connectionsOpened = false;
    UserInput::MenuBall m_ball;
};

}  // namespace ZorvikDemo
