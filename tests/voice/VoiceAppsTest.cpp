// Ada's voice reaches Bea through the relay: both Opus rates at the level
// the mixer's laws give, silent before and after, the loudness both read.

#include <gtest/gtest.h>

#include "VoiceApps.h"
#include "foundation/GUIDS.h"

using namespace Zorvik;
using ZorvikTest::kOut;
using ZorvikTest::GatedTone;

namespace {

class VoiceAppsFormats : public ZorvikTest::VoiceAppsTest, public ::testing::WithParamInterface<int> {};

TEST_P(VoiceAppsFormats, BeaHearsAdasToneAtItsLevelSilentBeforeAndAfter) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(GetParam()));
    const auto format = GetParam() >= 48000 ? NetVoice::PacketFormat::opus48k : NetVoice::PacketFormat::opus16k;
    a->h.ExpectLogged("AUDIO ENCODER CREATED for format:" + NetVoice::FormatName(format));
    b->h.ExpectLogged("OPUS SUPPORT IS ENABLED, DECODER CREATED :" + NetVoice::FormatName(format));

    Seconds(0.5);
    const std::size_t origin = Speak(GatedTone(3.0, 0.0, 1));
    ASSERT_GT(origin, static_cast<std::size_t>(kOut / 2));
    EXPECT_LT(ZorvikTest::PeakDbfs(Left(origin - kOut / 2, kOut / 2)), -60.0) << "silent before";
    Seconds(4.5);
    const double expected = 0.5 * 2 * (std::pow(10.0, 50.0 / 96.0) - 1) * 0.1 * LeftGain();
    const auto steady = Left(origin + kOut, kOut);  // the second second of the tone
    EXPECT_NEAR(ZorvikTest::StrongestFrequency(steady, kOut), 440.0, 2.0);
    EXPECT_NEAR(ZorvikTest::RmsDbfs(steady), 20 * std::log10(expected / std::sqrt(2.0)), 1.5);
    const auto after = Left(origin + static_cast<std::size_t>(3.6 * kOut), kOut / 2);
    EXPECT_LT(ZorvikTest::PeakDbfs(after), -60.0) << "silent after the tone and the playout delay";

    // Bea's reading of Ada's loudness is Ada's own, a moment later.
    const std::size_t again = Speak(GatedTone(1.0, 0.0, 1));
    (void)again;
    Seconds(0.5);
    const float ada = Transmitter() ? a->Do([&] { return Transmitter()->m_loudness; }) : 0.0f;
    const float bea = b->Do([&] { return Receiver()->Loudness(); });
    EXPECT_GT(ada, 10.0f);
    EXPECT_NEAR(bea, ada, ada * 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Rates, VoiceAppsFormats, ::testing::Values(16000, 48000));

}  // namespace

namespace {

using ZorvikTest::SessionApp;

class VoiceAppsSession : public ZorvikTest::VoiceAppsTest {};

TEST_F(VoiceAppsSession, MutingKeepsTheNumbersContiguousAndBeaSilent) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    Speak(GatedTone(5.0, 0.0, 1));
    Seconds(1.0);
    const auto [decoded0, newest0] = b->Do([&] { return std::pair(Receiver()->m_framesDecoded, Receiver()->m_newestSequence); });
    const std::size_t muted = b->Do([&] { return sink->frames(); });
    a->Do([] {
        NetVoiceTransmit::SetMuteMicrophone(true);
        return 0;
    });
    Seconds(1.5);
    a->Do([] {
        NetVoiceTransmit::SetMuteMicrophone(false);
        return 0;
    });
    Seconds(1.0);
    const auto [decoded1, newest1] = b->Do([&] { return std::pair(Receiver()->m_framesDecoded, Receiver()->m_newestSequence); });
    EXPECT_GE(newest1 - newest0, 40) << "2.5 s of 60 ms frames";
    EXPECT_EQ(decoded1 - decoded0, newest1 - newest0) << "every number heard once, none missing";
    EXPECT_EQ(b->h.LogCount("Voice sender restarted at 1 after " + std::to_string(newest0)), 0);
    EXPECT_LT(ZorvikTest::PeakDbfs(Left(muted + kOut / 2, kOut)), -60.0) << "silent while muted";
    EXPECT_GT(ZorvikTest::PeakDbfs(Left(muted + static_cast<std::size_t>(2.2 * kOut), kOut / 4)), -20.0)
        << "heard again after";
}

// Cal is on the relay with a key exchange of his own but in no session of
// Ada's: her sealed frames reach him, and none opens.
TEST_F(VoiceAppsSession, ANonMemberOnAdasStreamGetsHerFramesAndDecryptsNothing) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    SessionApp& c = Make("Cal", 16000);
    ASSERT_TRUE(AllOnline());
    const Zorvik::GuidData stream = a->Do([&] { return Transmitter()->m_transmitStreamID->GetValues(); });
    int sealed = 0, opened = 0;
    c.Do([&] {
        Zorvik::StreamGUID* id = Zorvik::GUIDS<Zorvik::StreamGUID>::Get(stream);
        RelayNodeCrypt::BeginSubscribe(id, RelayNodeCrypt::Callback(Zorvik::HandlerKey(&opened, 1),
                                                                    [&](Zorvik::MemoryStream&) { ++opened; }));
        RelayNode::BeginSubscribe(id, RelayNode::StreamReceiverCallback(Zorvik::HandlerKey(&sealed, 2),
                                                                        [&](Zorvik::MemoryStream&) { ++sealed; }));
        return 0;
    });
    Speak(GatedTone(2.0, 0.0, 1));
    Seconds(3.0);
    EXPECT_GT(sealed, 20) << "Ada's frames reach Cal";
    EXPECT_EQ(opened, 0);
}

}  // namespace
