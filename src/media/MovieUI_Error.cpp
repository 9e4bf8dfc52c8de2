/*
 * Counts an error popup down each frame and deactivates its own object when the time is up;
 * enabling it again restarts the count from OffTimeInSeconds.
 */
#include "media/MovieUI_Error.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieUI_Error, "Zorvik.MovieUI_Error");

namespace Zorvik {

void MovieUI_Error::RegisterFields(Engine::ComponentFields<MovieUI_Error>& f) {
    f.Add("title", &MovieUI_Error::title);
    f.Add("text", &MovieUI_Error::text);
    f.Add("EnableAutoHide", &MovieUI_Error::EnableAutoHide);
    f.Add("OffTimeInSeconds", &MovieUI_Error::OffTimeInSeconds);
}

void MovieUI_Error::SetText(const std::string& message) {
    if (text) text->text = message;
}

void MovieUI_Error::OnEnable() { countdown = OffTimeInSeconds; }

void MovieUI_Error::Update() {
    if (!EnableAutoHide) return;
    countdown -= static_cast<float>(Engine::Time::deltaTime());
    // With the default 20 s and frames of 0.5 s, the count reaches 0 on the fortieth update.
    if (countdown <= 0) gameObject()->SetActive(false);
}

}  // namespace Zorvik
