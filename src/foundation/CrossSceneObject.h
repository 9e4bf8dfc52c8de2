#pragma once
// Marks a scene object that other scenes may look up by name (see
// CrossSceneReference).

#include <string_view>

#include "foundation/BaseComponent.h"

namespace Zorvik {

class CrossSceneObject : public BaseComponent {
public:
    // The CrossSceneObject of the active objects of all loaded scenes whose
    // object is named `name`, the first met; null when none. A second one of
    // that name logs an error.
    static CrossSceneObject* FindByName(std::string_view name);
};

}  // namespace Zorvik
