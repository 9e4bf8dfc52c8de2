#pragma once
// A tracked controller's visible model: the object (an empty one when the
// platform gives no model) and the one material all its renderers share, so
// one alpha fades the whole model.

#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Material;
}  // namespace Engine

namespace Zorvik {

struct ControllerModel {
    Engine::Ref<Engine::GameObject> m_instance;
    std::shared_ptr<Engine::Material> m_instance_material;
};

}  // namespace Zorvik
