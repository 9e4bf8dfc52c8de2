/*
 * Passes session data to components that show it. OnSessionDataChanged ignores events without a
 * session and hands the rest to the subclass's SetFromSession, which looks up its own reference
 * and leaves the component unchanged when the read fails. Awake must run first, because the
 * targets are found there.
 */
#include "experiences/HostSceneBehaviour.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::HostMaterial, "Zorvik.HostMaterial",
                          Engine::Field("reference", &Zorvik::HostMaterial::reference));
ZORVIK_REGISTER_COMPONENT(Zorvik::HostText, "Zorvik.HostText", Engine::Field("reference", &Zorvik::HostText::reference));

namespace Zorvik {

void HostSceneBehaviour::OnSessionDataChanged(const void*, SessionDataChanged& e) {
    if (e.session) SetFromSession(*e.session);
}

void HostMaterial::Awake() { meshRenderer = gameObject()->GetComponent<Engine::MeshRenderer>(); }

void HostMaterial::SetFromSession(const Session& session) {
    std::vector<std::shared_ptr<Engine::Material>> materials;
    Engine::MeshRenderer* renderer = meshRenderer.get();
    if (!session.ReadMaterials(reference, materials) || !renderer) return;
    // Only the first material is shown; a successful read of an empty list clears the renderer's
    // material.
    renderer->SetSharedMaterial(materials.empty() ? nullptr : materials.front());
}

void HostText::Awake() {
    textMesh = gameObject()->GetComponent<Engine::TextMesh>();
    text = gameObject()->GetComponent<Engine::Text>();
}

void HostText::SetFromSession(const Session& session) {
    std::string value;
    if (!session.ReadString(reference, value)) return;
    // The two targets are independent: whichever exists gets the value.
    if (Engine::Text* ui = text.get()) ui->text = value;
    if (Engine::TextMesh* mesh = textMesh.get()) mesh->text = value;
}

}  // namespace Zorvik
