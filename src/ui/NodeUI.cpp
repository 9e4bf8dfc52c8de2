#include "ui/NodeUI.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

NodeUI& NodeUI::Current() { return Engine::Runtime::Get().Service<NodeUI>(); }

std::shared_ptr<DialogBox> NodeUI::Dialog(const DialogBoxParams& params) {
    auto dialog = std::make_shared<DialogBox>(params);
    m_shown.push_back(dialog);
    Engine::Debug::Log("Dialog : " + dialog->text());
    return dialog;
}

Engine::Coroutine NodeUI::DialogTask(DialogBoxParams params) {
    std::shared_ptr<DialogBox> dialog = Dialog(params);
    auto closed = Engine::WaitUntil([dialog] { return dialog->closed(); });
    co_await closed;
}

void NodeUI::CreateBox(const VRBox::Params& params) {
    VRBox::ClassState& box = VRBox::Class();
    box.open = params;
    box.waitingForButton = true;
    Engine::Debug::Log("Box : " + params.name);
}

}  // namespace Zorvik
