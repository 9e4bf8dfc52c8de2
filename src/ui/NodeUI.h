#pragma once
// The bubble UI that hosts dialogs (the system menu's modal dialog layer,
// DialogBox::ui()). Headless: every dialog shown in this runtime is kept in
// order (Shown) so that a test or a headless run can read and answer it;
// the time-outs of open dialogs run once a frame, after the behaviours'
// updates.

#include <memory>
#include <vector>

#include "foundation/DialogBoxParams.h"
#include "platform/engine/Coroutine.h"
#include "ui/DialogBox.h"
#include "ui/VRBox.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class NodeUI {
public:
    explicit NodeUI(Engine::Runtime& runtime);
    ~NodeUI();
    NodeUI(const NodeUI&) = delete;
    NodeUI& operator=(const NodeUI&) = delete;

    // This runtime's host.
    static NodeUI& Current();

    // Sets a dialog up (m_lastButtonPressed back to none) and shows it.
    std::shared_ptr<DialogBox> Dialog(const DialogBoxParams& params);
    // A task that shows a dialog and ends in the first frame in which a
    // button has been reported on it.
    Engine::Coroutine DialogTask(DialogBoxParams params);

    // Opens a box panel (VRBox); it waits for a button until one is pressed.
    void CreateBox(const VRBox::Params& params);

    // Every dialog shown in this runtime, oldest first.
    const std::vector<std::shared_ptr<DialogBox>>& Shown() const noexcept { return m_shown; }
    // The dialogs still open, oldest first.
    std::vector<std::shared_ptr<DialogBox>> OpenDialogs() const;

private:
    void TickTimers();

    Engine::Runtime& m_runtime;
    int m_hook = 0;
    std::vector<std::shared_ptr<DialogBox>> m_shown;
};

}  // namespace Zorvik
