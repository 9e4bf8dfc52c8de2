/*
 * go() binds an outline, poses the wrapper and switches the renderer on; Update() then pushes the
 * outline's current colour and thickness into the private material. Reset() undoes the binding and
 * leaves the object ready for another outline. It matters most for the raised render queue, which
 * is set on a material that belongs to the outlined object and would stay changed if a drawing
 * ended without it.
 */
#include "ui/input/OutlineInstance.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "ui/input/Outline.h"
#include "ui/input/OutlineInstancePool.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OutlineInstance, "Zorvik.OutlineInstance",
                          Engine::Field("m_wrapper_transform", &Zorvik::OutlineInstance::m_wrapper_transform),
                          Engine::Field("m_rend", &Zorvik::OutlineInstance::m_rend),
                          Engine::Field("m_filter", &Zorvik::OutlineInstance::m_filter),
                          Engine::Field("m_outline_material", &Zorvik::OutlineInstance::m_outline_material));

namespace Zorvik {

void OutlineInstance::Awake() {
    Reset();
    // The copy is per instance because Update() writes colour and thickness into it; writing to
    // the template material would recolour other users of it. With no template material the
    // pointer stays null and Update() skips those writes.
    if (m_outline_material) m_active_material = std::make_shared<Engine::Material>(*m_outline_material);
    if (Engine::MeshRenderer* rend = m_rend.get()) rend->SetSharedMaterial(m_active_material);
}

void OutlineInstance::go(Outline* outline) {
    // A repeated call for the same outline leaves the drawing alone. A null outline passes this
    // test on purpose, so go(nullptr) ends the current drawing through Reset().
    if (outline && m_my_outline.get() == outline) return;
    Reset();
    if (!outline) return;
    m_my_outline = Engine::Ref<Outline>(outline);
    if (Engine::Transform* wrapper = m_wrapper_transform.get()) wrapper->gameObject()->SetActive(true);
    Pose();
    Engine::MeshRenderer* outlined = outline->m_renderer.get();
    // Without a renderer the outline stays bound and the wrapper active, but m_rend remains
    // disabled from Reset().
    if (!outlined) return;
    if (outline->m_outlined_material) {
        m_raised_material = outline->m_outlined_material;
        // Save before overwriting: a material at queue 2000 is remembered as 2000 and gets it back
        // in Reset(). Keeping the pointer means the same material is restored even if the outline
        // has been given another one meanwhile.
        m_original_queue = m_raised_material->renderQueue;
        m_raised_material->renderQueue = Outline::c_outlined_queue;
    }
    // A plain mesh renderer draws its holder's mesh; this build outlines no
    // other kind of renderer.
    auto* holder = outlined->gameObject()->GetComponent<Engine::MeshFilter>();
    if (Engine::MeshFilter* filter = m_filter.get()) filter->sharedMesh = holder ? holder->sharedMesh : nullptr;
    if (Engine::MeshRenderer* rend = m_rend.get()) rend->enabled = true;
}

void OutlineInstance::Pose() {
    Outline* outline = m_my_outline.get();
    Engine::Transform* wrapper = m_wrapper_transform.get();
    if (!outline || !wrapper) return;
    // An attach transform wins even for a static renderer. With neither source the wrapper keeps
    // its last pose.
    if (outline->m_type == Outline::SelectionType::StaticRenderer && !outline->m_attach_transform) {
        wrapper->SetPositionAndRotation(outline->m_select_position, Engine::Quaternion::Euler(outline->m_select_rotation));
        wrapper->SetLocalScale(outline->m_select_scale);
        return;
    }
    if (Engine::Transform* attach = outline->m_attach_transform.get()) {
        wrapper->SetPositionAndRotation(attach->position(), attach->rotation());
        wrapper->SetLocalScale(attach->localScale());
    }
}

void OutlineInstance::Update() {
    Outline* outline = m_my_outline.get();
    if (!outline) return;
    // Stored static poses are applied once by go(); an attached transform can move, so it is
    // followed each frame.
    if (outline->m_attach_transform) Pose();
    if (m_active_material) {
        m_active_material->SetColor("_OutlineColor", outline->CurrentColor);
        m_active_material->SetFloat("_Outline", outline->CurrentThickness);
    }
}

void OutlineInstance::Reset() {
    // Reset() can run several times in a row. Dropping the pointer after the restore keeps a later
    // call from writing the -1 below into the material.
    if (m_raised_material) {
        m_raised_material->renderQueue = m_original_queue;
        m_raised_material.reset();
    }
    m_original_queue = -1;
    if (Engine::Transform* wrapper = m_wrapper_transform.get()) wrapper->gameObject()->SetActive(false);
    if (Engine::MeshRenderer* rend = m_rend.get()) rend->enabled = false;
    if (Engine::MeshFilter* filter = m_filter.get()) filter->sharedMesh = nullptr;
    m_my_outline = {};
}

void OutlineInstance::finish() {
    if (OutlineInstancePool::exists()) {
        OutlineInstancePool::instance()->reclaim(this);
        return;
    }
    // Reset() has to precede the destruction, or the outlined material would keep its raised
    // queue.
    Reset();
    Engine::Object::Destroy(gameObject());
}

}  // namespace Zorvik
