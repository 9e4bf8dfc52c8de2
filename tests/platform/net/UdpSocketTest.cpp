/*
 * Checks UDP addresses as values and then datagrams sent between two loopback sockets.
 * BoundLoopback gives each socket a port chosen by the system, and LocalEndpoint serves both as
 * the address to send to and as the sender expected on arrival. WaitReadable comes before a
 * receive that must succeed, since receiving itself does not wait.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/net/UdpEndpoint.h"
#include "platform/net/UdpSocket.h"
#include "platform/net/UdpSocketException.h"

using Engine::UdpEndpoint;
using Engine::UdpSocket;

namespace {
UdpSocket BoundLoopback() {
    UdpSocket s(AF_INET);
    s.Bind(UdpEndpoint::Loopback(0));
    return s;
}
}  // namespace

TEST(UdpEndpoint, ParsesNumericAddressesOnly) {
    auto v4 = UdpEndpoint::Parse("10.1.2.3", 8150);
    ASSERT_TRUE(v4);
    EXPECT_EQ(v4->ToString(), "10.1.2.3:8150");
    EXPECT_EQ(v4->IPv4Address(), 0x0A010203u);
    auto v6 = UdpEndpoint::Parse("::1", 9);
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->Family(), AF_INET6);
    // Brackets keep the colons of the address apart from the one before the port.
    EXPECT_EQ(v6->ToString(), "[::1]:9");
    // A host name is refused here and not looked up; Resolve is the call for names.
    EXPECT_FALSE(UdpEndpoint::Parse("relay.example", 1));
    EXPECT_FALSE(UdpEndpoint::Parse("1.2.3.4.5", 1));
    EXPECT_FALSE(UdpEndpoint::Parse("", 1));
}

TEST(UdpEndpoint, ComparesByAddressAndPort) {
    EXPECT_EQ(UdpEndpoint::Loopback(5), UdpEndpoint::Loopback(5));
    EXPECT_NE(UdpEndpoint::Loopback(5), UdpEndpoint::Loopback(6));
    EXPECT_NE(UdpEndpoint::Loopback(5), UdpEndpoint::IPv4(0x7F000002u, 5));
    // Equal endpoints must hash alike to work as keys; nothing is asked of the hashes of different
    // ones.
    EXPECT_EQ(UdpEndpoint::Loopback(5).Hash(), UdpEndpoint::Loopback(5).Hash());
}

TEST(UdpEndpoint, ResolvesLocalhostAndFailsOnUnknownName) {
    const UdpEndpoint e = UdpEndpoint::Resolve("127.0.0.1", 4000);
    EXPECT_EQ(e, UdpEndpoint::Loopback(4000));
    // The .invalid ending is reserved and never names a real host.
    EXPECT_THROW(UdpEndpoint::Resolve("no-such-host.invalid", 1), std::runtime_error);
}

TEST(UdpSocket, ReceiveNeverBlocksAndDeliversWhatWasSent) {
    UdpSocket a = BoundLoopback();
    UdpSocket b = BoundLoopback();
    std::array<std::uint8_t, 64> buf{};
    UdpEndpoint from;
    EXPECT_EQ(b.Available(), 0u);
    // Nothing waiting gives an empty optional, which differs from a received datagram of length 0.
    EXPECT_FALSE(b.ReceiveFrom(buf, from));

    const std::vector<std::uint8_t> msg = {1, 2, 3, 4, 5};
    a.SendTo(msg, b.LocalEndpoint());
    ASSERT_TRUE(b.WaitReadable(2000));
    EXPECT_EQ(b.Available(), msg.size());
    auto n = b.ReceiveFrom(buf, from);
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, msg.size());
    EXPECT_EQ(std::vector<std::uint8_t>(buf.begin(), buf.begin() + 5), msg);
    EXPECT_EQ(from, a.LocalEndpoint());
    EXPECT_EQ(b.Available(), 0u);
}

TEST(UdpSocket, EmptyDatagramCountsAsWaiting) {
    UdpSocket a = BoundLoopback();
    UdpSocket b = BoundLoopback();
    a.SendTo({}, b.LocalEndpoint());
    ASSERT_TRUE(b.WaitReadable(2000));
    // The payload has no bytes, yet the count must not be 0, or a caller that reads while
    // Available is above 0 would leave the datagram queued.
    EXPECT_GT(b.Available(), 0u);
    std::array<std::uint8_t, 4> buf{};
    UdpEndpoint from;
    auto n = b.ReceiveFrom(buf, from);
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 0u);
}

TEST(UdpSocket, BatchCallsKeepOrderAndPeers) {
    UdpSocket a = BoundLoopback();
    UdpSocket b = BoundLoopback();
    std::vector<std::vector<std::uint8_t>> payloads;
    std::vector<UdpSocket::Datagram> out;
    // Payload i has i + 1 bytes of value i, so payload 3 is four bytes of 3. Length and first byte
    // both give away a swapped order.
    for (std::uint8_t i = 0; i < 10; ++i) payloads.push_back(std::vector<std::uint8_t>(i + 1u, i));
    for (auto& p : payloads) out.push_back({p, p.size(), b.LocalEndpoint()});
    EXPECT_EQ(a.SendBatch(out), out.size());

    // There are 16 slots for 10 datagrams, so the count returned, not the size of the span, tells
    // how many were filled.
    std::vector<std::array<std::uint8_t, 32>> bufs(16);
    std::vector<UdpSocket::Datagram> in;
    for (auto& buf : bufs) in.push_back({buf, 0, {}});
    std::size_t got = 0;
    // One batch may bring fewer than were sent. The next call starts at slot got, behind those
    // already filled, and a wait that runs out ends the loop.
    while (got < payloads.size() && b.WaitReadable(2000))
        got += b.ReceiveBatch(std::span(in).subspan(got));
    ASSERT_EQ(got, payloads.size());
    for (std::size_t i = 0; i < got; ++i) {
        EXPECT_EQ(in[i].length, i + 1);
        EXPECT_EQ(bufs[i][0], i);
        EXPECT_EQ(in[i].peer, a.LocalEndpoint());
    }
}

TEST(UdpSocket, BindingATakenPortThrows) {
    UdpSocket a = BoundLoopback();
    UdpSocket b(AF_INET);
    EXPECT_THROW(b.Bind(a.LocalEndpoint()), Engine::UdpSocketException);
    // The failed bind must leave the socket unbound.
    EXPECT_FALSE(b.IsBound());
}
