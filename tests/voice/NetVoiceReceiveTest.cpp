// The receiver fed packets directly, as the encrypted relay delivers their
// plaintext: the ring and its play position, duplicates, format changes,
// loudness, keep-alives, a sender that starts again at 1, and the packets a
// hostile member can send.

#include <memory>
#include <optional>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/MurmurHash.h"
#include "net/objects/NetIdentity.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/EndOfStreamException.h"
#include "net/transport/INetReceiver.h"
#include "net/transport/INetTransmitter.h"
#include "net/transport/MemoryStream.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "recording/RelayRecord.h"
#include "support/RuntimeHarness.h"
#include "voice/NetVoiceReceive.h"
#include "VoicePackets.h"
#include "support/Playback.h"

using Zorvik::NetVoiceReceive;
using F = Zorvik::NetVoice::PacketFormat;
using ZorvikTest::Bytes;

namespace {

constexpr double kPacket_s = 0.06;

// Counts what the "Pose" sub-channel brings.
struct PoseCounter : Zorvik::INetReceiver {
    int chunks = 0;
    void readData(Zorvik::BinaryReader& reader, std::uint32_t size, double) override {
        reader.ReadBytes(size);
        ++chunks;
    }
};
struct PoseSender : Zorvik::INetTransmitter {
    void writeData(Zorvik::BinaryWriter& writer) override { writer.WriteInt32(42); }
};

struct Rig {
    ZorvikTest::RuntimeHarness h;
    Zorvik::NetIdentity* identity = nullptr;
    NetVoiceReceive* r = nullptr;
    ZorvikTest::VoiceSender sender{F::opus16k};
    PoseCounter pose;
    PoseSender poseSender;
    Zorvik::NetMultiTransmitter subs;

