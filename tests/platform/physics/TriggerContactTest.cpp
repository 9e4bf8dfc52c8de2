// Trigger contacts: enter and exit on both sides and on a rigid body's object,
// before the frame's Update; exits when a side is disabled or deactivated;
// shapes that meet exactly rather than by their boxes; rigid bodies that
// detect nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ColliderSet.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;

// Writes each trigger call with the receiver's name, the other object's name and the frame. The
// list belongs to someone else and must be set before the first callback, since Add uses the
// pointer unchecked; World::Watch does that.
struct Journal : Engine::Behaviour {
    std::vector<std::string>* lines = nullptr;
    void OnTriggerEnter(Engine::Collider* other) override { Add("enter " + other->gameObject()->name()); }
    void OnTriggerExit(Engine::Collider* other) override { Add("exit " + other->gameObject()->name()); }
    void Update() override {
        // Off by default, so only an object whose updates serve as a frame marker fills the list
        // with them.
        if (logUpdates) Add("update");
    }
    void Add(const std::string& what) {
        // The frame number lets a test tell a call in the right frame from one that came late, as
        // in "Hand: enter Wall @3".
        lines->push_back(gameObject()->name() + ": " + what + " @" + std::to_string(Engine::Time::frameCount()));
    }
    bool logUpdates = false;
};

// Holds one harness and one list shared by all watched objects, so the order of calls across
// different objects can be compared as well as their content.
struct World {
    ZorvikTest::RuntimeHarness h;
    std::vector<std::string> lines;
    Journal* Watch(GameObject* go) {
        auto* j = go->AddComponent<Journal>();
        j->lines = &lines;
        return j;
    }
    // Hands out the lines and empties the list, so each check sees only what happened since the
    // previous one.
    std::vector<std::string> Take() {
        auto out = lines;
        lines.clear();
        return out;
    }
};

// The hand moves only through its parent body. Its sphere of radius 0.1 faces a wall whose near
// face is at z = 0.5, and the body's z decides whether they overlap.
TEST(TriggerContacts, AHandOnABodyEntersAndLeavesAWallBeforeTheFramesUpdate) {
    World w;
    // A kinematic body with its trigger sphere on a child, as a tracked hand carries it.
    GameObject* body = GameObject::Create("Body");
    auto* rb = body->AddComponent<Engine::Rigidbody>();
    rb->isKinematic = true;
    // The collider sits on the child and the rigid body on the parent. Both objects get the calls,
    // but the wall is told of the hand, the object that carries the collider.
    GameObject* hand = GameObject::Create("Hand", body->transform());
    auto* sphere = hand->AddComponent<Engine::SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.1f;
    GameObject* wall = GameObject::Create("Wall");
    auto* wallBox = wall->AddComponent<Engine::BoxCollider>();
    wall->transform()->SetPosition(Vector3(0, 0, 1));
    // Only the body logs updates: its line closes each frame and shows that the trigger calls came
    // before it.
    w.Watch(body)->logUpdates = true;
    w.Watch(hand);
    w.Watch(wall);
    w.h.StepFrames(2);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"Body: update @1", "Body: update @2"}));

    // The sphere now reaches z = 0.45 + 0.1 = 0.55, past the wall's face at 0.5.
    body->transform()->SetPosition(Vector3(0, 0, 0.45f));
    w.h.StepFrames(1);
    // The expected order is the trigger's object, then the object of its rigid body, then the
    // other collider's object.
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"Hand: enter Wall @3", "Body: enter Wall @3", "Wall: enter Hand @3",
                                                   "Body: update @3"}));
    w.h.StepFrames(2);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"Body: update @4", "Body: update @5"})) << "one entry, one call";

    // The sphere ends at z = 0.45, short of the face, and the exits follow in the same order as
    // the entries.
    body->transform()->SetPosition(Vector3(0, 0, 0.35f));
    w.h.StepFrames(1);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"Hand: exit Wall @6", "Body: exit Wall @6", "Wall: exit Hand @6",
                                                   "Body: update @6"}));

    // Plain function pointers, which lambdas without captures convert to; that is why the box is
    // passed in as an argument.
    struct Case {
        const char* what;
        void (*end)(Engine::BoxCollider*);
        void (*back)(Engine::BoxCollider*);
    };
    const Case ends[] = {
        {"disabled", [](Engine::BoxCollider* b) { b->enabled = false; }, [](Engine::BoxCollider* b) { b->enabled = true; }},
        {"deactivated", [](Engine::BoxCollider* b) { b->gameObject()->SetActive(false); },
         [](Engine::BoxCollider* b) { b->gameObject()->SetActive(true); }},
    };
    // Puts the hand back into the wall so that each ending starts from a live contact. The lines
    // of this entry are dropped.
    body->transform()->SetPosition(Vector3(0, 0, 0.45f));
    w.h.StepFrames(1);
    w.Take();
    for (const Case& c : ends) {
        SCOPED_TRACE(c.what);
        c.end(wallBox);
        w.h.StepFrames(1);
        const auto lines = w.Take();
        // At least two lines are needed before the first two are indexed. The wall's own line is
        // not checked.
        ASSERT_GE(lines.size(), 2u);
        // The first 15 characters are exactly "Hand: exit Wall", which leaves out the frame number
        // that differs between the rows.
        EXPECT_EQ(lines[0].substr(0, 15), "Hand: exit Wall");
        EXPECT_EQ(lines[1].substr(0, 15), "Body: exit Wall");
        // Restores the wall for the next row. The hand has not moved, so the entry comes from the
        // collider's return alone.
        c.back(wallBox);
        w.h.StepFrames(1);
        EXPECT_EQ(w.Take()[0].substr(0, 16), "Hand: enter Wall") << "back again, a new entry";
    }
}

