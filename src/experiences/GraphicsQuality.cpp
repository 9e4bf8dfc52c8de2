#include "experiences/GraphicsQuality.h"

#include <exception>

#include "experiences/ExperienceLibrary.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"
#include "storage/DBPrefs.h"
#include "storage/Database.h"
#include "storage/SQLiteQuery.h"  // DBPrefs.h needs it complete
#include "ui/Notifications.h"

namespace Zorvik {

namespace {

const std::vector<std::string> kDefaultLevels{"Low", "Good", "HD"};

GraphicsQuality::Levels& LevelsOf() { return Engine::Runtime::Get().Service<GraphicsQuality::Levels>(); }

bool DatabasesOpen() { return Database::exists() && Database::instance()->HasOpened() && DBPrefs::ready(); }

}  // namespace

GraphicsQuality::Levels::Levels(Engine::Runtime& runtime) {
    try {
        const auto found = runtime.Service<Engine::DeviceDescription>().Find("/render/qualityLevels");
        if (found && found->is_array())
            for (const auto& n : *found)
                if (n.is_string()) names.push_back(n.get<std::string>());
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    if (names.empty()) names = kDefaultLevels;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == "Good") current = static_cast<int>(i);
}

std::string GraphicsQuality::Get() {
    if (!DatabasesOpen()) {
        Engine::Debug::Log(std::string("Database not yet ready, returning ") + DEFAULT_QUALITY);
        return DEFAULT_QUALITY;
    }
    if (auto stored = DBPrefs::GetString(KEY)) return *stored;
    // First read after an update from a version that kept the old key.
    const std::string old = DBPrefs::GetString(OLD_KEY, DEFAULT_QUALITY).value_or(DEFAULT_QUALITY);
    DBPrefs::SetString(KEY, old);
    return old;
}

bool GraphicsQuality::IsSD() { return Get() == SD; }

bool GraphicsQuality::IsHD() { return Get() == HD; }

bool GraphicsQuality::Set(bool sd) {
    if (IsSD() == sd) return false;
    if (ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading) {
        Notifications::Show(LocalizedStrings::Menu_QualityNotChangedDueToLoading);
        return false;
    }
    if (!DatabasesOpen()) {
        // Nowhere to keep it: a change that is not stored is no change.
        Engine::Debug::LogWarning("Graphics quality not changed: the preferences are not open");
        return false;
    }
    const char* name = sd ? SD : HD;
    Engine::Debug::Log(std::string("Setting graphics quality to ") + name);
    DBPrefs::SetString(KEY, std::string(name));
    EventHandlers::Send(Changed{});
    return true;
}

void GraphicsQuality::SetDesired(const std::string& name) {
    if (!DatabasesOpen()) {
        Engine::Debug::LogWarning("Graphics quality " + name + " not stored: the preferences are not open");
        return;
    }
    DBPrefs::SetString(KEY, name);
}

void GraphicsQuality::Apply(bool /*expensiveChanges*/) {
    const std::string stored = Get();
    const std::string name = stored == SD ? std::string("Good") : stored;
    Levels& levels = LevelsOf();
    for (std::size_t i = 0; i < levels.names.size(); ++i) {
        if (levels.names[i] != name) continue;
        Engine::Debug::Log("Applying " + name + " quality");
        levels.current = static_cast<int>(i);
        return;
    }
    Engine::Debug::LogError("Quality level '" + name + "' not found");
}

const std::vector<std::string>& GraphicsQuality::QualityLevelNames() { return LevelsOf().names; }

int GraphicsQuality::CurrentQualityLevel() { return LevelsOf().current; }

std::string GraphicsQuality::CurrentQualityLevelName() {
    const Levels& levels = LevelsOf();
    return levels.current >= 0 && levels.current < static_cast<int>(levels.names.size()) ? levels.names[levels.current]
                                                                                          : std::string();
}

}  // namespace Zorvik
