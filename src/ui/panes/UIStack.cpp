/*
 * Keeps the open panes as an ordered stack and moves them in and out of view as panes come and go.
 * Push decides what happens to the current top (dim it, hide it, or lift a modal pane over the
 * newcomer) and hands the new pane to AddToStack; Pop undoes one push and re-enables what lies
 * beneath. Pane, action and back depth sit in three parallel vectors that must grow and shrink
 * together. Each push also adds a back state whose action calls Pop, so on-screen controls and
 * code take the same path.
 */
#include "ui/panes/UIStack.h"

#include <utility>

#include "avatar/live/BreathingAvatar.h"
#include "net/sessions/SessionUI.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/Grid.h"
#include "ui/panes/UIPaneAnimator.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UIStack, "Zorvik.UIStack");

namespace Zorvik {

namespace {

// A dialog as the sessions see it. The dialog's object goes 1 s after it
// closes, so the answer keeps the last button it saw.
class DialogAnswer final : public SessionUI::Answer {
public:
    explicit DialogAnswer(DialogBox* dialog) : m_dialog(dialog) {}
    bool closed() const override {
        Refresh();
        return !m_dialog || !m_dialog->isOpen();
    }
    // The button is copied out of the dialog at the moment of the question, so a caller has to ask
    // at least once between the press and the dialog's removal; otherwise the answer stays at
    // none.
    DialogButtons buttonPressed() const override {
        Refresh();
        return m_pressed;
    }

private:
    void Refresh() const {
        if (m_dialog) m_pressed = m_dialog->m_buttonPressed;
    }
    Engine::Ref<DialogBox> m_dialog;
    mutable DialogButtons m_pressed = DialogButtons::none;
};

// Returns null when there is no dialog UI or it gives no dialog, so the caller has to tell "could
// not ask" from "not answered yet".
std::shared_ptr<const SessionUI::Answer> ShowForSessions(const DialogBoxParams& params) {
    NodeUI* ui = DialogBox::ui();
    DialogBox* dialog = ui ? ui->Dialog(params) : nullptr;
    if (!dialog) return nullptr;
    return std::make_shared<DialogAnswer>(dialog);
}

// After the last pop, time for the close animations before the menu counts as closed.
constexpr double kCloseSettle_s = 0.5;

UIPaneAnimator* AnimatorOf(Engine::GameObject* pane) { return pane ? pane->GetComponent<UIPaneAnimator>() : nullptr; }
}  // namespace

void UIStack::Wake() {
    Singleton<UIStack>::Wake();
    m_objectStack.clear();
    m_actionStack.clear();
    m_backDepth.clear();
    // The sessions ask their questions as modal dialogs while the stack exists.
    if (instance() == this) SessionUI::SetDialogSource(&ShowForSessions);
    // The local avatar's breath pauses while a pane is open.
    if (instance() == this) BreathingAvatar::SetPaneOpenSource([] { return exists() && instance()->IsActive(); });
}

void UIStack::Teardown() {
    // Read before the base Teardown, after which the instance can no longer be relied on. A stack
    // that is not the registered one must leave the sources alone, as they belong to the one that
    // is.
    const bool registered = exists() && instance() == this;
    Singleton<UIStack>::Teardown();
    if (registered) SessionUI::SetDialogSource({});
    if (registered) BreathingAvatar::SetPaneOpenSource({});
}

void UIStack::SetObjectEnable(Engine::GameObject* pane, bool enabled) {
    if (!pane || pane->IsDestroyed()) return;
    UIPaneAnimator* animator = AnimatorOf(pane);
    if (!animator) {
        pane->SetActive(enabled);
        return;
    }
    if (enabled) {
        // Undoes the dimming a modal pane above may have left; without it a pane uncovered by Pop
        // would open again faded and deaf to input.
        EnableObjInteraction(pane, true, 1);
        animator->Open();
    } else {
        animator->Close();
    }
}

void UIStack::EnableObjInteraction(Engine::GameObject* pane, bool enable, float alpha) {
    UIPaneAnimator* animator = AnimatorOf(pane);
    if (!animator || !animator->m_alphaCanvas) return;
    animator->m_alphaCanvas->alpha = alpha;
    animator->SetDisableUI(!enable);
}

// Example: with A below modal M, pushing plain B pops M (which re-enables A), pushes B (which
// closes A), then pushes M again, which dims B. The stack ends as A, B, M.
void UIStack::Push(Engine::GameObject* pane, PoppedAction popped) {
    if (!m_objectStack.empty()) {
        Engine::GameObject* top = m_objectStack.back().get();
        UIPaneAnimator* animator = AnimatorOf(pane);
        if (animator && animator->isModal) {
            // The pane below stays open, dimmed and without input.
            EnableObjInteraction(top, false, animator->modalAlpha);
        } else if (top) {
            UIPaneAnimator* topAnimator = AnimatorOf(top);
            if (!topAnimator) {
                // A pane inside the top one (a page's own options) would go with it.
                if (!pane || !pane->transform()->IsChildOf(top->transform())) top->SetActive(false);
            } else {
                topAnimator->Close();
                if (topAnimator->isModal) {
                    // A modal pane stays on top: it goes, the new pane comes, and it returns above it.
                    Engine::Ref<Engine::GameObject> modal = m_objectStack.back();
                    // A copy, because Pop moves the stored action out and runs it. The copy goes
                    // back with the modal pane and runs again at its final pop; reordering() is
                    // true during the run in between.
                    PoppedAction modalAction = m_actionStack.back();
                    // A counter and not a flag: if the pane under the modal one is modal too, the
                    // inner Push reorders again, and the outer reorder must still count as running
                    // when the inner one ends.
                    ++m_reordering;
                    Pop();
                    Push(pane, std::move(popped));
                    Push(modal.get(), std::move(modalAction));
                    --m_reordering;
                    return;
                }
            }
        }
    }
    AddToStack(pane, std::move(popped));
}

void UIStack::AddToStack(Engine::GameObject* pane, PoppedAction popped) {
    std::optional<std::size_t> depth;
    if (BackAndClose::exists()) {
        BackAndClose* controls = BackAndClose::instance();
        const std::size_t before = controls->depth();
        Engine::Ref<UIStack> self(this);
        // The action holds a Ref and checks it, since the controls may still keep this state when
        // the stack is gone.
        controls->Push([self](BubbleNode2*) {
            if (self) self->Pop();
        });
        // A depth is kept only if the push really added a state. Otherwise it stays empty, and
        // Remove will not take out a state that belongs to another pane.
        if (controls->depth() > before) depth = before;
        if (!pane || pane->IsDestroyed()) controls->ShowControls(false);
    }
    SetObjectEnable(pane, true);
    m_objectStack.emplace_back(pane);
    m_actionStack.push_back(std::move(popped));
    m_backDepth.push_back(depth);
}

bool UIStack::Pop() {
    if (m_objectStack.empty()) return false;
    if (BackAndClose::exists()) BackAndClose::instance()->Pop();
    // The entry leaves all three vectors before its action runs, so an action that pushes or pops
    // works on a stack that no longer holds this pane.
    Engine::Ref<Engine::GameObject> pane = m_objectStack.back();
    PoppedAction action = std::move(m_actionStack.back());
    m_objectStack.pop_back();
    m_actionStack.pop_back();
    m_backDepth.pop_back();
    if (action) Engine::Debug::Guard([&] { action(); });
    // Looked up again after the action, which may have destroyed the pane, as the one from
    // PushBlank does.
    if (Engine::GameObject* removed = pane.get()) {
        if (auto* grid = removed->GetComponent<Grid>()) grid->DestroyItems();
        SetObjectEnable(removed, false);
    }
    // False means nothing is left, both when the stack was empty from the start and when this pop
    // took the last pane.
    if (m_objectStack.empty()) return false;
    SetObjectEnable(m_objectStack.back().get(), true);
    return true;
}

bool UIStack::Remove(Engine::GameObject* pane) {
    // Searches from the top down, so a pane pushed twice loses its uppermost entry first.
    for (std::size_t i = m_objectStack.size(); i-- > 0;) {
        if (m_objectStack[i].get() != pane) continue;
        if (i + 1 == m_objectStack.size()) {
            Pop();
            return true;
        }
        // Under other panes: it goes quietly, the panes above stay as they are.
        if (const auto depth = m_backDepth[i]; depth && BackAndClose::exists()) {
            BackAndClose::instance()->RemoveState(*depth);
            // Dropping a state shifts those above it down by one. With depths 0, 1, 2 and the
            // middle pane removed, the last pane's 2 becomes 1; left at 2 it would name the wrong
            // state in a later Remove.
            for (std::size_t j = i + 1; j < m_backDepth.size(); ++j)
                if (m_backDepth[j] && *m_backDepth[j] > *depth) --*m_backDepth[j];
        }
        m_objectStack.erase(m_objectStack.begin() + static_cast<std::ptrdiff_t>(i));
        m_actionStack.erase(m_actionStack.begin() + static_cast<std::ptrdiff_t>(i));
        m_backDepth.erase(m_backDepth.begin() + static_cast<std::ptrdiff_t>(i));
        SetObjectEnable(pane, false);
        return true;
    }
    return false;
}

bool UIStack::Contains(const Engine::GameObject* pane) const {
    // Push accepts a null pane, so a null argument could otherwise match such an entry.
    if (!pane) return false;
    for (const auto& entry : m_objectStack)
        if (entry.get() == pane) return true;
    return false;
}

Engine::GameObject* UIStack::PushBlank(bool modal, float modalAlpha) {
    Engine::GameObject* blank = Engine::GameObject::Create("BlankUI");
    auto* animator = blank->AddComponent<UIPaneAnimator>();
    // Set before Push, which reads isModal and modalAlpha to choose between dimming and hiding the
    // pane below.
    animator->modalAlpha = modalAlpha;
    animator->isModal = modal;
    animator->m_autoBackCloseButtons = true;
    animator->m_haveBackButton = false;
    animator->m_haveCloseButton = false;
    Engine::Ref<Engine::GameObject> handle(blank);
    Push(blank, [handle] {
        if (handle) Engine::Object::Destroy(handle.get());
    });
    return blank;
}

void UIStack::SystemMenuClose() {
    if (m_closeTask) return;
    m_closeTask = StartCoroutine(WaitForClosedAndDestroy());
}

Engine::Coroutine UIStack::WaitForClosedAndDestroy() {
    // Tests the stack anew each frame, so a pane pushed by a popped action is closed as well.
    while (!m_objectStack.empty()) {
        Pop();
        co_await Engine::NextFrame();
    }
    bool anyActive = true;
    while (anyActive) {
        anyActive = false;
        for (const auto& pane : m_objectStack)
            if (pane && pane->activeInHierarchy()) anyActive = true;
        co_await Engine::NextFrame();
    }
    co_await Engine::WaitForSeconds(kCloseSettle_s);
}

}  // namespace Zorvik
