#include "ScriptedRealityChoice.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/SupportedControls.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"

namespace ZorvikApps {

ScriptedRealityChoice::ScriptedRealityChoice(const Engine::DeviceDescription& device) {
    const std::optional<nlohmann::json> value = device.Find(kKey);
    if (!value) return;
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        // No label holds a control character; a line break would start a line of its own in the log.
        const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        });
        if (!text.empty() && text.size() <= kMaxLabel_bytes && plain) {
            m_label = text;
            return;
        }
    }
    Engine::Debug::LogWarning(std::string("Device description: ") + kKey + " is not the label of a bubble (a text of 1 to " +
                              std::to_string(kMaxLabel_bytes) +
                              " bytes without control characters); nobody taps on the reality menu");
}

void ScriptedRealityChoice::AfterFrame() {
    if (!m_label || m_tapped || !Zorvik::DynamicRealityMenu::exists()) return;
    std::string offers;
    bool shows = false;
    for (const auto& [label, bubble] : Zorvik::LabelledBubbles::OnScreen()) {
        if (!bubble->gameObject()->GetComponentInParent<Zorvik::DynamicRealityMenu>(true)) continue;
        offers += (offers.empty() ? "[" : " [") + label + "]";
        if (label != *m_label) continue;
        shows = true;
        // Drawn but not yet answering a tap: the finger waits for it.
        if (!bubble->GetAction()) continue;
        Engine::Debug::Log("Person: taps \"" + label + "\" on the reality menu");
        bubble->OnSelect(Zorvik::SupportedControls::ScreenTouch);
        m_tapped = true;
        return;
    }
    // Nothing of the menu on the screen yet, or what was asked for shows.
    if (offers.empty() || shows || m_toldMissing) return;
    m_toldMissing = true;
    Engine::Debug::LogWarning("Person: \"" + *m_label + "\" (" + kKey + ") is not on the reality menu; it offers " +
                              offers);
}

}  // namespace ZorvikApps
