#pragma once
// The panes open one above the other, bottom first, each with the action
// run when it is popped. Pushing a pane hides (or, for a modal pane, dims
// and blocks) the one below; popping closes the top pane, runs its action
// and brings the one below back. Every push also pushes a state of the back
// and close controls, whose back action pops this stack.
//
// A modal pane stays on top: a plain pane pushed under it goes below it.
// While the stack exists it shows the sessions' dialogs (SessionUI).
// Remove takes one pane out wherever it is (a dialog that closes itself
// while another pane lies above it), so that no other screen's pane goes in
// its place.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class UIStack : public Singleton<UIStack> {
public:
    using PoppedAction = std::function<void()>;

    std::vector<Engine::Ref<Engine::GameObject>> m_objectStack;
    std::vector<PoppedAction> m_actionStack;

    void Push(Engine::GameObject* pane, PoppedAction popped = {});
    // Pops the top pane; whether panes remain.
    bool Pop();
    // Pushes an empty pane named "BlankUI" that hides both controls.
    Engine::GameObject* PushBlank(bool modal, float modalAlpha);
    // Empties the stack over several frames: one pop a frame, then 0.5 s.
    void SystemMenuClose();
    // Takes that pane out: a pop when it is on top; otherwise its entry and
    // its back and close state go without running its action. Whether it was there.
    bool Remove(Engine::GameObject* pane);
    bool IsActive() const noexcept { return !m_objectStack.empty(); }
    const std::vector<Engine::Ref<Engine::GameObject>>& GetObjectStack() const noexcept { return m_objectStack; }
    // Whether the pane is on the stack.
    bool Contains(const Engine::GameObject* pane) const;
    // True while SystemMenuClose runs.
    bool closing() const { return static_cast<bool>(m_closeTask); }

    static void SetObjectEnable(Engine::GameObject* pane, bool enabled);
    static void EnableObjInteraction(Engine::GameObject* pane, bool enable, float alpha);

    // True while a push reorders the panes under a modal top.
    bool reordering() const noexcept { return m_reordering > 0; }

protected:
    void Wake() override;
    void Teardown() override;

private:
    void AddToStack(Engine::GameObject* pane, PoppedAction popped);
    Engine::Coroutine WaitForClosedAndDestroy();

    Engine::CoroutineHandle m_closeTask;
    int m_reordering = 0;
    // Per pane: the depth of the back and close stack its push saved at (none
    // when the controls had not started), so that Remove drops that state.
    std::vector<std::optional<std::size_t>> m_backDepth;
};

}  // namespace Zorvik
