// Scenes name their mixer's settings assets, ducking snapshots and reverb
// snapshot sets by resource path; each is read from its file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "audio/DuckAudioWhenInSession.h"
#include "audio/ReverbSnapshots.h"
#include "audio/ZorvikMixer.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "support/AppProcess.h"
#include "support/RuntimeHarness.h"

namespace {

// Creates the parent folders first, because an ofstream does not create them and would fail to
// open. The stream is a temporary, so it is flushed and closed by the end of the statement and the
// file can be read as soon as this returns.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct Files {
    // Must stay declared above `res`: members are initialised in declaration order and `res` is
    // built from folder.path().
    ZorvikTest::TempFolder folder;
    std::filesystem::path res = folder.path() / "resources";
    Files() {
        Write(res / "device.json", "{}");
        // The three snapshots differ in the SFX volume alone, and "Normal" lists no volumes at
        // all. Place.json picks them by name.
        Write(res / "Mixers" / "Scene.mixer", R"({"groups": [{"name": "Master"}, {"name": "SFX", "parent": "Master"}],
            "snapshots": [{"name": "Normal", "volumes": {}}, {"name": "Ducked", "volumes": {"SFX": -10}},
                          {"name": "Muted", "volumes": {"SFX": -80}}]})");
        Write(res / "Audio" / "Sources.asset", R"({"type": "Zorvik.ZorvikMixerAsset", "asItems": [
            {"name": "Rain", "volume": 0.25, "mute": true, "volumeRollOff": [[0, 1], [1, 0]]},
            {"name": "Wind", "spatialBlend": 0.5}]})");
        Write(res / "Audio" / "Buses.asset", R"({"type": "Zorvik.ZorvikMixerBusSnapshotAsset", "busItems": [
            {"name": "SFX", "sliderValue": 80, "isSoloed": true, "busColourVal": [1, 0, 0, 1]}]})");
        Write(res / "Audio" / "Verbs.asset", R"({"type": "Zorvik.ReverbSnapshotAsset", "m_reverbPresets": ["Hall"],
            "preset": [{"name": "Hall", "m_storedPresetValues": [-150, -1216]}]})");
        // "loud" stands where a number belongs. Place.json does not refer to this asset, so
        // instantiating the scene logs no error on its account; the test loads it by hand at the
        // end.
        Write(res / "Audio" / "Broken.asset", R"({"type": "Zorvik.ZorvikMixerAsset", "asItems": [{"volume": "loud"}]})");
        // References leave out the file extension: "Mixers/Scene" stands for Mixers/Scene.mixer
        // and "Audio/Verbs" for Audio/Verbs.asset. A snapshot takes two keys, the mixer's path and
        // the snapshot's name inside it.
        Write(res / "Place.json", R"({"name": "Place", "children": [
            {"name": "Audio", "components": [{"type": "Zorvik.ZorvikMixer", "fields": {
                "mixer": {"resource": "Mixers/Scene"},
                "assetRef": {"resource": "Audio/Sources"}, "busAssetRef": {"resource": "Audio/Buses"}}}]},
            {"name": "Duck", "components": [{"type": "Zorvik.DuckAudioWhenInSession", "fields": {
                "normalMix": {"mixer": "Mixers/Scene", "snapshot": "Normal"},
                "duckedMix": {"mixer": "Mixers/Scene", "snapshot": "Ducked"},
                "mutedMix": {"mixer": "Mixers/Scene", "snapshot": "Muted"}}}]},
            {"name": "Verb", "components": [{"type": "Zorvik.ReverbSnapshots", "fields": {
                "myControllerScript": {"resource": "Audio/Verbs"}}}]}]})");
    }
};

TEST(AudioAssetFilesTest, TheMixerDuckingAndReverbSnapshotsGetTheirAssetsFromTheirFiles) {
    // Declared before the harness so that the files exist when it is built, and are destroyed
    // after it.
    Files f;
    ZorvikTest::HarnessOptions o;
    o.resourcesPath = f.res;
    ZorvikTest::RuntimeHarness h(o);
    Engine::GameObject* place = nullptr;
    h.Build([&] { place = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("Place")); });
    ASSERT_TRUE(place);
    // Has to come before the load of Audio/Broken below, which logs an error on purpose.
    h.ExpectNoErrors();

    auto* mixer = place->GetComponentInChildren<Zorvik::ZorvikMixer>();
    ASSERT_TRUE(mixer && mixer->assetRef && mixer->busAssetRef);
    EXPECT_FLOAT_EQ(mixer->GetVolumeVal("Rain"), 0.25f);
    EXPECT_TRUE(mixer->GetMuteVal("Rain"));
    ASSERT_TRUE(mixer->GetVolumeCurveVal("Rain"));
    // The roll-off keys are [0, 1] and [1, 0], so evaluating at 1 lands on the last key and gives
    // 0.
    EXPECT_FLOAT_EQ(mixer->GetVolumeCurveVal("Rain")->Evaluate(1), 0.0f);
    EXPECT_FLOAT_EQ(mixer->GetSpatialFloatVal("Wind"), 0.5f);
    EXPECT_FLOAT_EQ(mixer->GetVolumeVal("Wind"), 1.0f) << "an absent key keeps the item's default";
    float slider = 0;
    // Both start as the opposite of what is expected, so a call that wrote nothing would fail. The
    // file sets isSoloed but has no mute key, so the false read back for mute is a default.
    bool solo = false, mute = true;
    Engine::Color colour;
    mixer->ReadBusAssetVals(0, slider, solo, mute, colour);
    EXPECT_EQ(slider, 80);
    EXPECT_TRUE(solo);
    EXPECT_FALSE(mute);
    EXPECT_EQ(colour, (Engine::Color{1, 0, 0, 1}));

    auto* duck = place->GetComponentInChildren<Zorvik::DuckAudioWhenInSession>(true);
    ASSERT_TRUE(duck && duck->normalMix && duck->duckedMix && duck->mutedMix);
    EXPECT_EQ(duck->mutedMix->name(), "Muted");
    // Compares addresses, not contents: the snapshot must point at the very mixer that a separate
    // Load of the same path returns. A fresh copy for each load would fail here.
    EXPECT_EQ(duck->mutedMix->audioMixer(), Engine::Resources::Load<Engine::AudioMixer>("Mixers/Scene").get());

    auto* verb = place->GetComponentInChildren<Zorvik::ReverbSnapshots>();
    ASSERT_TRUE(verb && verb->myControllerScript);
    EXPECT_EQ(verb->myControllerScript->GetListFromAsset("Hall"), (std::vector<float>{-150, -1216}));

    // A value of the wrong kind refuses the file as a whole.
    EXPECT_FALSE(Engine::Resources::Load<Zorvik::ZorvikMixerAsset>("Audio/Broken"));
    // The refusal may be reported against the outer list or against the inner field, so either
    // wording counts. The |= keeps a match found in one message while the rest are searched.
    bool named = false;
    for (const std::string& m : h.Messages(Engine::LogType::Error))
        named |= m.find("Broken.asset' refused: \"asItems\"") != std::string::npos ||
                 m.find("Broken.asset' refused: \"volume\": expected a number") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace
