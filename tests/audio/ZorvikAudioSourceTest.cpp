/*
 * Checks how a settings component hands the values of one mixer-asset item to the engine source
 * and to the clip on its object. Each test builds a SourceRig, and most edit the item that carries
 * the clip object's name, call a copy method by hand and read back the source or the clip. Source
 * values land at once, while a clip value such as pitch reaches the source only when the clip
 * plays.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikAudioSource.h"
#include "audio/ZorvikMixer.h"
#include "audio/ZorvikMixerAsset.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "SceneSoundRig.h"

namespace {

using Zorvik::ZorvikAudioSource;
using Zorvik::ZorvikMixerAsset;

std::shared_ptr<Engine::AnimationCurve> Curve(std::vector<Engine::Keyframe> keys) {
    return std::make_shared<Engine::AnimationCurve>(std::move(keys));
}

// A ready scene with one clip object "Lamp" carrying the settings component,
// and the mixer's asset holding an item for it (after one for another object).
struct SourceRig {
    SceneSound::Rig r;
    Zorvik::ZorvikAudioClip* clip = nullptr;
    ZorvikAudioSource* settings = nullptr;
    Engine::AudioSource* src = nullptr;
    ZorvikMixerAsset::AudioSourceItem* lamp = nullptr;

    SourceRig() {
        r.Load([&](Engine::GameObject* audio) {
            clip = r.Clip(audio, "Lamp", 2.0f);
            settings = clip->gameObject()->AddComponent<ZorvikAudioSource>();
        });
        src = clip->m_audioSourceToUse.get();
        // The asset goes on the mixer after the scene has loaded, so the tests call the copy
        // methods themselves once the item is filled in.
        auto asset = ZorvikMixerAsset::Create();
        asset->asItems.resize(2);
        asset->asItems[0].name = "Door";
        // A lookup that took the first item instead of the matching name would bring 0.1 to Lamp's
        // source.
        asset->asItems[0].volume = 0.1f;
        asset->asItems[1].name = "Lamp";
        r.mixer->assetRef = asset;
        // Points into asItems, so a test must not resize the list while it uses this pointer.
        lamp = &asset->asItems[1];
    }
};

TEST(ZorvikAudioSourceTest, FindsItsPartsWhenItWakes) {
    SourceRig s;
    EXPECT_EQ(s.settings->mixer.get(), s.r.mixer);
    EXPECT_EQ(s.settings->src.get(), s.src);
    EXPECT_EQ(s.settings->clip.get(), s.clip);
    EXPECT_EQ(s.settings->dtsObj.get(), nullptr);
}

TEST(ZorvikAudioSourceTest, SourceLevelIsRoundedAndClampedAndOtherSettingsApplyAsStored) {
    struct Case {
        float stored, applied;
    };
    // Four decimal places are kept: 0.123456 becomes 0.1235, while 1.00005 and -0.2 end at the
    // limits 1 and 0.
    for (Case c : {Case{1.00005f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.123456f, 0.1235f}}) {
        SCOPED_TRACE(c.stored);
        SourceRig s;
        s.lamp->volume = c.stored;
        s.lamp->mute = true;
        s.lamp->doppler = 0.25f;
        s.lamp->minDistance = 2;
        s.lamp->maxDistance = 30;
        s.lamp->spatialise = false;
        s.settings->GetSetAudioSourceVariableValues();
        EXPECT_FLOAT_EQ(s.src->volume, c.applied);
        EXPECT_TRUE(s.src->mute);
        EXPECT_EQ(s.src->dopplerLevel, 0.25f);
        EXPECT_EQ(s.src->minDistance, 2);
        EXPECT_EQ(s.src->maxDistance, 30);
        EXPECT_FALSE(s.src->spatialize);
        EXPECT_TRUE(s.src->spatializePostEffects);
    }
}

TEST(ZorvikAudioSourceTest, AOneKeyCurveYieldsToTheNumberButRollOffTakesOneKey) {
    SourceRig s;
    // Where a setting has both a number and a curve, the curve counts from two keys up: reverb and
    // spread have one key and fall back to 0.4 and 0.2, spatial blend has two and uses them.
    s.lamp->reverbZoneMix = 0.4f;
    s.lamp->reverbZoneMixCurve = Curve({{0, 0.9f}});
    s.lamp->spatialBlend = 0.6f;
    s.lamp->spatialBlendCurve = Curve({{0, 1}, {10, 0}});
    s.lamp->spread = 0.2f;
    s.lamp->spreadCurve = Curve({{0, 0.7f}});
    s.lamp->volumeRollOff = Curve({{0, 0.5f}});
    s.settings->GetSetAudioSourceVariableValues();
    EXPECT_EQ(s.src->reverbZoneMix, 0.4f);
    EXPECT_EQ(s.src->GetCustomCurve(Engine::AudioSourceCurveType::ReverbZoneMix).length(), 0);
    EXPECT_EQ(s.src->spread, 0.2f);
    // The two-key curve replaces the number; the number stays as it was.
    EXPECT_EQ(s.src->GetCustomCurve(Engine::AudioSourceCurveType::SpatialBlend).length(), 2);
    EXPECT_NE(s.src->spatialBlend, 0.6f);
    EXPECT_EQ(s.src->GetCustomCurve(Engine::AudioSourceCurveType::CustomRolloff).length(), 1);
    EXPECT_EQ(s.src->rolloffMode, Engine::AudioRolloffMode::Custom);
}

TEST(ZorvikAudioSourceTest, WithoutARollOffCurveTheSourceKeepsItsOwn) {
    SourceRig s;
    // A curve object without keys counts as no curve, so the mode stays logarithmic and no custom
    // curve is set.
    s.lamp->volumeRollOff = Curve({});
    s.settings->GetSetAudioSourceVariableValues();
    EXPECT_EQ(s.src->rolloffMode, Engine::AudioRolloffMode::Logarithmic);
    EXPECT_EQ(s.src->GetCustomCurve(Engine::AudioSourceCurveType::CustomRolloff).length(), 0);
}

TEST(ZorvikAudioSourceTest, CopiedPlaySettingsTakeEffectAtTheClipsNextPlay) {
    SourceRig s;
    s.lamp->pitchChangeValue = 1.5f;
    s.lamp->targetVolume = 0.8f;
    s.lamp->attachToObjectName = "Centre";
    // Pushes through the pointer without a check, since a new item already owns a list.
    s.lamp->listOfPositions->push_back({1, 2, 3});
    s.settings->GetZorvikAudioClipValues();
    EXPECT_EQ(s.clip->m_pitchChange, 1.5f);
    EXPECT_EQ(s.clip->m_audioTargetVolume, 0.8f);
    EXPECT_EQ(s.clip->attachSoundToObjectName, "Centre");
    EXPECT_EQ(s.clip->m_listOfPositions, (std::vector<Engine::Vector3>{{1, 2, 3}}));
    EXPECT_EQ(s.src->pitch, 1.0f);  // nothing played yet

    s.clip->PlaySingleShotAudio();
    s.r.h.StepFrames(2);
    EXPECT_EQ(s.src->pitch, 1.5f);
}

TEST(ZorvikAudioSourceTest, ClipSettersClampLevelsToTheUnitRange) {
    SourceRig s;
    s.settings->SetTargetVolumeVal(1.5f);
    EXPECT_EQ(s.clip->m_audioTargetVolume, 1.0f);
    s.settings->SetFinalSummedTargetVolumeVal(-3);
    EXPECT_EQ(s.clip->finalSummedTargetVolumeValue, 0.0f);
    // A null list is taken as an empty one, as the clip holds its positions by value.
    s.settings->SetPositionListVal(nullptr);
    EXPECT_TRUE(s.clip->m_listOfPositions.empty());
}

}  // namespace
