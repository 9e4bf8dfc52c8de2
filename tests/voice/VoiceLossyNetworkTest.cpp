// Ada's voice to Bea through a relay that loses, duplicates, delays and
// jitters what it forwards (seeded, on the tests' clock). Ada speaks a gated
// tone; at Bea's sink every tone onset gives one microphone-to-ear delay, and
// the tone's windows that are silent are counted against the frames lost and
// those that came after their slot had begun to play.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "VoiceApps.h"

using namespace Zorvik;
using ZorvikTest::kOut;

namespace {

struct LossyCase {
    const char* name;
    RelayForwardFault fault;
};
void PrintTo(const LossyCase& c, std::ostream* os) { *os << c.name; }

class VoiceLossyNetwork : public ZorvikTest::VoiceAppsTest, public ::testing::WithParamInterface<LossyCase> {};

constexpr double kOn_s = 0.6;
constexpr double kOff_s = 0.4;
constexpr int kPeriods = 10;
constexpr double kBlock_s = 0.005;

TEST_P(VoiceLossyNetwork, SilentWindowsAreNoMoreThanLostAndLateFramesAndNothingIsDecodedTwice) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    relay->SetForwardFault(GetParam().fault);
    Seconds(2.0);  // the playout adapts to the network first
    const auto counts = [&] {
        const std::int64_t sent = a->Do([&] { return static_cast<std::int64_t>(Transmitter()->m_currentSequenceIndex); });
        return b->Do([&] {
            NetVoiceReceive* r = Receiver();
            return std::array<std::int64_t, 3>{sent, r->m_framesDecoded, r->m_framesLate};
        });
    };
    const auto c0 = counts();
    const std::size_t origin = Speak(ZorvikTest::GatedTone(kOn_s, kOff_s, kPeriods));
    Seconds(kPeriods * (kOn_s + kOff_s) + 1.0);
    const auto c1 = counts();
    const std::int64_t sent = c1[0] - c0[0], decoded = c1[1] - c0[1], late = c1[2] - c0[2];
    const std::int64_t lost = std::max<std::int64_t>(0, sent - decoded);
    EXPECT_LE(decoded, sent) << "a frame decoded twice";
    if (GetParam().fault.duplicate > 0) {
        EXPECT_GT(relay->GetStats().faultDuplicated.load(), 0u);
    }
    if (GetParam().fault.drop > 0) {
        EXPECT_GT(relay->GetStats().faultDropped.load(), 0u);
    }
    EXPECT_GT(sent, static_cast<std::int64_t>(kPeriods * (kOn_s + kOff_s) / 0.06) - 5);

    // The level of every 5 ms block of Bea's left channel from the onset of speech on.
    const double expected = 0.5 * 2 * (std::pow(10.0, 50.0 / 96.0) - 1) * 0.1 * LeftGain() / std::sqrt(2.0);
    const auto left = Left(origin, static_cast<std::size_t>((kPeriods * (kOn_s + kOff_s) + 1.0) * kOut));
    const std::size_t block = static_cast<std::size_t>(kBlock_s * kOut);
    std::vector<bool> on;
    for (std::size_t i = 0; i + block <= left.size(); i += block) {
        double sum = 0;
        for (std::size_t j = i; j < i + block; ++j) sum += double(left[j]) * left[j];
        on.push_back(std::sqrt(sum / block) > expected * 0.3);
    }
    // Onsets: on after at least 150 ms off. Each names its period of the tone.
    std::vector<double> delays;
    std::vector<std::size_t> onsets;
    const std::size_t quiet = static_cast<std::size_t>(0.15 / kBlock_s);
    std::size_t offRun = quiet;
    for (std::size_t i = 0; i < on.size(); ++i) {
        if (!on[i]) {
            ++offRun;
            continue;
        }
        if (offRun >= quiet) {
            const double t = i * kBlock_s;
            const double period = std::floor(t / (kOn_s + kOff_s));
            delays.push_back(t - period * (kOn_s + kOff_s));
            onsets.push_back(i);
        }
        offRun = 0;
    }
    EXPECT_GE(delays.size(), static_cast<std::size_t>(kPeriods - 1));
    // Time without the tone inside each heard on-part (its edges left out),
    // in 5 ms blocks: a frame that is missing or late silences 12 of them.
    int silentBlocks = 0, blocks = 0;
    const std::size_t edge = static_cast<std::size_t>(0.06 / kBlock_s);
    for (std::size_t onset : onsets) {
        const std::size_t end = std::min(on.size(), onset + static_cast<std::size_t>(kOn_s / kBlock_s) - edge);
        for (std::size_t i = onset + edge; i < end; ++i) {
            ++blocks;
            silentBlocks += !on[i];
        }
    }
    const int silentFrames = (silentBlocks + static_cast<int>(edge) - 1) / static_cast<int>(edge);
    EXPECT_LE(silentFrames, lost + late) << "windows without the tone";
    if (GetParam().fault.drop == 0 && GetParam().fault.jitter_s == 0) {
        EXPECT_EQ(silentBlocks, 0);
    }
    std::sort(delays.begin(), delays.end());
    const double median = delays.empty() ? 0 : delays[delays.size() / 2];
    const double p95 = delays.empty() ? 0 : delays[std::min(delays.size() - 1, (delays.size() * 95) / 100)];
    std::cout << "VOICE " << GetParam().name << ": sent " << sent << " decoded " << decoded << " lost " << lost
              << " late " << late << " silent " << silentBlocks * kBlock_s * 1000 << " ms of " << blocks * kBlock_s * 1000
              << " ms, mic-to-ear median "
              << median * 1000 << " ms p95 " << p95 * 1000 << " ms (" << delays.size() << " onsets)\n";
    RecordProperty("median_ms", static_cast<int>(median * 1000));
    RecordProperty("p95_ms", static_cast<int>(p95 * 1000));
    EXPECT_LT(p95, kOff_s + kOn_s) << "the delay stays below a period, where the onsets are told apart";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, VoiceLossyNetwork,
    ::testing::Values(LossyCase{"clean", {}},
                      LossyCase{"jitter20", {.seed = 3, .delay_s = 0.02, .jitter_s = 0.04}},
                      LossyCase{"jitter40", {.seed = 4, .delay_s = 0.04, .jitter_s = 0.08}},
                      LossyCase{"loss5", {.seed = 5, .drop = 0.05}},
                      LossyCase{"dup2", {.seed = 6, .duplicate = 0.02}},
                      LossyCase{"jitter40loss5dup2", {.seed = 7, .drop = 0.05, .duplicate = 0.02, .delay_s = 0.04, .jitter_s = 0.08}}),
    [](const ::testing::TestParamInfo<LossyCase>& info) { return std::string(info.param.name); });

}  // namespace
