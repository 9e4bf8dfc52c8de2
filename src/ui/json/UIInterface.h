#pragma once
// The facade of JSON-declared UIs, a singleton: creates UIs from a
// description text or a text resource, keeps the open ones in a stack that
// decides their render order and which are active (opaque and hit by rays)
// or dimmed, routes speech, button presses and gaze to their elements, and
// builds simple dialogs from dialog parameters.
//
// Render-order pass (after every create, close, send-to-front and
// always-on-top): the UI at stack index i gets order i + 1 (stacked), i
// (always on top), i + 256 (modal) or 0 (attached to an object); the UIs
// whose order is the highest, and every always-on-top or attached UI, are
// active. Live speech phrases and button ids are those of the active UIs.
//
// A creation that fails returns what it took to the pool before the error
// (UIDescriptionError) reaches the caller.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DialogBoxParams.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "ui/json/UIBase.h"
#include "ui/json/UIInput.h"

namespace Engine {
template <class C>
class ComponentFields;
}

namespace Zorvik {

class UIContainer;
class UIRaycast;

class UIInterface : public Singleton<UIInterface> {
public:
    // Buttons of each dialog button set (DialogButtons 0 to 13).
    static constexpr int NumButtons[14] = {0, 1, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};

    Engine::Ref<Engine::Transform> m_avatarFacingParent;
    Engine::Ref<Engine::Transform> m_freeMovementParent;

    iUIBase* Create(const std::string& id, const std::string& description, UIBase::MessageHandler handler = nullptr);
    // None, without a message, when the resource holds no text.
    UIBase* CreateFromFile(const std::string& id, const std::string& path, UIBase::MessageHandler handler = nullptr);
    iUIBase* Dialog(const DialogBoxParams& params);
    // Shares the record: the caller sees the pressed button in it.
    iUIBase* Dialog(std::shared_ptr<DialogBoxParams> params);
    // Shows the dialog and ends when a button was pressed, when the dialog
    // closed (pressed stays none), or at once when no dialog was made.
    Engine::Coroutine DialogTask(std::shared_ptr<DialogBoxParams> params);
    Engine::Coroutine DialogTask(DialogBoxParams params);
    void Close(iUIBase* ui);
    void SendToFront(iUIBase* ui);
    void SetAlwaysOnTop(iUIBase* ui);
    void MakeFreeMoving(iUIBase* ui);
    void SetRaycast(const Engine::Vector3& start, const Engine::Quaternion& rotation);
    void SetRaycastFromCamera();
    void SetGaze(Engine::GameObject* hit);
    bool SendButtonPress(UIInput::ButtonID button, UIInput::ButtonState state);
    bool SendSpeech(const std::string& phrase);
    std::vector<std::string> GetSpeech() const;

    // The render-order pass, with `top` put on top first when given.
    void SetRenderOrder(UIBase* top = nullptr);
    // Takes the UI off the stack without a pass (a creation that failed).
    void Forget(UIBase* ui);

    const std::vector<Engine::Ref<UIBase>>& uiList() const noexcept { return m_uiList; }
    UIRaycast* raycast() const { return m_raycast.get(); }

    static void RegisterFields(Engine::ComponentFields<UIInterface>& f);

protected:
    void Wake() override;

private:
    void DialogHandler(UIMessage& message);
    bool Remove(UIBase* ui);

    std::vector<Engine::Ref<UIBase>> m_uiList;
    Engine::Ref<UIRaycast> m_raycast;
    std::map<std::string, Engine::Ref<UIContainer>> m_speechList;
    std::map<std::string, Engine::Ref<UIContainer>> m_buttonsList;
};

}  // namespace Zorvik
