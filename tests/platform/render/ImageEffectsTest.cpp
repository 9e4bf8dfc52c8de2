// Image effects on a camera (OnRenderImage after the pass's post-render
// callbacks, copies recorded with the material as it was), the depth-texture
// mode a pass renders with, shader support, and lights from scene data.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Template.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/LightProbeGroup.h"
#include "platform/render/LightProbes.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "support/RuntimeHarness.h"

namespace {

// Steps a camera through frames and checks the copies its passes record, then reads shader support
// from the device description, and lights and baked probes from JSON scene data. The Effect
// component and the camera's static callback write to one vector, the component by way of this
// pointer, so that vector shows the order in which they ran. The hooks dereference the pointer
// unchecked: it must be set before the first frame renders and stay valid while an enabled Effect
// is rendering.
std::vector<std::string>* g_journal = nullptr;

class Effect : public Engine::Behaviour, public Engine::CameraCallbacks {
public:
    std::shared_ptr<Engine::Material> material = std::make_shared<Engine::Material>("Effect");
    void OnPostRender() override { g_journal->push_back("post"); }
    // The copy comes first and the change after it. A pass that only kept a reference to the
    // material would later show _Strength as 2, while a snapshot shows it unset.
    void OnRenderImage() override {
        g_journal->push_back("image");
        Engine::Graphics::Blit(*material, 0);
        material->SetFloat("_Strength", 2);
    }
};

TEST(ImageEffects, AnEffectCopiesAfterPostRenderAndEachCopyKeepsTheMaterialAsItWas) {
    ZorvikTest::RuntimeHarness h;
    std::vector<std::string> journal;
    g_journal = &journal;
    Engine::Camera* camera = nullptr;
    Effect* effect = nullptr;
    h.Build([&] {
        auto* go = Engine::GameObject::Create("Eye");
        camera = go->AddComponent<Engine::Camera>();
        // Two of the flags are combined and DepthNormals is left out, so the checks below show
        // that the pass carries both what was asked for and nothing for the missing flag.
        camera->depthTextureMode = Engine::DepthTextureMode::Depth | Engine::DepthTextureMode::MotionVectors;
        effect = go->AddComponent<Effect>();
    });
    const int id = Engine::Camera::AddOnPostRender([&](Engine::Camera&) { journal.push_back("static post"); });
    h.StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"post", "static post", "image"}));
    const Engine::RenderPass& pass = camera->renderedPasses().at(0);
    EXPECT_TRUE(Engine::HasFlag(pass.depthTextureMode, Engine::DepthTextureMode::MotionVectors));
    EXPECT_FALSE(Engine::HasFlag(pass.depthTextureMode, Engine::DepthTextureMode::DepthNormals));
    ASSERT_EQ(pass.blits.size(), 1u);
    EXPECT_FALSE(pass.blits[0].material->GetFloat("_Strength").has_value()) << "as it was at the copy";
    EXPECT_EQ(effect->material->GetFloat("_Strength"), std::optional<float>(2.0f));
    // Index 0 must now be the new frame's pass. The first frame's pass held one copy, so a list
    // that kept growing would fail the check that follows.
    effect->SetEnabled(false);
    h.StepFrames(1);
    EXPECT_TRUE(camera->renderedPasses().at(0).blits.empty());
    // Outside a pass a copy goes nowhere.
    Engine::Graphics::Blit(*effect->material);
    // The callback captures the journal by reference, and the harness, declared first, is
    // destroyed after the journal. Both routes to the vector are therefore cut before it goes.
    Engine::Camera::RemoveCallback(id);
    g_journal = nullptr;
}

// The inner block ends the first harness before the second starts with its own device description,
// so the two settings never overlap.
TEST(ImageEffects, SupportComesFromTheDeviceAndTheShaderFile) {
    {
        ZorvikTest::RuntimeHarness h;
        EXPECT_TRUE(Engine::SystemInfo::supportsImageEffects()) << "true unless the device says otherwise";
        auto shader = Engine::Shader::Find("Hidden/ScreenFadeShader");
        ASSERT_NE(shader, nullptr);
        EXPECT_TRUE(shader->isSupported);
    }
    ZorvikTest::HarnessOptions o;
    o.deviceDescription = R"({"graphics":{"imageEffects":false}})";
    ZorvikTest::RuntimeHarness h(o);
    EXPECT_FALSE(Engine::SystemInfo::supportsImageEffects());
}

TEST(Light, ScenesGiveLightsTheirValuesAndProbeGroupsTheirBakedHarmonics) {
    ZorvikTest::RuntimeHarness h;
    auto t = Engine::Template::FromJson(nlohmann::json::parse(R"({"name":"Room","children":[
        {"name":"Lamp","components":[{"type":"Engine.Light","fields":{"type":1,"color":[1,0.5,0.25,1],"intensity":3,"range":4,"bounceIntensity":0}}]},
        {"name":"Probes","transform":{"position":[1,0,0]},"components":[{"type":"Engine.LightProbeGroup","fields":{
            "probePositions":[[0,0,0],[0,1,0]],"bakedProbes":[[[1,2,3,4,5,6,7,8,9],[0.5],[]]]}}]}]})"));
    Engine::GameObject* room = nullptr;
    h.Build([&] { room = Engine::Instantiate(t); });
    auto* lamp = room->transform()->Find("Lamp")->gameObject()->GetComponent<Engine::Light>();
    EXPECT_EQ(lamp->type, Engine::LightType::Directional);
    EXPECT_EQ(lamp->color.g, 0.5f);
    EXPECT_EQ(lamp->intensity, 3.0f);
    EXPECT_EQ(lamp->range, 4.0f);
    EXPECT_EQ(lamp->bounceIntensity, 0.0f);
    const auto probes = Engine::LightProbes::bakedProbes();
    ASSERT_EQ(probes.size(), 2u);
    // Positions come back with the group's transform applied: local (0, 1, 0) under a group at (1,
    // 0, 0) gives (1, 1, 0).
    EXPECT_EQ(Engine::LightProbes::positions()[1], Engine::Vector3(1, 1, 0));
    // The first index is the row and the second the place in it, so (0, 8) is the ninth number of
    // the first row. The data bakes one probe for two positions, which leaves the second probe at
    // zeros.
    EXPECT_EQ(probes[0](0, 8), 9.0f);
    EXPECT_EQ(probes[0](1, 0), 0.5f);
    EXPECT_EQ(probes[0](1, 1), 0.0f) << "a short row reads as zeros";
    EXPECT_EQ(probes[1], Engine::SphericalHarmonicsL2{}) << "a probe without a bake";
    const nlohmann::json back = probes[0];
    EXPECT_EQ(back[0][8].get<float>(), 9.0f);
}

}  // namespace
