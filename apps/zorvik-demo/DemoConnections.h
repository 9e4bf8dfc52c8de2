#pragma once
// Ben's connections screen in the two-user demo: the stand-in suggests Ada
// to Ben (with her client id, as the backend's suggested-friends document
// gives it), Ben opens his menu by a look at its ball and selects its
// CONNECTIONS bubble, and the screen's people model watches her presence and
// her session from there. "Ben sees Ada on the connections screen" is
// reached once her bubble shows her name on his view; Ben asks to join only
// then.

#include <string>

#include "DemoInput.h"


namespace ZorvikTest {
class BackendStandIn;
}

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoConnections {
public:
    static constexpr const char* kSeesAda = "Ben sees Ada on the connections screen";

    static void AddMilestones(Milestones& milestones);

    DemoConnections(DemoUser& ada, DemoUser& ben, Milestones& milestones, ZorvikTest::BackendStandIn& backend);
    // Suggests Ada to Ben, then opens his menu by its ball and selects
    // CONNECTIONS, one step a round; true once the screen is open.
    bool Open();
    // True once Ada's bubble shows on Ben's view (noting the milestone).
    bool SeesAda();

private:
    DemoUser& m_ada;
    DemoUser& m_ben;
    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    UserInput::MenuBall m_ball;
    bool m_suggested = false;
    bool m_seen = false;
};

}  // namespace ZorvikDemo
