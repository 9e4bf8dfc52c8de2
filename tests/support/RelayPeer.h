#pragma once
// One app instance on a relay on loopback, for multi-client tests: its own
// runtime harness, the relay client pointed at the master relay, the
// reliable-channel updater and (optionally) the session registry with the
// notification queue that shows the sessions' notices and prompts.
//
//   RelayServer relay(options); relay.Start();
//   ZorvikTest::RelayPeer a("a"), b("b");
//   a.Start(relay.MasterPort()); b.Start(relay.MasterPort());
//   ASSERT_TRUE(ZorvikTest::RunPeers({&a, &b}, [&] { return a.Online() && b.Online(); }));

#include <array>
#include <memory>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/relayserver/RelayServer.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetReliableUpdater.h"
#include "net/transport/RelayConfig.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/net/UdpSocket.h"
#include "session/LoopbackRelay.h"
#include "support/DialogAnswers.h"
#include "support/RuntimeHarness.h"
#include "support/UISounds.h"
#include "support/NotificationDriver.h"

namespace ZorvikTest {

struct RelayPeerOptions {
    // Adds the session registry (presence, the local session, the heartbeat)
    // and the notification queue.
    bool sessions = true;
    HarnessOptions harness;
};

class RelayPeer {
public:
    explicit RelayPeer(const char* name, RelayPeerOptions options = {})
        : h(WithName(std::move(options.harness), name)), m_sessions(options.sessions) {}
    virtual ~RelayPeer() = default;

    // Starts the relay client on the master relay at 127.0.0.1:masterPort,
    // then `more` (components of the test's own) in this runtime.
    void Start(std::uint16_t masterPort, const std::function<void()>& more = {}) {
        Start("127.0.0.1:" + std::to_string(masterPort), more);
    }
    // The same on the master relay at "HOST:PORT".
    void Start(const std::string& master, const std::function<void()>& more = {}) {
        auto scope = h.Enter();
        h.Log().SetCapture(true);
        ZorvikLoopback::StartRelayClient(h, master);
        if (m_sessions) {
            AddNotifications();
            ZorvikTest::AddDialogHost();
            Engine::GameObject::Create("NetSessions")->AddComponent<Zorvik::NetSessions>();
        }
        if (more) more();
        h.StepFrames(1);
        id = Zorvik::MyClientID()->Bytes();
        if (m_sessions) session = Zorvik::NetSessions::LocalSession()->info.m_sessionID->Bytes();
    }

    // One frame, once the relay has forwarded what it was sent and this
    // runtime's other real work has settled (see RuntimeHarness).
    void Frame(double dt = RuntimeHarness::kFrame) { h.StepFrames(1, dt); }

    template <class F>
    auto Do(F&& f) {
        auto scope = h.Enter();
        return f();
    }

    bool Online() {
        return Do([] {
            return Zorvik::RelayConfig::instance().IsOnline() && !Zorvik::RelayConfig::instance().RelayList().empty();
        });
    }

    // Run in the scope of the runtime that asks: the other peer's ids as that
    // runtime holds them.
    static Zorvik::ClientGUID* Id(const RelayPeer& other) { return Zorvik::ClientGUID::FromBytes(other.id); }
    static Zorvik::SessionGUID* Session(const RelayPeer& other) { return Zorvik::SessionGUID::FromBytes(other.session); }

    // The notification stack with the system menu and the sound catalogue
    // that the notices and the sessions play through, kept across scene
    // loads as the pre-boot and boot keep them, and resumed as start-up
    // resumes it once the user is in.
    static void AddNotifications() {
        NotificationDriver::Add();
        NotificationDriver::Resume();
    }

    RuntimeHarness h;
    std::array<std::uint8_t, 16> id{};
    std::array<std::uint8_t, 16> session{};

private:
    static HarnessOptions WithName(HarnessOptions o, const char* name) {
        o.name = name;
        return o;
    }
    bool m_sessions;
};

using ZorvikLoopback::LoopbackRelayOptions;
using ZorvikLoopback::StartLoopbackRelay;

}  // namespace ZorvikTest