// No object is given a position, so hand, arm and wall all overlap from the start, and only the
// rules about bodies decide which pairs meet.
TEST(TriggerContacts, ABodyThatDetectsNothingMeetsNoTriggerAndItsOwnCollidersNeverMeet) {
    World w;
    GameObject* body = GameObject::Create("Body");
    auto* rb = body->AddComponent<Engine::Rigidbody>();
    rb->isKinematic = true;
    // Set on the body, yet it must also silence the trigger on the child object.
    rb->detectCollisions = false;
    GameObject* hand = GameObject::Create("Hand", body->transform());
    hand->AddComponent<Engine::SphereCollider>()->isTrigger = true;
    GameObject* arm = GameObject::Create("Arm", body->transform());
    arm->AddComponent<Engine::CapsuleCollider>();
    GameObject* wall = GameObject::Create("Wall");
    wall->AddComponent<Engine::BoxCollider>();
    w.Watch(hand);
    w.Watch(wall);
    w.h.StepFrames(2);
    EXPECT_TRUE(w.Take().empty());
    // Nothing moves here: switching detection on is enough for the standing overlap to count as an
    // entry in the next frame.
    rb->detectCollisions = true;
    w.h.StepFrames(1);
    // The arm shares the hand's body: only the wall meets it.
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"Hand: enter Wall @3", "Wall: enter Hand @3"}));
}

