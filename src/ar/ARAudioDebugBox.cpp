/*
 * Polls the mixer's two AR multipliers and rewrites the box's text every frame, without checking
 * for a change. The manager is looked up lazily, and the search repeats on each refresh until one
 * is found, so the distance line joins the text once a manager exists.
 */
#include "ar/ARAudioDebugBox.h"

#include <sstream>

#include "audio/ZorvikMixer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARAudioDebugBox, "Zorvik.ARAudioDebugBox");

namespace Zorvik {

namespace {
// The shortest decimal form that reads back as the same float (0.2, 1, 19.25).
std::string Short(float value) {
    // Adds one significant digit at a time until the text parses back equal: 0.2f stops at one
    // digit, 19.25 fails with one to three and stops at four.
    for (int digits = 1; digits <= 9; ++digits) {
        std::ostringstream s;
        s.precision(digits);
        s << value;
        if (std::stof(s.str()) == value) return s.str();
    }
    // Nine digits are enough for a finite float, so this tail serves NaN, which never compares
    // equal to itself.
    std::ostringstream s;
    s.precision(9);
    s << value;
    return s.str();
}
}  // namespace

std::string ARAudioDebugBox::Text(float sfx, float voip, const ARAudioManager* manager) {
    std::string text = "\nAR SFX Scale: " + Short(sfx) + "\nAR VOIP Scale: " + Short(voip);
    if (manager) text += "\nAR Distance: " + Short(manager->Distance());
    return text;
}

void ARAudioDebugBox::Start() {
    m_debug_box = Engine::Ref<VRBox>(gameObject()->GetComponent<VRBox>());
    updateDebugbox();
}

void ARAudioDebugBox::Update() { updateDebugbox(); }

void ARAudioDebugBox::updateDebugbox() {
    if (!m_debug_box || !ZorvikMixer::exists()) return;
    if (!m_ARAudioManager) m_ARAudioManager = Engine::Ref<ARAudioManager>(Engine::Object::FindObjectOfType<ARAudioManager>());
    const ZorvikMixer* mixer = ZorvikMixer::instance();
    m_debug_box->SetText(Text(mixer->arSFXVolumeMultiplier(), mixer->arVOIPVolumeMultiplier(), m_ARAudioManager.get()));
}

}  // namespace Zorvik
