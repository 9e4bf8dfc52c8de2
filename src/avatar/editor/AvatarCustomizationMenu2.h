#pragma once
// The avatar customisation menu. So far what others ask of it: its message
// box (one at a time, shown on the dialog UI) and the canvas group over the
// avatar, which a caller fades while a box is up; whether the editor is open.

#include <memory>

#include "avatar/live/AvatarIK.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/engine/Ref.h"
#include "ui/panes/DialogBox.h"

namespace Zorvik {

class AvatarCustomizationMenu2 : public Singleton<AvatarCustomizationMenu2> {
public:
    // The menu's canvas group over the avatar; set in scene data.
    Engine::Ref<Engine::CanvasGroup> m_on_avatar_canvas_group;

    // A task: shows the dialog on the dialog UI as this menu's box and ends
    // once one of its buttons has been pressed; with a box of this menu up
    // already it logs a warning and ends at once.
    Engine::Coroutine showMessageBox(DialogBoxParams params);

    // True while the avatar editor is open (its menu is enabled); the
    // profile avatar leaves profile changes alone meanwhile.
    static bool IsEditingAvatar();

    // The editor's editable, non-live avatar (scene data).
    Engine::Ref<AvatarIK> m_avatar_ik;
    // That avatar's IK while the editor edits, else null.
    static AvatarIK* GetAvatarIK();

    // The box up now, if any.
    DialogBox* box() const noexcept { return m_box.get(); }

protected:
    void Wake() override;
    void Teardown() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<DialogBox> m_box;
};

}  // namespace Zorvik
