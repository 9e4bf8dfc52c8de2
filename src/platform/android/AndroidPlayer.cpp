#include "platform/android/AndroidPlayer.h"

#include "platform/android/AndroidActivity.h"

namespace Engine {

AndroidPlayer::AndroidPlayer() { CheckScripted("AndroidPlayer"); }

std::shared_ptr<AndroidActivity> AndroidPlayer::currentActivity() const {
    CheckScripted("currentActivity");
    return std::make_shared<AndroidActivity>();
}

}  // namespace Engine
