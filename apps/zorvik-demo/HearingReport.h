#pragma once
// What one listener heard of the other, measured from the listener's own
// output (the buffer its mixer wrote) against the speaker's WAV and the
// times the speaker's microphone was recording it.

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "HeardAudioSink.h"

namespace ZorvikDemo {

// The speaker's side: the WAV its microphone heard (mono, at its rate) and,
// per demo round, the round's clock time and how many seconds of the WAV
// the microphone had taken in by then (it takes none while not recording).
struct SpokenInput {
    // The WAV's loudness per 10 ms of its first channel, in dBFS: all the
    // report compares of what was spoken (the samples themselves play from
    // the microphone's clip).
    std::vector<double> envelope;
    int rate = 48000;
    // The tone's frequency when the WAV is the demo's own tone, else 0.
    double toneHz = 0;
    std::vector<std::pair<double, double>> timeline;  // (clock_s, wav seconds consumed)

    // The clock time at which the microphone reached the WAV's second `at_s`; negative if never.
    double ClockAt(double at_s) const;
};

// The listener's side: its stereo output at 48 kHz, starting at clock time
// start_s. Only what it played from voiceFrom_s on (when its
// receiver had decoded the speaker's first frame) can be the speaker's
// voice: the sounds of the join itself come before.
struct HeardOutput {
    const HeardAudioSink* output = nullptr;
    double start_s = 0;
    double voiceFrom_s = 0;
    // Clock times in which the listener's head was turned away (looking at
    // its menu ball): heard then, but the ears were not where the voice
    // chain's expected level puts them, so those windows leave the level out.
    double turnedFrom_s = -1;
    double turnedTo_s = -1;
    // Clock time from which the windows count for the level: the chain's
    // expected level holds for the listener's place and tuning at the end,
    // so a run that changes them (the AR distance audio) measures only after.
    double levelFrom_s = 0;
};

struct Hearing {
    double heard_s = 0;           // seconds of windows that carry the speaker's voice
    double lastHeard_s = -1;      // clock time of the last such window's end
    double strongest_Hz = 0;      // over the windows heard
    double level_dBFS = -200;     // RMS over the windows heard with the head ahead (from levelFrom_s), in the louder ear
    int ear = 0;                  // the louder ear, whose signal every figure measures: 0 left, 1 right
    bool toneMatched = true;      // for a tone: the strongest frequency is the tone's, within kToneMatch_Hz
    double correlation = 0;       // of the heard envelope with the WAV's, at the median delay
    double medianDelay_s = -1;    // microphone to ear; negative: no onset matched
    int delays = 0;               // onsets matched
    std::vector<double> levelTimes_s;  // the level curve, per 50 ms window
    std::vector<double> levels_dBFS;
};

// What the voice chain should deliver at a listener's ear: the speaker's
// microphone gain and the device's input gain, then the listener's engine
// mixer (the voice source's volume, its distance law and the 3D pan between
// the ears).
struct ExpectedLevel {
    int ear = 0;  // the louder ear: 0 left, 1 right
    double level_dBFS = -200;
    double distance_m = 0;  // from the listener's ears to the speaker's voice
};

// One tone in a stereo output, in the ear that heard it longer.
struct ToneHeard {
    int ear = 0;  // 0 left, 1 right
    double heard_s = 0;  // 100 ms windows at or above kQuiet_dBFS
    double level_dBFS = -200;  // their mean power
};

class HearingReport {
public:
    static constexpr double kWindow_s = 0.1;
    // A window below this carries no voice.
    static constexpr double kQuiet_dBFS = -50.0;
    // A tone window matches within this share of the tone's frequency.
    static constexpr double kToneTolerance = 0.02;
    // The strongest frequency over a second heard is the tone's within this:
    // tight enough that the 444.5 Hz waiting sound is not taken for 440 Hz.
    static constexpr double kToneMatch_Hz = 1.0;

    // The measured level matches the voice chain's within this (both in the louder ear).
    static constexpr double kLevelTolerance_dB = 1.5;

    static Hearing Measure(const SpokenInput& spoken, const HeardOutput& heard);
    // The loudness per 10 ms of a mono signal at rate, in dBFS (SpokenInput::envelope).
    static std::vector<double> Envelope(const std::vector<float>& mono, int rate);
    // One report line's values, e.g. "12.3 s heard, strongest 660.2 Hz at -24.1 dBFS, ...".
    static std::string Describe(const Hearing& h, const SpokenInput& spoken);
    // The level line: what was measured against what the chain gives at the seat.
    static std::string DescribeLevel(const Hearing& h, const ExpectedLevel& expected);
    static bool LevelMatches(const Hearing& h, const ExpectedLevel& expected);
    // The tone at hz in a listener's output, in frames [from, to), per 100 ms
    // window.
    static ToneHeard Tone(const HeardAudioSink& output, double hz, std::size_t from = 0,
                          std::size_t to = std::numeric_limits<std::size_t>::max());
};

}  // namespace ZorvikDemo
