#include "devtools/ExtractFacialBlendData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/input/InputDevice.h"
#include "platform/render/Mesh.h"
#include "support/RuntimeHarness.h"

namespace {

// The face's 48 shapes in the order the neutral texts number them.
std::shared_ptr<Engine::Mesh> FaceMesh() {
    auto mesh = std::make_shared<Engine::Mesh>("Face");
    const std::pair<const char*, int> parts[] = {{"Nose", 14},   {"Jaw", 10},   {"Tongue", 4}, {"Brows", 4},
                                                 {"Eyelids", 3}, {"Cheek", 4},  {"Ears", 2},   {"Lips", 6},
                                                 {"Extra", 1}};
    for (auto [part, count] : parts)
        for (int i = 0; i < count; ++i)
            mesh->AddBlendShape(std::string(part) + "_" + (mesh->blendShapeCount() == 0 ? "Up" : std::to_string(i)));
    return mesh;
}

// Plays the part of the face animation: the sampled frame's weights, applied
// after the frame's updates as an animation would be.
class FaceAnimation : public Engine::Behaviour {
public:
    Engine::Animator* anim = nullptr;
    Engine::SkinnedMeshRenderer* face = nullptr;
    void LateUpdate() override {
        const int frame = static_cast<int>(std::lround(anim->GetCurrentAnimatorStateInfo(0).normalizedTime * 200));
        for (int i = 0; i < 48; ++i) face->SetBlendShapeWeight(i, 0);
        switch (frame % 4) {
            case 1:  // nose up, a little jaw later in the list
                face->SetBlendShapeWeight(0, 49.6f);
                face->SetBlendShapeWeight(3, 20);
                face->SetBlendShapeWeight(15, 10);
                break;
            case 2: face->SetBlendShapeWeight(16, 70.2f); break;  // jaw
            case 3: face->SetBlendShapeWeight(45, 100); break;    // lips
            default: break;                                        // no change
        }
    }
};

TEST(ExtractFacialBlendData, KeyGSamplesTwoHundredFramesAndSortsThemByPart) {
    ZorvikTest::RuntimeHarness h;
    auto* go = Engine::GameObject::Create("Face");
    auto* anim = go->AddComponent<Engine::Animator>();
    anim->states = {"Faces"};
    anim->layers = {"Base Layer"};
    auto* face = go->AddComponent<Engine::SkinnedMeshRenderer>();
    face->SetSharedMesh(FaceMesh());
    auto* script = go->AddComponent<FaceAnimation>();
    script->anim = anim;
    script->face = face;
    auto* extract = go->AddComponent<Zorvik::ExtractFacialBlendData>();
    extract->heads = Engine::Ref<Engine::SkinnedMeshRenderer>(face);
    extract->anim = Engine::Ref<Engine::Animator>(anim);
    extract->animationName = "Faces";
    extract->maxTypes = 8;
    h.StepFrames(2);
    EXPECT_EQ(extract->state, 0);
    EXPECT_EQ(extract->maxanimframes, 200);
    EXPECT_EQ(anim->speed, 0);

    Engine::InputDevice::Instance().SetKey(Engine::KeyCode::G, true);
    h.StepFrames(1);
    Engine::InputDevice::Instance().SetKey(Engine::KeyCode::G, false);
    ASSERT_TRUE(h.RunUntil([&] { return extract->state == 6; }, 1000));

    h.ExpectLogged("Frame 1 = Nose");
    h.ExpectLogged("Frame 2 = Jaw");
    h.ExpectLogged("Frame 3 = Lips");
    h.ExpectNotLogged("Frame 0 = No change");
    ASSERT_EQ(extract->numTypes, 4);
    EXPECT_EQ(extract->facialBlendTypes[0], "No change");
    EXPECT_EQ(extract->facialBlendTypes[1], "Nose");
    EXPECT_EQ(extract->facialBlendTypes[2], "Jaw");
    EXPECT_EQ(extract->facialBlendTypes[3], "Lips");
    EXPECT_EQ(extract->facialBlendCounts[0], 50);
    EXPECT_EQ(extract->facialBlendCounts[1], 50);

    // A frame without a positive shape keeps type 0 and an empty text.
    EXPECT_EQ(extract->facialBlendIndexes[0], 0);
    EXPECT_EQ(extract->facialBlendValues[0], "");
    EXPECT_EQ(extract->facialBlendIndexes[5], 1);
    EXPECT_EQ(extract->facialBlendValues[5], "0;50;1;0;2;0;3;20;4;0;5;0;6;0;7;0;8;0;9;0;10;0;11;0;12;0;13;0;");
    EXPECT_EQ(extract->facialBlendValues[6], "14;0;15;0;16;70;17;0;18;0;19;0;20;0;21;0;22;0;23;0;");

    // Types 1, 2, 3 fill the nose, jaw and brows arrays, whatever their names.
    ASSERT_EQ(extract->noses.size(), 51u);
    EXPECT_EQ(extract->noses[0], Zorvik::ExtractFacialBlendData::kNeutralNose);
    EXPECT_EQ(extract->noses[1], extract->facialBlendValues[1]);
    EXPECT_EQ(extract->noses[50], extract->facialBlendValues[197]);
    ASSERT_EQ(extract->jaw.size(), 51u);
    EXPECT_EQ(extract->jaw[0], Zorvik::ExtractFacialBlendData::kNeutralJaw);
    ASSERT_EQ(extract->brows.size(), 51u);
    EXPECT_EQ(extract->brows[1], "41;0;42;0;43;0;44;0;45;100;46;0;");
    ASSERT_EQ(extract->lips.size(), 1u);
    EXPECT_EQ(extract->lips[0], Zorvik::ExtractFacialBlendData::kNeutralLips);
    EXPECT_EQ(extract->eyelids, std::vector<std::string>{Zorvik::ExtractFacialBlendData::kNeutralEyelids});
    h.ExpectNoErrors();
}

}  // namespace
