#pragma once
// One interface sound: a clip played once at a volume through a mixer group.
// The record is plain data, declared here so that every layer can carry one
// (a notification's sound); the catalogue of the app's records is the UI's
// UISFX singleton (ui/bubbles/UISFX.h), which calls this type UISFX::SFX.
// Layers below the UI name a record of the catalogue by its UISound key.

#include <memory>
#include <string>
#include <tuple>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/FieldCodec.h"

namespace Zorvik {

struct UISFXRecord {
    std::shared_ptr<Engine::AudioClip> audio;
    // An audio-middleware event id; nothing reads it.
    std::string wwiseID;
    std::shared_ptr<Engine::AudioMixerGroup> mixer;
    float volume = 1.0f;
    // A one-shot play bypasses reverb zones.
    bool bypassReverb = true;

    friend bool operator==(const UISFXRecord&, const UISFXRecord&) = default;
};

// The catalogue records that layers below the UI play or attach.
enum class UISound { success, failure, waiting, recordStart, recordCountdownPings, resIn, resOut };

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::UISFXRecord> {
    static constexpr auto members = std::tuple{
        RecordMember{"audio", &Zorvik::UISFXRecord::audio},
        RecordMember{"wwiseID", &Zorvik::UISFXRecord::wwiseID},
        RecordMember{"mixer", &Zorvik::UISFXRecord::mixer},
        RecordMember{"volume", &Zorvik::UISFXRecord::volume},
        RecordMember{"bypassReverb", &Zorvik::UISFXRecord::bypassReverb},
    };
};
