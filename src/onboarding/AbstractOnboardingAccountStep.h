#pragma once
// Base of the onboarding steps that talk to the user about the account: the
// step's UI object (which must hold a NodeUI) is placed where the menu sits in
// front of the user, and messages are shown as a timed bubble or as a dialog.
//
// Text that came from the backend or from the user (messages, login names,
// addresses) is escaped by the caller before it reaches ShowMessage.

#include <optional>
#include <string>

#include "foundation/DialogBoxParams.h"
#include "onboarding/AbstractOnboardingStageStep.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

namespace Zorvik {

class DialogBox;
class NodeUI;

class AbstractOnboardingAccountStep : public AbstractOnboardingStageStep {
public:
    static constexpr float COLOR_MIN = 0.0f;
    static constexpr float COLOR_MAX = 255.0f;
    // A colour from components on the 0 to 255 scale, each clamped to 0..1.
    static Engine::Color NormalisedColor(float r, float g, float b, float a);
    static float NormaliseColorValue(float value);

    // The dialog opened by the dialog form of ShowMessage, or none (for tests).
    DialogBox* messageBox() const { return m_messageBox.get(); }
    NodeUI* stepNodeUI() const { return nodeUI.get(); }

protected:
    void Configure(const OnboardingDictionary& config) override;

    // A bubble titled text for time seconds, then destroyed (cancel or not).
    Engine::Coroutine ShowMessage(std::string text, Engine::Color bgColour, float time, float scale);
    // A dialog with the literal text; see the class notes of the forms of time and buttons.
    Engine::Coroutine ShowMessage(float yOffset, std::string text, DialogButtons buttons, float time);
    Engine::Coroutine ShowMessage(std::string text, DialogButtons buttons, float time);
    void HideMessage();

    Engine::Ref<Engine::GameObject> bubble;
    Engine::Ref<NodeUI> nodeUI;
    Engine::Color bubbleTextColour{1, 1, 1, 1};
    Engine::Color lookAtMeColour = NormalisedColor(110, 198, 178, 96);
    Engine::Ref<DialogBox> m_messageBox;
    DialogButtons m_buttonPressed = DialogButtons::none;
};

// Reads a boxed value of a step dictionary; none when missing or of another type.
template <class T>
std::optional<T> DictionaryValue(const OnboardingDictionary& d, const std::string& key) {
    auto it = d.find(key);
    if (it == d.end()) return std::nullopt;
    if (const T* v = std::any_cast<T>(&it->second)) return *v;
    return std::nullopt;
}

}  // namespace Zorvik
