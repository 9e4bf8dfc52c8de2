/*
 * Hosts dialogs and boxes for one runtime and gives open dialogs their time each frame. Dialog
 * records each new dialog in the shown list, from which OpenDialogs picks those still open and
 * TickTimers advances them. Answered dialogs stay in the list.
 */
#include "ui/NodeUI.h"

#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Zorvik {

NodeUI::NodeUI(Engine::Runtime& runtime) : m_runtime(runtime) {
    // The hook captures this, so it must not outlive the object; the destructor removes it.
    m_hook = runtime.Service<Engine::FrameLoop>().AddHook(Engine::FramePhase::Update, 0, [this] { TickTimers(); });
}

NodeUI::~NodeUI() {
    // The frame loop may already be gone when the runtime shuts down, hence the lookup that can
    // give null.
    if (auto* loop = m_runtime.FindService<Engine::FrameLoop>()) loop->RemoveHook(m_hook);
}

NodeUI& NodeUI::Current() { return Engine::Runtime::Get().Service<NodeUI>(); }

std::shared_ptr<DialogBox> NodeUI::Dialog(const DialogBoxParams& params) {
    auto dialog = std::make_shared<DialogBox>(params);
    m_shown.push_back(dialog);
    Engine::Debug::Log("Dialog : " + dialog->text());
    return dialog;
}

// Takes params by value, because the coroutine can go on after the caller's argument is gone.
Engine::Coroutine NodeUI::DialogTask(DialogBoxParams params) {
    std::shared_ptr<DialogBox> dialog = Dialog(params);
    // The lambda shares ownership of the dialog while waiting. Only a reported button ends the
    // wait; whether the dialog is still open is not tested.
    auto reported = Engine::WaitUntil([dialog] { return dialog->m_buttonPressed != DialogBox::Buttons::none; });
    co_await reported;
}

std::vector<std::shared_ptr<DialogBox>> NodeUI::OpenDialogs() const {
    std::vector<std::shared_ptr<DialogBox>> open;
    for (const auto& d : m_shown)
        if (d->open()) open.push_back(d);
    return open;
}

void NodeUI::TickTimers() {
    // A time-out's callback may show dialogs: walk a copy.
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    for (const auto& d : OpenDialogs()) d->TickTimer(dt);
}

void NodeUI::CreateBox(const VRBox::Params& params) {
    // The box state is class-wide, so a second box replaces the parameters of the first.
    VRBox::ClassState& box = VRBox::Class();
    box.open = params;
    box.waitingForButton = true;
    Engine::Debug::Log("Box : " + params.name);
}

}  // namespace Zorvik
