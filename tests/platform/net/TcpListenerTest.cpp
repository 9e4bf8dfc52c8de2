/*
 * Runs real TCP connections over loopback to check listening, accepting, reading with deadlines,
 * shutdown and error codes. Listeners bind to port 0, so the system picks a free port, and
 * LocalPort then tells the client where to connect. Most tests hold both ends on one thread, which
 * works because the system completes a connection into the listen queue before Accept is called.
 */
#include "platform/net/TcpListener.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/net/TcpConnection.h"
#include "platform/net/TcpSocketException.h"

namespace {

using Engine::TcpConnection;
using Engine::TcpListener;
using Engine::TcpSocketException;

// The deadline is a fixed point in time taken at this call, so each Read or WriteAll below needs a
// new one.
TcpConnection::Clock::time_point In(int ms) { return TcpConnection::Clock::now() + std::chrono::milliseconds(ms); }

TEST(TcpListenerTest, BytesCrossBothWaysAndCloseReadsAsEndOfStream) {
    TcpListener listener;
    listener.BindLoopback(0);
    listener.Listen(5);
    ASSERT_NE(listener.LocalPort(), 0);

    TcpConnection client = TcpConnection::Connect("127.0.0.1", listener.LocalPort());
    TcpConnection server = listener.Accept();

    client.WriteAll(std::string("ping"), In(2000));
    std::uint8_t buf[16];
    std::string got;
    // TCP keeps no message borders, so "ping" may arrive in pieces. The check for n above 0 also
    // ends the loop if the peer closes early.
    while (got.size() < 4) {
        const std::size_t n = server.Read(buf, sizeof buf, In(2000));
        ASSERT_GT(n, 0u);
        got.append(reinterpret_cast<char*>(buf), n);
    }
    EXPECT_EQ(got, "ping");

    server.WriteAll(std::string("pong"), In(2000));
    // Ends the sending half: the client first reads the "pong" already sent and then gets 0, which
    // is what ends the loop below.
    server.ShutdownSend();
    got.clear();
    for (;;) {
        const std::size_t n = client.Read(buf, sizeof buf, In(2000));
        if (n == 0) break;
        got.append(reinterpret_cast<char*>(buf), n);
    }
    EXPECT_EQ(got, "pong");
}

TEST(TcpListenerTest, ReadOfASilentPeerTimesOutWithCodeZero) {
    TcpListener listener;
    listener.BindLoopback(0);
    listener.Listen(5);
    TcpConnection client = TcpConnection::Connect("127.0.0.1", listener.LocalPort());
    TcpConnection server = listener.Accept();
    std::uint8_t buf[4];
    try {
        server.Read(buf, sizeof buf, In(20));
        FAIL() << "read returned without data";
    } catch (const TcpSocketException& e) {
        // A passed deadline is not a system error, so the exception carries 0 and not an errno
        // value.
        EXPECT_EQ(e.Code(), 0);
    }
    // In(0) is already due when it is looked at, which makes this a plain poll.
    EXPECT_FALSE(server.WaitReadable(In(0)));
}

TEST(TcpListenerTest, PortHeldByAnotherSocketFailsWithAddressInUse) {
    TcpListener first;
    first.Bind(0);
    // Linux can let two sockets that allow address reuse share a port until one of them listens,
    // so the first must listen before the second binds.
    first.Listen(5);
    TcpListener second;
    try {
        second.Bind(first.LocalPort());
        FAIL() << "bound a port that is taken";
    } catch (const TcpSocketException& e) {
        EXPECT_EQ(e.Code(), EADDRINUSE);
    }
    // The same socket can still bind elsewhere after a failure.
    second.Bind(0);
    EXPECT_NE(second.LocalPort(), 0);
}

TEST(TcpListenerTest, ShutdownWakesABlockedAcceptOnAnotherThread) {
    TcpListener listener;
    listener.BindLoopback(0);
    listener.Listen(5);
    bool threw = false;
    std::thread acceptor([&] {
        try {
            listener.Accept();
        } catch (const TcpSocketException&) {
            threw = true;
        }
    });
    // Whether the thread is already inside accept or not, the shutdown ends it.
    listener.Shutdown();
    // The join comes before threw is read, so the plain bool needs no lock, and before Close, so
    // the socket is not closed under a running Accept.
    acceptor.join();
    EXPECT_TRUE(threw);
    listener.Close();
    EXPECT_FALSE(listener.IsOpen());
}

// An event loop's listener: none while nobody waits, then each waiting
// connection with its peer, then none again, never blocking.
TEST(TcpListenerTest, ANonBlockingListenerAnswersNoneUntilAConnectionWaits) {
    TcpListener listener;
    listener.BindLoopback(0);
    listener.Listen(16);
    listener.SetNonBlocking();
    EXPECT_FALSE(listener.TryAcceptPeer());
    TcpConnection a = TcpConnection::Connect("127.0.0.1", listener.LocalPort());
    TcpConnection b = TcpConnection::Connect("127.0.0.1", listener.LocalPort());
    int taken = 0;
    const auto end = In(5000);
    // The time limit turns a connection that never shows up into a failed count and not an endless
    // loop.
    while (taken < 2 && TcpConnection::Clock::now() < end) {
        if (auto accepted = listener.TryAcceptPeer()) {
            EXPECT_EQ(accepted->peerAddress, 0x7F000001u);
            EXPECT_NE(accepted->peerPort, 0);
            ++taken;
        }
    }
    EXPECT_EQ(taken, 2);
    EXPECT_FALSE(listener.TryAcceptPeer());
}

TEST(TcpListenerTest, ConnectToAClosedPortFails) {
    std::uint16_t port;
    {
        TcpListener probe;
        probe.BindLoopback(0);
        // The probe is destroyed at the end of this block, which frees a port that was just valid
        // and has no listener.
        port = probe.LocalPort();
    }
    EXPECT_THROW(TcpConnection::Connect("127.0.0.1", port, 2000), TcpSocketException);
    EXPECT_THROW(TcpConnection::Connect("not an address", port), TcpSocketException);
}

}  // namespace