    Rig() {
        h.Build([&] {
            auto* avatar = Engine::GameObject::Create("Avatar");
            identity = avatar->AddComponent<Zorvik::NetIdentity>();
            auto* head = Engine::GameObject::Create("Head", avatar->transform());
            r = head->AddComponent<NetVoiceReceive>();
        });
        r->InitAudioReceiver();
        r->m_multi_receiver.subscribe("Pose", &pose);
        subs.subscribe("Pose", &poseSender);
        h.StepFrames(1);
    }
    void Deliver(const Bytes& b) {
        Zorvik::MemoryStream m(b);
        r->OnReceive(m);
    }
    void Good(std::int32_t s) { Deliver(sender.Packet(s, 0.5f, &subs)); }
    int P() const { return r->m_audioSource->timeSamples(); }
    // Whether the ring holds audio in the slot of s.
    bool SlotHeard(std::int32_t s) const {
        std::vector<float> data(static_cast<std::size_t>(r->m_samplesPerFrame));
        r->m_clip->GetData(data, r->m_samplesPerFrame * (s % NetVoiceReceive::framesPerBuffer));
        for (float v : data)
            if (v != 0.0f) return true;
        return false;
    }
    bool LoggedStarting(const std::string& head) {
        for (const auto& m : h.Messages())
            if (m.rfind(head, 0) == 0) return true;
        return false;
    }
};

TEST(NetVoiceReceive, TheFirstPacketPreparesTheRingForItsFormatAndAnchorsThePlayPosition) {
    Rig rig;
    ASSERT_TRUE(rig.r->m_audioSource) << "the player template's source";
    rig.Good(1);
    rig.h.ExpectLoggedInOrder({"Received audio format :opus16k", "OPUS SUPPORT IS ENABLED, DECODER CREATED :opus16k"});
    ASSERT_TRUE(rig.r->m_clip);
    EXPECT_EQ(rig.r->m_clip->samples(), 983040) << "61.44 s at 16 kHz";
    EXPECT_EQ(rig.r->m_clip->name(), "VoiceChat");
    EXPECT_EQ(rig.r->m_packetDelaySamples.size(), 33u);
    EXPECT_EQ(rig.r->m_numStoredFrames, 166);
    EXPECT_EQ(rig.P(), 960 + 10000);
    EXPECT_TRUE(rig.r->m_audioSource->isPlaying());
    EXPECT_EQ(rig.pose.chunks, 1);
}

TEST(NetVoiceReceive, AStreadyStreamMovesBackOnceOntoTheNewestFrameAndStaysThere) {
    Rig rig;
    rig.Good(1);
    rig.h.StepFrames(1, kPacket_s);
    rig.Good(2);
    EXPECT_EQ(rig.P(), 960 * 2) << "moved back by 10000";
    const double resync = rig.r->lastResyncTime;
    for (int s = 3; s < 40; ++s) {
        rig.h.StepFrames(1, kPacket_s);
        rig.Good(s);
        EXPECT_NEAR(rig.P(), 960 * s, 2) << s;
    }
    EXPECT_EQ(rig.r->lastResyncTime, resync) << "no further move";
}

TEST(NetVoiceReceive, ADuplicateIsNeitherDecodedNorWrittenButItsSubChannelsArrive) {
    Rig rig;
    rig.Good(1);
    const Bytes five = rig.sender.Packet(5, 0.5f, &rig.subs);
    rig.Deliver(five);
    ASSERT_TRUE(rig.SlotHeard(5));
    std::vector<float> marker(960, 0.25f);
    rig.r->m_clip->SetData(marker, 960 * 5);
    rig.Deliver(five);
    std::vector<float> now(960);
    rig.r->m_clip->GetData(now, 960 * 5);
    EXPECT_EQ(now, marker) << "not written again";
    EXPECT_EQ(rig.pose.chunks, 3);
}

TEST(NetVoiceReceive, Sequence1030IsWrittenAtSlot6) {
    Rig rig;
    rig.Good(1030);
    EXPECT_TRUE(rig.SlotHeard(6));
}

TEST(NetVoiceReceive, AnotherOpusFormatRebuildsTheRingEmptiesTheWindowAndAnchorsAgain) {
    Rig rig;
    for (int s = 1; s <= 3; ++s) rig.Good(s);
    ZorvikTest::VoiceSender wide(F::opus24k);
    rig.Deliver(wide.Packet(4));
    rig.h.ExpectLogged("Changing codec to opus24k");
    EXPECT_EQ(rig.r->receivedFormat, F::opus24k);
    EXPECT_EQ(rig.r->m_clip->frequency(), 24000);
    EXPECT_EQ(rig.r->m_clip->samples(), 1440 * 1024);
    EXPECT_EQ(rig.r->m_receivedFrames.size(), 1u);
    EXPECT_EQ(rig.P(), (1440 * 4 + 10000) % (1440 * 1024)) << "anchored again";
}

TEST(NetVoiceReceive, LoudnessHoldsForASecondThenFallsToZeroAtTwo) {
    Rig rig;
    rig.Good(1);
    const float full = rig.r->Loudness();
    EXPECT_NEAR(full, 2.0f * 0.5f * 0.707f * 100.0f, 5.0f);
    rig.h.StepSeconds(1.5, 0.05);
    EXPECT_NEAR(rig.r->Loudness(), full / 2, full * 0.02f);
    rig.Deliver(ZorvikTest::VoiceSender::KeepAlive());
    EXPECT_NEAR(rig.r->Loudness(), full / 2, full * 0.02f) << "a keep-alive does not refresh it";
    rig.h.StepSeconds(0.5, 0.05);
    EXPECT_EQ(rig.r->Loudness(), 0.0f);
}

TEST(NetVoiceReceive, AKeepAliveLeavesFormatRingAndLoudnessAloneButDeliversSubChannelsAndSignsLife) {
    Rig rig;
    rig.Good(1);
    const auto clip = rig.r->m_clip;
    const float loudness = rig.r->m_loudness;
    rig.h.StepSeconds(3);
    const double before = rig.identity->LastActivity();
    rig.Deliver(ZorvikTest::VoiceSender::KeepAlive(&rig.subs));
    EXPECT_EQ(rig.r->receivedFormat, F::opus16k);
    EXPECT_EQ(rig.r->m_clip, clip);
    EXPECT_EQ(rig.r->m_loudness, loudness);
    EXPECT_EQ(rig.r->m_receivedFrames.size(), 1u);
    EXPECT_EQ(rig.pose.chunks, 2);
    EXPECT_GT(rig.identity->LastActivity(), before);
}

// The duplicate window holds the numbers of the ring's stored frames only:
// what a talking member sends never grows it past the ring.
TEST(NetVoiceReceive, TheDuplicateWindowForgetsFramesOlderThanItsRing) {
    Rig rig;
    rig.Good(1);
    const int stored = rig.r->m_numStoredFrames;
    ASSERT_GT(stored, 0);
    for (int s = 2; s <= 3 * stored; ++s) {
        rig.h.StepFrames(1, kPacket_s);
        rig.Good(s);
        ASSERT_LE(rig.r->DuplicateWindowSize(), static_cast<std::size_t>(stored)) << s;
    }
    EXPECT_EQ(rig.r->DuplicateWindowSize(), static_cast<std::size_t>(stored));
    EXPECT_FALSE(rig.r->m_receivedFrames.count(1)) << "forgotten";
    EXPECT_TRUE(rig.r->m_receivedFrames.count(3 * stored - stored + 1)) << "the oldest kept";
}

// A transmitter prepared again (a microphone switch, a pause) starts at 1.
// Within 10 s the old numbers are still in the duplicate window: the
// receiver takes a number far below the newest as a new run, so nothing of
// the new run is lost, while a true duplicate still drops.
TEST(NetVoiceReceive, ASenderThatStartsAgainAtOneIsHeardAtOnceAndTrueDuplicatesStillDrop) {
    Rig rig;
    for (int s = 1; s <= 100; ++s) {
        rig.Good(s);
        rig.h.StepFrames(1, kPacket_s);
    }
    ZorvikTest::VoiceSender restarted(F::opus16k);
    const Bytes one = restarted.Packet(1, 0.5f, &rig.subs);
    rig.Deliver(one);
    rig.h.ExpectLogged("Voice sender restarted at 1 after 100");
    EXPECT_EQ(rig.r->m_receivedFrames.size(), 1u);
    EXPECT_TRUE(rig.r->m_receivedFrames.count(1));
    const std::size_t set = rig.r->m_receivedFrames.size();
    std::vector<float> marker(960, 0.25f);
    rig.r->m_clip->SetData(marker, 960);
    rig.Deliver(one);
    std::vector<float> now(960);
    rig.r->m_clip->GetData(now, 960);
    EXPECT_EQ(now, marker) << "the copy of the new 1 is a duplicate";
    EXPECT_EQ(rig.r->m_receivedFrames.size(), set);
    rig.Deliver(restarted.Packet(2, 0.5f, &rig.subs));
    EXPECT_TRUE(rig.r->m_receivedFrames.count(2));
    // A packet a little late (reordered) is no restart.
    rig.Deliver(restarted.Packet(20, 0.5f, &rig.subs));
    rig.Deliver(restarted.Packet(10, 0.5f, &rig.subs));
    EXPECT_TRUE(rig.r->m_receivedFrames.count(2)) << "window kept";
    EXPECT_EQ(rig.h.LogCount("Voice sender restarted at 10 after 20"), 0);
}

Bytes Header(std::int32_t format, std::int32_t s, float loudness, std::int32_t length) {
    Zorvik::MemoryStream m;
    Zorvik::BinaryWriter w(m);
    w.WriteInt32(format);
    w.WriteInt32(s);
    w.WriteFloat(loudness);
    w.WriteInt32(length);
    const auto b = m.GetBuffer();
    return Bytes(b.begin(), b.end());
}
Bytes WithTail(Bytes b, std::size_t n, std::uint8_t fill = 0xFC) {
    b.insert(b.end(), n, fill);
    return b;
}

// What a member can send: each dropped with its log line, nothing written
// outside the ring (the sanitizers watch every write), no sign of life, and
// the next good packet is heard.
TEST(NetVoiceReceive, BadPacketsAreDroppedWithALogLineAndTheNextGoodPacketIsHeard) {
    struct Case {
        const char* what;
        Bytes packet;
        const char* logged;  // a line starting so; empty: the dispatcher's (a throw)
    };
    ZorvikTest::VoiceSender donor(F::opus16k);
    const Bytes good = donor.Packet(7);
    std::vector<Case> cases = {
        {"format 2", WithTail(Header(2, 3, 1, 4), 16), "Ignoring voice format : ReducedRateFixed"},
        {"format 8", WithTail(Header(8, 3, 1, 4), 16), "Ignoring voice format : 8"},
        {"format -1", WithTail(Header(-1, 3, 1, 4), 16), "Ignoring voice format : -1"},
        {"format 0", Header(0, 3, 1, 4), "Ignoring voice format : Unknown"},
        {"negative length", WithTail(Header(4, 3, 1, -5), 20), "Voice packet dropped: Opus length -5"},
        {"length INT_MIN", WithTail(Header(4, 3, 1, INT_MIN), 20), "Voice packet dropped: Opus length "},
        {"length beyond the packet", WithTail(Header(4, 3, 1, 40), 39), "Voice packet dropped: Opus length 40"},
        {"length beyond the decoder", WithTail(Header(4, 3, 1, 3841), 3841 + 12),
         "Voice packet dropped: Opus length 3841 beyond the decoder's 3840 bytes"},
        {"sequence 0", WithTail(Header(4, 0, 1, 2), 14), "Voice packet dropped: sequence number 0"},
        {"sequence -1", WithTail(Header(4, -1, 1, 2), 14), "Voice packet dropped: sequence number -1"},
        {"sequence INT_MIN", WithTail(Header(4, INT_MIN, 1, 2), 14), "Voice packet dropped: sequence number -2147483648"},
        {"cut in the format", Bytes{4, 0}, ""},
        {"cut in the sequence", Bytes{4, 0, 0, 0, 9}, ""},
        {"cut in the length", Bytes(good.begin(), good.begin() + 14), ""},
        {"cut in the sub-channel block", Bytes(good.begin(), good.end() - 3), ""},
        {"keep-alive cut in its block", Bytes{7, 0, 0, 0, 1, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.Good(1);
        rig.h.StepFrames(1, kPacket_s);
        rig.Good(2);
        rig.h.ClearLog();
        const int chunks = rig.pose.chunks;
        const std::size_t window = rig.r->m_receivedFrames.size();
        bool threw = false;
        try {
            rig.Deliver(c.packet);
        } catch (const Zorvik::EndOfStreamException&) {
            threw = true;
        }
        if (*c.logged) {
            EXPECT_FALSE(threw);
            EXPECT_TRUE(rig.LoggedStarting(c.logged));
            EXPECT_EQ(rig.r->m_receivedFrames.size(), window);
            EXPECT_EQ(rig.pose.chunks, chunks) << "not read on";
        } else {
            EXPECT_TRUE(threw) << "a short packet fails at the field it lacks";
        }
        EXPECT_EQ(rig.r->receivedFormat, F::opus16k);
        rig.h.StepFrames(1, kPacket_s);
        rig.Good(3);
        EXPECT_TRUE(rig.r->m_receivedFrames.count(3));
        EXPECT_TRUE(rig.SlotHeard(3));
    }
}

TEST(NetVoiceReceive, PlayedBlocksAreClearedSoAMissingPacketPlaysSilence) {
    Rig rig;
    rig.Good(1);
    rig.h.StepFrames(1, kPacket_s);
    rig.Good(2);
    for (int s = 3; s < 8; ++s) {
        rig.h.StepFrames(1, kPacket_s);
        rig.Good(s);
    }
    rig.h.StepFrames(8, kPacket_s);
    for (int s = 1; s < 6; ++s) EXPECT_FALSE(rig.SlotHeard(s)) << s << " was cleared once played";
}

// When the play position moves back, the walk that clears played blocks
// goes round the whole ring; it clears what was written and writes nothing
// else, so the ring's never-written chunks stay unheld, and the audio is
// the same: what was written ahead still plays, what was played is silent.
TEST(NetVoiceReceive, AMoveBackClearsWhatWasPlayedAndWritesNothingElse) {
    Rig rig;
    rig.Good(1);
    rig.h.StepFrames(1, kPacket_s);
    rig.Good(2);
    ASSERT_EQ(rig.P(), 960 * 2) << "moved back";
    const long long before = static_cast<long long>(rig.r->m_clip->heldBytes());
    ASSERT_GE(before, 0);
    EXPECT_LE(before, 4 * 4096) << "a new ring takes chunks only for the two frames written";
    constexpr int kLast = 12;
    for (int s = 3; s <= kLast; ++s) {
        rig.h.StepFrames(1, kPacket_s);
        rig.Good(s);
    }
    rig.h.StepFrames(1, kPacket_s);
    const long long written = static_cast<long long>(rig.r->m_clip->heldBytes()) - before;
    // The blocks written since, 3840 bytes each, and the chunk either side.
    EXPECT_LE(written, static_cast<long long>((kLast - 2) * 3840 + 2 * 4096))
        << "of a " << rig.r->m_clip->samples() * 4 << "-byte ring";
    EXPECT_TRUE(rig.SlotHeard(kLast));
    EXPECT_TRUE(rig.SlotHeard(kLast - 1));
    for (int s = 1; s <= kLast - 3; ++s) EXPECT_FALSE(rig.SlotHeard(s)) << s << " was played";
}

// However long the talk, the ring holds chunks only for the voice waiting to
// play and the played silence held back from the system: cleared blocks keep
// their chunks until half a second of them lies behind the play position, then
// give them back together, and what was written ahead still plays.
TEST(NetVoiceReceive, ALongTalkHoldsChunksOnlyForTheVoiceWaitingToPlayAndHalfASecondPlayed) {
    Rig rig;
    rig.Good(1);
    rig.h.StepFrames(1, kPacket_s);
    rig.Good(2);
    ASSERT_EQ(rig.r->m_releaseBatchBlocks, 9) << "half a second of 60 ms frames, rounded up";
    constexpr int kLast = 300;
    long long most = 0;
    for (int s = 3; s <= kLast; ++s) {
        rig.h.StepFrames(1, kPacket_s);
        rig.Good(s);
        most = std::max(most, static_cast<long long>(rig.r->m_clip->heldBytes()));
    }
    rig.h.StepFrames(1, kPacket_s);
    // Measured as each frame lands: the blocks not yet cleared (3840 bytes
    // each: the two up to the one playing and the frame just written), the
    // held ones (fewer than a batch) and a chunk either side; the talk wrote
    // 300 blocks.
    constexpr long long kBound = (4 + 9 - 1) * 3840 + 2 * 4096;
    EXPECT_LE(most, kBound) << "of " << kLast * 3840 << " bytes written";
    EXPECT_LE(static_cast<long long>(rig.r->m_clip->heldBytes()), kBound);
    EXPECT_TRUE(rig.SlotHeard(kLast));
    EXPECT_TRUE(rig.SlotHeard(kLast - 1));
    for (int s = kLast - 40; s <= kLast - 3; ++s) EXPECT_FALSE(rig.SlotHeard(s)) << s << " was played";
}

}  // namespace

namespace {

// Recordings of clients 2.5 and 2.6 carry sub-channels of another layout:
// while one plays, the bytes behind the voice part are left unread.
TEST(NetVoiceReceive, SubChannelsOfOldRecordingsAreLeftUnread) {
    struct Case {
        const char* version;
        bool delivered;
    };
    for (const Case c : {Case{"2.5.3", false}, Case{"2.6", false}, Case{"2.7", true}, Case{"", true}}) {
        SCOPED_TRACE(c.version);
        Rig rig;
        auto playing = std::make_unique<ZorvikTest::Playback>(c.version);
        rig.Good(1);
        EXPECT_EQ(rig.pose.chunks, c.delivered ? 1 : 0);
        EXPECT_TRUE(rig.r->m_receivedFrames.count(1)) << "the voice is heard either way";
        playing.reset();
        rig.Good(2);
        EXPECT_EQ(rig.pose.chunks, c.delivered ? 2 : 1) << "nothing plays: delivered";
    }
}

}  // namespace
