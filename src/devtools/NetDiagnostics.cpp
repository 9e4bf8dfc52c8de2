/*
 * Registers the network diagnostic components with their editable fields and gives two of them
 * behaviour. StreamTransportDiagnostics removes itself on start, while NetStressTest places its
 * template on waking and then drives NetReliableMultiTester from its own Update.
 */
#include "devtools/NetDiagnostics.h"

#include "net/transport/NetReliableMultiTester.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NotifyBandwidth, "Zorvik.NotifyBandwidth");
ZORVIK_REGISTER_COMPONENT(Zorvik::NetMonitor, "Zorvik.NetMonitor");
ZORVIK_REGISTER_COMPONENT(Zorvik::StreamTransportDiagnostics, "Zorvik.StreamTransportDiagnostics",
                          Engine::Field("m_repeatInterval", &Zorvik::StreamTransportDiagnostics::m_repeatInterval),
                          Engine::Field("m_updateDiagnostics", &Zorvik::StreamTransportDiagnostics::m_updateDiagnostics),
                          Engine::Field("m_diagnosticPeriod", &Zorvik::StreamTransportDiagnostics::m_diagnosticPeriod),
                          Engine::Field("m_returnTimeout", &Zorvik::StreamTransportDiagnostics::m_returnTimeout),
                          Engine::Field("m_str", &Zorvik::StreamTransportDiagnostics::m_str));
ZORVIK_REGISTER_COMPONENT(Zorvik::NetStressTest, "Zorvik.NetStressTest",
                          Engine::Field("m_relayNodeTemplate", &Zorvik::NetStressTest::m_relayNodeTemplate));
ZORVIK_REGISTER_COMPONENT(Zorvik::NetVisualise, "Zorvik.NetVisualise",
                          Engine::Field("panSpeed", &Zorvik::NetVisualise::panSpeed),
                          Engine::Field("textTemplate", &Zorvik::NetVisualise::textTemplate));

namespace Zorvik {

// Destroys the component alone, not its game object, so others on the same object stay.
void StreamTransportDiagnostics::Start() { Engine::Object::Destroy(this); }

void NetStressTest::Awake() {
    // The template is optional; without one nothing is placed, and Update still steps the test.
    if (m_relayNodeTemplate) Engine::Instantiate(m_relayNodeTemplate);
}

// The component holds no test state of its own: the step is a static call, made once for each
// frame in which this component updates.
void NetStressTest::Update() { NetReliableMultiTester::UpdateTest(); }

}  // namespace Zorvik
