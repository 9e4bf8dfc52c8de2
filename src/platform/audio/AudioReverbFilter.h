#pragma once
// A room reverb on one source: early reflections and a late tail whose level
// falls 60 dB in decayTime seconds. Fourteen parameters, in this order
// (levels in millibels, times in seconds, frequencies in hertz, diffusion and
// density in percent):
//
//   0 dryLevel          -10000..0      level of the untouched signal
//   1 room              -10000..0      level of the whole room effect
//   2 roomHF            -10000..0      room effect level at hfReference
//   3 roomLF            -10000..0      room effect level at lfReference
//   4 decayTime         0.1..20        late tail time to fall 60 dB
//   5 decayHFRatio      0.1..2         high-frequency decay time / decayTime
//   6 reflectionsLevel  -10000..1000   early reflections, relative to room
//   7 reflectionsDelay  0..0.3         onset of the early reflections
//   8 reverbLevel       -10000..2000   late tail, relative to room
//   9 reverbDelay       0..0.1         onset of the tail after the reflections
//  10 hfReference       1000..20000
//  11 lfReference       20..1000
//  12 diffusion         0..100         echo density of the tail's all-passes
//  13 density           0..100         modal density (comb spread)
//
// Setting any parameter switches reverbPreset to User; choosing a preset sets
// all fourteen. Values outside the ranges are clamped.

#include <array>
#include <memory>
#include <vector>

#include "platform/audio/AudioFilter.h"

namespace Engine {

enum class AudioReverbPreset {
    Off,
    Generic,
    Room,
    Bathroom,
    Livingroom,
    Cave,
    Arena,
    Hangar,
    Hallway,
    Alley,
    Forest,
    Mountains,
    Underwater,
    User,
};

// The fourteen parameters in the order above.
using ReverbParameters = std::array<float, 14>;

class AudioReverbFilter : public AudioFilter {
public:
    AudioReverbFilter();
    ~AudioReverbFilter() override;

    // The fourteen parameters of a preset (User and Off: the current values /
    // a silent room with the dry signal only). Cave: -150, -1216, -1919,
    // -1750, 3.26, 1.3, 0, 0.03, 527, 0.02, 8500, 200, 100, 100.
    static ReverbParameters PresetParameters(AudioReverbPreset preset);

    AudioReverbPreset reverbPreset() const noexcept { return m_preset; }
    void SetReverbPreset(AudioReverbPreset preset);

    ReverbParameters parameters() const noexcept { return m_params; }
    void SetParameters(const ReverbParameters& values);  // preset becomes User

    float dryLevel() const noexcept { return m_params[0]; }
    float room() const noexcept { return m_params[1]; }
    float roomHF() const noexcept { return m_params[2]; }
    float roomLF() const noexcept { return m_params[3]; }
    float decayTime() const noexcept { return m_params[4]; }
    float decayHFRatio() const noexcept { return m_params[5]; }
    float reflectionsLevel() const noexcept { return m_params[6]; }
    float reflectionsDelay() const noexcept { return m_params[7]; }
    float reverbLevel() const noexcept { return m_params[8]; }
    float reverbDelay() const noexcept { return m_params[9]; }
    float hfReference() const noexcept { return m_params[10]; }
    float lfReference() const noexcept { return m_params[11]; }
    float diffusion() const noexcept { return m_params[12]; }
    float density() const noexcept { return m_params[13]; }
    void SetDryLevel(float v) { SetParameter(0, v); }
    void SetRoom(float v) { SetParameter(1, v); }
    void SetRoomHF(float v) { SetParameter(2, v); }
    void SetRoomLF(float v) { SetParameter(3, v); }
    void SetDecayTime(float v) { SetParameter(4, v); }
    void SetDecayHFRatio(float v) { SetParameter(5, v); }
    void SetReflectionsLevel(float v) { SetParameter(6, v); }
    void SetReflectionsDelay(float v) { SetParameter(7, v); }
    void SetReverbLevel(float v) { SetParameter(8, v); }
    void SetReverbDelay(float v) { SetParameter(9, v); }
    void SetHFReference(float v) { SetParameter(10, v); }
    void SetLFReference(float v) { SetParameter(11, v); }
    void SetDiffusion(float v) { SetParameter(12, v); }
    void SetDensity(float v) { SetParameter(13, v); }
    // By index 0..13 (other indices are ignored); clamps; preset becomes User.
    void SetParameter(int index, float value);

    void Process(float* interleavedStereo, int frames, int sampleRate) override;
    void Reset() override;

    // Scene data: "reverbPreset" (the enumeration's number) and, for User,
    // "parameters" (the fourteen values in order), applied when it wakes.
    void Awake() override;
    int presetField = int(AudioReverbPreset::Generic);
    std::vector<float> parametersField;

private:
    struct State;
    void Configure(int sampleRate);

    AudioReverbPreset m_preset = AudioReverbPreset::Generic;
    ReverbParameters m_params{};
    std::unique_ptr<State> m_state;
    bool m_dirty = true;
};

}  // namespace Engine
