/*
 * Supplies avatars with a shared highlight material and a way to clear clothing stitching. On
 * waking, the component installs two callbacks on ZorvikAvatar, and on teardown it removes them.
 * The material is built on the first request and then kept.
 */
#include "avatar/assembly/catalogue/AvatarSetupBaseMaterials.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/ZorvikAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

using M = Zorvik::AvatarSetupBaseMaterials;
ZORVIK_REGISTER_COMPONENT(M, "Zorvik.AvatarSetupBaseMaterials", Engine::Field("skin", &M::skin),
                          Engine::Field("skin_accent", &M::skin_accent), Engine::Field("clothing", &M::clothing),
                          Engine::Field("eyes", &M::eyes), Engine::Field("hair_lashes", &M::hair_lashes),
                          Engine::Field("skin_brows", &M::skin_brows), Engine::Field("skin_scalp", &M::skin_scalp),
                          Engine::Field("skin_head", &M::skin_head), Engine::Field("skin_teeth", &M::skin_teeth),
                          Engine::Field("hair", &M::hair), Engine::Field("glasses_lenses", &M::glasses_lenses),
                          Engine::Field("AvatarHighlight", &M::AvatarHighlight));

namespace Zorvik {

// An empty AvatarHighlight gives none. Otherwise the name is tried as a shader, and if none is
// found it goes to the material's own constructor. Once built, the material is reused, so later
// changes to the name have no effect.
std::shared_ptr<Engine::Material> AvatarSetupBaseMaterials::highlightMaterial() {
    if (!m_highlight && !AvatarHighlight.empty()) {
        auto shader = Engine::Shader::Find(AvatarHighlight);
        m_highlight = shader ? std::make_shared<Engine::Material>(shader) : std::make_shared<Engine::Material>(AvatarHighlight);
    }
    return m_highlight;
}

void AvatarSetupBaseMaterials::Wake() {
    Singleton<AvatarSetupBaseMaterials>::Wake();
    // Captures a Ref, not a bare this, so each call can test the component and return none when
    // the Ref is empty.
    ZorvikAvatar::SetHighlightMaterialSource([self = Engine::Ref<AvatarSetupBaseMaterials>(this)] {
        return self ? self->highlightMaterial() : nullptr;
    });
    ZorvikAvatar::SetClearStitchingSink([](ZorvikAvatar& avatar) {
        // The cast skips avatars whose m_change_clothes is none or another type.
        if (auto* clothes = dynamic_cast<ChangeClothes*>(avatar.m_change_clothes.get())) clothes->clearStitching();
    });
}

// The callbacks are held by ZorvikAvatar, not by this object, so they would stay installed unless
// reset here.
void AvatarSetupBaseMaterials::Teardown() {
    Singleton<AvatarSetupBaseMaterials>::Teardown();
    ZorvikAvatar::SetHighlightMaterialSource(nullptr);
    ZorvikAvatar::SetClearStitchingSink(nullptr);
}

}  // namespace Zorvik
