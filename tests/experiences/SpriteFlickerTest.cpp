// The sprite flicker's sound cue: each entry of SFX_frames that equals the
// picked frame triggers the named container once, so a frame listed twice
// sounds twice. The container is a random one of two members that draws
// no member twice while it still plays, so each trigger sounds a member of
// its own: the number of members playing counts the triggers.

#include <gtest/gtest.h>

#include <vector>

#include "audio/SceneSoundRig.h"
#include "experiences/scene/RandomlyAnimateSprite.h"
#include "platform/engine/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace {

using Engine::GameObject;

TEST(RandomlyAnimateSprite, EachListingOfThePickedFrameTriggersTheSoundOnce) {
    struct Case {
        const char* what;
        std::vector<int> frames;
        int triggers;
    };
    const Case cases[] = {
        {"listed twice", {0, 0}, 2},
        {"listed once", {2, 0}, 1},
        {"not listed", {1, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneSound::Rig rig;
        Zorvik::RandomlyAnimateSprite* sprite = nullptr;
        Zorvik::ZorvikAudioClip *a = nullptr, *b = nullptr;
        rig.Load([&](GameObject* audio) {
            auto* holder = GameObject::Create("SpriteSound", audio->transform());
            a = rig.Clip(holder, "Fizz", 2.0f);
            b = rig.Clip(holder, "Crackle", 2.0f);
            auto* sound = holder->AddComponent<Zorvik::ZorvikAudioSequenceContainer>();
            sound->m_amIRandom = true;
            a->m_weightValue = b->m_weightValue = 50;
            sound->m_audioClips = {Engine::Ref<Zorvik::ZorvikAudioClip>(a), Engine::Ref<Zorvik::ZorvikAudioClip>(b)};
            auto* go = GameObject::CreateInScene("Torch", audio->scene());
            Engine::Material& mat = go->AddComponent<Engine::MeshRenderer>()->material();
            mat.SetFloat("_XSprites", 1);  // one frame: every pick is frame 0
            mat.SetFloat("_YSprites", 1);
            sprite = go->AddComponent<Zorvik::RandomlyAnimateSprite>();
            sprite->delay = 100;  // one pick in this test
            sprite->SFX_Object = "SpriteSound";
            sprite->SFX_frames = c.frames;
        });
        ASSERT_TRUE(rig.h.RunUntil([&] { return sprite->enabled() && sprite->time > 0; }, 120));
        ASSERT_EQ(sprite->newFrame, 0);
        rig.h.StepFrames(30);
        EXPECT_EQ(int(a->IsPlaying()) + int(b->IsPlaying()), c.triggers);
        const std::size_t heard = rig.sink->samples().size() / 2;
        EXPECT_EQ(rig.Peak(0, 0, static_cast<double>(heard) / SceneSound::kRate) > 0.05f, c.triggers > 0)
            << "the sound reaches the mixer's sink";
    }
}

}  // namespace
