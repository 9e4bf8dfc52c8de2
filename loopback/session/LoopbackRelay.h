#pragma once
// The relay side of apps on loopback: a relay server on system-chosen
// ports that keeps the simulated runtimes' time, and an app's relay client
// pointed at its master relay.

#include <memory>
#include <string>

#include "net/relayserver/RelayServer.h"
#include "net/transport/NetReliableUpdater.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/GameObject.h"
#include "session/SimulatedRuntime.h"

namespace ZorvikLoopback {

// A relay on loopback, master and one traffic port chosen by the system, on
// the simulated runtimes' frame clock.
inline Zorvik::RelayServerOptions LoopbackRelayOptions() {
    Zorvik::RelayServerOptions o;
    o.masterPort = 0;
    o.relayPorts = {0};
    o.clock = &SimulatedRuntime::FrameClock;
    return o;
}
inline std::unique_ptr<Zorvik::RelayServer> StartLoopbackRelay() {
    auto relay = std::make_unique<Zorvik::RelayServer>(LoopbackRelayOptions());
    relay->Start();
    return relay;
}

// The relay client of rt's app on the master relay at "HOST:PORT", with the
// reliable-channel updater.
inline void StartRelayClient(SimulatedRuntime& rt, const std::string& master) {
    auto scope = rt.Enter();
    Zorvik::RelayNode::Initialise();
    Zorvik::RelayNode::EnableRelayTraffic();
    Zorvik::RelayNode::SetMasterRelay(master, false);
    Engine::GameObject::Create("NetReliableUpdater")->AddComponent<Zorvik::NetReliableUpdater>();
}

}  // namespace ZorvikLoopback
