/*
 * Checks reading and writing of audio settings by item name and of mixer buses by index, through
 * the mixer and directly on its assets. The settings list in the include file is expanded by two
 * macros into a table of Case objects, so the general tests put each listed setting through the
 * same steps. Both kinds of lookup fall back to the last entry when the name or index has no
 * match, and find nothing when the list is empty. Curves get tests of their own because their
 * setter copies keys and logs what it changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "audio/ZorvikMixer.h"
#include "audio/ZorvikMixerAsset.h"
#include "audio/ZorvikMixerBusSnapshotAsset.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::ZorvikMixer;
using Zorvik::ZorvikMixerAsset;
using Zorvik::ZorvikMixerBusSnapshotAsset;
using AudioCurve = ZorvikMixerAsset::AudioCurve;
using PositionList = ZorvikMixerAsset::PositionList;

// A value of each setting type that no item default or no-asset value has.
template <class T>
T Sample(const T& itemDefault) {
    // A bool has only two values, so its sample has to be the opposite of the item default; the
    // other types can use fixed values. The last branch serves position lists and builds a new
    // list at each call.
    if constexpr (std::is_same_v<T, bool>)
        return !itemDefault;
    else if constexpr (std::is_same_v<T, float>)
        return 0.37f;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return 7;
    else if constexpr (std::is_same_v<T, std::string>)
        return "Lantern";
    else
        return std::make_shared<std::vector<Engine::Vector3>>(std::vector<Engine::Vector3>{{1, 2, 3}});
}

// Compares position lists by content, since Sample makes a new list each time and comparing
// pointers would fail for equal lists. Two null lists are equal, but a null and an empty list are
// not.
template <class T>
bool Same(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, PositionList>)
        return (!a && !b) || (a && b && *a == *b);
    else
        return a == b;
}

// One case per plain setting, made from the settings list: the mixer's and
// the asset's operations by their names.
struct Case {
    // The macros fill these members by position. Several share one type, so a changed order here
    // would still compile while the checks used the wrong predicate.
    std::string field;
    std::function<void(ZorvikMixer&, const std::string&)> mixerSetSample;
    std::function<void(ZorvikMixerAsset&, const std::string&)> assetSetSample;
    std::function<bool(const ZorvikMixer&, const std::string&)> mixerReadsSample, mixerReadsItemDefault,
        mixerReadsNoAsset;
    std::function<bool(const ZorvikMixerAsset&, const std::string&)> assetReadsSample, assetReadsNoAsset;
};

std::vector<Case> Cases() {
    // The include further down calls the macros, and each call appends one case, so a setting
    // added to that list is tested without a change here, apart from the expected count of 70 in
    // the first test.
    std::vector<Case> cases;
// The lambdas capture nothing and get the mixer or asset and the name as arguments, so one table
// serves tests with different rigs. The sample is built anew in each call from the setting's own
// item default.
#define ZORVIK_SETTING(field, Type, itemDefault, noAsset, MGet, MSet, AGet, ASet)                               \
    cases.push_back(Case{                                                                                       \
        #field,                                                                                                 \
        [](ZorvikMixer& m, const std::string& n) { m.MSet(n, Sample<Type>(itemDefault)); },                     \
        [](ZorvikMixerAsset& a, const std::string& n) { a.ASet(n, Sample<Type>(itemDefault)); },                \
        [](const ZorvikMixer& m, const std::string& n) { return Same<Type>(m.MGet(n), Sample<Type>(itemDefault)); }, \
        [](const ZorvikMixer& m, const std::string& n) { return Same<Type>(m.MGet(n), itemDefault); },          \
        [](const ZorvikMixer& m, const std::string& n) { return Same<Type>(m.MGet(n), noAsset); },              \
        [](const ZorvikMixerAsset& a, const std::string& n) {                                                   \
            return Same<Type>(a.AGet(n), Sample<Type>(itemDefault));                                            \
        },                                                                                                      \
        [](const ZorvikMixerAsset& a, const std::string& n) { return Same<Type>(a.AGet(n), noAsset); }});
// The sample curve has two keys, value 1 at time 0 and value 0 at time 5. Item gives its curves a
// single key at time 0, so a length of 2 with the second key at 5 shows that the write arrived.
// Null stands for both the item default and the no-asset value.
#define ZORVIK_CURVE_SETTING(field, MGet, MSet, AGet, ASet)                                                     \
    cases.push_back(Case{                                                                                       \
        #field,                                                                                                 \
        [](ZorvikMixer& m, const std::string& n) { m.MSet(n, std::make_shared<Engine::AnimationCurve>(         \
                                                                 Engine::AnimationCurve::Linear(0, 1, 5, 0))); }, \
        [](ZorvikMixerAsset& a, const std::string& n) {                                                         \
            a.ASet(n, std::make_shared<Engine::AnimationCurve>(Engine::AnimationCurve::Linear(0, 1, 5, 0)));    \
        },                                                                                                      \
        [](const ZorvikMixer& m, const std::string& n) {                                                        \
            auto c = m.MGet(n);                                                                                 \
            return c && c->length() == 2 && (*c)[1].time == 5;                                                  \
        },                                                                                                      \
        [](const ZorvikMixer& m, const std::string& n) { return m.MGet(n) == nullptr; },                        \
        [](const ZorvikMixer& m, const std::string& n) { return m.MGet(n) == nullptr; },                        \
        [](const ZorvikMixerAsset& a, const std::string& n) {                                                   \
            auto c = a.AGet(n);                                                                                 \
            return c && c->length() == 2 && (*c)[1].time == 5;                                                  \
        },                                                                                                      \
        [](const ZorvikMixerAsset& a, const std::string& n) { return a.AGet(n) == nullptr; }});
#include "audio/AudioSourceItemSettings.inc"
    return cases;
}

// Items whose curves exist (with one key), so that curve setters have
// something to bring up to date.
ZorvikMixerAsset::AudioSourceItem Item(const std::string& name) {
    ZorvikMixerAsset::AudioSourceItem item;
    item.name = name;
    // make_shared runs once per field, so the four curves, and those of two items, are separate
    // objects; a shared one would let a write to A show in B.
    for (AudioCurve* c : {&item.volumeRollOff, &item.reverbZoneMixCurve, &item.spreadCurve, &item.spatialBlendCurve})
        *c = std::make_shared<Engine::AnimationCurve>(std::vector<Engine::Keyframe>{{0, 1}});
    return item;
}

struct MixerRig {
    ZorvikTest::RuntimeHarness h;
    ZorvikMixer* mixer = nullptr;
    MixerRig() {
        h.Build([&] { mixer = Engine::GameObject::Create("Audio")->AddComponent<ZorvikMixer>(); });
    }
};

TEST(ZorvikMixerAssetTest, WithoutAssetEveryGetterAnswersItsNoAssetValueAndSettersDoNothing) {
    MixerRig rig;
    ZorvikMixer& m = *rig.mixer;
    // These values are written out because the loop below compares against the list's own column
    // and could not notice a wrong entry there.
    EXPECT_EQ(m.GetVolumeVal("A"), 1.0f);
    EXPECT_EQ(m.GetPitchVal("A"), 1.0f);
    EXPECT_EQ(m.GetReverbFloatVal("A"), -1.0f);
    EXPECT_EQ(m.GetSpatialFloatVal("A"), -1.0f);
    EXPECT_EQ(m.GetLoopNumberVal("A"), 1);
    EXPECT_EQ(m.GetNumPosNeededVal("A"), 0);
    EXPECT_TRUE(m.GetSpatialiseVal("A"));
    EXPECT_EQ(m.GetTrackingStringVal("A"), "");
    EXPECT_EQ(m.GetVolumeCurveVal("A"), nullptr);
    EXPECT_EQ(m.GetPositionListVal("A"), nullptr);

    const auto cases = Cases();
    ASSERT_EQ(cases.size(), 70u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_TRUE(c.mixerReadsNoAsset(m, "A"));
        c.mixerSetSample(m, "A");
        EXPECT_TRUE(c.mixerReadsNoAsset(m, "A"));
    }
    rig.h.ExpectNoErrors();
}

TEST(ZorvikMixerAssetTest, EverySettingReadsAndWritesTheNamedItemOrElseTheLast) {
    MixerRig rig;
    ZorvikMixer& m = *rig.mixer;
    m.assetRef = ZorvikMixerAsset::Create();
    m.assetRef->asItems = {Item("A"), Item("B")};
    // One asset serves the whole loop, so B's default also shows that no earlier setting wrote
    // into this field by mistake.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.field);
        c.mixerSetSample(m, "A");
        EXPECT_TRUE(c.mixerReadsSample(m, "A"));
        EXPECT_TRUE(c.assetReadsSample(*m.assetRef, "A"));
        // B keeps its new-item value; names are exact, so "a" is not A.
        if (c.field.find("Curve") == std::string::npos && c.field != "volumeRollOff") {
            // Curve settings are left out because Item gives them a one-key curve while their
            // listed default is null; volumeRollOff is named apart since its name lacks the word
            // Curve. C and a match no item, so they read the last one, B.
            EXPECT_TRUE(c.mixerReadsItemDefault(m, "B"));
            EXPECT_TRUE(c.mixerReadsItemDefault(m, "C"));
            EXPECT_TRUE(c.mixerReadsItemDefault(m, "a"));
        }
        // Must hold before the write to C, or the final check could not show that this write
        // reached B.
        EXPECT_FALSE(c.mixerReadsSample(m, "B"));
        // A name without an item writes the last one.
        c.assetSetSample(*m.assetRef, "C");
        EXPECT_TRUE(c.mixerReadsSample(m, "B"));
    }
    rig.h.ExpectNoErrors();
}

TEST(ZorvikMixerAssetTest, AssetWithoutItemsIndexesNothing) {
    MixerRig rig;
    ZorvikMixer& m = *rig.mixer;
    m.assetRef = ZorvikMixerAsset::Create();
    EXPECT_EQ(m.assetRef->GetSpecificAudioSourceItem("A"), nullptr);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.field);
        c.mixerSetSample(m, "A");
        c.assetSetSample(*m.assetRef, "A");
        EXPECT_TRUE(c.mixerReadsNoAsset(m, "A"));
        EXPECT_TRUE(c.assetReadsNoAsset(*m.assetRef, "A"));
    }
    EXPECT_TRUE(m.assetRef->asItems.empty());
    // Each of the four curve setters, called twice, found no item.
    EXPECT_EQ(rig.h.LogCount("item is null", Engine::LogType::Error), 8);
}

TEST(ZorvikMixerAssetTest, CurveGetterAnswersNoneForAMissingOrKeylessCurve) {
    ZorvikMixerAsset asset;
    asset.asItems.emplace_back();
    asset.asItems[0].name = "A";
    EXPECT_EQ(asset.GetVolumeAnimationCurveFromAsset("A"), nullptr);
    asset.asItems[0].volumeRollOff = std::make_shared<Engine::AnimationCurve>();
    EXPECT_EQ(asset.GetVolumeAnimationCurveFromAsset("A"), nullptr);
    asset.asItems[0].volumeRollOff->AddKey(0, 1);
    // The same pointer comes back, not a copy, so a change made through it would change the stored
    // item.
    EXPECT_EQ(asset.GetVolumeAnimationCurveFromAsset("A"), asset.asItems[0].volumeRollOff);
}

TEST(ZorvikMixerAssetTest, CurveUpdateLogsEachChangedPropertyAndEndsEqualToTheNewCurve) {
    ZorvikTest::RuntimeHarness h;
    ZorvikMixerAsset asset;
    asset.asItems.push_back(Item("A"));
    auto& stored = asset.asItems[0].spreadCurve;
    stored = std::make_shared<Engine::AnimationCurve>(std::vector<Engine::Keyframe>{{0, 1}, {4, 0}});
    // Only the second key's time differs, 4 against 6, which is why one time message and no value
    // or tangent message is expected.
    auto next = std::make_shared<Engine::AnimationCurve>(std::vector<Engine::Keyframe>{{0, 1}, {6, 0}});
    asset.SetSpreadCurveOnAsset("A", next);
    EXPECT_EQ(h.LogCount("time is different, changing"), 1);
    EXPECT_EQ(h.LogCount("value is different, changing"), 0);
    EXPECT_EQ(h.LogCount("inTangent is different, changing"), 0);
    EXPECT_EQ(stored->keys().size(), 2u);
    EXPECT_EQ((*stored)[1].time, 6);
    EXPECT_NE(stored, next);  // a copy, not the caller's curve

    // Another key count: the keys are taken first, so nothing differs.
    h.ClearLog();
    auto three =
        std::make_shared<Engine::AnimationCurve>(std::vector<Engine::Keyframe>{{0, 0.5f}, {1, 1}, {2, 0}});
    asset.SetSpreadCurveOnAsset("A", three);
    EXPECT_TRUE(h.Messages().empty());
    EXPECT_EQ(stored->length(), 3);
    EXPECT_EQ((*stored)[0].value, 0.5f);

    // A keyless curve changes nothing; an item without that curve keeps none.
    asset.SetSpreadCurveOnAsset("A", std::make_shared<Engine::AnimationCurve>());
    EXPECT_EQ(stored->length(), 3);
    asset.asItems[0].spatialBlendCurve.reset();
    asset.SetSpatialCurveOnAsset("A", three);
    EXPECT_EQ(asset.asItems[0].spatialBlendCurve, nullptr);
}

TEST(ZorvikMixerAssetTest, BusItemsByIndexWithTheLastForAnyIndexOutOfRange) {
    MixerRig rig;
    ZorvikMixer& m = *rig.mixer;
    // The slider and both flags start unlike the expected 0 and false, so the first read must
    // really write its outputs.
    float slider = -1;
    bool solo = true, mute = true;
    Engine::Color colour{1, 1, 1, 1};

    // No asset, then an asset without items: nothing to read or write.
    for (int pass = 0; pass < 2; ++pass) {
        m.WriteToBusAsset(0, 0.5f, true, true, 1, 0, 0, 1);
        m.SetBusSilderValue(-1, 3);
        m.ReadBusAssetVals(0, slider, solo, mute, colour);
        EXPECT_EQ(slider, 0);
        EXPECT_FALSE(solo);
        EXPECT_FALSE(mute);
        EXPECT_EQ(colour, Engine::Color{});
        m.busAssetRef = ZorvikMixerBusSnapshotAsset::Create();
    }
    EXPECT_EQ(m.busAssetRef->GetSpecificBusItem(0), nullptr);
    EXPECT_TRUE(m.busAssetRef->busItems.empty());

    m.busAssetRef->busItems = {{"Music", 0.8f, false, false, {0, 0, 1, 1}}, {"Voice", 0.3f, true, false, {1, 0, 0, 1}}};
    auto& items = m.busAssetRef->busItems;
    // Compares addresses: the lookup hands out the stored entry itself. Index 2 is one past the
    // end and -1 lies before the start, and both give entry 1.
    EXPECT_EQ(m.busAssetRef->GetSpecificBusItem(0), &items[0]);
    EXPECT_EQ(m.busAssetRef->GetSpecificBusItem(1), &items[1]);
    EXPECT_EQ(m.busAssetRef->GetSpecificBusItem(2), &items[1]);
    EXPECT_EQ(m.busAssetRef->GetSpecificBusItem(-1), &items[1]);

    m.WriteToBusAsset(0, 0.8f, false, false, 0, 0, 1, 1);  // the stored values
    EXPECT_EQ(items[0].sliderValue, 0.8f);
    m.WriteToBusAsset(0, 0.1f, true, true, 0, 1, 0, 0.5f);
    m.ReadBusAssetVals(0, slider, solo, mute, colour);
    EXPECT_EQ(slider, 0.1f);
    EXPECT_TRUE(solo);
    EXPECT_TRUE(mute);
    EXPECT_EQ(colour, (Engine::Color{0, 1, 0, 0.5f}));
    // Index 9 falls back to the second bus, whose slider stays at 0.3 because setting the mute
    // leaves the level alone.
    m.SetBusMuteValue(9, true);
    EXPECT_TRUE(items[1].isMuted);
    EXPECT_EQ(items[1].sliderValue, 0.3f);
}

}  // namespace
