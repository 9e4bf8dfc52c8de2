#pragma once
// The back and close controls under every menu pane: two isolated bubbles
// in their own bubble menu (m_nodeUI). Each open level pushes the actions
// the two should run while it is on top and pops them when it goes, so the
// controls always act for the topmost level; the pane stack pushes and pops
// a state for every pane.
//
// The hardware back button (HandleOnBackButtonParam) goes first to the most
// recently registered special case, then to the visible back bubble, then
// to the visible close bubble. It is swallowed for SELECT_DELAY seconds
// after every Show, so a press that changed the level does not also act on
// the new one.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "foundation/LocalizedStrings.h"
#include "foundation/Singleton.h"
#include "foundation/SupportedControls.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/Sprite.h"

namespace Engine {
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class NodeUI;
class Notification;
struct ViewModeChanged;

class BackAndClose : public Singleton<BackAndClose> {
public:
    using SelectAction = std::function<void(BubbleNode2*)>;
    using SpecialCase = std::function<void()>;

    static constexpr float SELECT_DELAY = 0.5f;

    // One saved state of both controls; missing bubbles give false, none and empty values.
    struct StackObject {
        bool m_backEnabled = false;
        SelectAction m_backAction;
        std::shared_ptr<Engine::Sprite> m_backSprite;
        bool m_closeEnabled = false;
        SelectAction m_closeAction;
        std::shared_ptr<Engine::Sprite> m_closeSprite;
        std::string m_closeLabel;
        Engine::Color m_closeColor = Engine::Color::red;
    };
    struct CloseAction {
        std::string label;
        SelectAction action;
    };

    // Scene data.
    std::shared_ptr<Engine::Sprite> backIcon;
    Engine::Color backColor = Engine::Color::white;
    std::shared_ptr<Engine::Sprite> closeIcon;
    Engine::Color closeColor = Engine::Color::white;
    Engine::Ref<NodeUI> m_nodeUI;

    // The colour the next shown close bubble gets.
    Engine::Color m_closeColor = Engine::Color::white;
    Engine::Ref<BubbleNode2> backBubble;
    Engine::Ref<BubbleNode2> closeBubble;
    // Seconds left during which the back button is swallowed.
    float selectDelay = 0;
    std::vector<StackObject> m_backAndCloseStack;
    std::vector<std::pair<std::type_index, SpecialCase>> BackButtonSpecialCases;
    std::vector<CloseAction> m_closeStack;
    Engine::Ref<Notification> m_notification;

    void Show(SelectAction backAction);
    // Each argument may be none: no back bubble, the default close action,
    // icon and label.
    void Show(SelectAction backAction, SelectAction closeAction, std::shared_ptr<Engine::Sprite> closeSprite,
              std::optional<std::string> closeLabel);
    // Saves the current state, then Show; nothing before the component has started.
    void Push(SelectAction backAction, SelectAction closeAction = {},
              std::shared_ptr<Engine::Sprite> closeSprite = nullptr, std::optional<std::string> closeLabel = {});
    // Restores the previous state; the last pop removes the controls.
    void Pop();
    // Drops the saved state at that depth (the pane stack's entry for a pane
    // taken out from under others); the controls shown stay as they are.
    void RemoveState(std::size_t index);
    std::size_t depth() const noexcept { return m_backAndCloseStack.size(); }
    // Clears the saved states and destroys both bubbles.
    void RemoveControls();
    void ShowControls(bool closeEnabled, bool backEnabled);
    void ShowControls(bool enabled) { ShowControls(enabled, enabled); }
    void SetCloseColor(const Engine::Color& colour) { m_closeColor = colour; }
    // Fails with "SystemMenu and BackAndClose in use" without a close bubble.
    void PushClose(LocalizedStrings label, SelectAction closeAction);
    void PopClose();

    template <class T>
    void AddBackButtonSpecialCase(SpecialCase handler, bool removeOnBack) {
        AddBackButtonSpecialCase(std::type_index(typeid(T)), std::move(handler), removeOnBack);
    }
    template <class T>
    void RemoveBackButtonSpecialCase() {
        RemoveBackButtonSpecialCase(std::type_index(typeid(T)));
    }
    void AddBackButtonSpecialCase(std::type_index type, SpecialCase handler, bool removeOnBack);
    void RemoveBackButtonSpecialCase(std::type_index type);

    // Whether the press was consumed.
    bool HandleOnBackButtonParam(SupportedControls device);
    // Asks whether to quit; nothing while the question is shown.
    void ConfirmQuit();
    static bool isShowingQuitOption();
    // How a yes to the quit question quits the app: installed by start-up,
    // which owns the graceful shutdown; none removes it.
    static void SetQuitSink(std::function<void()> quit);
    // The default close action: closes the system menu.
    static void Close();
    bool TryCloseDialogs() { return false; }
    void hideUI() {}
    void showUI() {}

    bool started() const noexcept { return m_started; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void RegisterFields(Engine::ComponentFields<BackAndClose>& f);

private:
    void BoundsFollowControls();
    StackObject Capture() const;
    void PlaceControls();
    void ToggleSpeech();
    void OnViewModeChanged(const void* sender, ViewModeChanged& args);
    void Quitbox_Yes();
    void Quitbox_No();

    bool m_started = false;
    bool m_listening = false;
};

}  // namespace Zorvik
