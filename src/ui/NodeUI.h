#pragma once
// The UI owner that shows dialogs. Headless: every dialog shown in this
// runtime is kept in order (Shown) so that a test or a headless run can read
// and answer it.

#include <memory>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "ui/DialogBox.h"
#include "ui/DialogBoxParams.h"
#include "ui/VRBox.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class NodeUI {
public:
    explicit NodeUI(Engine::Runtime&) {}
    // This runtime's owner.
    static NodeUI& Current();

    // Shows a dialog and returns it.
    std::shared_ptr<DialogBox> Dialog(const DialogBoxParams& params);
    // A task that shows a dialog and ends when a button has closed it.
    Engine::Coroutine DialogTask(DialogBoxParams params);

    // Opens a box panel (VRBox); it waits for a button until one is pressed.
    void CreateBox(const VRBox::Params& params);

    // Every dialog shown in this runtime, oldest first.
    const std::vector<std::shared_ptr<DialogBox>>& Shown() const noexcept { return m_shown; }

private:
    std::vector<std::shared_ptr<DialogBox>> m_shown;
};

}  // namespace Zorvik
