/*
 * Exercises shaders, materials and scene data against JSON files that the fixture writes to a
 * temporary resource folder before it starts a harness on that folder. The tests load by shader
 * name or resource path and compare the result with the JSON. A shader's properties supply
 * defaults, a material file or a setter overrides them, and a template's components point at the
 * loaded assets. Global shader values stand apart from this and live in the current runtime.
 */
#include "platform/render/Material.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Shader.h"
#include "platform/render/Skybox.h"
#include "platform/render/Texture2D.h"
#include "support/RuntimeHarness.h"

namespace {

namespace fs = std::filesystem;
using Engine::Color;
using Engine::Material;
using Engine::Shader;
using Engine::Vector2;
using Engine::Vector4;

class ShaderMaterial : public ::testing::Test {
protected:
    // The process id and the test name make the path unique, so test processes running side by
    // side do not delete one another's files.
    fs::path dir = fs::temp_directory_path() / ("zorvik-shaders-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void Write(const fs::path& rel, const std::string& text) {
        // A stream does not create folders, so the parents come first. The temporary stream closes
        // at the end of its statement, which writes the text out before a loader opens the file.
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
    void SetUp() override {
        Write("Shaders/Hidden/ScreenFadeShader.shader",
              R"({"properties": {"_Color": {"type": "Color", "default": [1, 1, 1, 1]}, "Tiling": "Texture",
                  "_Blend": {"type": "Range", "default": 0.25}, "_Dir": {"type": "Vector", "default": [0, 1, 0, 0]}}})");
        Write("Shaders/Plain.shader", R"({"properties": {"_MainTex": "Texture"}})");
        Write("Shaders/Broken.shader", R"({"properties": {"_X": "Colour"}})");
        // Overrides _Color and _Dir, adds _Exposure, which the shader does not declare, and leaves
        // _Blend to the shader's default.
        Write("Materials/Sky.mat", R"({"shader": "Hidden/ScreenFadeShader", "colors": {"_Color": [0, 0, 1, 1]},
                                      "floats": {"_Exposure": 2}, "vectors": {"_Dir": [1, 0, 0, 0]}})");
        Write("Rig.json", R"({"name": "Rig", "components": [
              {"type": "Engine.Camera", "fields": {"depth": 2, "clearFlags": 3, "stereoTargetEye": 1,
                 "nearClipPlane": 0.05, "rect": [0, 0, 0.5, 1], "backgroundColor": [0, 0, 0, 0], "allowHDR": false}},
              {"type": "Engine.Skybox", "fields": {"material": {"resource": "Materials/Sky"}}},
              {"type": "Engine.MeshFilter", "fields": {"sharedMesh": {"builtin": "Sphere"}}}]})");
        harness = std::make_unique<ZorvikTest::RuntimeHarness>(
            ZorvikTest::HarnessOptions{.deviceDescription = "{}", .resourcesPath = dir});
    }
    void TearDown() override {
        // The runtime goes before its resource folder. Left to the fixture's destructor, the
        // harness would outlive the folder, since members are destroyed after TearDown.
        harness.reset();
        fs::remove_all(dir);
    }
    std::unique_ptr<ZorvikTest::RuntimeHarness> harness;
};

TEST_F(ShaderMaterial, AMaterialFromAShaderByNameHasItsPropertiesAndDefaults) {
    auto shader = Shader::Find("Hidden/ScreenFadeShader");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(Shader::Find("Hidden/ScreenFadeShader"), shader);  // loaded once
    EXPECT_EQ(Shader::Find("Hidden/Missing"), nullptr);
    // The file exists, but its property type is unknown, so the whole shader is refused: the
    // caller gets null and the log an error naming the file.
    EXPECT_EQ(Shader::Find("Broken"), nullptr);
    harness->ExpectLogged(
        "Resources: cannot load '" + (dir / "Shaders/Broken.shader").string() + "' as Shader: unknown property type 'Colour'",
        Engine::LogType::Error);

    Material fade(shader);
    EXPECT_EQ(fade.name(), "ScreenFadeShader");
    EXPECT_TRUE(fade.HasProperty("Tiling"));
    EXPECT_FALSE(fade.HasProperty("_MainTex"));
    EXPECT_EQ(fade.color(), Color(1, 1, 1, 1));
    EXPECT_EQ(fade.GetFloat("_Blend"), 0.25f);
    EXPECT_EQ(fade.GetVector("_Dir"), Vector4(0, 1, 0, 0));
    EXPECT_EQ(fade.GetTextureScale("Tiling"), Vector2(1, 1));
    EXPECT_EQ(fade.GetTextureOffset("Tiling"), Vector2(0, 0));
    fade.SetTextureScale("Tiling", Vector2(2, 3));
    fade.SetTextureOffset("Tiling", Vector2(0.5f, 0));
    auto tex = std::make_shared<Engine::Texture2D>(2, 2);
    fade.SetTexture("Tiling", tex);
    fade.SetColor(Color(0, 0, 0, 0));

    // The copy is taken after the setters ran, so it must carry the changed tiling, texture and
    // colour, not the defaults. Texture and shader are the same objects in both; the colour is the
    // copy's own, as the red set on fade afterwards shows.
    const Material copy(fade);
    EXPECT_EQ(copy.GetTextureScale("Tiling"), Vector2(2, 3));
    EXPECT_EQ(copy.GetTextureOffset("Tiling"), Vector2(0.5f, 0));
    EXPECT_EQ(copy.GetTexture("Tiling"), tex);
    EXPECT_EQ(copy.color(), Color(0, 0, 0, 0));
    EXPECT_EQ(copy.shader(), shader);
    fade.SetColor(Color(1, 0, 0, 1));
    EXPECT_EQ(copy.color(), Color(0, 0, 0, 0));

    Material plain(Shader::Find("Plain"));
    EXPECT_FALSE(plain.HasProperty("Tiling"));
    // Plain declares no _Color, so color() falls back to white while HasColor still reports that
    // there is none.
    EXPECT_EQ(plain.color(), Color(1, 1, 1, 1));
    EXPECT_FALSE(plain.HasColor("_Color"));
}

