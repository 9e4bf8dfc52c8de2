/*
 * Drives the Opus wrapper directly, without microphone or relay: frames go through `Compress` into
 * a memory stream and come back through `Decompress`, with hand-built streams standing in for
 * damaged packets. `Encode` and `VoicePart` share one layout, a float loudness, a 32-bit length
 * and then the Opus bytes, so the output of one can feed the other. The last tests check the codec
 * table, the names and the packet sizes that this layout leads to. Tests that look for log lines
 * create the runtime harness first, since it collects them.
 */
#include <gtest/gtest.h>

#include <opus/opus.h>

#include <cstdint>
#include <vector>

#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/MemoryStream.h"
#include "support/RuntimeHarness.h"
#include "voice/NetVoice.h"
#include "voice/Opus.h"
#include "VoicePackets.h"

using Zorvik::BinaryReader;
using Zorvik::BinaryWriter;
using Zorvik::MemoryStream;
using Zorvik::Opus;

namespace {

constexpr int kRate = 16000;
// 960 samples at 16000 Hz last 60 ms, the frame length the codec table gives for opus16k.
constexpr int kFrame = 960;

// Loudness, length and bytes as Compress wrote them, then read back.
struct Encoded {
    float loudness = 0;
    std::int32_t length = 0;
    std::vector<std::uint8_t> bytes;
};
// An encoder that wrote nothing yields a default `Encoded`, with length 0 and no bytes. Otherwise
// the stream is rewound and read back, and the written loudness and length must match what
// `Compress` returned and reported through `sent`.
Encoded Encode(Opus& enc, const std::vector<float>& frame) {
    MemoryStream m;
    BinaryWriter w(m);
    int sent = -1;
    const float loudness = enc.Compress(w, frame, sent);
    Encoded e;
    if (m.Length() == 0) return e;
    m.SetPosition(0);
    BinaryReader r(m);
    e.loudness = r.ReadFloat();
    e.length = r.ReadInt32();
    const auto b = r.ReadBytes(static_cast<std::size_t>(e.length));
    e.bytes.assign(b.begin(), b.end());
    EXPECT_EQ(e.loudness, loudness);
    EXPECT_EQ(sent, e.length);
    return e;
}

// The length is written as given and not taken from `bytes`, so a test can claim more or fewer
// bytes than follow. The stream comes back rewound, ready to be read from the loudness on.
MemoryStream VoicePart(float loudness, std::int32_t length, const std::vector<std::uint8_t>& bytes) {
    MemoryStream m;
    BinaryWriter w(m);
    w.WriteFloat(loudness);
    w.WriteInt32(length);
    w.WriteBytes(bytes);
    m.SetPosition(0);
    return m;
}

TEST(Opus, ASilentFrameEncodesWithLoudnessZeroAndOneFullScaleSampleGivesTwo) {
    ZorvikTest::RuntimeHarness h;
    Opus enc;
    ASSERT_TRUE(enc.InitVoiceEncoder(kRate, 1, kFrame));
    h.ExpectLogged("Created Encoder");
    const Encoded silent = Encode(enc, std::vector<float>(kFrame, 0.0f));
    EXPECT_EQ(silent.loudness, 0.0f);
    EXPECT_GT(silent.length, 0) << "still a valid Opus packet";
    std::vector<float> spike(kFrame, 0.0f);
    // One sample out of 960 would hardly move an average, so 2.0 shows that loudness is twice the
    // peak magnitude, and the negative sample shows that the sign is ignored.
    spike[100] = -1.0f;
    EXPECT_EQ(Encode(enc, spike).loudness, 2.0f);
}

TEST(Opus, ADecodedFrameComesBackAtItsLevelAndADecodeErrorRepeatsThePreviousFrame) {
    ZorvikTest::RuntimeHarness h;
    Opus enc, dec;
    ASSERT_TRUE(enc.InitVoiceEncoder(kRate, 1, kFrame));
    ASSERT_TRUE(dec.InitVoiceDecoder(kRate, 1, kFrame));
    std::vector<float> last;
    // Both codec states carry over from frame to frame, and the offset `i * kFrame` keeps the
    // tone's phase continuous. The level is measured on the fifth frame, when the codec's start-up
    // no longer colours it.
    for (int i = 0; i < 5; ++i) {
        const auto frame = ZorvikTest::ToneFrame(Zorvik::NetVoice::PacketFormat::opus16k, 440, 0.5f, i * kFrame);
        const Encoded e = Encode(enc, frame);
        MemoryStream m = VoicePart(e.loudness, e.length, e.bytes);
        BinaryReader r(m);
        std::vector<float> samples(kFrame);
        const auto loudness = dec.Decompress(r, samples);
        ASSERT_TRUE(loudness);
        EXPECT_EQ(*loudness, e.loudness);
        last = samples;
    }
    float peak = 0;
    for (float s : last) peak = std::max(peak, std::abs(s));
    EXPECT_NEAR(peak, 0.5f, 0.05f);

    // A code-3 packet that claims no frames is invalid.
    MemoryStream bad = VoicePart(1.0f, 2, {0x03, 0x00});
    BinaryReader r(bad);
    std::vector<float> samples = last;
    // A packet the library cannot decode still gives a result, unlike the refused lengths in the
    // next test, which return nothing.
    ASSERT_TRUE(dec.Decompress(r, samples));
    h.ExpectLogged("Decoding failed - InvalidPacket");
    EXPECT_EQ(samples, last);
}

// Lengths from a member: each is refused before any byte is copied, the
// decoder's input buffer (channels x frame x 4 bytes) included.
TEST(Opus, DecompressRefusesALengthThatIsNegativeBeyondThePacketOrBeyondTheDecodersBuffer) {
    ZorvikTest::RuntimeHarness h;
    Opus dec;
    ASSERT_TRUE(dec.InitVoiceDecoder(kRate, 1, kFrame));
    ASSERT_EQ(dec.InDataCapacity(), static_cast<std::size_t>(kFrame * 4));
    struct Case {
        const char* what;
        std::int32_t length;
        std::size_t present;
    };
    // Each row aims at one limit. Length 11 with 10 bytes present is one too many for the packet.
    // Length 3841 with 3841 bytes present passes that check, so the decoder's 3840-byte buffer (1
    // x 960 x 4) has to be what refuses it.
    const Case cases[] = {
        {"negative", -1, 10},
        {"most negative", INT32_MIN, 10},
        {"beyond the packet", 11, 10},
        {"beyond the decoder's buffer", kFrame * 4 + 1, kFrame * 4 + 1},
        {"far beyond both", INT32_MAX, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the message logged for an earlier row would satisfy the check for the
        // current one.
        h.ClearLog();
        MemoryStream m = VoicePart(1.0f, c.length, std::vector<std::uint8_t>(c.present, 0xFC));
        BinaryReader r(m);
        // The value 0.25 marks the buffer, so any write by the decoder would show.
        std::vector<float> samples(kFrame, 0.25f);
        EXPECT_FALSE(dec.Decompress(r, samples));
        EXPECT_EQ(samples, std::vector<float>(kFrame, 0.25f)) << "nothing decoded";
        bool logged = false;
        for (const auto& line : h.Messages()) logged |= line.rfind("Voice packet dropped: Opus length ", 0) == 0;
        EXPECT_TRUE(logged);
    }
    // A frame buffer of another length is refused before the library could
    // write past its end.
    for (const std::size_t size : {std::size_t{0}, std::size_t{kFrame - 1}, std::size_t{kFrame + 1}}) {
        SCOPED_TRACE(size);
        MemoryStream m = VoicePart(1.0f, 2, {0xFC, 0xFF});
        BinaryReader r(m);
        std::vector<float> samples(size, 0.25f);
        EXPECT_FALSE(dec.Decompress(r, samples));
        EXPECT_EQ(samples, std::vector<float>(size, 0.25f));
    }
    Opus none;
    MemoryStream m = VoicePart(1.0f, 2, {0xFC, 0xFF});
    BinaryReader r(m);
    std::vector<float> samples(kFrame);
    EXPECT_FALSE(none.Decompress(r, samples)) << "no decoder: rejected, no library call";
}

TEST(Opus, CreationFailureIsReportedAndFinishDestroysEachStateOnce) {
    ZorvikTest::RuntimeHarness h;
    Opus bad;
    // Opus accepts a fixed set of sample rates and 12345 is not among them, so the library itself
    // answers BadArg.
    EXPECT_FALSE(bad.InitVoiceEncoder(12345, 1, kFrame));
    EXPECT_EQ(bad.encoder(), nullptr);
    h.ExpectLogged(" Encoder creation Failed Rate:12345 Channels:1 Error:BadArg");
    EXPECT_FALSE(bad.InitVoiceDecoder(12345, 1, kFrame));
    h.ExpectLogged(" Decoder creation Failed Rate:12345 Channels:1 Error:BadArg");
    MemoryStream m;
    BinaryWriter w(m);
    // Starting at -1 shows that `Compress` sets the count to 0 even when it has no encoder.
    int sent = -1;
    EXPECT_EQ(bad.Compress(w, std::vector<float>(kFrame, 0.5f), sent), 0.0f);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(m.Length(), 0u) << "nothing written without an encoder";

    Opus both;
    ASSERT_TRUE(both.InitVoiceEncoder(kRate, 1, kFrame));
    ASSERT_TRUE(both.InitVoiceDecoder(kRate, 1, kFrame));
    h.ClearLog();
    both.Finish();
    // The second call finds both states already gone and must neither destroy nor log again, which
    // the counts of 1 below confirm.
    both.Finish();
    h.ExpectLoggedInOrder({"Decoder Destroyed", "Encoder Destroyed"});
    EXPECT_EQ(h.LogCount("Decoder Destroyed"), 1);
    EXPECT_EQ(h.LogCount("Encoder Destroyed"), 1);
    EXPECT_EQ(both.encoder(), nullptr);
    EXPECT_EQ(both.decoder(), nullptr);
}

TEST(Opus, EncoderControlsClampComplexityAndThrowOnBadBitrates) {
    ZorvikTest::RuntimeHarness h;
    Opus enc;
    ASSERT_TRUE(enc.InitVoiceEncoder(kRate, 1, kFrame));
    // Pairs of the requested and the resulting complexity: 15 is cut to 10 and -3 raised to 0, the
    // ends of the Opus range, while 4 passes unchanged. The result is read back from the encoder
    // itself.
    for (const std::pair<int, int>& c : {std::pair{15, 10}, std::pair{-3, 0}, std::pair{4, 4}}) {
        const int asked = c.first, sent = c.second;
        Opus::SetComplexity(enc.encoder(), asked);
        opus_int32 now = -1;
        opus_encoder_ctl(enc.encoder(), OPUS_GET_COMPLEXITY(&now));
        EXPECT_EQ(now, sent) << asked;
    }
    Opus::SetComplexity(nullptr, 3);  // nothing for no encoder
    Opus::SetBitrate(enc.encoder(), 24000);
    opus_int32 bitrate = 0;
    opus_encoder_ctl(enc.encoder(), OPUS_GET_BITRATE(&bitrate));
    EXPECT_EQ(bitrate, 24000);
    // The rejected bitrate reaches the caller as an exception; the closing check expects no error
    // in the log for it.
    EXPECT_THROW(Opus::SetBitrate(enc.encoder(), -5), std::runtime_error);
    Opus::SetForwardErrorCorrection(enc.encoder(), 1);
    opus_int32 fec = 0;
    opus_encoder_ctl(enc.encoder(), OPUS_GET_INBAND_FEC(&fec));
    EXPECT_EQ(fec, 1);
    h.ExpectNoErrors();
}

TEST(NetVoice, TheCodecTableIndexesEveryCodeAndNamesFallBackToNumbers) {
    using F = Zorvik::NetVoice::PacketFormat;
    const auto& t = Zorvik::NetVoice::codecparam();
    // These codes share a row of 512 samples at 8000 Hz, which is 64 ms and so does not fit the 60
    // ms rule of the Opus rows below.
    for (int code : {0, 1, 2, 7}) {
        EXPECT_EQ(t[code].frequency, 8000);
        EXPECT_EQ(t[code].samplesPerFrame, 512);
    }
    struct Row {
        F format;
        int rate, frame;
    };
    for (const Row r : {Row{F::opus8k, 8000, 480}, Row{F::opus16k, 16000, 960}, Row{F::opus24k, 24000, 1440},
                        Row{F::opus48k, 48000, 2880}}) {
        const auto& c = Zorvik::NetVoice::Codec(r.format);
        EXPECT_EQ(c.frequency, r.rate);
        EXPECT_EQ(c.samplesPerFrame, r.frame);
        EXPECT_EQ(c.frequency * 60 / 1000, c.samplesPerFrame) << "60 ms";
    }
    EXPECT_EQ(Zorvik::NetVoice::FormatName(2), "ReducedRateFixed");
    EXPECT_EQ(Zorvik::NetVoice::FormatName(8), "8");
    EXPECT_EQ(Zorvik::NetVoice::FormatName(-1), "-1");
    EXPECT_EQ(Zorvik::NetVoice::StreamName(0), "VoiceEnc_0");
    EXPECT_EQ(Zorvik::NetVoice::StreamName(2), "VoiceEnc_2");
}

TEST(NetVoice, PacketSizesWithoutSubChannels) {
    ZorvikTest::RuntimeHarness h;
    EXPECT_EQ(ZorvikTest::VoiceSender::KeepAlive().size(), 16u);
    ZorvikTest::VoiceSender sender(Zorvik::NetVoice::PacketFormat::opus16k);
    const auto packet = sender.Packet(1);
    MemoryStream m(packet);
    BinaryReader r(m);
    r.ReadInt32();
    r.ReadInt32();
    r.ReadFloat();
    const std::int32_t length = r.ReadInt32();
    // The four fields read above take 4 bytes each, which makes 16, the size of a whole
    // keep-alive. A voice packet adds the Opus bytes and 12 more after them.
    EXPECT_EQ(packet.size(), 16u + static_cast<std::size_t>(length) + 12u);
}

}  // namespace
