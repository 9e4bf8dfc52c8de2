/*
 * Reads the device locale through two nested try blocks, so each failure falls back to a coarser
 * source.
 */
#include "foundation/DetectCulture.h"

#include <exception>

#include "platform/android/AndroidLocale.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

std::string DetectCulture::GetLanguageCode() {
    try {
        const Engine::AndroidLocale locale = Engine::AndroidLocale::getDefault();
        try {
            return locale.toLanguageTag();
        } catch (const std::exception&) {
            // An exception thrown here leaves the inner handler and is caught by the outer one,
            // which logs it.
            return locale.getLanguage();
        }
    } catch (const std::exception& e) {
        Engine::Debug::Log(std::string("Error retrieving language code - ") + e.what());
        return Engine::Application::systemLanguage();
    }
}

}  // namespace Zorvik
