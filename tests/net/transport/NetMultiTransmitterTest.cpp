/*
 * Drives a transmitter that packs the bytes of several named senders into one block, and a
 * receiver that hands each chunk to the reader subscribed under the same name. A test registers
 * stub senders, lets getSubscriberData write the block into a MemoryStream, rewinds the stream and
 * passes a BinaryReader over it to passSubscriberData. The block is a 4-byte count and an 8-byte
 * timestamp, then 5 bytes plus the chunk for each entry. Stubs are registered by raw pointer, so
 * they have to outlive the calls that use them. Each test creates its RuntimeHarness first, and
 * several read the log through it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/MurmurHash.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/EndOfStreamException.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetMultiReceiver.h"
#include "net/transport/NetMultiTransmitter.h"
#include "support/RuntimeHarness.h"

using Zorvik::BinaryReader;
using Zorvik::BinaryWriter;
using Zorvik::MemoryStream;
using Zorvik::NetMultiReceiver;
using Zorvik::NetMultiTransmitter;

namespace {

// Writes n bytes counting up from a start value.
struct Sender : Zorvik::INetTransmitter {
    Sender(std::size_t n, std::uint8_t start) : n(n), start(start) {}
    void writeData(BinaryWriter& w) override {
        // The value wraps at 256, so Sender(256, 0) writes 0 to 255 once, and Sender(3, 10) writes
        // 10, 11, 12.
        for (std::size_t i = 0; i < n; ++i) w.WriteByte(static_cast<std::uint8_t>(start + i));
    }
    std::size_t n;
    std::uint8_t start;
};

// Keeps one entry per call, so an empty chunk that was delivered (one empty vector) can be told
// from a reader that was never called (no vectors).
struct Receiver : Zorvik::INetReceiver {
    void readData(BinaryReader& r, std::uint32_t size, double timestamp) override {
        const auto b = r.ReadBytes(size);
        chunks.emplace_back(b.begin(), b.end());
        stamps.push_back(timestamp);
    }
    std::vector<std::vector<std::uint8_t>> chunks;
    std::vector<double> stamps;
};

// Uses the same formula as Sender, so Counting(n, start) is exactly what Sender(n, start) puts on
// the wire.
std::vector<std::uint8_t> Counting(std::size_t n, std::uint8_t start) {
    std::vector<std::uint8_t> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(static_cast<std::uint8_t>(start + i));
    return v;
}

}  // namespace

TEST(NetMultiTransmitterTest, EmptyBlockIsCountAndTimestamp) {
    ZorvikTest::RuntimeHarness h;
    NetMultiTransmitter tx([] { return 12.5; });
    MemoryStream s;
    s.WriteByte(0xAA);  // the packet's own content comes first
    tx.getSubscriberData(s);
    const auto b = s.GetBuffer();
    // Has to be an ASSERT: the lines below index up to b[12], which a shorter buffer would not
    // have.
    ASSERT_EQ(b.size(), 1u + 12u);
    EXPECT_EQ((std::vector<std::uint8_t>(b.begin() + 1, b.begin() + 5)), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    std::uint64_t bits = 0;
    // Rebuilds the double from its little-endian bytes, taking the most significant, b[12], first
    // and b[5] last. 12.5 is 0x4029000000000000, so b[12] holds 0x40 and b[11] holds 0x29.
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[5 + static_cast<std::size_t>(i)];
    EXPECT_EQ(std::bit_cast<double>(bits), 12.5);
}

TEST(NetMultiTransmitterTest, ChunksReachTheirReceiversAndAnOverlongChunkTravelsEmpty) {
    ZorvikTest::RuntimeHarness h;
    NetMultiTransmitter tx([] { return 3.25; });
    // The sizes sit on the limits: 255 is the longest chunk allowed, 256 is one too many, and 0 is
    // a sender with nothing to say. The last sender gets no reader on the other end.
    Sender pose(3, 10), face(255, 0), tooLong(256, 0), silent(0, 0), unknown(4, 50);
    const std::uint32_t poseKey = tx.subscribe("BS1_49", &pose);
    tx.subscribe("FaceSync", &face);
    tx.subscribe("TooLong", &tooLong);
    tx.subscribe("Silent", &silent);
    tx.subscribe("NobodyListens", &unknown);
    // The key handed back by subscribe is the hash of the name, which is how both ends agree on a
    // chunk without sending the name.
    EXPECT_EQ(poseKey, Zorvik::MurmurHash::hashStringRaw("BS1_49"));

    MemoryStream s;
    tx.getSubscriberData(s);
    h.ExpectLogged("Couldn't get subscriber chunk data, it was too long (256 bytes, max allowed: 255)!",
                   Engine::LogType::Error);
    // 12 + five entries of 5 + 3 + 255 + 0 + 0 + 4: the dropped bytes are gone.
    EXPECT_EQ(s.Length(), 12u + 5u * 5u + 3u + 255u + 4u);
    s.WriteByte(0x5A);  // whatever follows the block

    NetMultiReceiver rx;
    Receiver poseRx, faceRx, longRx, silentRx;
    rx.subscribe("BS1_49", &poseRx);
    rx.subscribe("FaceSync", &faceRx);
    rx.subscribe("TooLong", &longRx);
    rx.subscribe("Silent", &silentRx);
    // Writing left the position at the end of the stream, so it has to go back to the block's
    // first byte before reading.
    s.SetPosition(0);
    BinaryReader r(s);
    rx.passSubscriberData(r);
    EXPECT_EQ(poseRx.chunks, (std::vector<std::vector<std::uint8_t>>{Counting(3, 10)}));
    EXPECT_EQ(faceRx.chunks, (std::vector<std::vector<std::uint8_t>>{Counting(255, 0)}));
    // One empty chunk, not none: the reader of a dropped chunk is still called, with size 0, just
    // like the silent one below.
    EXPECT_EQ(longRx.chunks, (std::vector<std::vector<std::uint8_t>>{{}}));
    EXPECT_EQ(silentRx.chunks, (std::vector<std::vector<std::uint8_t>>{{}}));
    EXPECT_EQ(poseRx.stamps, (std::vector<double>{3.25}));
    // The unknown key was skipped by its size: the reader stands just past the block.
    EXPECT_EQ(r.ReadByte(), 0x5A);
}

TEST(NetMultiTransmitterTest, RegistrationConflictsAndReservedNames) {
    ZorvikTest::RuntimeHarness h;
    NetMultiReceiver rx;
    Receiver first, second;
    for (auto name : {NetMultiReceiver::c_start_name, NetMultiReceiver::c_end_name}) {
        // Clears the log on every pass, so the message has to come from this name and not from the
        // one before.
        h.ClearLog();
        rx.subscribe(name, &first);
        EXPECT_FALSE(rx.isSubscribed(name));
        h.ExpectLogged("Can't subscribe with this hash!", Engine::LogType::Error);
    }
    NetMultiTransmitter tx;
    Sender s1(1, 1), s2(1, 2);
    // The reserved names are refused by the receiver only; the transmitter takes the same name.
    tx.subscribe(NetMultiReceiver::c_start_name, &s1);
    EXPECT_TRUE(tx.isSubscribed(NetMultiReceiver::c_start_name));

    h.ClearLog();
    tx.subscribe("FaceSync", &s1);
    tx.subscribe("FaceSync", &s2);
    rx.subscribe("FaceSync", &first);
    rx.subscribe("FaceSync", &second);
    // One message from each end: the second subscribe on tx and the second on rx.
    EXPECT_EQ(h.LogCount("Trying to subscribe to NetMulti with same hash twice!", Engine::LogType::Error), 2);
    // Takes the reserved entry out again, so that the block carries FaceSync alone.
    tx.unsubscribe(NetMultiReceiver::c_start_name);
    MemoryStream s;
    tx.getSubscriberData(s);
    s.SetPosition(0);
    BinaryReader r(s);
    rx.passSubscriberData(r);
    // The first registration won on both ends.
    EXPECT_EQ(first.chunks, (std::vector<std::vector<std::uint8_t>>{{1}}));
    EXPECT_TRUE(second.chunks.empty());
    rx.unsubscribe("FaceSync");
    EXPECT_FALSE(rx.isSubscribed("FaceSync"));
}

TEST(NetMultiTransmitterTest, ABlockCutShortFailsWithEndOfData) {
    ZorvikTest::RuntimeHarness h;
    NetMultiTransmitter tx;
    Sender pose(3, 10);
    tx.subscribe("BS1_49", &pose);
    MemoryStream s;
    tx.getSubscriberData(s);
    NetMultiReceiver rx;
    Receiver poseRx;
    rx.subscribe("BS1_49", &poseRx);
    // The whole block is 12 + 5 + 3 = 20 bytes. The cuts fall inside the count (2), one byte
    // before the timestamp ends (11), inside the entry's own 5 bytes (14) and one byte before the
    // chunk ends (19). The same receiver is used for all four, so a failed pass must not stop the
    // next one from failing too.
    for (std::size_t cut : {std::size_t{2}, std::size_t{11}, std::size_t{14}, s.Length() - 1}) {
        MemoryStream shortened(s.GetBuffer().first(cut));
        BinaryReader r(shortened);
        EXPECT_THROW(rx.passSubscriberData(r), Zorvik::EndOfStreamException) << cut;
    }
}

namespace {

// Reads its chunk's first byte as a count and then that many bytes, whatever
// the chunk's size: the way a reader trusting its own count behaves.
struct CountTrusting : Zorvik::INetReceiver {
    void readData(BinaryReader& r, std::uint32_t size, double) override {
        sizes.push_back(size);
        // Taken before the first read: it equals size only if the reader is limited to its chunk
        // and cannot see the rest of the block.
        remaining.push_back(r.Remaining());
        if (size == 0) return;
        const std::uint8_t n = r.ReadByte();
        // With a count of 200 in a 3-byte chunk, two of these reads succeed and the third throws.
        // With a count of 1 in a 10-byte chunk, eight bytes stay unread.
        for (std::uint8_t i = 0; i < n; ++i) r.ReadByte();
    }
    std::vector<std::uint32_t> sizes;
    std::vector<std::size_t> remaining;
};

// Writes a byte count that does not match what follows.
struct Claiming : Zorvik::INetTransmitter {
    Claiming(std::uint8_t claim, std::size_t actual) : claim(claim), actual(actual) {}
    void writeData(BinaryWriter& w) override {
        // The claim byte is itself part of actual, so a size of 0 must leave before writing it.
        // Claiming(200, 3) writes 200, 0xEE, 0xEE.
        if (actual == 0) return;
        w.WriteByte(claim);
        for (std::size_t i = 1; i < actual; ++i) w.WriteByte(0xEE);
    }
    std::uint8_t claim;
    std::size_t actual;
};

}  // namespace

// Each reader sees exactly its chunk: one that reads past it, one that reads
// less and a size-0 chunk all leave the next chunk whole, and the block ends
// where it ends.
TEST(NetMultiTransmitterTest, EachReaderIsBoundedToItsChunk) {
    ZorvikTest::RuntimeHarness h;
    NetMultiTransmitter tx([] { return 1.0; });
    // Keys are sent in key order; name the chunks so that every case lies
    // before the honest one whatever the hashes.
    struct Case {
        const char* name;
        std::uint8_t claim;
        std::size_t actual;
    };
    const Case cases[] = {{"Overreads", 200, 3}, {"Underreads", 1, 10}, {"Empty", 0, 0}, {"TooLongLeavesZero", 9, 300}};
    // Held through pointers because the transmitter keeps the address of each sender, and the
    // vector moves its elements as it grows.
    std::vector<std::unique_ptr<Claiming>> senders;
    for (const Case& c : cases) {
        senders.push_back(std::make_unique<Claiming>(c.claim, c.actual));
        tx.subscribe(c.name, senders.back().get());
    }
    Sender honest(5, 40);
    tx.subscribe("Honest", &honest);
    MemoryStream s;
    tx.getSubscriberData(s);
    s.WriteByte(0x77);

    NetMultiReceiver rx;
    std::vector<std::unique_ptr<CountTrusting>> readers;
    for (const Case& c : cases) {
        readers.push_back(std::make_unique<CountTrusting>());
        rx.subscribe(c.name, readers.back().get());
    }
    Receiver honestRx;
    rx.subscribe("Honest", &honestRx);
    s.SetPosition(0);
    BinaryReader r(s);
    rx.passSubscriberData(r);

    EXPECT_EQ(honestRx.chunks, (std::vector<std::vector<std::uint8_t>>{Counting(5, 40)}));
    EXPECT_EQ(r.ReadByte(), 0x77);
    // Same order as cases. The last is 0 because its 300 bytes are over the limit and the chunk
    // travels empty.
    const std::size_t expected[] = {3, 10, 0, 0};
    for (std::size_t i = 0; i < readers.size(); ++i) {
        ASSERT_EQ(readers[i]->sizes.size(), 1u) << cases[i].name;
        EXPECT_EQ(readers[i]->sizes[0], expected[i]) << cases[i].name;
        EXPECT_EQ(readers[i]->remaining[0], expected[i]) << cases[i].name;
    }
    // Only the overreading one failed, and said so.
    EXPECT_EQ(rx.FailedChunks(), 1u);
    EXPECT_EQ(h.LogCount("Sub-channel chunk " + std::to_string(Zorvik::MurmurHash::hashStringRaw("Overreads")) +
                             " dropped: Unable to read beyond the end of the stream. (1 so far)",
                         Engine::LogType::Warning),
              1);
}
