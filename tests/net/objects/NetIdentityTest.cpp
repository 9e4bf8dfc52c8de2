// A network identity starts and stops the network behaviours of its whole
// hierarchy once each, logs a behaviour that throws and starts the others,
// and counts as active from its creation.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "net/objects/NetBehaviour.h"
#include "net/objects/NetIdentity.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;

// Probes write through this pointer without a null check, so they may be started or stopped only
// while a Rig is alive to own the journal.
std::vector<std::string>* g_journal = nullptr;

class Probe : public NetBehaviour {
public:
    std::string tag;
    bool fail = false;

protected:
    // The entry is written before the throw, so a failing probe still shows up in the journal. The
    // suffix appears only if the identity passed in differs from GetNetIdentity(), so a plain
    // "init root" also proves that the reference was set before this call.
    void OnNetworkInit(NetIdentity* identity) override {
        g_journal->push_back("init " + tag + (identity == GetNetIdentity() ? "" : " (other identity)"));
        if (fail) throw std::runtime_error("no seat");
    }
    void OnNetworkShutdown(NetIdentity*) override { g_journal->push_back("stop " + tag); }
};

struct Rig {
    ZorvikTest::RuntimeHarness h;
    std::vector<std::string> journal;
    NetIdentity* ident = nullptr;
    Probe *root = nullptr, *hidden = nullptr;
    Rig() {
        g_journal = &journal;
        h.Build([&] {
            Engine::GameObject* go = Engine::GameObject::Create("Thing");
            ident = go->AddComponent<NetIdentity>();
            root = go->AddComponent<Probe>();
            root->tag = "root";
            Engine::GameObject* child = Engine::GameObject::Create("Child");
            child->transform()->SetParent(go->transform(), false);
            // The child is inactive before its Probe is added, so the tests also cover behaviours
            // on inactive objects.
            child->SetActive(false);
            hidden = child->AddComponent<Probe>();
            hidden->tag = "hidden";
        });
    }
    ~Rig() { g_journal = nullptr; }
};

TEST(NetIdentity, StartsAndStopsEveryBehaviourOfItsHierarchyOnceEach) {
    Rig r;
    EXPECT_FALSE(r.root->enabled()) << "disabled from waking until started";
    r.ident->NetworkShutdown();
    EXPECT_TRUE(r.journal.empty()) << "stopping an identity never started calls nobody";

    r.ident->m_owner = NetOwner::Local;
    r.ident->NetworkInit();
    r.ident->NetworkInit();
    // Two NetworkInit calls leave one entry per probe, with the root ahead of its child.
    EXPECT_EQ(r.journal, (std::vector<std::string>{"init root", "init hidden"}));
    EXPECT_TRUE(r.root->enabled());
    EXPECT_EQ(r.hidden->GetNetIdentity(), r.ident);

    r.ident->NetworkShutdown();
    r.ident->NetworkShutdown();
    EXPECT_EQ(r.journal, (std::vector<std::string>{"init root", "init hidden", "stop root", "stop hidden"}));
    EXPECT_FALSE(r.root->enabled());
    EXPECT_EQ(r.root->GetNetIdentity(), nullptr);
    // The Local owner set before the start does not outlive the stop.
    EXPECT_EQ(r.ident->m_owner, NetOwner::Uninitialised);
}

TEST(NetIdentity, ABehaviourThatThrowsIsLoggedAndTheOthersStartAndDestroyingStopsThem) {
    Rig r;
    r.root->fail = true;
    r.ident->NetworkInit();
    r.h.ExpectLogged("Caught exception in NetworkInit of Probe : no seat");
    EXPECT_EQ(r.journal, (std::vector<std::string>{"init root", "init hidden"}));
    EXPECT_TRUE(r.root->enabled()) << "left enabled with its identity";
    EXPECT_TRUE(r.ident->m_netInitialised);
    Engine::Object::Destroy(r.ident->gameObject());
    r.h.StepFrames(1);
    // Two init entries plus two stop entries: the probe that threw in its init is stopped along
    // with the other one.
    EXPECT_EQ(r.journal.size(), 4u);
}

TEST(NetIdentity, ANewIdentityCountsAsActiveFromItsCreationOnTheMonotonicClock) {
    ZorvikTest::RuntimeHarness h;
    // Time moves on before the identity is built, so a LastActivity left at zero could not match
    // the clock.
    h.StepSeconds(30, 0.5);
    NetIdentity* ident = nullptr;
    h.Build([&] { ident = Engine::GameObject::Create("Thing")->AddComponent<NetIdentity>(); });
    EXPECT_DOUBLE_EQ(ident->LastActivity(), Engine::Time::realtimeSinceStartup());
    // The clock has to advance here, or the check after SignalActivity would pass on the creation
    // time alone.
    h.StepSeconds(5, 0.5);
    ident->SignalActivity();
    EXPECT_DOUBLE_EQ(ident->LastActivity(), Engine::Time::realtimeSinceStartup());
}

}  // namespace
