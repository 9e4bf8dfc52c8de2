/*
 * Start picks the text element and begins a one-second repeat of SetClock, which asks ClockText
 * for the line to show and writes it to whichever element was found.
 */
#include "menus/MainMenuDigitalClock.h"

#include <cmath>

#include "backend/Features.h"
#include "backend/ServerStatus.h"
#include "foundation/LocalString.h"
#include "foundation/TextFormat.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/Text.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MainMenuDigitalClock, "Zorvik.MainMenuDigitalClock");

namespace Zorvik {

void MainMenuDigitalClock::Start() {
    // The rich label takes precedence; the plain text is looked up just when there is none. With
    // neither, SetClock writes nothing.
    m_label = Engine::Ref<Engine::RichTextLabel>(gameObject()->GetComponent<Engine::RichTextLabel>());
    if (!m_label) m_text = Engine::Ref<Engine::Text>(gameObject()->GetComponent<Engine::Text>());
    // The repeat first fires after a second, so the text is set once here.
    SetClock();
    InvokeRepeating([this] { SetClock(); }, kRepeat_s, kRepeat_s);
}

std::string MainMenuDigitalClock::ClockText(double secondsSinceStart) {
    const bool offline = ServerStatus::exists() && ServerStatus::instance()->NotifiedOffline();
    if (offline && !Features::IsEnabled(Feature::DemoMode)) {
        // The phase counts from the start of the run, not from the loss of the server: at 7.2 s
        // floor(2.4) = 2 selects the connection warning. Phase 0 falls through to the time.
        const auto phase = static_cast<long long>(std::floor(secondsSinceStart / kPhase_s)) % 3;
        if (phase == 1) return LocalString::Get(LocalizedStrings::Menu_WarnServerOffline).value_or(std::string());
        if (phase == 2) return LocalString::Get(LocalizedStrings::Menu_WarnCheckConnection).value_or(std::string());
    }
    return TextFormat::LocalNow(kTimePattern);
}

void MainMenuDigitalClock::SetClock() {
    const std::string text = ClockText(Engine::Time::realtimeSinceStartup());
    if (m_label)
        m_label->SetText(text);
    else if (m_text)
        m_text->text = text;
}

}  // namespace Zorvik
