/*
 * Finds a gallery screen by scanning the live components for the wanted layer, and logs a screen's
 * name and layer when it wakes.
 */
#include "library/galleries/TVScreen.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Object.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TVScreen, "Zorvik.TVScreen");

namespace Zorvik {

Engine::GameObject* TVScreen::FindTV(bool left) {
    for (TVScreen* screen : Engine::Object::FindObjectsOfType<TVScreen>()) {
        Engine::GameObject* go = screen->gameObject();
        // Two booleans are compared: with left false, a screen on layer 0 gives false == false and
        // matches, one on layer 10 does not.
        if ((go->layer() == kLeftLayer) == left) return go;
    }
    Engine::Debug::LogWarning("Couldn't find TV screen");
    return nullptr;
}

void TVScreen::Awake() {
    Engine::Debug::Log("TV Screen: " + QualifiedName() + " (" + Engine::LayerMask::LayerToName(gameObject()->layer()) +
                       ")");
}

}  // namespace Zorvik
