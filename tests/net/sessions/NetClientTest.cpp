// This client's id: made once on first use, changed only on request.

#include <gtest/gtest.h>

#include <string>

#include "net/sessions/NetClient.h"
#include "net/transport/MyClientID.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/Runtime.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;

TEST(NetClient, IdIsMadeOnceOnFirstUse) {
    ZorvikTest::RuntimeHarness h;
    // Has to come before any call to MyClientID, which creates this state; it shows that starting
    // the runtime does not.
    EXPECT_EQ(Engine::Runtime::Get().FindService<Zorvik::MyClientIDState>(), nullptr);
    ClientGUID* id = Zorvik::MyClientID();
    ASSERT_NE(id, nullptr);
    EXPECT_FALSE(id->isNull());
    EXPECT_EQ(Zorvik::MyClientID(), id);
    EXPECT_EQ(Zorvik::PreviousClientID(), nullptr);
}

TEST(NetClient, ChangeInOneTickGivesANewIdAndForgetsThePresenceStream) {
    ZorvikTest::RuntimeHarness h;
    ClientGUID* old = Zorvik::MyClientID();
    // Planted by hand so that the null found afterwards can only be the change's doing.
    NetClient::Class().clientAccounceStream = StreamGUID::GetGlobal(old->ToString(), "2.10");

    NetClient::ChangeClientGUID();  // the clock has not moved
    ClientGUID* now = Zorvik::MyClientID();
    EXPECT_EQ(Zorvik::PreviousClientID(), old);
    EXPECT_NE(now, old);
    // Different pointers could still hold equal ids, so the values are compared too.
    EXPECT_FALSE(now->Equals(old));
    EXPECT_EQ(NetClient::Class().clientAccounceStream, nullptr);

    // Only one step back is remembered: after a second change the previous id is the first
    // replacement, no longer the original.
    NetClient::ChangeClientGUID();
    EXPECT_EQ(Zorvik::PreviousClientID(), now);
}

// The uid is pasted into the JSON unescaped, so it must not contain quotes or backslashes.
ZorvikTest::HarnessOptions Device(const std::string& uid) {
    ZorvikTest::HarnessOptions o;
    o.deviceDescription = R"({"device":{"uniqueIdentifier":")" + uid + R"("}})";
    return o;
}

TEST(NetClient, IdComesFromTheDeviceAndTheClock) {
    // App instances sharing one process and one simulated clock get distinct
    // ids only from distinct device identifiers.
    std::string first;
    {
        // This harness is gone before the next starts, so the second run on device-a begins with a
        // new runtime and must arrive at the same id.
        ZorvikTest::RuntimeHarness a(Device("device-a"));
        first = Zorvik::MyClientID()->ToString();
    }
    ZorvikTest::RuntimeHarness again(Device("device-a"));
    EXPECT_EQ(Zorvik::MyClientID()->ToString(), first);
    // From here MyClientID answers for b, although again is still alive.
    ZorvikTest::RuntimeHarness b(Device("device-b"));
    EXPECT_NE(Zorvik::MyClientID()->ToString(), first);
}

// No device is named here, so the default options must already keep two harnesses apart. The first
// id is saved as text before b exists, because later calls answer for b.
TEST(NetClient, HarnessesSideBySideGetDistinctIds) {
    ZorvikTest::RuntimeHarness a;
    const std::string first = Zorvik::MyClientID()->ToString();
    ZorvikTest::RuntimeHarness b;
    EXPECT_NE(Zorvik::MyClientID()->ToString(), first);
}

}  // namespace