// Pairs whose world boxes overlap: they meet only when the shapes do.
TEST(TriggerContacts, ShapesMeetExactlyNotByTheirBoxes) {
    // Each build function makes one object named "Other" and one named "Trigger". The loop finds
    // the second by that name, so a new row must use it too.
    struct Case {
        const char* what;
        bool meet;
        void (*build)();
    };
    const Case cases[] = {
        {"sphere at a box's corner, clear", false,
         [] {
             GameObject::Create("Other")->AddComponent<Engine::BoxCollider>();
             auto* s = GameObject::Create("Trigger")->AddComponent<Engine::SphereCollider>();
             s->transform()->SetPosition(Vector3(0.6f, 0.6f, 0.6f));
             // The box's corner at (0.5, 0.5, 0.5) is 0.1 * sqrt(3), about 0.173, from the centre.
             // A radius of 0.15 misses it, though the sphere's world box starts at 0.45.
             s->radius = 0.15f;
             s->isTrigger = true;
         }},
        {"sphere at a box's corner, touching", true,
         [] {
             GameObject::Create("Other")->AddComponent<Engine::BoxCollider>();
             auto* s = GameObject::Create("Trigger")->AddComponent<Engine::SphereCollider>();
             s->transform()->SetPosition(Vector3(0.6f, 0.6f, 0.6f));
             // Same place as in the row before, but 0.2 exceeds the 0.173 to the corner.
             s->radius = 0.2f;
             s->isTrigger = true;
         }},
        {"spheres on a diagonal", false,
         [] {
             GameObject::Create("Other")->AddComponent<Engine::SphereCollider>();
             auto* s = GameObject::Create("Trigger")->AddComponent<Engine::SphereCollider>();
             s->transform()->SetPosition(Vector3(0.7f, 0.7f, 0));
             s->isTrigger = true;
             // The centres are 0.7 * sqrt(2), about 0.99, apart and the radii add up to 0.95. Per
             // axis the boxes overlap, from 0.25 to 0.5.
             s->radius = 0.45f;
         }},
        {"parallel capsules on a diagonal, clear", false,
         [] {
             GameObject::Create("Other")->AddComponent<Engine::CapsuleCollider>()->radius = 0.2f;
             auto* b = GameObject::Create("Trigger")->AddComponent<Engine::CapsuleCollider>();
             // The parallel axes are about 0.424 apart, just over the two radii of 0.2 together.
             b->transform()->SetPosition(Vector3(0.3f, 0, 0.3f));
             b->radius = 0.2f;
             b->isTrigger = true;
         }},
        {"crossed capsules, touching", true,
         [] {
             GameObject::Create("Other")->AddComponent<Engine::CapsuleCollider>()->radius = 0.2f;
             auto* b = GameObject::Create("Trigger")->AddComponent<Engine::CapsuleCollider>();
             b->transform()->SetPosition(Vector3(0.25f, 0, 0.25f));
             // Lays this capsule along x, across the other one. Even their centres are only about
             // 0.354 apart, less than the 0.4 of both radii.
             b->direction = 0;
             b->radius = 0.2f;
             b->isTrigger = true;
         }},
        {"capsule past a box's edge", false,
         [] {
             GameObject::Create("Other")->AddComponent<Engine::BoxCollider>();
             auto* c = GameObject::Create("Trigger")->AddComponent<Engine::CapsuleCollider>();
             // The box's vertical edge is 0.15 * sqrt(2), about 0.212, from the capsule's axis,
             // just over its radius of 0.2.
             c->transform()->SetPosition(Vector3(0.65f, 0, 0.65f));
             c->radius = 0.2f;
             c->isTrigger = true;
         }},
        {"box turned 45 degrees beside a box", false,
         [] {
             GameObject::Create("Other")->AddComponent<Engine::BoxCollider>();
             auto* b = GameObject::Create("Trigger")->AddComponent<Engine::BoxCollider>();
             // Along the diagonal the turned box's face lies at 1.1 * sqrt(2) - 0.5, about 1.056,
             // while the other box's corner reaches only 0.707. The world box of the turned one
             // starts at about 0.39 and does overlap.
             b->transform()->SetPosition(Vector3(1.1f, 1.1f, 0));
             b->transform()->SetRotation(Engine::Quaternion::Euler(0, 0, 45));
             b->isTrigger = true;
         }},
        {"box turned 45 degrees into a box", true,
         [] {
             GameObject::Create("Other")->AddComponent<Engine::BoxCollider>();
             auto* b = GameObject::Create("Trigger")->AddComponent<Engine::BoxCollider>();
             // Now the face lies at about 0.631 on the diagonal, so the corner at 0.707 is inside
             // by about 0.076.
             b->transform()->SetPosition(Vector3(0.8f, 0.8f, 0));
             b->transform()->SetRotation(Engine::Quaternion::Euler(0, 0, 45));
             b->isTrigger = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        c.build();
        // Only the trigger is watched, and one frame is enough: any line at all means the pair
        // met.
        w.Watch(GameObject::Find("Trigger"));
        w.h.StepFrames(1);
        EXPECT_EQ(!w.Take().empty(), c.meet);
    }
}

}  // namespace