TEST_F(ShaderMaterial, GlobalValuesBelongToTheRuntime) {
    auto tex = std::make_shared<Engine::Texture2D>(1, 1);
    EXPECT_EQ(Shader::GetGlobalFloat("_ParallaxMul"), 0.0f);
    EXPECT_EQ(Shader::GetGlobalTexture("_DepthSkybox"), nullptr);
    Shader::SetGlobalFloat("_ParallaxMul", 1);
    Shader::SetGlobalTexture("_DepthSkybox", tex);
    Shader::SetGlobalColor("_Tint", Color(0.5f, 0, 0, 1));
    EXPECT_EQ(Shader::GetGlobalFloat("_ParallaxMul"), 1.0f);
    EXPECT_EQ(Shader::GetGlobalTexture("_DepthSkybox"), tex);
    EXPECT_EQ(Shader::GetGlobalColor("_Tint"), Color(0.5f, 0, 0, 1));
    // The second harness becomes the current runtime and the static calls go to it, so the 1 set
    // above is no longer seen.
    ZorvikTest::RuntimeHarness other(ZorvikTest::HarnessOptions{.deviceDescription = "{}", .resourcesPath = dir});
    EXPECT_EQ(Shader::GetGlobalFloat("_ParallaxMul"), 0.0f);
}

TEST_F(ShaderMaterial, SceneDataGivesCamerasSkyboxMaterialsAndBuiltInMeshes) {
    auto sky = Engine::Resources::Load<Material>("Materials/Sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->name(), "Sky");
    EXPECT_TRUE(sky->HasProperty("Tiling"));
    EXPECT_EQ(sky->color(), Color(0, 0, 1, 1));
    EXPECT_EQ(sky->GetFloat("_Exposure"), 2.0f);
    EXPECT_EQ(sky->GetFloat("_Blend"), 0.25f);  // the shader's default
    EXPECT_EQ(sky->GetVector("_Dir"), Vector4(1, 0, 0, 0));

    auto rig = Engine::Resources::Load<Engine::Template>("Rig");
    ASSERT_NE(rig, nullptr);
    Engine::GameObject* go = Engine::Instantiate(rig);
    auto* cam = go->GetComponent<Engine::Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->depth, 2);
    // The JSON gives enums as numbers: 3 is read as Depth, and 1 below as Left.
    EXPECT_EQ(cam->clearFlags, Engine::CameraClearFlags::Depth);
    EXPECT_EQ(cam->stereoTargetEye, Engine::StereoTargetEyeMask::Left);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.05f);
    EXPECT_EQ(cam->rect, Engine::Rect(0, 0, 0.5f, 1));
    EXPECT_FALSE(cam->allowHDR);
    // Compares pointers: the template's resource reference must yield the very object that Load
    // returned earlier, not a second material read from the same file.
    EXPECT_EQ(go->GetComponent<Engine::Skybox>()->material, sky);
    const auto* mesh = go->GetComponent<Engine::MeshFilter>()->mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->bounds.size(), Engine::Vector3(1, 1, 1));
    // A clone keeps the built-in mesh and the shared material.
    Engine::GameObject* clone = Engine::Instantiate(go);
    EXPECT_EQ(clone->GetComponent<Engine::MeshFilter>()->sharedMesh, Engine::Mesh::Builtin("Sphere"));
    EXPECT_EQ(clone->GetComponent<Engine::Skybox>()->material, sky);
    EXPECT_EQ(clone->GetComponent<Engine::Camera>()->depth, 2);
    // Broken.shader lies in the folder here too, but nothing in this test asks for it, so its
    // error must not appear.
    harness->ExpectNoErrors();
}

}  // namespace
