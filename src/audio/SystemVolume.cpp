#include "audio/SystemVolume.h"

#include <exception>
#include <string>

#include "platform/android/AndroidAudioManager.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

void SystemVolume::SetSensibleVolume() {
    try {
        auto audio = Engine::AndroidAudioManager::FromCurrentActivity();
        constexpr int music = Engine::AndroidAudioManager::STREAM_MUSIC;
        const int volume = audio->getStreamVolume(music);
        const int max = audio->getStreamMaxVolume(music);
        if (volume == 0) {
            Engine::Debug::Log("#####  ANDROID VOLUME IS ZERO - raising to half");
            audio->setStreamVolume(music, max / 2, 0);
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Error in SetSensibleVolume : ") + e.what());
    }
}

}  // namespace Zorvik
