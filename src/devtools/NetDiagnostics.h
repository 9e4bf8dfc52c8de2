#pragma once
// The small network diagnostic components a developer places:
//   NotifyBandwidth, NetMonitor   nothing (kept under their names)
//   StreamTransportDiagnostics    a singleton with its settings; it
//                                 destroys itself when it starts
//   NetStressTest                 when it wakes, places the relay client's
//                                 object template; each frame one step of
//                                 the group-stream stress test
//                                 (NetReliableMultiTester)
//   NetVisualise                  its settings only

#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "foundation/Singleton.h"
#include "platform/engine/Template.h"

namespace Zorvik {

class NotifyBandwidth : public BaseComponent {};

class NetMonitor : public BaseComponent {};

class StreamTransportDiagnostics : public Singleton<StreamTransportDiagnostics> {
public:
    float m_repeatInterval = 0.1f;
    bool m_updateDiagnostics = false;
    float m_diagnosticPeriod = 20;
    float m_returnTimeout = 5;
    std::string m_str;

protected:
    void Start() override;
};

class NetStressTest : public BaseComponent {
public:
    std::shared_ptr<Engine::Template> m_relayNodeTemplate;
    void Awake() override;
    void Update() override;
};

class NetVisualise : public BaseComponent {
public:
    float panSpeed = 1;
    std::shared_ptr<Engine::Template> textTemplate;
};

}  // namespace Zorvik
