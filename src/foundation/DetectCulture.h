#pragma once
// The device's language code, for the parts that tell the backend or the
// speech service which language the user speaks.

#include <string>

namespace Zorvik {

class DetectCulture {
public:
    // The default locale's language tag ("en-US"); its bare language when the
    // tag cannot be had; when the locale cannot be read at all, the engine's
    // system language name ("English"), with one log line. Never fails.
    static std::string GetLanguageCode();
};

}  // namespace Zorvik
