#include "avatar/editor/AvatarCustomizationMenu2.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/tracking/TrackingSources.h"
#include "xr/input/DragToLook.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationMenu2, "Zorvik.AvatarCustomizationMenu2",
                          Engine::Field("m_on_avatar_canvas_group",
                                        &Zorvik::AvatarCustomizationMenu2::m_on_avatar_canvas_group),
                          Engine::Field("m_avatar_ik", &Zorvik::AvatarCustomizationMenu2::m_avatar_ik));

namespace Zorvik {

namespace {
struct EditorState {
    explicit EditorState(Engine::Runtime&) {}
    int open = 0;
};
EditorState& Editor() { return Engine::Runtime::Get().Service<EditorState>(); }
}  // namespace

bool AvatarCustomizationMenu2::IsEditingAvatar() { return Editor().open > 0; }

AvatarIK* AvatarCustomizationMenu2::GetAvatarIK() {
    if (!exists() || !IsEditingAvatar()) return nullptr;
    return instance()->m_avatar_ik.get();
}

void AvatarCustomizationMenu2::Wake() {
    Singleton<AvatarCustomizationMenu2>::Wake();
    if (instance() != this) return;
    // Drag-to-look turns this avatar's head in the editor.
    DragToLook::SetEditorIKSource(this, &AvatarCustomizationMenu2::GetAvatarIK);
    TrackingSources::sides().editingAvatar.Set(this, &AvatarCustomizationMenu2::IsEditingAvatar);
}

void AvatarCustomizationMenu2::Teardown() {
    Singleton<AvatarCustomizationMenu2>::Teardown();
    DragToLook::RemoveEditorIKSource(this);
    TrackingSources::sides().editingAvatar.Remove(this);
}

void AvatarCustomizationMenu2::OnEnable() { ++Editor().open; }

void AvatarCustomizationMenu2::OnDisable() {
    if (Editor().open > 0) --Editor().open;
}

Engine::Coroutine AvatarCustomizationMenu2::showMessageBox(DialogBoxParams params) {
    if (m_box) {
        Engine::Debug::LogWarning("ExistingBox != null, no box for you ");
        co_return;
    }
    NodeUI* ui = DialogBox::ui();
    if (!ui) co_return;
    m_box = Engine::Ref<DialogBox>(ui->Dialog(params));
    const Engine::Ref<DialogBox> box = m_box;
    // Also ends when the box closes or goes without a button.
    auto pressed = Engine::WaitUntil(
        [box] { return !box || box->m_buttonPressed != DialogBox::Buttons::none || !box->isOpen(); });
    co_await pressed;
    m_box.reset();
}

}  // namespace Zorvik
