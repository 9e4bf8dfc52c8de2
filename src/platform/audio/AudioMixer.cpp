/*
 * Builds a tree of volume groups from JSON and moves their levels between snapshots over time. A
 * group's index selects its entry in m_state_dB and in each snapshot's row of volumes, so these
 * arrays must keep the same order and length. TransitionToSnapshots sets a target, Advance moves
 * the state towards it, and Recompute copies the state into the groups and lays the exposed
 * parameters' overrides on top. PathGain then combines the levels from a group up to the root. The
 * field codecs at the end read and write references to groups and snapshots.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

namespace Engine {

namespace {
// Thrown by the helpers below and by FromJson, which catches it and turns it into one log line and
// a null result.
struct MixerError {
    std::string why;
};

// A number outside the volume limits is clamped, not refused; only a value that is no number or
// not finite throws.
float Volume(const nlohmann::json& j, const std::string& where) {
    if (!j.is_number()) throw MixerError{where + " is not a number"};
    const double v = j.get<double>();
    if (!std::isfinite(v)) throw MixerError{where + " is not finite"};
    return float(std::clamp(v, double(AudioMixer::kMinVolume_dB), double(AudioMixer::kMaxVolume_dB)));
}

// The reference points into the JSON document, so it is valid only while that document lives.
const std::string& Name(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) throw MixerError{where + " is not an object"};
    auto it = j.find("name");
    if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        throw MixerError{where + " has no name"};
    return it->get_ref<const std::string&>();
}
}  // namespace

// Converts dB to linear amplitude: 0 dB gives 1 and -20 dB gives 0.1. At the lower limit the
// result is exactly 0, so a group turned fully down is silent and not just very quiet.
float AudioMixerGroup::gain() const noexcept {
    if (m_volume_dB <= AudioMixer::kMinVolume_dB) return 0.0f;
    return std::pow(10.0f, m_volume_dB / 20.0f);
}

// The mixer owns its groups and m_mixer is a plain pointer back to it; the handles from FindGroup
// are what keep the mixer alive for outside holders.
AudioMixerGroup::AudioMixerGroup(AudioMixer* mixer, std::string name, int index)
    : m_mixer(mixer), m_name(std::move(name)), m_index(index) {}

AudioMixerSnapshot::AudioMixerSnapshot(AudioMixer* mixer, std::string name, int index)
    : m_mixer(mixer), m_name(std::move(name)), m_index(index) {}

void AudioMixerSnapshot::TransitionTo(float timeToReach) {
    m_mixer->TransitionToSnapshots({this}, {1.0f}, timeToReach);
}

AudioMixer::AudioMixer(std::string name) : Asset(std::move(name)) {}

// Reads groups, snapshots, exposed parameters and the start snapshot in that order, because each
// part refers to names from the parts before it. A failure at any step drops the half-built mixer
// and returns null.
std::shared_ptr<AudioMixer> AudioMixer::FromJson(std::string name, std::string_view text) {
    auto mixer = std::make_shared<AudioMixer>(name);
    try {
        const auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded()) throw MixerError{"not JSON"};
        if (!doc.is_object()) throw MixerError{"not a JSON object"};
        auto groups = doc.find("groups");
        if (groups == doc.end() || !groups->is_array() || groups->empty()) throw MixerError{"no groups"};
        if (groups->size() > std::size_t(kMaxGroups)) throw MixerError{"too many groups"};
        std::vector<float> own;
        for (const auto& g : *groups) {
            const std::string& gname = Name(g, "a group");
            if (mixer->FindGroup(gname)) throw MixerError{"group '" + gname + "' is listed twice"};
            const int index = int(mixer->m_groups.size());
            auto group = std::make_unique<AudioMixerGroup>(mixer.get(), gname, index);
            auto parent = g.find("parent");
            // The first group listed is the root. Each later one must name a parent already in
            // m_groups, and a group is added only after this check, so it cannot be its own
            // ancestor and the walks up the parents always end.
            if (index == 0) {
                if (parent != g.end() && !parent->is_null()) throw MixerError{"the root group has a parent"};
            } else {
                if (parent == g.end() || !parent->is_string())
                    throw MixerError{"group '" + gname + "' names no parent"};
                auto p = mixer->FindGroup(parent->get<std::string>());
                if (!p) throw MixerError{"group '" + gname + "' has an unknown parent"};
                group->m_parent = p.get();
            }
            auto vol = g.find("volume");
            own.push_back(vol == g.end() ? 0.0f : Volume(*vol, "volume of group '" + gname + "'"));
            mixer->m_groups.push_back(std::move(group));
        }
        if (auto snaps = doc.find("snapshots"); snaps != doc.end()) {
            if (!snaps->is_array()) throw MixerError{"snapshots is not an array"};
            if (snaps->size() > std::size_t(kMaxSnapshots)) throw MixerError{"too many snapshots"};
            for (const auto& s : *snaps) {
                const std::string& sname = Name(s, "a snapshot");
                if (mixer->FindSnapshot(sname)) throw MixerError{"snapshot '" + sname + "' is listed twice"};
                // A snapshot starts from the groups' own volumes and replaces only those it names:
                // with own volumes {0, -6} and -20 given for the second group, its row is {0,
                // -20}.
                std::vector<float> volumes = own;
                if (auto v = s.find("volumes"); v != s.end()) {
                    if (!v->is_object()) throw MixerError{"volumes of snapshot '" + sname + "' is not an object"};
                    for (const auto& [gname, value] : v->items()) {
                        auto g = mixer->FindGroup(gname);
                        if (!g) throw MixerError{"snapshot '" + sname + "' names an unknown group '" + gname + "'"};
                        volumes[std::size_t(g->m_index)] = Volume(value, "volume of '" + gname + "' in '" + sname + "'");
                    }
                }
                mixer->m_snapshots.push_back(
                    std::make_unique<AudioMixerSnapshot>(mixer.get(), sname, int(mixer->m_snapshots.size())));
                mixer->m_snapshotVolumes.push_back(std::move(volumes));
            }
        }
        // One snapshot must exist, since the start state below is taken from the front of the
        // list.
        if (mixer->m_snapshots.empty()) {
            mixer->m_snapshots.push_back(std::make_unique<AudioMixerSnapshot>(mixer.get(), "Snapshot", 0));
            mixer->m_snapshotVolumes.push_back(own);
        }
        if (auto ex = doc.find("exposed"); ex != doc.end()) {
            if (!ex->is_array()) throw MixerError{"exposed is not an array"};
            if (ex->size() > std::size_t(kMaxExposed)) throw MixerError{"too many exposed parameters"};
            for (const auto& e : *ex) {
                const std::string& ename = Name(e, "an exposed parameter");
                if (mixer->m_exposed.count(ename)) throw MixerError{"parameter '" + ename + "' is listed twice"};
                auto g = e.find("group");
                if (g == e.end() || !g->is_string()) throw MixerError{"parameter '" + ename + "' names no group"};
                auto group = mixer->FindGroup(g->get<std::string>());
                if (!group) throw MixerError{"parameter '" + ename + "' names an unknown group"};
                if (auto p = e.find("parameter"); p != e.end() && (!p->is_string() || p->get<std::string>() != "volume"))
                    throw MixerError{"parameter '" + ename + "' is not a volume"};
                // With no value set, the parameter follows the snapshot state until SetFloat
                // overrides it.
                mixer->m_exposed.emplace(ename, Exposed{group->m_index, std::nullopt});
            }
        }
        AudioMixerSnapshot* start = mixer->m_snapshots.front().get();
        if (auto st = doc.find("startSnapshot"); st != doc.end()) {
            if (!st->is_string() || !(start = mixer->FindSnapshot(st->get<std::string>())))
                throw MixerError{"unknown start snapshot"};
        }
        mixer->m_current = start;
        mixer->m_state_dB = mixer->m_snapshotVolumes[std::size_t(start->m_index)];
        // All three rows get one entry per group, the length that Advance and Recompute rely on
        // when they index them.
        mixer->m_from_dB = mixer->m_state_dB;
        mixer->m_target_dB = mixer->m_state_dB;
        mixer->Recompute();
    } catch (const MixerError& e) {
        Debug::LogError("AudioMixer '" + name + "' refused: " + e.why);
        return nullptr;
    } catch (const nlohmann::json::exception& e) {
        Debug::LogError("AudioMixer '" + name + "' refused: " + e.what());
        return nullptr;
    }
    // Only a fully built mixer is handed over, and only when a runtime exists; without one it is
    // still returned to the caller.
    if (Runtime::Current()) SoftwareMixer::Instance().AddMixer(mixer);
    return mixer;
}

// The handle points at the group but shares ownership of the mixer, so holding a group keeps its
// whole mixer alive.
std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) {
    for (auto& g : m_groups)
        if (g->name() == name) {
            // shared_from_this throws when no shared_ptr owns the mixer. The handle then owns
            // nothing and is valid only as long as the mixer.
            if (weak_from_this().expired()) return std::shared_ptr<AudioMixerGroup>(std::shared_ptr<void>(), g.get());
            return std::shared_ptr<AudioMixerGroup>(shared_from_this(), g.get());
        }
    return nullptr;
}

// Follows the same ownership rule as FindGroup, whereas the raw pointer from FindSnapshot keeps
// nothing alive.
std::shared_ptr<AudioMixerSnapshot> AudioMixer::SnapshotHandle(std::string_view name) {
    AudioMixerSnapshot* snapshot = FindSnapshot(name);
    if (!snapshot) return nullptr;
    if (weak_from_this().expired()) return std::shared_ptr<AudioMixerSnapshot>(std::shared_ptr<void>(), snapshot);
    return std::shared_ptr<AudioMixerSnapshot>(shared_from_this(), snapshot);
}

// Looks for subPath anywhere in the path from the root, so a match on a parent brings in its
// descendants too: "Effects" finds both "Master/Effects" and "Master/Effects/Steps". An empty
// subPath returns every group. The mixer must be owned by a shared_ptr here, as there is no
// fallback like the one in FindGroup.
std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    for (auto& g : m_groups) {
        std::string path = g->name();
        for (auto* p = g->parent(); p; p = p->parent()) path = p->name() + "/" + path;
        if (subPath.empty() || path.find(subPath) != std::string::npos)
            out.emplace_back(shared_from_this(), g.get());
    }
    return out;
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(std::string_view name) const {
    for (auto& s : m_snapshots)
        if (s->name() == name) return s.get();
    return nullptr;
}

// The override stays in force through later transitions until ClearFloat. An unknown name or a
// value that is not finite returns false and changes nothing.
bool AudioMixer::SetFloat(std::string_view name, float value) {
    auto it = m_exposed.find(name);
    if (it == m_exposed.end() || !std::isfinite(value)) return false;
    it->second.value = std::clamp(value, kMinVolume_dB, kMaxVolume_dB);
    Recompute();
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    auto it = m_exposed.find(name);
    if (it == m_exposed.end()) return false;
    // Without an override this is the snapshot state, which can be partway through a transition.
    value = it->second.value ? *it->second.value : m_state_dB[std::size_t(it->second.group)];
    return true;
}

// Returns true for a known parameter even if it had no override; the group goes back to the level
// the snapshots give it now.
bool AudioMixer::ClearFloat(std::string_view name) {
    auto it = m_exposed.find(name);
    if (it == m_exposed.end()) return false;
    it->second.value.reset();
    Recompute();
    return true;
}

// The target is the weighted mean of the snapshots' dB rows: weights 1 and 3 on levels of -20 and
// 0 give 0.25 * -20 + 0.75 * 0 = -5 dB. Entries that are null, belong to another mixer or have a
// weight that is not positive and finite are skipped, as is the tail of the longer list.
void AudioMixer::TransitionToSnapshots(const std::vector<AudioMixerSnapshot*>& snapshots,
                                       const std::vector<float>& weights, float timeToReach) {
    double total = 0;
    const std::size_t n = std::min(snapshots.size(), weights.size());
    for (std::size_t i = 0; i < n; ++i)
        if (snapshots[i] && snapshots[i]->m_mixer == this && weights[i] > 0 && std::isfinite(weights[i]))
            total += weights[i];
    // With no usable entry a transition already running goes on undisturbed, and the division by
    // total below never meets zero.
    if (!(total > 0)) return;
    std::vector<float> target(m_groups.size(), 0.0f);
    AudioMixerSnapshot* heaviest = nullptr;
    float heaviestWeight = 0;
    for (std::size_t i = 0; i < n; ++i) {
        auto* s = snapshots[i];
        if (!s || s->m_mixer != this || !(weights[i] > 0) || !std::isfinite(weights[i])) continue;
        const auto& vols = m_snapshotVolumes[std::size_t(s->m_index)];
        for (std::size_t g = 0; g < target.size(); ++g) target[g] += float(vols[g] * (weights[i] / total));
        // The comparison is strict, so among equal weights the first snapshot becomes the current
        // one.
        if (weights[i] > heaviestWeight) heaviestWeight = weights[i], heaviest = s;
    }
    m_current = heaviest;
    // Starting from the present levels lets a new transition interrupt a running one without a
    // jump.
    m_from_dB = m_state_dB;
    m_target_dB = std::move(target);
    const double t = std::isfinite(timeToReach) ? std::max(0.0, double(timeToReach)) : 0.0;
    m_transitionLength_s = t;
    m_transitionLeft_s = t;
    // Advance returns at once when no time is left, so an immediate change has to be applied here.
    if (t == 0) {
        m_state_dB = m_target_dB;
        Recompute();
    }
}

void AudioMixer::Advance(double dt_s) {
    if (m_transitionLeft_s <= 0) return;
    m_transitionLeft_s = std::max(0.0, m_transitionLeft_s - dt_s);
    // Linear in dB from the state when the transition began.
    const double done = m_transitionLength_s > 0 ? 1.0 - m_transitionLeft_s / m_transitionLength_s : 1.0;
    // From 0 to -20 dB over 2 s, after 0.5 s `done` is 0.25 and the level is -5 dB.
    for (std::size_t g = 0; g < m_state_dB.size(); ++g)
        m_state_dB[g] = float(m_from_dB[g] + (m_target_dB[g] - m_from_dB[g]) * done);
    // Lands exactly on the target, whatever rounding the interpolation left.
    if (m_transitionLeft_s <= 0) m_state_dB = m_target_dB;
    Recompute();
}

// The state is copied first and the overrides second, so an override wins. m_state_dB itself is
// not touched by them, which lets transitions run on underneath and gives ClearFloat a level to
// return to.
void AudioMixer::Recompute() {
    for (std::size_t g = 0; g < m_groups.size(); ++g) m_groups[g]->m_volume_dB = m_state_dB[g];
    for (const auto& [name, e] : m_exposed)
        if (e.value) m_groups[std::size_t(e.group)]->m_volume_dB = *e.value;
}

// Multiplying gains adds their dB: a group at -20 dB under a parent at -20 dB gives 0.1 * 0.1 =
// 0.01. One silent group on the path silences the result, and a null group gives 1.
float AudioMixer::PathGain(const AudioMixerGroup* group) const {
    float gain = 1.0f;
    for (; group; group = group->parent()) gain *= group->gain();
    return gain;
}

namespace {

// The mixer a group or snapshot reference names: a resource path or an asset
// of the file being read.
std::shared_ptr<AudioMixer> ReferencedMixer(const nlohmann::json& j, FieldReadContext& ctx) {
    std::shared_ptr<AudioMixer> mixer;
    if (auto a = j.find("asset"); a != j.end()) {
        // The unsigned test turns away negative and fractional numbers before the value is used as
        // an index.
        if (!a->is_number_unsigned() || a->get<std::size_t>() >= ctx.externalAssets.size())
            throw FieldFormatError("bad asset reference");
        // The cast gives null when the asset is of another type, which the check after the
        // branches reports.
        mixer = std::dynamic_pointer_cast<AudioMixer>(ctx.externalAssets[a->get<std::size_t>()]);
    } else {
        auto m = j.find("mixer");
        if (m == j.end() || !m->is_string()) throw FieldFormatError("expected a mixer resource path");
        mixer = Resources::Load<AudioMixer>(m->get<std::string>());
        if (!mixer) throw FieldFormatError("mixer '" + m->get<std::string>() + "' not found");
    }
    if (!mixer) throw FieldFormatError("not a mixer");
    return mixer;
}

}  // namespace

void FieldCodec<std::shared_ptr<AudioMixerGroup>>::Read(const nlohmann::json& j,
                                                       std::shared_ptr<AudioMixerGroup>& value,
                                                       FieldReadContext& ctx) {
    if (j.is_null()) {
        value.reset();
        return;
    }
    if (!j.is_object()) throw FieldFormatError("expected {\"mixer\": path, \"group\": name} or null");
    auto g = j.find("group");
    if (g == j.end() || !g->is_string()) throw FieldFormatError("expected a group name");
    const std::shared_ptr<AudioMixer> mixer = ReferencedMixer(j, ctx);
    // The group handle shares ownership of the mixer, so the reference stays valid after the local
    // `mixer` goes out of scope.
    value = mixer->FindGroup(g->get<std::string>());
    if (!value) throw FieldFormatError("mixer has no group '" + g->get<std::string>() + "'");
}

// An unset reference is written as null, which Read turns back into an empty one. Otherwise the
// group's name joins the mixer's entry under the key that Read looks up.
nlohmann::json FieldCodec<std::shared_ptr<AudioMixerGroup>>::Write(const std::shared_ptr<AudioMixerGroup>& value,
                                                                  FieldWriteContext& ctx) {
    if (!value || !value->audioMixer()) return nullptr;
    auto j = ctx.WriteAsset(value->audioMixer()->shared_from_this());
    j["group"] = value->name();
    return j;
}

void FieldCodec<std::shared_ptr<AudioMixerSnapshot>>::Read(const nlohmann::json& j,
                                                          std::shared_ptr<AudioMixerSnapshot>& value,
                                                          FieldReadContext& ctx) {
    if (j.is_null()) {
        value.reset();
        return;
    }
    if (!j.is_object()) throw FieldFormatError("expected {\"mixer\": path, \"snapshot\": name} or null");
    auto n = j.find("snapshot");
    if (n == j.end() || !n->is_string()) throw FieldFormatError("expected a snapshot name");
    // The mixer pointer is a temporary here; the handle takes a share in it before the statement
    // ends.
    value = ReferencedMixer(j, ctx)->SnapshotHandle(n->get<std::string>());
    if (!value) throw FieldFormatError("mixer has no snapshot '" + n->get<std::string>() + "'");
}

// Mirrors the group codec, with the name stored under "snapshot".
nlohmann::json FieldCodec<std::shared_ptr<AudioMixerSnapshot>>::Write(const std::shared_ptr<AudioMixerSnapshot>& value,
                                                                     FieldWriteContext& ctx) {
    if (!value || !value->audioMixer()) return nullptr;
    auto j = ctx.WriteAsset(value->audioMixer()->shared_from_this());
    j["snapshot"] = value->name();
    return j;
}

}  // namespace Engine
