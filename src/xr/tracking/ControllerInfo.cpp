/*
 * Gives a controller kind its enumerator's spelling by a plain switch, without touching the
 * object's other fields. The switch has no default, so a compiler with enum warnings on can report
 * an enumerator that lacks a case.
 */
#include "xr/tracking/ControllerInfo.h"

namespace Zorvik {

std::string ControllerInfo::ToString() const {
    switch (Controller) {
        case SupportedControls::RiftTouch: return "RiftTouch";
        case SupportedControls::Vive: return "Vive";
        case SupportedControls::PlaystationGamepad: return "PlaystationGamepad";
        case SupportedControls::PlaystationMove: return "PlaystationMove";
        case SupportedControls::RiftRemote: return "RiftRemote";
        case SupportedControls::Gamepad: return "Gamepad";
        case SupportedControls::KeyboardMouse: return "KeyboardMouse";
        case SupportedControls::MicrosoftMRController: return "MicrosoftMRController";
        case SupportedControls::GearVRController: return "GearVRController";
        case SupportedControls::DaydreamController: return "DaydreamController";
        case SupportedControls::Gaze: return "Gaze";
        case SupportedControls::ScreenTouch: return "ScreenTouch";
        case SupportedControls::Speech: return "Speech";
        case SupportedControls::Headset: return "Headset";
        case SupportedControls::FocusController: return "FocusController";
        case SupportedControls::QuestTouch: return "QuestTouch";
    }
    // Reached only when no case matched, for example a value cast from an integer outside the
    // list: 99 yields "99", so the result is never empty.
    return std::to_string(static_cast<int>(Controller));
}

}  // namespace Zorvik
