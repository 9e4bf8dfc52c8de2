#pragma once
// The app's audio listener on a camera set-up. Enabling or disabling it does
// nothing of its own; after each experience load every instance makes its
// own transform the one the audio system's listener follows (the last one
// told wins).

#include "foundation/BaseComponent.h"

namespace Zorvik {

struct PostLoadExperience;

class ZorvikAudioListener : public BaseComponent {
public:
    void Awake() override;
    void OnDestroy() override;

    void OnPostLoadExperience(const void* sender, PostLoadExperience& e);

private:
    bool m_listening = false;
};

}  // namespace Zorvik
