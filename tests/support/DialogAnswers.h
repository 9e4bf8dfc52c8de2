#pragma once
// Dialogs as the user meets them, for tests: the real pane stack, back and
// close controls and system menu modal dialog layer from the app's data, and
// answers given by selecting a dialog's button bubble as a screen tap does.
//
//   ZorvikTest::AddDialogHost();                  // in the runtime's build
//   ... Zorvik::DialogBox* d = ZorvikTest::LastDialog();
//   ZorvikTest::PressDialog(d, Zorvik::DialogButtons::yes);
//
// Without the start-up's global settings, AddDialogHost lends the menus the
// templates named in the app's settings data ("System/SystemGlobals").

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DialogBoxParams.h"
#include "foundation/SupportedControls.h"
#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "session/DialogHost.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/UIStack.h"

namespace ZorvikTest {

using ZorvikLoopback::AddDialogHost;
using ZorvikLoopback::GlobalTemplatePaths;
using ZorvikLoopback::LendGlobalTemplates;

// The dialogs open now, oldest first.
inline std::vector<Zorvik::DialogBox*> OpenDialogs() {
    std::vector<Zorvik::DialogBox*> open;
    for (auto* d : Engine::Object::FindObjectsOfType<Zorvik::DialogBox>(true))
        if (d->isOpen()) open.push_back(d);
    return open;
}

inline Zorvik::DialogBox* LastDialog() {
    auto open = OpenDialogs();
    return open.empty() ? nullptr : open.back();
}

// The open dialog whose text is exactly that, or none.
inline Zorvik::DialogBox* DialogWithText(const std::string& text) {
    for (auto* d : OpenDialogs())
        if (d->text() == text) return d;
    return nullptr;
}

// Selects the dialog's bubble of that button (as a tap in the phone view
// does); false when the dialog is not open or shows no such button.
inline bool PressDialog(Zorvik::DialogBox* dialog, Zorvik::DialogButtons button,
                        Zorvik::SupportedControls by = Zorvik::SupportedControls::ScreenTouch) {
    if (!dialog || !dialog->isOpen()) return false;
    Zorvik::BubbleNode2* bubble = dialog->ButtonBubble(button);
    if (!bubble || !bubble->gameObject()->activeInHierarchy()) return false;
    bubble->OnSelect(by);
    return true;
}

}  // namespace ZorvikTest
