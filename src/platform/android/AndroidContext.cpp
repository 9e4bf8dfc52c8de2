#include "platform/android/AndroidContext.h"

namespace Engine {

AndroidContext::AndroidContext() { CheckScripted(kClassName); }

std::string AndroidContext::TELEPHONY_SERVICE() const {
    CheckScripted("TELEPHONY_SERVICE");
    return kTelephonyService;
}

std::string AndroidContext::AUDIO_SERVICE() const {
    CheckScripted("AUDIO_SERVICE");
    return kAudioService;
}

}  // namespace Engine
