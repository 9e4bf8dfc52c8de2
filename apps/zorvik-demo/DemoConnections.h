#pragma once
// Ben's connections screen in the two-user demo: the stand-in suggests Ada
// to Ben (with her client id, as the backend's suggested-friends document
// gives it), Ben opens the connections screen from his main menu, and its
// people model watches her presence and her session from there. "Ben sees
// Ada on the connections screen" is reached once her bubble is among those
// his bubble view draws; Ben asks to join only then.

#include <string>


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
    // Suggests Ada to Ben and opens Ben's connections screen from his main
    // menu; true once it is open.
    bool Open();
    // True once Ada's bubble is in Ben's bubble view (noting the milestone).
    bool SeesAda();

private:
    DemoUser& m_ada;
    DemoUser& m_ben;
    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    bool m_seen = false;
};

}  // namespace ZorvikDemo
