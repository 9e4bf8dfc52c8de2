/*
 * Drives the all-in-session channel from both ends: a test picks the current session, adds typed
 * receivers, then sends values or hands raw bytes to OnReceive, and checks what the receivers got
 * and what was logged. What a runtime sends loops back to its own receivers at once, so no second
 * peer is needed. The calls are static, so each test sets its own session before it sends.
 */
#include "net/transport/ToAllInSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/sessions/NetSession.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::MemoryStream;
using Zorvik::NetValue;
using Zorvik::ToAllInSession;

TEST(ToAllInSessionTest, ValuesReachTheReceiverOfTheirExactTypeOnly) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::NetSession session;
    session.info.m_sessionID = Zorvik::SessionGUID::MakeNew();
    ToAllInSession::SetCurrentSession(session.info.m_sessionID);
    Zorvik::StreamGUID* stream = ToAllInSession::CurrentStream();
    ASSERT_NE(stream, nullptr);
    // The stream follows from the session id, the name and the compatibility string. Comparing
    // pointers works because Get returns the same object for equal inputs.
    EXPECT_EQ(stream, Zorvik::StreamGUID::Get(session.info.m_sessionID, "AllToAll", "2.10"));
    ToAllInSession::SetCurrentSession(session.info.m_sessionID);
    EXPECT_EQ(ToAllInSession::CurrentStream(), stream) << "the same session keeps its stream";

    std::vector<std::string> texts;
    ToAllInSession::AddReceiver<std::string>([&](const std::string& s) { texts.push_back(s); });
    // A second receiver for a type is refused and the first stays: "hello" below is recorded once
    // and "second" never appears.
    ToAllInSession::AddReceiver<std::string>([&](const std::string&) { texts.push_back("second"); });
    h.ExpectLogged("ToAllInSession already has a receiver for System.String", Engine::LogType::Error);

    // Our own value comes back at once by loop-back.
    ToAllInSession::Send(NetValue(std::string("hello")));
    EXPECT_EQ(texts, std::vector<std::string>{"hello"});
    ToAllInSession::Send(NetValue(std::int32_t{5}));
    h.ExpectLogged("No handler for all-to-all message System.Int32", Engine::LogType::Error);

    // A typed value starts with a four-byte type id, so three bytes cannot hold one. OnReceive
    // must drop them without throwing or reaching a receiver.
    MemoryStream junk(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF});
    ToAllInSession::OnReceive(junk);
    EXPECT_EQ(texts.size(), 1u);

    ToAllInSession::RemoveReceiver<std::string>();
    ToAllInSession::RemoveReceiver<std::string>();
    h.ExpectLogged("ToAllInSession doesn't have a receiver for System.String", Engine::LogType::Error);
    // With its receiver gone the string counts as unhandled. It is the third drop of this test,
    // after the integer and the junk, so it falls under the log limit and adds no line.
    ToAllInSession::Send(NetValue(std::string("again")));
    EXPECT_EQ(texts.size(), 1u);
}

TEST(ToAllInSessionTest, AFloodOfUnreadableOrUnhandledMessagesLogsOneLineInAThousand) {
    // Anyone in the session may send on this stream.
    ZorvikTest::RuntimeHarness h;
    Zorvik::NetSession session;
    session.info.m_sessionID = Zorvik::SessionGUID::MakeNew();
    ToAllInSession::SetCurrentSession(session.info.m_sessionID);
    MemoryStream junk(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF});
    for (int i = 0; i < 2500; ++i) {
        // Reading moves a stream's position, so each round gets a fresh stream over the same
        // bytes.
        MemoryStream packet(junk.GetBuffer());
        ToAllInSession::OnReceive(packet);
    }
    // Both kinds of drop share one count. These are drops 2,501 to 3,100, so number 3,000 is the
    // value 499, and its line names Int32 instead of a read error.
    for (int i = 0; i < 600; ++i) ToAllInSession::Send(NetValue(std::int32_t{i}));
    // Drops 1, 1,000, 2,000 and 3,000 of 3,100 are logged, the first as it is.
    EXPECT_EQ(h.LogCount("Error reading all-to-all message", Engine::LogType::Error), 1);
    EXPECT_EQ(h.LogCount("Error reading all-to-all message (1000 all-to-all messages dropped)"), 1);
    EXPECT_EQ(h.LogCount("Error reading all-to-all message (2000 all-to-all messages dropped)"), 1);
    EXPECT_EQ(h.LogCount("No handler for all-to-all message System.Int32 (3000 all-to-all messages dropped)"), 1);
    EXPECT_EQ(h.Captured().size(), 4u);
}

TEST(ToAllInSessionTest, MovingToAnotherSessionMovesTheSubscription) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::NetSession first, second;
    // Fixed ids of sixteen equal bytes, different for the two sessions, so their streams must
    // differ.
    first.info.m_sessionID = Zorvik::SessionGUID::FromBytes(std::vector<std::uint8_t>(16, 1));
    second.info.m_sessionID = Zorvik::SessionGUID::FromBytes(std::vector<std::uint8_t>(16, 2));
    int got = 0;
    // Added before a session is chosen: receivers belong to the value type, not to a stream, and
    // so outlast the move.
    ToAllInSession::AddReceiver<std::string>([&](const std::string&) { ++got; });
    ToAllInSession::SetCurrentSession(first.info.m_sessionID);
    Zorvik::StreamGUID* old = ToAllInSession::CurrentStream();
    ToAllInSession::SetCurrentSession(second.info.m_sessionID);
    EXPECT_NE(ToAllInSession::CurrentStream(), old);
    // A value on the old stream no longer reaches us.
    Zorvik::RelayNode::Publish(old, NetValue(std::string("stale")), false);
    EXPECT_EQ(got, 0);
    // Shows that the receiver still works, so the zero above comes from the dropped subscription
    // and not from a lost receiver.
    ToAllInSession::Send(NetValue(std::string("fresh")));
    EXPECT_EQ(got, 1);
}

}  // namespace
