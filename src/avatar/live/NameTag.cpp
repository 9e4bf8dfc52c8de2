/*
 * Sets a fixed local pose once at start and hands text straight to a child's text mesh; without
 * such a mesh SetText does nothing.
 */
#include "avatar/live/NameTag.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/math/Quaternion.h"
#include "platform/render/TextMesh.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NameTag, "Zorvik.NameTag");

namespace Zorvik {

void NameTag::Start() {
    transform()->SetLocalRotation(Engine::Quaternion::Euler(0, 180, 0));
    transform()->SetLocalPosition(Engine::Vector3(0, height, 0));
}

void NameTag::SetText(const std::string& text) {
    if (auto* mesh = gameObject()->GetComponentInChildren<Engine::TextMesh>(true)) mesh->text = text;
}

}  // namespace Zorvik
