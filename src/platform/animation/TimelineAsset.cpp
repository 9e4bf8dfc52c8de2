/*
 * Turns timeline JSON into a TimelineAsset, or refuses the whole text. FromJson walks the tracks
 * and their clips, and the helpers for times and kinds report bad values by throwing. Its single
 * catch turns such an exception, a parse error or a wrong JSON type into a logged error and null,
 * and the half-built asset is dropped. Behaviour type names are only stored here; they are looked
 * up when a director builds its graph.
 */
#include "platform/animation/TimelineAsset.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/Debug.h"

namespace Engine {

namespace {

double Seconds(const nlohmann::json& j, const char* key, double fallback) {
    auto it = j.find(key);
    // Only a missing key yields the fallback; a present null or string throws.
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw std::invalid_argument(std::string(key) + " is not a number");
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < 0) throw std::invalid_argument(std::string(key) + " is negative or not finite");
    return v;
}

// The match is exact and case-sensitive, so "audio" is refused.
TrackKind KindOf(const std::string& text) {
    if (text == "Activation") return TrackKind::Activation;
    if (text == "Animation") return TrackKind::Animation;
    if (text == "Audio") return TrackKind::Audio;
    if (text == "Control") return TrackKind::Control;
    if (text == "Signal") return TrackKind::Signal;
    if (text == "Playable") return TrackKind::Playable;
    throw std::invalid_argument("unknown track kind '" + text + "'");
}

}  // namespace

TrackAsset& TimelineAsset::AddTrack(std::string trackName, TrackKind kind) {
    auto track = std::make_shared<TrackAsset>();
    track->name = std::move(trackName);
    track->kind = kind;
    m_tracks.push_back(track);
    // The reference stays valid as m_tracks grows, because the track itself lives behind a
    // shared_ptr.
    return *track;
}

std::shared_ptr<TimelineAsset> TimelineAsset::FromJson(std::string name, std::string_view text) {
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::invalid_argument("not an object");
        // name is copied, not moved, since the catch block still needs it.
        auto asset = std::make_shared<TimelineAsset>(name);
        double lastEnd = 0;
        if (auto tracks = j.find("tracks"); tracks != j.end()) {
            if (!tracks->is_array() || tracks->size() > kMaxTracks) throw std::invalid_argument("bad track list");
            for (const nlohmann::json& t : *tracks) {
                if (!t.is_object()) throw std::invalid_argument("a track is not an object");
                TrackAsset& track = asset->AddTrack(t.value("name", std::string()),
                                                    KindOf(t.value("kind", std::string("Activation"))));
                auto clips = t.find("clips");
                if (clips == t.end()) continue;
                if (!clips->is_array() || clips->size() > kMaxClipsPerTrack) throw std::invalid_argument("bad clip list");
                for (const nlohmann::json& c : *clips) {
                    if (!c.is_object()) throw std::invalid_argument("a clip is not an object");
                    TimelineClip clip;
                    clip.displayName = c.value("displayName", std::string());
                    clip.start = Seconds(c, "start", 0);
                    // A clip without an end gets its start, which makes an empty span: [2, 2)
                    // contains no time.
                    clip.end = Seconds(c, "end", clip.start);
                    if (clip.end < clip.start) throw std::invalid_argument("a clip ends before it starts");
                    if (auto b = c.find("behaviour"); b != c.end()) {
                        auto type = b->is_object() ? b->find("type") : b->end();
                        // An empty name is refused too, since the director takes it to mean a clip
                        // without a behaviour.
                        if (type == b->end() || !type->is_string() || type->get<std::string>().empty())
                            throw std::invalid_argument("a clip behaviour has no type name");
                        auto fields = b->find("fields");
                        if (fields != b->end() && !fields->is_object() && !fields->is_null())
                            throw std::invalid_argument("a clip behaviour's fields are not an object");
                        clip.behaviourType = type->get<std::string>();
                        // Null or absent fields leave behaviourFields null, and the behaviour then
                        // keeps its defaults.
                        if (fields != b->end() && fields->is_object()) clip.behaviourFields = *fields;
                    }
                    lastEnd = std::max(lastEnd, clip.end);
                    track.AddClip(std::move(clip));
                }
            }
        }
        // With clips ending at 2 and 3.5 and no duration given, the timeline lasts 3.5; a given
        // duration wins even when it is shorter.
        asset->duration = Seconds(j, "duration", lastEnd);
        return asset;
    } catch (const std::exception& e) {
        Debug::LogError("Timeline '" + name + "' refused: " + e.what());
        return nullptr;
    }
}

}  // namespace Engine
