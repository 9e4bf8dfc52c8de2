#include "platform/android/AndroidLocale.h"

#include "platform/android/AndroidJavaException.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

AndroidLocale AndroidLocale::getDefault() {
    auto locale = Runtime::Get().Service<DeviceDescription>().Find("locale");
    if (!locale || !locale->is_object())
        throw AndroidJavaException("java.lang.NoClassDefFoundError: java.util.Locale has no default locale");
    return AndroidLocale(std::move(*locale));
}

std::string AndroidLocale::Call(const char* method, const char* key) const {
    const auto it = m_locale.find(key);
    if (it == m_locale.end() || !it->is_string())
        throw AndroidJavaException(std::string("java.lang.NoSuchMethodError: ") + method);
    return it->get<std::string>();
}

std::string AndroidLocale::toLanguageTag() const { return Call("toLanguageTag", "languageTag"); }

std::string AndroidLocale::getLanguage() const { return Call("getLanguage", "language"); }

}  // namespace Engine
