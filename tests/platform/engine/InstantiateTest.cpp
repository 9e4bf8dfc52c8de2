/*
 * Clones templates read from JSON and live object trees with Instantiate, then checks the names,
 * poses, references and wake order of the copies. Each test opens a World first and loads, creates
 * and clones inside it; its probe lists tell which probes woke or started. Probe components carry
 * the fields a copy must reproduce and note what they saw in Awake. The CloneLive fixture builds
 * one small tree by hand, and its tests clone either an object or a single component of it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "DataProbe.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

namespace DataTest {

// Not registered: clones go without it.
class Unregistered : public Engine::Behaviour {};

// Lets a template fail while it is being built: JSON can name this type, but its constructor never
// finishes.
class Throws : public Engine::Behaviour {
public:
    Throws() { throw std::runtime_error("cannot build"); }
};

}  // namespace DataTest

ZORVIK_REGISTER_COMPONENT(DataTest::Throws, "Test.Throws");

namespace {

// The test types register as the program starts.
[[maybe_unused]] const bool kTestTypesRegistered = (Engine::RegisterComponentType<DataTest::Throws>(), true);

using DataTest::Probe;
using DataTest::World;
using Engine::GameObject;
using Engine::Instantiate;
using Engine::LogType;
using Engine::Quaternion;
using Engine::Resources;
using Engine::Template;
using Engine::Vector3;

bool Near(const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b) < 1e-4f; }

TEST(Instantiate, TemplateCopiesAreNamedAfterTheTemplateAndPlaced) {
    World w;
    auto preboot = Resources::Load<Template>("Preboot");
    ASSERT_TRUE(preboot);

    GameObject* loose = Instantiate(preboot);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->name(), "Preboot(Clone)");
    EXPECT_EQ(loose->transform()->parent(), nullptr);
    EXPECT_TRUE(loose->scene() == Engine::SceneManager::GetActiveScene());
    EXPECT_EQ(loose->transform()->localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(loose->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(loose->transform()->childCount(), 2);
    EXPECT_EQ(loose->transform()->GetChild(0)->name(), "Audio");

    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetLocalPosition(Vector3(10, 0, 0));
    // Passing only a parent keeps the template's local pose, so the world position is the sum:
    // (10, 0, 0) + (0, 1, 0) = (10, 1, 0).
    GameObject* child = Instantiate(*preboot, parent->transform());
    EXPECT_EQ(child->transform()->parent(), parent->transform());
    EXPECT_EQ(child->transform()->localPosition(), Vector3(0, 1, 0)) << "the template's pose, relative to the parent";
    EXPECT_TRUE(Near(child->transform()->position(), Vector3(10, 1, 0)));

    // An explicit position and rotation are world values even when a parent is given. The local
    // position is derived from them: (5, 5, 5) - (10, 0, 0) = (-5, 5, 5).
    GameObject* placed = Instantiate(preboot, Vector3(5, 5, 5), Quaternion::Euler(0, 0, 90), parent->transform());
    EXPECT_TRUE(Near(placed->transform()->position(), Vector3(5, 5, 5)));
    EXPECT_TRUE(Near(placed->transform()->localPosition(), Vector3(-5, 5, 5)));
    EXPECT_LT(Quaternion::Angle(placed->transform()->rotation(), Quaternion::Euler(0, 0, 90)), 0.01f);
}

TEST(Instantiate, EachCopyReferencesItsOwnObjects) {
    World w;
    auto preboot = Resources::Load<Template>("Preboot");
    GameObject* a = Instantiate(preboot);
    GameObject* b = Instantiate(preboot);
    // Root and Audio refer to each other, so the references cannot all be filled in until both
    // objects of a copy exist. Each must lead to the object in the same copy.
    for (GameObject* copy : {a, b}) {
        Probe* rootProbe = copy->GetComponent<Probe>();
        GameObject* audio = copy->transform()->Find("Audio")->gameObject();
        EXPECT_EQ(rootProbe->m_target, audio);
        EXPECT_EQ(audio->GetComponent<Probe>()->m_peer, rootProbe);
    }
    EXPECT_FALSE(a->GetComponent<Probe>()->m_target == b->GetComponent<Probe>()->m_target);
}

TEST(Instantiate, WakesTheWholeCopyAfterBuildingItAndStartsItNextFrame) {
    World w;
    GameObject* copy = Instantiate(Resources::Load<Template>("Preboot"));
    EXPECT_EQ(w.probes().awake, (std::vector<std::string>{"preboot", "audio"})) << "awake before Instantiate returns";
    // Three is the root, Audio and Dormant: the tree was complete before the root's Awake ran.
    // Waking each object as it is made would give a smaller number.
    EXPECT_EQ(copy->GetComponent<Probe>()->treeSizeAtAwake, 3u);
    EXPECT_TRUE(copy->GetComponent<Probe>()->targetSetAtAwake);
    EXPECT_TRUE(w.probes().start.empty());
    w.Tick();
    EXPECT_EQ(w.probes().start, (std::vector<std::string>{"preboot", "audio"}));
    GameObject* dormant = copy->transform()->Find("Dormant")->gameObject();
    EXPECT_FALSE(dormant->activeSelf());
    EXPECT_EQ(dormant->GetComponent<Probe>()->awakeFrame, -1);
}

TEST(Instantiate, ABuildThatThrowsLeavesNothingBehind) {
    World w;
    // A working probe on the root and a throwing component on the child sit in one template.
    // Whatever was built for Bomb must be gone again when the exception leaves Instantiate.
    auto bomb = Template::FromJson({{"name", "Bomb"},
                                    {"components", {{{"type", "Test.Probe"}, {"fields", {{"m_label", "bomb"}}}}}},
                                    {"children", {{{"name", "Fuse"}, {"components", {{{"type", "Test.Throws"}}}}}}}});
    EXPECT_THROW(Instantiate(bomb), std::runtime_error);
    // The search includes inactive objects, so a leftover that was merely switched off would be
    // found too.
    EXPECT_EQ(GameObject::FindIncludingInactive("Bomb(Clone)"), nullptr);
    EXPECT_TRUE(w.probes().awake.empty()) << "no half-built copy woke";
    // The next one is not caught in a batch left open.
    GameObject* fine = Instantiate(Resources::Load<Template>("Preboot"));
    // The two are the Preboot root and Audio. A copy still held back in an open batch would leave
    // the list empty.
    EXPECT_EQ(w.probes().awake.size(), 2u);
    EXPECT_NE(fine, nullptr);
}

TEST(Instantiate, NullOriginalsThrowAsTheEngineDoes) {
    World w;
    for (auto attempt : std::vector<std::function<void()>>{
             [] { Instantiate(std::shared_ptr<Template>()); },
             [] { Instantiate(static_cast<GameObject*>(nullptr)); },
             [] { Instantiate(static_cast<Probe*>(nullptr)); },
         }) {
        // EXPECT_THROW would check the type alone; catching by hand lets the message be compared
        // as well.
        try {
            attempt();
            ADD_FAILURE() << "no throw";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "The Object you want to instantiate is null.");
        }
    }
}

// Keeps a live tree whose references cover the cases a clone must tell apart: an object inside the
// tree, one outside it, null, and the second of two components of one type. The raw pointers own
// nothing and point to objects living in w.
class CloneLive : public ::testing::Test {
protected:
    // Rig [Probe "rig", Unregistered, Probe "second"]
    //   Eye [Probe "eye" (disabled)]
    //   Off (inactive) [Probe "off"]
    // Outside (not part of the tree)
    void SetUp() override {
        w.h.Build([&] {
            outside = GameObject::Create("Outside");
            rig = GameObject::Create("Rig");
            rig->transform()->SetLocalPosition(Vector3(3, 0, 0));
            rig->transform()->SetLocalRotation(Quaternion::Euler(0, 45, 0));
            eye = GameObject::Create("Eye", rig->transform());
            eye->transform()->SetLocalPosition(Vector3(0, 1.7f, 0));
            off = GameObject::Create("Off", rig->transform());
            off->SetActive(false);
            rigProbe = rig->AddComponent<Probe>();
            // Sits between the two probes, so leaving it out shifts positions: of the components
            // added here, second is number 3 on the rig but number 2 on the clone. Matching by
            // plain index would miss it.
            rig->AddComponent<DataTest::Unregistered>();
            second = rig->AddComponent<Probe>();
            eyeProbe = eye->AddComponent<Probe>();
            off->AddComponent<Probe>()->m_label = "off";
        });
        rigProbe->m_label = "rig";
        rigProbe->m_count = 3;
        rigProbe->m_target = eye;
        rigProbe->m_peer = eyeProbe;
        rigProbe->m_targets = {outside, eye, nullptr};
        second->m_label = "second";
        eyeProbe->m_label = "eye";
        eyeProbe->m_peer = second;
        eyeProbe->SetEnabled(false);
        // The originals woke when Build ended; clearing the list leaves only what the clones add.
        w.probes().awake.clear();
    }

    World w;
    GameObject* outside = nullptr;
    GameObject* rig = nullptr;
    GameObject* eye = nullptr;
    GameObject* off = nullptr;
    Probe* rigProbe = nullptr;
    Probe* second = nullptr;
    Probe* eyeProbe = nullptr;
};

TEST_F(CloneLive, CopiesFieldsAndMapsReferencesInsideTheTreeToTheCopies) {
    GameObject* copy = Instantiate(rig);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Rig(Clone)");
    EXPECT_EQ(rig->name(), "Rig");
    auto probes = copy->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    GameObject* copyEye = copy->transform()->Find("Eye")->gameObject();
    Probe* copyEyeProbe = copyEye->GetComponent<Probe>();

    EXPECT_EQ(probes[0]->m_label, "rig");
    EXPECT_EQ(probes[0]->m_count, 3);
    EXPECT_EQ(probes[0]->m_target, copyEye);
    EXPECT_EQ(probes[0]->m_peer, copyEyeProbe);
    ASSERT_EQ(probes[0]->m_targets.size(), 3u);
    EXPECT_EQ(probes[0]->m_targets[0], outside) << "outside the tree: the same object";
    EXPECT_EQ(probes[0]->m_targets[1], copyEye);
    EXPECT_FALSE(probes[0]->m_targets[2]);
    EXPECT_EQ(copyEyeProbe->m_peer, probes[1])
        << "the second probe of the copy, though a component was left out before it";
    // The copied probe stays disabled but still wakes, so "eye" is in the awake list below, while
    // "off", on an inactive object, is not.
    EXPECT_FALSE(copyEyeProbe->enabled());
    EXPECT_TRUE(copyEye->transform()->localPosition() == Vector3(0, 1.7f, 0));
    EXPECT_FALSE(copy->transform()->Find("Off")->gameObject()->activeSelf());
    EXPECT_EQ(copy->GetComponent<DataTest::Unregistered>(), nullptr);
    EXPECT_TRUE(w.WasLogged(LogType::Warning,
                            "Instantiate: component DataTest.Unregistered on 'Rig' is not registered; the clone goes "
                            "without it"));
    EXPECT_EQ(w.probes().awake, (std::vector<std::string>{"rig", "second", "eye"}));
}

TEST_F(CloneLive, KeepsTheWorldPoseWithoutParentAndTheLocalOneWithIt) {
    GameObject* loose = Instantiate(rig);
    EXPECT_TRUE(Near(loose->transform()->position(), Vector3(3, 0, 0)));
    EXPECT_LT(Quaternion::Angle(loose->transform()->rotation(), Quaternion::Euler(0, 45, 0)), 0.01f);

    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetLocalPosition(Vector3(0, 10, 0));
    // Under the holder the local (3, 0, 0) is kept and lands at (3, 0, 0) + (0, 10, 0) = (3, 10,
    // 0). Keeping the world pose would give (3, 0, 0).
    GameObject* held = Instantiate(rig, holder->transform());
    EXPECT_EQ(held->transform()->parent(), holder->transform());
    EXPECT_TRUE(Near(held->transform()->position(), Vector3(3, 10, 0)));

    GameObject* again = Instantiate(loose);
    EXPECT_EQ(again->name(), "Rig(Clone)(Clone)");
}

TEST_F(CloneLive, CloningAComponentGivesTheMatchingComponentOfTheCopy) {
    // Cloning a component copies its whole object and returns the counterpart. The label matters
    // here: taking the first Probe of the copy would return the one labelled "rig".
    Probe* copied = Instantiate(second);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, second);
    EXPECT_EQ(copied->m_label, "second");
    EXPECT_EQ(copied->gameObject()->name(), "Rig(Clone)");
}

}  // namespace
