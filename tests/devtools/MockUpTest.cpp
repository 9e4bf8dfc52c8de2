#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "devtools/MockUp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "support/RuntimeHarness.h"

namespace {

void WritePng(const std::filesystem::path& p, int width) {
    Engine::Texture2D tex(width, 2, Engine::TextureFormat::RGBA32, false);
    tex.SetPixels32(std::vector<Engine::Color32>(static_cast<std::size_t>(width) * 2, {9, 9, 9, 255}));
    const auto png = Engine::ImageConversion::EncodeToPNG(tex);
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

Engine::GameObject* FindQuad() { return Engine::GameObject::Find("Quad_Object"); }

TEST(MockUp, WithoutAPictureTheLoadFailsAndTheQuadIsStillMade) {
    ZorvikTest::RuntimeHarness h;
    auto* mockUp = Engine::GameObject::Create("MockUp")->AddComponent<Zorvik::MockUp>();
    mockUp->ViewImage();
    h.StepFrames(1);
    h.ExpectLogged("MockUp: file://: Cannot open file", Engine::LogType::Warning);
    Engine::GameObject* quad = FindQuad();
    ASSERT_TRUE(quad);
    auto* renderer = quad->GetComponent<Engine::MeshRenderer>();
    ASSERT_TRUE(renderer && renderer->sharedMaterial());
    ASSERT_TRUE(renderer->sharedMaterial()->shader());
    EXPECT_EQ(renderer->sharedMaterial()->shader(), Engine::Shader::Find("Unlit/Transparent"));
    EXPECT_FALSE(renderer->sharedMaterial()->mainTexture());
    const Engine::Vector3 pos = quad->transform()->position();
    EXPECT_FLOAT_EQ(pos.x, 0.428f);
    EXPECT_FLOAT_EQ(pos.y, 2.04f);
    EXPECT_FLOAT_EQ(quad->transform()->localScale().x, 3.42f);
    EXPECT_FLOAT_EQ(quad->transform()->localScale().y, 1.83f);
    EXPECT_NEAR(quad->transform()->eulerAngles().y, 90.0f, 1e-3f);
}

TEST(MockUp, ShowsTheLastPngOfTheDataFolderAndReplacesTheEarlierQuad) {
    ZorvikTest::RuntimeHarness h;
    WritePng(h.dataPath() / "a.png", 3);
    WritePng(h.dataPath() / "b.png", 5);
    std::ofstream(h.dataPath() / "notes.txt") << "not a picture";
    auto* mockUp = Engine::GameObject::Create("MockUp")->AddComponent<Zorvik::MockUp>();
    mockUp->ViewImage();
    h.StepFrames(1);
    Engine::GameObject* first = FindQuad();
    ASSERT_TRUE(first);
    h.ExpectLoggedInOrder({(h.dataPath() / "a.png").string(), (h.dataPath() / "b.png").string()});
    auto texture = std::dynamic_pointer_cast<Engine::Texture2D>(
        first->GetComponent<Engine::MeshRenderer>()->sharedMaterial()->mainTexture());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->MipWidth(0), 5);

    Engine::Ref<Engine::GameObject> earlier(first);
    mockUp->ViewImage();
    h.StepFrames(2);
    EXPECT_FALSE(earlier);
    EXPECT_TRUE(FindQuad());
    EXPECT_EQ(mockUp->m_quad.get(), FindQuad());
}

}  // namespace
