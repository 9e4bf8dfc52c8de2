#include "ar/ARStartup.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARStartup, "Zorvik.ARStartup",
                          Engine::Field("m_tipBox", &Zorvik::ARStartup::m_tipBox),
                          Engine::Field("m_acceptBubble", &Zorvik::ARStartup::m_acceptBubble),
                          Engine::Field("m_dropPlaneBubble", &Zorvik::ARStartup::m_dropPlaneBubble));

namespace Zorvik {

namespace {
ARStartup::State& StateOf() { return Engine::Runtime::Get().Service<ARStartup::State>(); }

void Remove(Engine::Ref<Engine::GameObject>& obj) {
    if (obj) Engine::Object::Destroy(obj.get());
    obj = nullptr;
}
}  // namespace

bool ARStartup::open() { return StateOf().open; }
void ARStartup::SetOpen(bool isOpen) { StateOf().open = isOpen; }
bool ARStartup::finished() { return StateOf().finished; }
void ARStartup::SetFinished(bool isFinished) { StateOf().finished = isFinished; }
bool ARStartup::DisplayTutorials() { return StateOf().displayTutorials; }
void ARStartup::SetDisplayTutorials(bool display) { StateOf().displayTutorials = display; }

void ARStartup::makeUIADistantMemory(bool removeDropPlane) {
    Remove(m_tipBox);
    Remove(m_acceptBubble);
    if (removeDropPlane) Remove(m_dropPlaneBubble);
    SetOpen(false);
}

}  // namespace Zorvik
