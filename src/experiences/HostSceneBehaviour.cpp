#include "experiences/HostSceneBehaviour.h"

#include <typeindex>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::HostMaterial, "Zorvik.HostMaterial",
                          Engine::Field("reference", &Zorvik::HostMaterial::reference));
ZORVIK_REGISTER_COMPONENT(Zorvik::HostText, "Zorvik.HostText", Engine::Field("reference", &Zorvik::HostText::reference));

namespace Zorvik {

namespace {

constexpr const char* kUiTextType = "Engine.Text";

const Engine::ComponentField* TextField(const Engine::ComponentType* type) {
    if (!type) return nullptr;
    for (const auto& f : type->fields)
        if (f.name == "text") return &f;
    return nullptr;
}

}  // namespace

void HostSceneBehaviour::OnSessionDataChanged(const void*, SessionDataChanged& e) {
    if (e.session) SetFromSession(*e.session);
}

void HostMaterial::Awake() { meshRenderer = gameObject()->GetComponent<Engine::MeshRenderer>(); }

void HostMaterial::SetFromSession(const Session& session) {
    std::vector<std::shared_ptr<Engine::Material>> materials;
    Engine::MeshRenderer* renderer = meshRenderer.get();
    if (!session.ReadMaterials(reference, materials) || !renderer) return;
    renderer->SetSharedMaterial(materials.empty() ? nullptr : materials.front());
}

void HostText::Awake() {
    textMesh = gameObject()->GetComponent<Engine::TextMesh>();
    if (const auto* type = Engine::ComponentRegistry::Find(kUiTextType))
        for (Engine::Component* c : gameObject()->GetComponents<Engine::Component>())
            if (std::type_index(typeid(*c)) == type->type) {
                text = c;
                break;
            }
}

void HostText::SetFromSession(const Session& session) {
    std::string value;
    if (!session.ReadString(reference, value)) return;
    if (Engine::Component* ui = text.get())
        if (const auto* field = TextField(Engine::ComponentRegistry::Find(kUiTextType))) {
            Engine::FieldReadContext ctx;
            field->read(*ui, nlohmann::json(value), ctx);
        }
    if (Engine::TextMesh* mesh = textMesh.get()) mesh->text = value;
}

}  // namespace Zorvik
