/*
 * Keeps the quality values in a State held as a service of the current runtime, which the static
 * accessors reach through StateOf. The constructor settles the level names and the starting level;
 * the setters then change single values, some of them only after a range check.
 */
#include "platform/render/QualitySettings.h"

#include <exception>

#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

QualitySettings::State& StateOf() { return Runtime::Get().Service<QualitySettings::State>(); }

}  // namespace

// Entries that aren't strings are skipped, so level indices count only the accepted names. A
// failed lookup is logged and doesn't stop the runtime from getting its levels.
QualitySettings::State::State(Runtime& runtime) {
    try {
        const auto found = runtime.Service<DeviceDescription>().Find("/render/qualityLevels");
        if (found && found->is_array())
            for (const auto& n : *found)
                if (n.is_string()) names.push_back(n.get<std::string>());
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
    // Guarantees at least one name, which keeps the starting index valid: three names start at
    // index 1, a single name at 0.
    if (names.empty()) names = {"Low", "Good", "HD"};
    // A device starts on its middle level, as a fresh install does.
    current = static_cast<int>(names.size() / 2);
}

const std::vector<std::string>& QualitySettings::names() { return StateOf().names; }

int QualitySettings::GetQualityLevel() { return StateOf().current; }

void QualitySettings::SetQualityLevel(int index, bool) {
    State& s = StateOf();
    if (index < 0 || index >= static_cast<int>(s.names.size())) return;
    s.current = index;
}

float QualitySettings::lodBias() { return StateOf().lodBias; }

void QualitySettings::SetLodBias(float bias) { StateOf().lodBias = bias; }

int QualitySettings::antiAliasing() { return StateOf().antiAliasing; }

void QualitySettings::SetAntiAliasing(int samples) { StateOf().antiAliasing = samples; }

int QualitySettings::shadowCascades() { return StateOf().shadowCascades; }

void QualitySettings::SetShadowCascades(int count) {
    if (count == 1 || count == 2 || count == 4) StateOf().shadowCascades = count;
}

Vector3 QualitySettings::shadowCascade4Split() { return StateOf().shadowCascade4Split; }

void QualitySettings::SetShadowCascade4Split(const Vector3& split) { StateOf().shadowCascade4Split = split; }

}  // namespace Engine
