/*
 * Reads the Android media volume through the Java bridge and raises it when it is zero. The path
 * runs from player to activity to audio service, and each object obtained is noted in a list. That
 * list lies outside the try block, so the release loop runs after success and after a caught
 * exception alike.
 */
#include "audio/SystemVolume.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/android/AndroidActivity.h"
#include "platform/android/AndroidAudioManager.h"
#include "platform/android/AndroidContext.h"
#include "platform/android/AndroidPlayer.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {
void LogFailure(const std::exception& e) {
    Engine::Debug::LogError(std::string("Error in SetSensibleVolume : ") + e.what());
}
}  // namespace

void SystemVolume::SetSensibleVolume() {
    // Everything taken from the bridge is released at the end, whatever happens.
    std::vector<std::shared_ptr<Engine::AndroidJavaObject>> taken;
    try {
        auto player = std::make_shared<Engine::AndroidPlayer>();
        taken.push_back(player);
        std::shared_ptr<Engine::AndroidActivity> activity = player->currentActivity();
        taken.push_back(activity);
        auto context = std::make_shared<Engine::AndroidContext>();
        taken.push_back(context);
        std::shared_ptr<Engine::AndroidJavaObject> service = activity->getSystemService(context->AUDIO_SERVICE());
        // A null service stays out of the list, because the release loop calls Dispose without
        // checking.
        if (service) taken.push_back(service);
        auto audio = std::dynamic_pointer_cast<Engine::AndroidAudioManager>(service);
        // The cast gives null for a missing service and for one of another type; both end in the
        // log.
        if (!audio) throw std::runtime_error("java.lang.NullPointerException: no system service \"audio\"");
        constexpr int music = Engine::AndroidAudioManager::STREAM_MUSIC;
        const int volume = audio->getStreamVolume(music);
        const int max = audio->getStreamMaxVolume(music);
        if (volume == 0) {
            Engine::Debug::Log("#####  ANDROID VOLUME IS ZERO - raising to half");
            // Integer division rounds down: a maximum of 15 gives 7.
            audio->setStreamVolume(music, max / 2, 0);
        }
    } catch (const std::exception& e) {
        LogFailure(e);
    }
    for (const auto& object : taken) {
        // Each object has its own try, so one failed release does not keep the others from theirs.
        try {
            object->Dispose();
        } catch (const std::exception& e) {
            LogFailure(e);
        }
    }
}

}  // namespace Zorvik
