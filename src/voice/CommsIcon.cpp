/*
 * Each frame this picks the icon's picture from the mute flag, then its colour from the local
 * avatar's voice component. Without an Image both steps are skipped.
 */
#include "voice/CommsIcon.h"

#include "avatar/live/ZorvikAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "voice/MicrophoneProperties.h"
#include "voice/NetBehaviourVoiceComms.h"
#include "voice/NetVoiceTransmit.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::CommsIcon, "Zorvik.CommsIcon", Engine::Field("Icon", &Zorvik::CommsIcon::Icon),
                          Engine::Field("ImageToDisplay", &Zorvik::CommsIcon::ImageToDisplay),
                          Engine::Field("AltImage", &Zorvik::CommsIcon::AltImage),
                          Engine::Field("OnColour", &Zorvik::CommsIcon::OnColour),
                          Engine::Field("SilentColour", &Zorvik::CommsIcon::SilentColour),
                          Engine::Field("OffColour", &Zorvik::CommsIcon::OffColour));

namespace Zorvik {

void CommsIcon::Start() {
    // An Image set in the fields is kept untouched; only an empty one is looked up on this object.
    if (Icon) return;
    Icon = Engine::Ref<Engine::Image>(gameObject()->GetComponent<Engine::Image>());
    if (Icon && ImageToDisplay) Icon->sprite = ImageToDisplay;
}

void CommsIcon::Update() {
    if (!Icon) return;
    const bool muted = NetVoiceTransmit::muteMicrophone();
    // Muted without an AltImage falls through to the normal picture, so the colour alone shows the
    // mute.
    if (muted && AltImage)
        Icon->sprite = AltImage;
    else if (ImageToDisplay)
        Icon->sprite = ImageToDisplay;
    ZorvikAvatar* local = ZorvikAvatar::LocalInstance();
    NetBehaviourVoiceComms* voice = local ? local->gameObject()->GetComponent<NetBehaviourVoiceComms>() : nullptr;
    if (!voice || !voice->HasMicrophone() || muted) {
        Icon->color = OffColour;
        return;
    }
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    // Loudness equal to the threshold counts as speaking: with a threshold of 2, 1.9 gives
    // SilentColour and 2.0 gives OnColour.
    Icon->color = voice->GetLoudness() < MicrophoneProperties::CurrentVoiceThreshold() ? SilentColour : OnColour;
}

}  // namespace Zorvik
