/*
 * Finds a marked scene object by its name with a full scan of the live components on each call, so
 * no index has to be maintained.
 */
#include "foundation/CrossSceneObject.h"

#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::CrossSceneObject, "Zorvik.CrossSceneObject");

namespace Zorvik {

CrossSceneObject* CrossSceneObject::FindByName(std::string_view name) {
    CrossSceneObject* first = nullptr;
    for (CrossSceneObject* candidate : Engine::Object::FindObjectsOfType<CrossSceneObject>()) {
        if (candidate->gameObject()->name() != name) continue;
        if (!first) {
            first = candidate;
            continue;
        }
        Engine::Debug::LogError("Multiple CrossSceneObjects with same name! : " + candidate->gameObject()->name() +
                                " and " + first->gameObject()->name());
        // Stopping at the second match means one error per call, however many duplicates follow.
        break;
    }
    return first;
}

}  // namespace Zorvik
