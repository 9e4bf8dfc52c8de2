#include <gtest/gtest.h>

#include <filesystem>

#include "devtools/DoSelfie.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "support/RuntimeHarness.h"

namespace {

namespace fs = std::filesystem;

TEST(DoSelfie, NumbersCapturesFromZeroAtEveryStart) {
    ZorvikTest::RuntimeHarness h;
    auto* go = Engine::GameObject::Create("Selfie");
    auto* selfie = go->AddComponent<Zorvik::DoSelfie>();
    h.StepFrames(1);
    const fs::path folder = h.dataPath() / "Selfies";
    EXPECT_TRUE(fs::is_directory(folder));
    selfie->Capture();
    selfie->Capture();
    h.StepFrames(1);
    EXPECT_TRUE(fs::exists(folder / "Selfie_0.png"));
    EXPECT_TRUE(fs::exists(folder / "Selfie_1.png"));
    const auto firstSize = fs::file_size(folder / "Selfie_0.png");

    // A new start numbers from 0 again and overwrites.
    Engine::Object::DestroyImmediate(selfie);
    selfie = go->AddComponent<Zorvik::DoSelfie>();
    h.StepFrames(1);
    fs::resize_file(folder / "Selfie_0.png", 1);
    selfie->Capture();
    h.StepFrames(1);
    EXPECT_EQ(selfie->frame, 1);
    EXPECT_EQ(fs::file_size(folder / "Selfie_0.png"), firstSize);
    EXPECT_FALSE(fs::exists(folder / "Selfie_2.png"));
}

}  // namespace
