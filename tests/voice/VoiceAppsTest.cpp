// Ada's voice reaches Bea through the relay: both Opus rates at the level
// the mixer's laws give, silent before and after, the loudness both read.

#include <gtest/gtest.h>

#include "VoiceApps.h"
#include "VoicePackets.h"
#include "foundation/GUIDS.h"

using namespace Zorvik;
using ZorvikTest::kOut;
using ZorvikTest::GatedTone;

namespace {

// The parameter is the highest frequency the microphones offer, from which the test derives the
// expected Opus format.
class VoiceAppsFormats : public ZorvikTest::VoiceAppsTest, public ::testing::WithParamInterface<int> {};

TEST_P(VoiceAppsFormats, BeaHearsAdasToneAtItsLevelSilentBeforeAndAfter) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(GetParam()));
    const auto format = GetParam() >= 48000 ? NetVoice::PacketFormat::opus48k : NetVoice::PacketFormat::opus16k;
    a->h.ExpectLogged("AUDIO ENCODER CREATED for format:" + NetVoice::FormatName(format));
    b->h.ExpectLogged("OPUS SUPPORT IS ENABLED, DECODER CREATED :" + NetVoice::FormatName(format));

    // This half second puts enough silence into the sink for the look back below. The assertion on
    // `origin` also keeps the unsigned subtraction from wrapping round.
    Seconds(0.5);
    const std::size_t origin = Speak(GatedTone(3.0, 0.0, 1));
    ASSERT_GT(origin, static_cast<std::size_t>(kOut / 2));
    EXPECT_LT(ZorvikTest::PeakDbfs(Left(origin - kOut / 2, kOut / 2)), -60.0) << "silent before";
    Seconds(4.5);
    // The factors before `LeftGain` come to about 0.232, the peak expected at a gain of 1. A
    // sine's RMS is its peak divided by the square root of 2, so the level checked below would
    // then be about -15.7 dBFS.
    const double expected = 0.5 * 2 * (std::pow(10.0, 50.0 / 96.0) - 1) * 0.1 * LeftGain();
    const auto steady = Left(origin + kOut, kOut);  // the second second of the tone
    EXPECT_NEAR(ZorvikTest::StrongestFrequency(steady, kOut), 440.0, 2.0);
    EXPECT_NEAR(ZorvikTest::RmsDbfs(steady), 20 * std::log10(expected / std::sqrt(2.0)), 1.5);
    // The tone ends at 3.0 s, and 0.6 s are left for the playout delay. The window runs to 4.1 s,
    // inside the 4.5 s already stepped.
    const auto after = Left(origin + static_cast<std::size_t>(3.6 * kOut), kOut / 2);
    EXPECT_LT(ZorvikTest::PeakDbfs(after), -60.0) << "silent after the tone and the playout delay";

    // Bea's reading of Ada's loudness is Ada's own, a moment later.
    const std::size_t again = Speak(GatedTone(1.0, 0.0, 1));
    (void)again;
    // Halfway through a one-second tone of constant level, Bea's reading can lag behind Ada's and
    // still agree with it within 5 %.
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
    // Both counters are read in one call, so they belong to the same moment and their later
    // differences can be compared.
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
    // The muted 1.5 s and the 1.0 s after it hold about 41 frames of 60 ms, so 40 tolerates one
    // caught at the edge. Had muting stopped the stream, the difference would be far smaller.
    EXPECT_GE(newest1 - newest0, 40) << "2.5 s of 60 ms frames";
    EXPECT_EQ(decoded1 - decoded0, newest1 - newest0) << "every number heard once, none missing";
    EXPECT_EQ(b->h.LogCount("Voice sender restarted at 1 after " + std::to_string(newest0)), 0);
    // The window runs from 0.5 s to 1.5 s after muting: frames already on their way have played
    // out by its start, and it ends as the mute is lifted. The next check begins at 2.2 s, which
    // gives the voice 0.7 s to return.
    EXPECT_LT(ZorvikTest::PeakDbfs(Left(muted + kOut / 2, kOut)), -60.0) << "silent while muted";
    EXPECT_GT(LouderPeakDbfs(muted + static_cast<std::size_t>(2.2 * kOut), kOut / 4), -20.0)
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
        // The stream's values, not Ada's object, cross between the apps, and Cal looks up his own
        // `StreamGUID` from them.
        Zorvik::StreamGUID* id = Zorvik::GUIDS<Zorvik::StreamGUID>::Get(stream);
        RelayNodeCrypt::BeginSubscribe(id, RelayNodeCrypt::Callback(Zorvik::HandlerKey(&opened, 1),
                                                                    [&](Zorvik::MemoryStream&) { ++opened; }));
        // The second subscription takes the same stream without decryption. Its count gives the
        // zero in `opened` a meaning: frames did arrive, and none could be opened. Three seconds
        // hold about 50 frames, so more than 20 is a loose bound.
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

