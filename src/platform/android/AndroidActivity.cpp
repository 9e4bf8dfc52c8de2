#include "platform/android/AndroidActivity.h"

#include "platform/android/AndroidContext.h"
#include "platform/android/TelephonyManager.h"

namespace Engine {

std::shared_ptr<TelephonyManager> AndroidActivity::getSystemService(const std::string& name) const {
    CheckScripted("getSystemService");
    if (name != AndroidContext::kTelephonyService) return nullptr;
    return std::make_shared<TelephonyManager>();
}

}  // namespace Engine
