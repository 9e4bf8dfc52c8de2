#pragma once
// The user's graphics quality, "SD" or "HD", kept in the preferences, and the
// engine quality level it selects ("Good" for SD, "HD" for HD). Changes are
// announced with GraphicsQuality::Changed on the event bus. The levels are
// the engine's (Engine::QualitySettings). Main thread only.

#include <string>
#include <vector>

#include "facts/GraphicsQualityChanged.h"
#include "filecache/Package.h"
#include "foundation/EventArgs.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class GraphicsQuality {
public:
    static constexpr const char* SD = "SD";
    static constexpr const char* HD = "HD";
    static constexpr const char* DEFAULT_QUALITY = "SD";
    static constexpr const char* KEY = "shared:quality";
    static constexpr const char* OLD_KEY = "quality";

    // Sent after the stored quality changed.
    using Changed = GraphicsQualityChanged;

    // The stored quality; "SD" (nothing stored) before the databases are open.
    static std::string Get();
    static bool IsSD();
    static bool IsHD();
    // Switches to SD (true) or HD (false); whether it changed. Refused while
    // an experience loads.
    static bool Set(bool sd);
    // Stores the name as it is, without checks or event.
    static void SetDesired(const std::string& name);
    // Selects the engine level of the stored quality.
    static void Apply(bool expensiveChanges);

    static const std::vector<std::string>& QualityLevelNames();
    static int CurrentQualityLevel();
    static std::string CurrentQualityLevelName();
};

}  // namespace Zorvik
