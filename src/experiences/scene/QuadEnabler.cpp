/*
 * Polls for a bubble widget and switches the target quad to match. Start launches the Watch
 * coroutine only when a quad is set.
 */
#include "experiences/scene/QuadEnabler.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "ui/bubbles/BubbleNode2.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::QuadEnabler, "Zorvik.QuadEnabler",
                          Engine::Field("m_targetQuad", &Zorvik::QuadEnabler::m_targetQuad));

namespace Zorvik {

void QuadEnabler::Start() {
    if (!m_targetQuad) {
        Engine::Debug::LogError("m_targetQuad not set in QuadEnabler");
        return;
    }
    StartCoroutine(Watch());
}

Engine::Coroutine QuadEnabler::Watch() {
    while (m_targetQuad) {
        // Checked before the first wait, so the quad is right from the start; the loop ends once
        // the quad is gone.
        m_targetQuad->SetActive(gameObject()->GetComponentInChildren<BubbleNode2>() != nullptr);
        co_await Engine::WaitForSeconds(kCheckInterval_s);
    }
}

}  // namespace Zorvik
