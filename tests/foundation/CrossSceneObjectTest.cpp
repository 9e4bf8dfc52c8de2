#include <gtest/gtest.h>

#include <string>

#include "foundation/CrossSceneObject.h"
#include "foundation/CrossSceneReference.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::GameObject;
using Engine::LogType;
using Zorvik::CrossSceneObject;

struct ReferenceHolder : Zorvik::BaseComponent {
    Zorvik::CrossSceneReference m_target;
};

}  // namespace

ZORVIK_REGISTER_COMPONENT(ReferenceHolder, "ZorvikTest.ReferenceHolder",
                          Engine::Field("m_target", &ReferenceHolder::m_target));

namespace {

// The test types register as the program starts.
[[maybe_unused]] const bool kTestTypesRegistered = (Engine::RegisterComponentType<ReferenceHolder>(), true);

TEST(CrossSceneObject, FindsByNameAcrossLoadedScenes) {
    ZorvikTest::RuntimeHarness h;
    CrossSceneObject* lamp = nullptr;
    h.LoadScene("Lobby", [&](Engine::Scene s) {
        lamp = GameObject::CreateInScene("Lamp", s)->AddComponent<CrossSceneObject>();
        GameObject::CreateInScene("Unmarked", s);
    });
    h.LoadScene(
        "Stage",
        [&](Engine::Scene s) {
            auto* off = GameObject::CreateInScene("Curtain", s);
            off->AddComponent<CrossSceneObject>();
            off->SetActive(false);
        },
        Engine::LoadSceneMode::Additive);
    Engine::SceneManager::SetActiveScene(Engine::SceneManager::GetSceneByName("Stage"));

    EXPECT_EQ(CrossSceneObject::FindByName("Lamp"), lamp);
    EXPECT_EQ(CrossSceneObject::FindByName("Unmarked"), nullptr);
    EXPECT_EQ(CrossSceneObject::FindByName("Curtain"), nullptr);  // inactive objects are not looked at
    EXPECT_EQ(CrossSceneObject::FindByName("lamp"), nullptr);
    h.ExpectNoErrors();
}

TEST(CrossSceneObject, DuplicateNameLogsAndGivesTheFirstMet) {
    ZorvikTest::RuntimeHarness h;
    CrossSceneObject* first = nullptr;
    h.LoadScene(
        "A", [&](Engine::Scene s) { first = GameObject::CreateInScene("Door", s)->AddComponent<CrossSceneObject>(); });
    h.LoadScene(
        "B",
        [&](Engine::Scene s) {
            GameObject::CreateInScene("Door", s)->AddComponent<CrossSceneObject>();
            GameObject::CreateInScene("Door", s)->AddComponent<CrossSceneObject>();
        },
        Engine::LoadSceneMode::Additive);
    EXPECT_EQ(CrossSceneObject::FindByName("Door"), first);
    // The search stops at the second one: one error, not one per duplicate.
    EXPECT_EQ(h.Messages(LogType::Error),
              std::vector<std::string>{"Multiple CrossSceneObjects with same name! : Door and Door"});
}

TEST(CrossSceneReference, ReadsFromSceneData) {
    ZorvikTest::RuntimeHarness h;
    auto& loader = h.runtime().Service<Engine::SceneLoader>();
    loader.AddSource([](const std::string& name) -> std::optional<nlohmann::json> {
        if (name != "Refs") return std::nullopt;
        return nlohmann::json::parse(R"({"name": "Refs", "objects": [
            {"name": "Target"},
            {"name": "Good", "components": [{"type": "ZorvikTest.ReferenceHolder", "fields": {"m_target":
                {"sceneObject": {"ref": "/Target"}, "crossSceneReferenceObjectName": "Door"}}}]},
            {"name": "NameOnly", "components": [{"type": "ZorvikTest.ReferenceHolder", "fields": {"m_target":
                {"sceneObject": null, "crossSceneReferenceObjectName": "Lamp"}}}]},
            {"name": "Bad", "components": [{"type": "ZorvikTest.ReferenceHolder", "fields": {"m_target": "Door"}}]}
        ]})");
    });
    Engine::SceneManager::LoadScene("Refs");
    h.StepFrames(1);

    auto holder = [](const char* name) { return GameObject::Find(name)->GetComponent<ReferenceHolder>(); };
    ASSERT_NE(GameObject::Find("Good"), nullptr);
    EXPECT_EQ(holder("Good")->m_target.sceneObject.get(), GameObject::Find("Target"));
    EXPECT_EQ(holder("Good")->m_target.crossSceneReferenceObjectName, "Door");
    EXPECT_FALSE(holder("NameOnly")->m_target.sceneObject);
    EXPECT_EQ(holder("NameOnly")->m_target.crossSceneReferenceObjectName, "Lamp");
    // A record of the wrong shape is reported and stays empty.
    EXPECT_EQ(holder("Bad")->m_target.crossSceneReferenceObjectName, "");
    EXPECT_EQ(h.Messages(LogType::Error).size(), 1u);
}

}  // namespace
