// The profiling menu's voice switch in a session: Ada switches her
// transmitter off through the menu while she speaks; Bea, on the relay with
// her, hears nothing, yet Ada's voice stream still brings a keep-alive every
// second, which Bea's copy of Ada's avatar takes as activity.

#include <gtest/gtest.h>

#include "devtools/ProfilingMenu.h"
#include "net/transport/BinaryReader.h"
#include "foundation/GUIDS.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/StreamGUID.h"
#include "voice/NetVoice.h"
#include "voice/VoiceApps.h"

namespace {

using namespace Zorvik;
using ZorvikTest::GatedTone;
using ZorvikTest::kOut;

// The menu lives in app a (Ada) and the subscription in app b (Bea); Do runs a function inside one
// of them. The handler on Bea's side raises the two counters, and the tests read them between time
// steps.
class ProfilingMenuVoice : public ZorvikTest::VoiceAppsTest {
protected:
    ProfilingMenu* menu = nullptr;
    int keepAlives = 0;
    int voiceFrames = 0;

    // Needs a running session, because it reads the stream id from Ada's transmitter.
    void SetUpMenuAndCount() {
        menu = a->Do([] { return Engine::GameObject::Create("Profiling")->AddComponent<ProfilingMenu>(); });
        // Bea opens what Ada's stream carries and sorts it by its first word.
        const GuidData stream = a->Do([&] { return Transmitter()->m_transmitStreamID->GetValues(); });
        b->Do([&] {
            // The id crosses between the apps as plain values, from which Bea's side looks up its
            // own StreamGUID.
            StreamGUID* id = GUIDS<StreamGUID>::Get(stream);
            // Any first word other than DummyPacket counts as a voice frame. The handler writes to
            // the fixture's members, so it relies on the fixture being alive.
            RelayNodeCrypt::BeginSubscribe(id, RelayNodeCrypt::Callback(HandlerKey(&keepAlives, 3), [&](MemoryStream& m) {
                                               m.SetPosition(0);
                                               BinaryReader reader(m);
                                               const std::int32_t code = reader.ReadInt32();
                                               if (code == static_cast<std::int32_t>(NetVoice::PacketFormat::DummyPacket))
                                                   ++keepAlives;
                                               else
                                                   ++voiceFrames;
                                           }));
            return 0;
        });
    }
};

TEST_F(ProfilingMenuVoice, WithTheTransmitterOffBeaHearsNothingAndAdasStreamStaysAlive) {
    // A fatal failure inside a helper returns only from that helper, so the macro is needed to end
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    SetUpMenuAndCount();
    Speak(GatedTone(8.0, 0.0, 1));
    Seconds(1.0);
    ASSERT_GT(voiceFrames, 5) << "Ada is heard before the switch";
    a->Do([&] {
        menu->nukeNetVoiceTransmit();
        return 0;
    });
    ASSERT_TRUE(a->Do([&] { return Transmitter()->totallyDisableNVT; }));
    Seconds(0.5);  // what was in flight arrives
    // The marks are taken after the half second, or frames sent before the switch would count as
    // voice after it.
    const int framesAtOff = voiceFrames;
    const int keepAlivesAtOff = keepAlives;
    const std::size_t quiet = b->Do([&] { return sink->frames(); });
    Seconds(4.0);
    EXPECT_EQ(voiceFrames, framesAtOff) << "no voice while switched off";
    // Four seconds at one a second give four, and the edges of the window may gain or lose one.
    EXPECT_NEAR(keepAlives - keepAlivesAtOff, 4, 1) << "one keep-alive a second";
    EXPECT_LT(ZorvikTest::PeakDbfs(Left(quiet + kOut / 2, 3 * kOut)), -60.0) << "Bea hears nothing";
    NetVoiceReceive* receiver = Receiver();
    ASSERT_NE(receiver, nullptr) << "Bea still has Ada's receiver";

    a->Do([&] {
        menu->unNukeNetVoiceTransmit();
        return 0;
    });
    EXPECT_FALSE(a->Do([&] { return Transmitter()->totallyDisableNVT; }));
    const std::size_t back = b->Do([&] { return sink->frames(); });
    Seconds(1.5);
    EXPECT_GT(voiceFrames, framesAtOff + 5) << "Ada is heard again";
    EXPECT_GT(LouderPeakDbfs(back + kOut, kOut / 4), -20.0);
    EXPECT_EQ(Receiver(), receiver) << "the same receiver all along";
}

// Speak is not called here, so keep-alives are the only concern. The 0.6 seconds off are shorter
// than the one-second spacing, which leaves time for just one, and the three seconds after
// switching on show that none follows.
TEST_F(ProfilingMenuVoice, OffAndOnWithinASecondSendsExactlyOneKeepAlive) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    SetUpMenuAndCount();
    Seconds(0.5);
    const int before = keepAlives;
    a->Do([&] {
        menu->nukeNetVoiceTransmit();
        return 0;
    });
    Seconds(0.6);
    a->Do([&] {
        menu->unNukeNetVoiceTransmit();
        return 0;
    });
    Seconds(3.0);
    EXPECT_EQ(keepAlives - before, 1);
}

}  // namespace