namespace {

// Ada takes the session to another place while she speaks: her transmitter
// ramps down and publishes nothing during the load, Bea's receiver fades
// out; after it both come back, and Ada's numbers go on from before.
TEST_F(VoiceAppsSession, AnExperienceLoadSilencesTheStreamAndTheNumbersGoOnAfterIt) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    // Both apps get the new scene, a copy of the lounge with the name replaced throughout. The
    // search resumes at the replaced spot, and since "Beach" does not contain "Lounge" the loop
    // ends.
    for (SessionApp* m : all) {
        std::string beach = ZorvikTest::kLounge;
        for (std::size_t at = beach.find("Lounge"); at != std::string::npos; at = beach.find("Lounge", at))
            beach.replace(at, 6, "Beach");
        m->Resources().Write("scenes/Beach.json", beach);
    }
    Speak(GatedTone(30.0, 0.0, 1));
    Seconds(1.0);
    const std::int32_t before = a->Do([&] { return Transmitter()->m_currentSequenceIndex; });
    a->Do([&] { return a->library->Load("Beach"); });
    bool changing = false;
    std::int64_t decodedWhileChanging = -1, lastWhileChanging = -1;
    int framesChanging = 0;
    // The condition runs repeatedly while the apps step, and it holds once a scene change has been
    // seen, has ended, and neither library is loading. Without `changing` it could succeed before
    // the load had begun.
    ASSERT_TRUE(Run([&] {
        const bool now = a->Do([&] { return Transmitter() && Transmitter()->SceneChanging; });
        NetVoiceReceive* r = Receiver();
        if (now && r) {
            const std::int64_t decoded = b->Do([&] { return r->m_framesDecoded; });
            // `changing` is updated further down, so it is still false on the first step of the
            // change and the starting count is stored once. If no receiver was there at that step,
            // the count stays at -1 and the assertion after the wait reports it.
            if (!changing) decodedWhileChanging = decoded;
            lastWhileChanging = decoded;
            ++framesChanging;
        }
        changing |= now;
        return changing && !now && a->Do([&] { return !a->library->IsLoading(); }) &&
               b->Do([&] { return !b->library->IsLoading(); });
    }, 3000));
    b->h.ExpectLogged("Fading out voice comms due to destination pre-load");
    // Back on air: Bea hears the tone again at its level.
    ASSERT_TRUE(Run([&] {
        NetVoiceReceive* r = Receiver();
        return r && r->initialised && r->audioSourceVolume() == 1.0f;
    }, 3000));
    Seconds(2.0);
    const std::int32_t after = a->Do([&] { return Transmitter()->m_currentSequenceIndex; });
    EXPECT_GT(after, before) << "the numbers go on";
    ASSERT_GE(decodedWhileChanging, 0);
    // More than ten observed steps show that the decoded count was watched over a real stretch of
    // time, so its small growth means something.
    EXPECT_GT(framesChanging, 10);
    EXPECT_LE(lastWhileChanging - decodedWhileChanging, 2) << "only what was on its way; nothing new published";
    EXPECT_EQ(b->h.LogCount("Voice sender restarted at 1 after " + std::to_string(before)), 0);
    // Measured back from now, the half second lies at the end of the 2 s wait, after the receiver
    // returned to full volume. `LeftGain` is worked out again from the positions in the new place.
    const std::size_t now = b->Do([&] { return sink->frames(); });
    EXPECT_NEAR(ZorvikTest::RmsDbfs(Left(now - kOut / 2, kOut / 2)),
                20 * std::log10(0.5 * 2 * (std::pow(10.0, 50.0 / 96.0) - 1) * 0.1 * LeftGain() / std::sqrt(2.0)), 1.5);
}

}  // namespace

namespace {

// Every member seals frames with its own key, so any of them could publish
// on another's voice stream. Cal, a member, speaks on Ada's: Bea drops it.
TEST_F(VoiceAppsSession, AnotherMembersFramesOnAdasStreamAreDropped) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    SessionApp& c = Make("Cal", 16000);
    ASSERT_TRUE(AllOnline());
    ASSERT_TRUE(Run([&] { return c.Do([] { return KeyExchange::instance()->P2PKeyExchangeReady(); }); }));
    c.Do([&] {
        NetSessions::WatchSession(SessionApp::Session(*a));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Knows(c, *a); }));
    c.Do([&] {
        SessionConnector::Join(SessionApp::Session(*a));
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(Answer(*a, 1));
    // Bea must count Cal as a member first. Otherwise his frames could fail for want of a key, and
    // the check on the avatar's owner would not be reached.
    ASSERT_TRUE(Run([&] { return MemberOf(*b, *a, c); }));
    Seconds(2.0);  // Cal's key reaches Bea
    const Zorvik::GuidData stream = a->Do([&] { return Transmitter()->m_transmitStreamID->GetValues(); });
    ZorvikTest::VoiceSender forger(NetVoice::PacketFormat::opus16k);
    for (int i = 0; i < 20; ++i) {
        c.Do([&] {
            // Numbers 500000 to 500019 lie far above what Ada reaches in this short run, so
            // finding one among the received frames would point to Cal.
            Zorvik::MemoryStream m(forger.Packet(500000 + i));
            m.SetPosition(m.Length());
            RelayNodeCrypt::PublishRaw(Zorvik::GUIDS<Zorvik::StreamGUID>::Get(stream), m, true, true);
            return 0;
        });
        // One packet per 60 ms matches the pace of a real sender using this format.
        Seconds(0.06);
    }
    Seconds(0.5);
    b->h.ExpectLogged("Voice packet dropped: sent by a client other than the avatar's owner");
    b->Do([&] {
        for (int i = 0; i < 20; ++i) EXPECT_FALSE(Receiver()->m_receivedFrames.count(500000 + i));
        return 0;
    });
    EXPECT_EQ(b->h.LogCount("Voice sender restarted at 1 after 500019"), 0);
}

}  // namespace
