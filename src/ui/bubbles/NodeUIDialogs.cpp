// The dialog and tooltip forms of the menu factory.

#include "foundation/SceneObjectExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

namespace Zorvik {

namespace {

// The placement steps shared by dialogs and tooltips, in their order.
void ApplyPlacement(DialogBox& dialog, const DialogBoxParams& dbp) {
    if (dbp.Time > 0) dialog.SetTimer(dbp.Time, dbp.Button);
    if (dbp.ZOffsetValid) dialog.SetZOffset(dbp.ZOffset);
    if (dbp.YOffsetValid) dialog.SetYOffset(dbp.StereoYOffset, dbp.CardboardYOffset);
    if (dbp.SizeAndPositionValid) dialog.SetPosSize(dbp.Position, dbp.Size);
}

}  // namespace

DialogBox* NodeUI::CloneDialog() {
    auto tmpl = GlobalTemplate("DialogBoxTemplate");
    if (!tmpl) return nullptr;
    Engine::Transform* parent = nodes ? nodes->transform() : transform();
    Engine::GameObject* obj = SceneObjectExt::CloneTemplate(tmpl, parent, "dialog", false);
    if (!obj) return nullptr;
    DialogBox* dialog = obj->GetComponentInChildren<DialogBox>(true);
    if (!dialog) Engine::Object::Destroy(obj);
    return dialog;
}

DialogBox* NodeUI::DialogCreate(const DialogBoxParams& dbp) {
    DialogBox* dialog = CloneDialog();
    if (!dialog) return nullptr;
    if (dbp.dialogImage)
        dialog->InitAsImage(dbp.dialogImage, dbp.Button, dbp.Action, dbp.Modal, dbp.ActionButton, dbp.ButtonAnalytics);
    else
        dialog->InitAsDialog(dbp.Message, dbp.Button, dbp.Action, dbp.Modal, dbp.ActionButton, dbp.ButtonAnalytics);
    Engine::Ref<DialogBox> alive(dialog);
    // A time-out of 0 may close it at once; what follows is for an open dialog.
    ApplyPlacement(*dialog, dbp);
    if (!alive) return nullptr;
    if (dbp.LayoutSpacingValid) dialog->SetLayoutSpacing(dbp.LayoutSpacing);
    if (dbp.m_minWidth > 0) dialog->SetMinWidth(dbp.m_minWidth, dbp.m_fitToMinWidth);
    return dialog;
}

DialogBox* NodeUI::TooltipCreate(const DialogBoxParams& dbp) {
    DialogBox* dialog = CloneDialog();
    if (!dialog) return nullptr;
    dialog->InitAsTooltip(dbp.Message, dbp.Button, dbp.Action, dbp.Modal, dbp.ActionButton, dbp.ButtonAnalytics);
    Engine::Ref<DialogBox> alive(dialog);
    ApplyPlacement(*dialog, dbp);
    if (!alive) return nullptr;
    if (dbp.m_minWidth > 0) dialog->SetMinWidth(dbp.m_minWidth, dbp.m_fitToMinWidth);
    return dialog;
}

// Ends on a report, and also when the dialog closed or went without one (a
// pop of the pane stack, Close from code): nobody waits for a dialog that
// can no longer answer.
Engine::Coroutine NodeUI::WaitForReport(Engine::Ref<DialogBox> dialog) {
    auto done = Engine::WaitUntil(
        [dialog] { return !dialog || dialog->m_buttonPressed != DialogBox::Buttons::none || !dialog->isOpen(); });
    co_await done;
}

Engine::Coroutine NodeUI::DialogTask(DialogBoxParams dbp) {
    co_await WaitForReport(Engine::Ref<DialogBox>(DialogCreate(dbp)));
}

Engine::Coroutine NodeUI::TooltipTask(DialogBoxParams dbp) {
    co_await WaitForReport(Engine::Ref<DialogBox>(TooltipCreate(dbp)));
}

}  // namespace Zorvik
