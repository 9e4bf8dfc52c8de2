/*
 * Removes or keeps scene objects by the current experience's HD flag. Awake hands each marker to
 * DelayStartExt, and the later Start passes its wish to Decide; m_decided makes a repeated Start
 * do nothing.
 */
#include "experiences/HDEnvironment.h"

#include "experiences/Experience.h"
#include "foundation/DelayStartExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::HDEnvironment, "Zorvik.HDEnvironment");
ZORVIK_REGISTER_COMPONENT(Zorvik::HighDefOnly, "Zorvik.HighDefOnly");
ZORVIK_REGISTER_COMPONENT(Zorvik::StandardDefOnly, "Zorvik.StandardDefOnly");

namespace Zorvik {

namespace {

// Keeps the object when the experience's HD flag is what it wants.
void Decide(BaseComponent* self, bool wantsHD) {
    const Experience* current = Experience::Current();
    // No current experience counts as not HD, so StandardDefOnly objects stay and HighDefOnly
    // objects are destroyed.
    const bool hd = current && current->IsHDEnvironment;
    if (hd == wantsHD)
        self->SetEnabled(false);
    else
        Engine::Object::Destroy(self->gameObject());
}

}  // namespace

void HighDefOnly::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void HighDefOnly::Start() {
    if (m_decided) return;
    m_decided = true;
    Decide(this, true);
}

void StandardDefOnly::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void StandardDefOnly::Start() {
    if (m_decided) return;
    m_decided = true;
    Decide(this, false);
}

}  // namespace Zorvik
