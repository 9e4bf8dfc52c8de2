/*
 * Pins the byte layout of the relay datagrams, both by comparing built packets with hand-written
 * bytes and by feeding built, damaged and random packets to the parsers, which answer with an
 * empty optional when they refuse. The formats share a three-byte trailer at the very end: relay
 * byte, packet type, then a protocol byte of 1. The body therefore starts at offset 0 and a reader
 * learns the type from the back. Multi-byte integers are little-endian. The tests share only the
 * two builders below and keep no state between them, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "net/transport/ByteCursor.h"
#include "net/transport/RelayPackets.h"

using Zorvik::RelayPackets;
using Zorvik::RelayPacketType;
using Bytes = std::vector<std::uint8_t>;

namespace {
// Consecutive bytes make a read that is off by one visible: IdOf(1) is 1 to 16 and IdOf(100) is
// 100 to 115. The cast wraps past 255, so seeds that differ by less than 256 still give different
// ids.
RelayPackets::Id IdOf(std::uint8_t seed) {
    RelayPackets::Id id{};
    for (std::size_t i = 0; i < id.size(); ++i) id[i] = static_cast<std::uint8_t>(seed + i);
    return id;
}

// One relay without an IPv6 address and one with, so a single reply covers both cases. The
// negative id shows that the sign survives the trip.
RelayPackets::ConfigReply TwoRelays() {
    RelayPackets::ConfigReply r;
    r.configId = -7;
    r.relays.push_back({"127.0.0.1", 9001, std::nullopt, false});
    RelayPackets::Id v6{};
    v6[15] = 1;
    r.relays.push_back({"10.0.0.2", 9002, v6, false});
    return r;
}
}  // namespace

TEST(RelayPackets, TrailerNeedsThreeBytesAndTheProtocolByte) {
    EXPECT_FALSE(RelayPackets::ReadTrailer(Bytes{}));
    EXPECT_FALSE(RelayPackets::ReadTrailer(Bytes{8, 1}));
    // Long enough and of type 8 (data), but the last byte is 2 instead of 1, so the protocol check
    // alone refuses it.
    EXPECT_FALSE(RelayPackets::ReadTrailer(Bytes{0, 8, 2}));
    const auto t = RelayPackets::ReadTrailer(Bytes{9, 9, 4, 8, 1});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->relayByte, 4);
    EXPECT_EQ(t->type, RelayPacketType::Data);
}

TEST(RelayPackets, DataPacketLayout) {
    const Bytes payload = {0xAA, 0xBB};
    const Bytes packet = RelayPackets::BuildData(payload, IdOf(1), IdOf(100));
    // The 35 bytes after the payload are a 16-byte stream id, a 16-byte sender id and the 3-byte
    // trailer.
    ASSERT_EQ(packet.size(), 2u + 35u);
    EXPECT_EQ(packet[0], 0xAA);
    EXPECT_EQ(packet[2], 1);     // stream id starts after the payload
    EXPECT_EQ(packet[18], 100);  // then the sender
    EXPECT_EQ((Bytes(packet.end() - 3, packet.end())), (Bytes{0, 8, 1}));
    const auto tail = RelayPackets::ReadDataTail(packet);
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->first, IdOf(1));
    EXPECT_EQ(tail->second, IdOf(100));
    // One byte short of the 35 that the tail needs even with an empty payload.
    EXPECT_FALSE(RelayPackets::ReadDataTail(Bytes(34, 1)));
}

TEST(RelayPackets, ConfigRequestCarriesTheWholeIdPaddedWithZeros) {
    const Bytes req = RelayPackets::BuildConfigRequest(0x01020304);
    ASSERT_EQ(req.size(), RelayPackets::kConfigRequestPadded_bytes);
    Bytes expected{4, 3, 2, 1};
    // The zeros go between the id and the trailer, not after it, because the trailer must stay the
    // last three bytes. The 3 held back here is its size.
    expected.resize(RelayPackets::kConfigRequestPadded_bytes - 3, 0);
    for (std::uint8_t b : {0, 1, 1}) expected.push_back(b);
    EXPECT_EQ(req, expected);
    EXPECT_EQ(RelayPackets::ParseConfigRequest(req), 0x01020304);
    // The unpadded form is still read.
    EXPECT_EQ(RelayPackets::ParseConfigRequest(Bytes{4, 3, 2, 1, 0, 1, 1}), 0x01020304);
    // Only three bytes stand before the trailer, one too few for the id.
    EXPECT_FALSE(RelayPackets::ParseConfigRequest(Bytes{4, 3, 2, 0, 1, 1}));
    // A whole id, but the type byte is 5 where a request has 1.
    EXPECT_FALSE(RelayPackets::ParseConfigRequest(Bytes{4, 3, 2, 1, 0, 5, 1}));
}

TEST(RelayPackets, ConfigReplyRoundTripsAndHasTheDocumentedLayout) {
    const Bytes reply = RelayPackets::BuildConfigReply(TwoRelays(), RelayPacketType::MasterRelayConfig, 1);
    // id, count, then "127.0.0.1" as length 9 and its bytes, then its port.
    EXPECT_EQ((Bytes(reply.begin(), reply.begin() + 9)), (Bytes{0xF9, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 9}));
    EXPECT_EQ(reply[9], '1');
    // Offset 18 is 4 id bytes, 4 count bytes, 1 length byte and 9 characters. The port takes four
    // bytes: 9001 is 0x2329, so 29 23 00 00.
    EXPECT_EQ((Bytes(reply.begin() + 18, reply.begin() + 22)), (Bytes{0x29, 0x23, 0, 0}));
    const auto parsed = RelayPackets::ParseConfigReply(reply);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->configId, -7);
    ASSERT_EQ(parsed->relays.size(), 2u);
    EXPECT_EQ(parsed->relays[1].address, "10.0.0.2");
    EXPECT_EQ(parsed->relays[1].port, 9002);
    // This entry does not come back as it went in: a relay with no IPv6 address is written as
    // zeros, and the parser flags those zeros instead of returning an address.
    EXPECT_TRUE(parsed->relays[0].ipv6Bad);  // written as all zeros
    ASSERT_TRUE(parsed->relays[1].ipv6);
    EXPECT_EQ((*parsed->relays[1].ipv6)[15], 1);
}

TEST(RelayPackets, ConfigReplyEndingInsideTheIPv6BlockKeepsTheIPv4Entries) {
    Bytes reply = RelayPackets::BuildConfigReply(TwoRelays(), RelayPacketType::GeneralRelayConfig, 1);
    // Keep the first IPv6 address and 8 bytes of the second, then the trailer.
    reply.erase(reply.end() - 3 - 8, reply.end() - 3);
    const auto parsed = RelayPackets::ParseConfigReply(reply);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->relays.size(), 2u);
    // The entry cut short is flagged just like one written as zeros, and its IPv4 part stays
    // usable.
    EXPECT_TRUE(parsed->relays[1].ipv6Bad);
    EXPECT_FALSE(parsed->relays[1].ipv6);
}

TEST(RelayPackets, MalformedConfigRepliesAreRejectedWhole) {
    const Bytes good = RelayPackets::BuildConfigReply(TwoRelays(), RelayPacketType::MasterRelayConfig, 1);
    // Takes the body by value, so the trailer goes onto a copy. Each damaged body gets a valid
    // trailer, which makes the body itself the reason for the refusal.
    auto withTrailer = [](Bytes body) {
        RelayPackets::AppendTrailer(body, RelayPacketType::MasterRelayConfig, 1);
        return body;
    };
    struct Case {
        const char* name;
        Bytes datagram;
    };
    // The first cut keeps 26 bytes: the second entry starts at 22, so its length byte promises 8
    // characters and 3 remain. The large count is 65535 with one entry behind it. The bad port, 00
    // 00 01 00, is 65536, one past the highest. The length 80 80 80 80 01 decodes to 2^28.
    const std::vector<Case> cases = {
        {"cut inside the second entry", withTrailer(Bytes(good.begin(), good.begin() + 26))},
        {"cut inside the id", withTrailer(Bytes{1, 0})},
        {"count larger than the datagram", withTrailer(Bytes{1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 1, '1', 1, 0, 0, 0})},
        {"address not numeric", withTrailer(Bytes{1, 0, 0, 0, 1, 0, 0, 0, 4, 'h', 'o', 's', 't', 1, 0, 0, 0})},
        {"port out of range", withTrailer(Bytes{1, 0, 0, 0, 1, 0, 0, 0, 7, '1', '.', '2', '.', '3', '.', '4', 0, 0, 1, 0})},
        {"address length runs past the end", withTrailer(Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x01})},
        {"wrong type", [&] { Bytes b = good; b[b.size() - 2] = 5; return b; }()},
    };
    for (const Case& c : cases) EXPECT_FALSE(RelayPackets::ParseConfigReply(c.datagram)) << c.name;
}

// The address text is capped at its documented length, inclusive, and is text:
// a NUL inside it would end the address for the parser while the entry kept
// the padding.
TEST(RelayPackets, AddressTextIsAtMost64BytesAndHoldsNoNul) {
    const auto field = [](const std::string& text) {
        Bytes b;
        Zorvik::AppendVarUInt(b, static_cast<std::uint32_t>(text.size()));
        b.insert(b.end(), text.begin(), text.end());
        return b;
    };
    // 9 characters and 55 NULs make exactly 64, the longest length allowed, so the refusal below
    // must come from the NULs and not from the length.
    const std::string padded = std::string("127.0.0.1") + std::string(55, '\0');
    ASSERT_EQ(padded.size(), RelayPackets::kMaxAddressTextBytes);
    const struct {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"64 bytes", std::string(64, 'a'), true},
        {"65 bytes", std::string(65, 'a'), false},
        {"NUL-padded to 64", padded, false},
        {"NUL-padded to 65", padded + '\0', false},
        {"a NUL inside", std::string("127.0\0.0.1", 10), false},
        {"empty", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes b = field(c.text);
        Zorvik::ByteCursor cursor(b);
        const auto text = RelayPackets::ReadAddressText(cursor);
        ASSERT_EQ(text.has_value(), c.accepted);
        if (text) {
            EXPECT_EQ(*text, c.text);
            // The reader must consume the length and the whole text, or the port after it would be
            // read from the wrong place.
            EXPECT_TRUE(cursor.AtEnd());
        }
    }
    // A reply naming a NUL-padded relay is refused whole; the same relay unpadded is taken.
    for (const bool pad : {false, true}) {
        RelayPackets::ConfigReply r;
        r.configId = 1;
        r.relays.push_back({pad ? padded : std::string("127.0.0.1"), 8150, std::nullopt, false});
        const auto parsed =
            RelayPackets::ParseConfigReply(RelayPackets::BuildConfigReply(r, RelayPacketType::MasterRelayConfig, 1));
        EXPECT_EQ(parsed.has_value(), !pad) << pad;
        if (parsed) {
            EXPECT_EQ(parsed->relays.at(0).address, "127.0.0.1");
        }
    }
}

TEST(RelayPackets, ConfigReplyWithNoEntriesIsAnEmptyList) {
    Bytes body = {5, 0, 0, 0, 0, 0, 0, 0};
    RelayPackets::AppendTrailer(body, RelayPacketType::MasterRelayConfig, 1);
    const auto parsed = RelayPackets::ParseConfigReply(body);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->configId, 5);
    EXPECT_TRUE(parsed->relays.empty());
}

TEST(RelayPackets, ClientInfoRoundTripsAndRejectsBadCounts) {
    RelayPackets::ClientInfo info;
    info.clientId = IdOf(1);
    info.configIdLow = 0x34;
    info.lanPeers = {IdOf(2)};
    info.subscriptions = {IdOf(3), IdOf(4)};
    info.published = {{IdOf(5), true}, {IdOf(6), false}};
    const Bytes packet = RelayPackets::BuildClientInfo(info);
    // In order: id, low config byte, then three lists, each a one-byte count and its items. A
    // published item is 17 bytes, an id and its mute flag, hence 34 for two.
    EXPECT_EQ(packet.size(), 16u + 1 + 1 + 16 + 1 + 32 + 1 + 34 + 3);
    const auto parsed = RelayPackets::ParseClientInfo(packet);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->configIdLow, 0x34);
    EXPECT_EQ(parsed->subscriptions, info.subscriptions);
    ASSERT_EQ(parsed->published.size(), 2u);
    EXPECT_TRUE(parsed->published[0].muted);
    EXPECT_FALSE(parsed->published[1].muted);

    Bytes overCount = packet;
    // Offset 34 is the subscription count. Nine ids need 144 bytes, and only 67 stand between it
    // and the trailer.
    overCount[16 + 1 + 1 + 16] = 9;  // more subscriptions than the bytes hold
    EXPECT_FALSE(RelayPackets::ParseClientInfo(overCount));
    // Losing the first byte shifts every field, so counts are read out of ids: two LAN peers, then
    // four subscriptions, whose 64 bytes no longer fit before the trailer.
    Bytes shortPacket(packet.begin() + 1, packet.end());
    EXPECT_FALSE(RelayPackets::ParseClientInfo(shortPacket));
}

TEST(RelayPackets, ClientInfoWithBytesLeftBeforeTheTrailerIsRefused) {
    RelayPackets::ClientInfo full;
    full.clientId = IdOf(1);
    full.lanPeers = {IdOf(2)};
    full.subscriptions = {IdOf(3)};
    full.published = {{IdOf(5), true}};
    RelayPackets::ClientInfo bare;
    bare.clientId = IdOf(7);
    const struct {
        const char* name;
        const RelayPackets::ClientInfo* info;
        std::size_t extra;
    } cases[] = {
        {"one byte", &full, 1},   {"two bytes", &full, 2},       {"an id", &full, 16},
        {"a published entry", &full, 17}, {"one past an entry", &full, 18}, {"one byte, empty lists", &bare, 1},
        {"an entry, empty lists", &bare, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes packet = RelayPackets::BuildClientInfo(*c.info);
        // Shows the packet is accepted before the extra bytes go in, so they alone cause the
        // refusal below.
        ASSERT_TRUE(RelayPackets::ParseClientInfo(packet));
        Bytes longer = packet;
        longer.insert(longer.end() - RelayPackets::kTrailerSize, c.extra, 1);
        ASSERT_EQ(RelayPackets::ReadTrailer(longer)->type, RelayPacketType::ClientInfo);
        EXPECT_FALSE(RelayPackets::ParseClientInfo(longer));
    }
}

TEST(RelayPackets, ListsAreCappedAtTheOneByteCount) {
    RelayPackets::ClientInfo info;
    // Seeds repeat from 256 on, so the list holds duplicates. A plain cast of 300 to one byte
    // would give 44; the builder must instead stop at 255 and write a count that matches.
    for (int i = 0; i < 300; ++i) info.subscriptions.push_back(IdOf(static_cast<std::uint8_t>(i)));
    const auto parsed = RelayPackets::ParseClientInfo(RelayPackets::BuildClientInfo(info));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->subscriptions.size(), 255u);
}

TEST(RelayPackets, MuteRequestFlagIsMutedOnlyForOne) {
    Bytes body = {2};
    const auto a = IdOf(7), b = IdOf(8);
    body.insert(body.end(), a.begin(), a.end());
    body.push_back(1);
    body.insert(body.end(), b.begin(), b.end());
    body.push_back(2);
    RelayPackets::AppendTrailer(body, RelayPacketType::RequestMute, 1);
    const auto parsed = RelayPackets::ParseMute(body);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_TRUE((*parsed)[0].muted);
    EXPECT_FALSE((*parsed)[1].muted);
    // A third entry would need 17 more bytes, and only the trailer is left.
    body[0] = 3;
    EXPECT_FALSE(RelayPackets::ParseMute(body));
}

TEST(RelayPackets, LanClientInfoSkipsTheOuterLists) {
    RelayPackets::LanClientInfo info{IdOf(1), {IdOf(2)}};
    Bytes packet = RelayPackets::BuildLanClientInfo(info);
    EXPECT_EQ(packet.size(), 16u + 1 + 1 + 16 + 1 + 3);
    // A sender that fills the first list: the reader skips it by its count.
    const auto extra = IdOf(9);
    packet[16] = 1;
    // Count and id go in together: the subscription list sits behind this first list, so a reader
    // that ignored the count would take the inserted id's bytes for it.
    packet.insert(packet.begin() + 17, extra.begin(), extra.end());
    const auto parsed = RelayPackets::ParseLanClientInfo(packet);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->clientId, IdOf(1));
    EXPECT_EQ(parsed->subscriptions, std::vector<RelayPackets::Id>{IdOf(2)});
}

// Random and mutated datagrams never make a parser overread (the sanitizers
// watch) and every answer it gives is self-consistent.
TEST(RelayPackets, RandomDatagramsNeverOverread) {
    // A fixed seed lets a failing round be reproduced by running the same build again.
    std::mt19937 rng(1234);
    RelayPackets::ClientInfo info;
    info.clientId = IdOf(1);
    info.subscriptions = {IdOf(2), IdOf(3)};
    info.published = {{IdOf(4), false}};
    const std::vector<Bytes> seeds = {
        RelayPackets::BuildClientInfo(info),
        RelayPackets::BuildConfigReply(TwoRelays(), RelayPacketType::MasterRelayConfig, 1),
        RelayPackets::BuildMute({{IdOf(5), true}}, 1),
        RelayPackets::BuildLanClientInfo({IdOf(1), {IdOf(2)}}),
        RelayPackets::BuildData(Bytes{1, 2, 3}, IdOf(1), IdOf(2)),
    };
    for (int round = 0; round < 20000; ++round) {
        Bytes d = seeds[static_cast<std::size_t>(round) % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 4);
        // The empty check also guards the modulo below, which would divide by zero once erasures
        // had used up the datagram.
        for (int e = 0; e < edits && !d.empty(); ++e) {
            switch (rng() % 3) {
                case 0:
                    d[rng() % d.size()] = static_cast<std::uint8_t>(rng());
                    break;
                case 1:
                    d.erase(d.begin() + static_cast<long>(rng() % d.size()));
                    break;
                default:
                    d.insert(d.begin() + static_cast<long>(rng() % d.size()), static_cast<std::uint8_t>(rng()));
            }
        }
        // Puts the protocol byte back so that some damaged packets get past the trailer check and
        // reach the body parsers. As 7 and the 5 seeds share no factor, each seed gets its turn.
        if (round % 7 == 0 && !d.empty()) d.back() = 1;
        (void)RelayPackets::ReadTrailer(d);
        (void)RelayPackets::ReadDataTail(d);
        (void)RelayPackets::ParseConfigRequest(d);
        if (auto r = RelayPackets::ParseConfigReply(d)) {
            EXPECT_LE(r->relays.size(), 255u);
        }
        if (auto c = RelayPackets::ParseClientInfo(d)) {
            // Each subscription takes 16 bytes, so a list longer than the datagram could hold
            // would mean the count was believed without checking.
            EXPECT_LE(c->subscriptions.size() * 16, d.size());
        }
        (void)RelayPackets::ParseMute(d);
        (void)RelayPackets::ParseLanClientInfo(d);
    }
}
