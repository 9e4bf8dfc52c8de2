/*
 * Drives three clients in one process, each with its own runtime, through a relay on loopback
 * until they form one group and deliver the same payloads in the same order. Start sets up
 * relaying and the stream inside the member's runtime scope, Do runs a lambda on the stream in
 * that scope, and got records deliveries as sender and text. The test goes in stages, each awaited
 * before the next: online, subscribed, grouped, then sending.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/HandlerKey.h"
#include "net/relayserver/RelayServer.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetMultiMessageStream.h"
#include "net/transport/RelayConfig.h"
#include "net/transport/RelayNode.h"
#include "net/transport/StreamGUID.h"
#include "platform/net/UdpSocket.h"
#include "support/RelayPeer.h"
#include "support/RuntimeHarness.h"

using Zorvik::ClientGUID;
using Zorvik::NetValue;
using Zorvik::RelayConfig;
using Zorvik::RelayNode;
using Zorvik::StreamGUID;
using NMS = Zorvik::NetMultiMessageStream;

namespace {

// One client with its relay client and its group stream.
struct Member {
    explicit Member(const char* name) : h(ZorvikTest::HarnessOptions{.name = name}) {}
    // The stream has to go while the runtime's scope is entered. Left to member destruction, it
    // would be released after this body ends, with the scope already closed.
    ~Member() {
        auto scope = h.Enter();
        stream.reset();
    }
    void Start(std::uint16_t masterPort) {
        auto scope = h.Enter();
        RelayNode::Initialise();
        RelayNode::EnableRelayTraffic();
        RelayNode::SetMasterRelay("127.0.0.1:" + std::to_string(masterPort), false);
        id = Zorvik::MyClientID()->ToString();
        streamId = StreamGUID::GetGlobal("RelayGroupStreamTest", "2.10");
        stream = std::make_unique<NMS>(streamId);
        // Sender and text are recorded together because all members send the same three texts;
        // without the sender, a swap between two members would go unseen. Values other than
        // strings are skipped.
        stream->AddOnReceive(NMS::ReceiveFunc(Zorvik::HandlerKey(this, 1), [this](const NetValue& v, ClientGUID* from) {
            if (const auto* s = v.As<std::string>()) got.push_back(from->ToString() + ":" + *s);
        }));
    }
    void Frame(double dt = ZorvikTest::RuntimeHarness::kFrame) {
        h.StepFrames(1, dt);
        auto scope = h.Enter();
        NMS::DoUpdates();
    }
    bool Online() {
        auto scope = h.Enter();
        return RelayConfig::instance().IsOnline() && !RelayConfig::instance().RelayList().empty();
    }
    template <class F>
    auto Do(F&& f) {
        auto scope = h.Enter();
        return f(*stream);
    }

    ZorvikTest::RuntimeHarness h;
    std::string id;
    StreamGUID* streamId = nullptr;
    std::unique_ptr<NMS> stream;
    std::vector<std::string> got;
};

}  // namespace

// Three runtimes through a relay on loopback: the sender of each packet is
// read from the relay tail, so contributions and join requests pass the
// sender checks only when the tail is read right.
TEST(NetMultiMessageStreamRelayTest, ThreeClientsFormAGroupAndAgreeOnOneOrderThroughTheRelay) {
    // Declared before the members, so it is destroyed after them and still stands while their
    // streams are released.
    const auto relay = ZorvikTest::StartLoopbackRelay();
    Member a("relay-a"), b("relay-b"), c("relay-c");
    std::vector<Member*> all{&a, &b, &c};
    for (Member* m : all) m->Start(relay->MasterPort());
    ASSERT_NE(a.id, b.id);
    ASSERT_NE(b.id, c.id);
    auto run = [&](const std::function<bool()>& cond, int frames = 1500) { return ZorvikTest::RunPeers(all, cond, frames); };
    ASSERT_TRUE(run([&] { return a.Online() && b.Online() && c.Online(); }));
    ASSERT_TRUE(run([&] { return relay->SubscriberCount(a.streamId->Bytes()) == 3; }));

    a.Do([](NMS& s) {
        s.Create();
        return 0;
    });
    for (Member* m : {&b, &c})
        m->Do([](NMS& s) {
            s.Join();
            return 0;
        });
    ASSERT_TRUE(run([&] {
        for (Member* m : all)
            if (!m->Do([](NMS& s) { return s.IsConnected() && s.CurrentMembers().size() == 3; })) return false;
        return true;
    }));
    // No frame runs between these sends, so payloads from three members compete for one order.
    // Each member also gets its own back, hence 3 x 3 = 9 deliveries apiece.
    for (Member* m : all)
        for (int k = 0; k < 3; ++k)
            m->Do([&](NMS& s) {
                s.Send(NetValue(std::to_string(k)));
                return 0;
            });
    ASSERT_TRUE(run([&] { return a.got.size() == 9 && b.got.size() == 9 && c.got.size() == 9; }))
        << a.got.size() << " " << b.got.size() << " " << c.got.size();
    EXPECT_EQ(a.got, b.got);
    EXPECT_EQ(a.got, c.got);
    for (Member* m : all) m->h.ExpectNoErrors();
}
