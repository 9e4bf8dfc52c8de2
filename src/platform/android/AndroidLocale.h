#pragma once
// The system's default locale as the Java bridge gives it (java.util.Locale),
// answered from the device description:
//
//   "locale": { "languageTag": "en-US", "language": "en" }
//
// A call whose answer the description lacks fails as the Java call would,
// with an AndroidJavaException: no "locale" object makes getDefault fail, a
// missing member makes that method fail.

#include <string>

#include <nlohmann/json.hpp>

namespace Engine {

class AndroidLocale {
public:
    // java.util.Locale.getDefault() of the current runtime's device.
    static AndroidLocale getDefault();

    // "en-US"
    std::string toLanguageTag() const;
    // "en"
    std::string getLanguage() const;

private:
    explicit AndroidLocale(nlohmann::json locale) : m_locale(std::move(locale)) {}
    std::string Call(const char* method, const char* key) const;

    nlohmann::json m_locale;
};

}  // namespace Engine
