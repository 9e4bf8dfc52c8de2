#pragma once
// A timeline: output tracks of clips over a duration. Loaded from a
// ".playable" resource, JSON:
//
//   {"duration": 4.0,                      optional: else the last clip's end
//    "tracks": [{"name": "Lights", "kind": "Activation",
//                "clips": [{"displayName": "Lamp", "start": 0.5, "end": 2}]}]}
//
// kind is one of Activation (the default), Animation, Audio, Control,
// Signal and Playable; a clip may carry
//   "behaviour": {"type": "registered name", "fields": {...}}
// (PlayableBehaviourRegistry). A clip whose end lies before its start, a negative or non-finite
// time, or a track list past kMaxTracks is refused with the whole file.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/TrackAsset.h"
#include "platform/engine/Asset.h"

namespace Engine {

class TimelineAsset : public Asset {
public:
    // Caps what one file can make us hold.
    static constexpr std::size_t kMaxTracks = 256;
    static constexpr std::size_t kMaxClipsPerTrack = 4096;

    explicit TimelineAsset(std::string name) : Asset(std::move(name)) {}

    // Null (with a logged error) when the text is not a timeline.
    static std::shared_ptr<TimelineAsset> FromJson(std::string name, std::string_view text);

    double duration = 0;
    const std::vector<std::shared_ptr<TrackAsset>>& GetOutputTracks() const noexcept { return m_tracks; }
    TrackAsset& AddTrack(std::string trackName, TrackKind kind);

private:
    std::vector<std::shared_ptr<TrackAsset>> m_tracks;
};

}  // namespace Engine
