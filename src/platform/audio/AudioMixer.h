#pragma once
// A mixer asset: groups (buses) in a tree, snapshots of their volumes, and
// exposed parameters that scripts set by name. Made from JSON text, as a
// resource file with the extension ".mixer" (Resources::Load<AudioMixer>(
// "Mixers/Scene") finds "Mixers/Scene.mixer"), or with FromJson:
//
//   {"groups": [{"name": "Master", "volume": 0},
//               {"name": "SFX", "parent": "Master", "volume": -3}],
//    "snapshots": [{"name": "Snapshot", "volumes": {}},
//                  {"name": "Ducked", "volumes": {"SFX": -20}}],
//    "exposed": [{"name": "SlooshVolume", "group": "Master"}],
//    "startSnapshot": "Snapshot"}
//
// Group volumes are decibels in -80..20. The first group is the root; every
// other names an earlier group as parent. A snapshot lists the volumes it
// changes from the groups' own; the first snapshot (or "startSnapshot") is
// the state at load. An exposed parameter is the volume of one group.
// Malformed text (bad JSON, a missing or repeated name, an unknown parent or
// group, a volume that is not a number, more than kMaxGroups groups) is
// refused as a whole: null and an error log line with the reason.
//
// Time: the software mixer advances every live mixer of its runtime once per
// rendered frame by that frame's duration, so snapshot transitions run on
// audio time whether or not anything is playing.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioMixerSnapshot.h"
#include "platform/engine/Asset.h"
#include "platform/engine/FieldCodec.h"

namespace Engine {

class AudioMixer : public Asset, public std::enable_shared_from_this<AudioMixer> {
public:
    // Caps what a mixer file can make us build.
    static constexpr int kMaxGroups = 256;
    static constexpr int kMaxSnapshots = 256;
    static constexpr int kMaxExposed = 256;
    static constexpr float kMinVolume_dB = -80.0f;
    static constexpr float kMaxVolume_dB = 20.0f;

    // The mixer described by `json` (see above), registered with the current
    // runtime's software mixer; null and an error log line when refused.
    static std::shared_ptr<AudioMixer> FromJson(std::string name, std::string_view json);

    // Groups whose path ("Master/SFX") ends with subPath, or contains it when
    // it names a group in the middle; "" or "Master" gives the root too. In
    // tree order.
    // A group handle shares ownership of its mixer, so a source's output
    // group keeps the mixer alive.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath);
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name);
    AudioMixerSnapshot* FindSnapshot(std::string_view name) const;
    // The snapshot as a handle that shares ownership of its mixer, as a
    // group handle does; null for an unknown name.
    std::shared_ptr<AudioMixerSnapshot> SnapshotHandle(std::string_view name);
    const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const noexcept { return m_groups; }
    AudioMixerGroup* root() const noexcept { return m_groups.empty() ? nullptr : m_groups.front().get(); }

    // Exposed parameters. SetFloat takes the group out of snapshot control
    // (its volume is the value, clamped to -80..20 dB) until ClearFloat; both
    // are false for a name that is not exposed. GetFloat answers the current
    // value, set or from the snapshot state.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;
    bool ClearFloat(std::string_view name);

    // Moves to the weighted sum of the snapshots' volumes (dB) in timeToReach
    // seconds. Weights are normalised; an all-zero weight set is ignored.
    void TransitionToSnapshots(const std::vector<AudioMixerSnapshot*>& snapshots, const std::vector<float>& weights,
                               float timeToReach);
    // The snapshot last transitioned to (the start snapshot at first).
    AudioMixerSnapshot* currentSnapshot() const noexcept { return m_current; }
    // True while a transition has time left.
    bool inTransition() const noexcept { return m_transitionLeft_s > 0; }

    // Software mixer: advance transitions by dt seconds of audio time and
    // recompute every group's volume.
    void Advance(double dt_s);
    // Linear gain from `group` to the mixer's output (the group's and all its
    // parents' gains multiplied).
    float PathGain(const AudioMixerGroup* group) const;

    AudioMixer(std::string name);  // use FromJson

private:
    friend class AudioMixerSnapshot;
    struct Exposed {
        int group = 0;
        std::optional<float> value;
    };
    void Recompute();

    std::vector<std::unique_ptr<AudioMixerGroup>> m_groups;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> m_snapshots;
    std::vector<std::vector<float>> m_snapshotVolumes;  // per snapshot, per group, dB
    std::map<std::string, Exposed, std::less<>> m_exposed;
    std::vector<float> m_from_dB;    // per group: state when the transition began
    std::vector<float> m_target_dB;  // per group: state the transition goes to
    std::vector<float> m_state_dB;   // per group: snapshot state now
    double m_transitionLength_s = 0;
    double m_transitionLeft_s = 0;
    AudioMixerSnapshot* m_current = nullptr;
};

// Scene data names a source's output group as {"mixer": "Mixers/Scene",
// "group": "SFX"} (a mixer resource and a group name) or null.
template <>
struct FieldCodec<std::shared_ptr<AudioMixerGroup>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<AudioMixerGroup>& value, FieldReadContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<AudioMixerGroup>& value, FieldWriteContext& ctx);
};

// Scene data names a snapshot as {"mixer": "Mixers/Scene", "snapshot":
// "Ducked"} or null.
template <>
struct FieldCodec<std::shared_ptr<AudioMixerSnapshot>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<AudioMixerSnapshot>& value, FieldReadContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<AudioMixerSnapshot>& value, FieldWriteContext& ctx);
};

}  // namespace Engine
