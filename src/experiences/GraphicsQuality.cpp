/*
 * Keeps the chosen quality name in DBPrefs and maps it to an engine quality level. Reads go
 * through Get, which falls back to a default while the databases are closed and copies a value
 * from the old key to the new one. Set stores a new name and then sends Changed, but does not
 * select the engine level itself; Apply does that by looking the stored name up among the engine's
 * levels.
 */
#include "experiences/GraphicsQuality.h"

#include <exception>

#include "experiences/ExperienceLoader.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/Debug.h"
#include "platform/render/QualitySettings.h"
#include "platform/engine/Runtime.h"
#include "storage/DBPrefs.h"
#include "storage/Database.h"
#include "storage/SQLiteQuery.h"  // DBPrefs.h needs it complete
#include "ui/panes/Notifications.h"

namespace Zorvik {

namespace {

// The order matters: exists() guards the instance() call, and the preferences are asked last, once
// the database has opened.
bool DatabasesOpen() { return Database::exists() && Database::instance()->HasOpened() && DBPrefs::ready(); }

}  // namespace

std::string GraphicsQuality::Get() {
    if (!DatabasesOpen()) {
        Engine::Debug::Log(std::string("Database not yet ready, returning ") + DEFAULT_QUALITY);
        return DEFAULT_QUALITY;
    }
    if (auto stored = DBPrefs::GetString(KEY)) return *stored;
    // First read after an update from a version that kept the old key.
    const std::string old = DBPrefs::GetString(OLD_KEY, DEFAULT_QUALITY).value_or(DEFAULT_QUALITY);
    // Writes the default too when neither key is set, so later reads end at the KEY lookup. The
    // old entry stays in place.
    DBPrefs::SetString(KEY, old);
    return old;
}

bool GraphicsQuality::IsSD() { return Get() == SD; }

bool GraphicsQuality::IsHD() { return Get() == HD; }

bool GraphicsQuality::Set(bool sd) {
    // Only SD is tested, so any other stored name counts as HD here. Asking for the current
    // quality returns before the loading check and shows no notification.
    if (IsSD() == sd) return false;
    if (ExperienceLoader::exists() && ExperienceLoader::instance()->IsLoading) {
        if (Notifications::exists()) Notifications::instance()->Show(LocalizedStrings::Menu_QualityNotChangedDueToLoading);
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
    // Sent after the store, so a handler that calls Get() reads the new name.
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
    const std::vector<std::string>& names = Engine::QualitySettings::names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The position of the name is the level: with levels {"Good", "HD"}, a stored "SD" becomes
        // "Good" and selects 0. An unknown name leaves the level unchanged.
        if (names[i] != name) continue;
        Engine::Debug::Log("Applying " + name + " quality");
        Engine::QualitySettings::SetQualityLevel(static_cast<int>(i), false);
        return;
    }
    Engine::Debug::LogError("Quality level '" + name + "' not found");
}

const std::vector<std::string>& GraphicsQuality::QualityLevelNames() { return Engine::QualitySettings::names(); }

int GraphicsQuality::CurrentQualityLevel() { return Engine::QualitySettings::GetQualityLevel(); }

std::string GraphicsQuality::CurrentQualityLevelName() {
    const auto& names = Engine::QualitySettings::names();
    const int current = Engine::QualitySettings::GetQualityLevel();
    return current >= 0 && current < static_cast<int>(names.size()) ? names[current] : std::string();
}

}  // namespace Zorvik
