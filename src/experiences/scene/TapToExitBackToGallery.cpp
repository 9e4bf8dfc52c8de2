/*
 * Compares two samples of the same input reading to decide whether the session goes back; ox and
 * oy carry the first sample across frames until the release.
 */
#include "experiences/scene/TapToExitBackToGallery.h"

#include "experiences/ExperienceLibrary.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/input/Input.h"
#include "xr/input/ZorvikInput.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TapToExitBackToGallery, "Zorvik.TapToExitBackToGallery",
                          Engine::Field("BackToHere", &Zorvik::TapToExitBackToGallery::BackToHere));

namespace Zorvik {

void TapToExitBackToGallery::Read(float& x, float& y) {
    x = Engine::Input::GetAxis("Horizontal");
    y = Engine::Input::GetAxis("Vertical");
    if (x == 0 && y == 0) {
        x = ZorvikInput::GetMouseDeltaX();
        y = ZorvikInput::GetMouseDeltaY();
    }
}

void TapToExitBackToGallery::Update() {
    if (ZorvikInput::GetButtonDownTap() || ZorvikInput::GetButtonDownFire1()) Read(ox, oy);
    if (!ZorvikInput::GetButtonUpTap() && !ZorvikInput::GetButtonUpFire1()) return;
    Read(nx, ny);
    // Only a fall in the horizontal value counts: 0.5 at the press and 0.3 at the release loads
    // BackToHere, while 0.5 to 0.45, or a rise, does nothing.
    if (ox - 0.1f > nx && ExperienceSession::GetIsHost() && ExperienceLibrary::exists())
        ExperienceLibrary::instance()->Load(BackToHere);
}

}  // namespace Zorvik
