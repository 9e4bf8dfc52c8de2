#include "devtools/ExtractHeadBlendData.h"

#include <gtest/gtest.h>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "platform/engine/GameObject.h"
#include "platform/input/InputDevice.h"
#include "platform/render/Mesh.h"
#include "support/RuntimeHarness.h"

namespace {

void PressKey(ZorvikTest::RuntimeHarness& h, Engine::KeyCode key) {
    Engine::InputDevice::Instance().SetKey(key, true);
    h.StepFrames(1);
    Engine::InputDevice::Instance().SetKey(key, false);
    h.StepFrames(1);
}

TEST(ExtractHeadBlendData, KeyGGathersEveryHeadsWeightsAndKeyHEmptiesTheArchetypeList) {
    ZorvikTest::RuntimeHarness h;
    auto* db = Engine::GameObject::Create("Database")->AddComponent<Zorvik::AvatarCustomizationDatabase>();
    db->m_archetype_list.resize(3);
    auto* root = Engine::GameObject::Create("Heads");
    for (const char* name : {"HeadA", "HeadB"}) {
        auto mesh = std::make_shared<Engine::Mesh>(name);
        for (int i = 0; i < Zorvik::ExtractHeadBlendData::k_blends_per_head; ++i)
            mesh->AddBlendShape("Shape_" + std::to_string(i));
        auto* smr = Engine::GameObject::Create(name, root->transform())->AddComponent<Engine::SkinnedMeshRenderer>();
        smr->SetSharedMesh(mesh);
        smr->SetBlendShapeWeight(0, name[4] == 'A' ? 12.5f : 100);
    }
    auto* extract = root->AddComponent<Zorvik::ExtractHeadBlendData>();
    h.StepFrames(1);
    ASSERT_EQ(extract->heads.size(), 2u);

    PressKey(h, Engine::KeyCode::G);
    h.ExpectLoggedInOrder({"Head HeadA blends = 48", "Head HeadB blends = 48"});
    std::string expected = "12.5;";
    for (int i = 1; i < 48; ++i) expected += "0;";
    expected += "100;";
    for (int i = 1; i < 48; ++i) expected += "0;";
    EXPECT_EQ(extract->allHeadBlendWeights, expected);
    PressKey(h, Engine::KeyCode::G);  // gathered afresh, not appended
    EXPECT_EQ(extract->allHeadBlendWeights, expected);

    PressKey(h, Engine::KeyCode::H);
    EXPECT_TRUE(db->m_archetype_list.empty());
    h.ExpectLogged("Total Head archetypes found: 0");
}

}  // namespace
