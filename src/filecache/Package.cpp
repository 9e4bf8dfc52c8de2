/*
 * Reads a content package from its JSON entry and decides whether it applies to this device. The
 * quality setting is not stored in the package: it is asked for through a callback kept per
 * runtime, so packages share one source and see its current answer.
 */
#include "filecache/Package.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
struct QualityState {
    explicit QualityState(Engine::Runtime&) {}
    Package::QualitySource isSD;
};
}  // namespace

void Package::SetQualitySource(QualitySource isSD) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    // An empty source uninstalls the current one; where no state exists there is nothing to clear.
    if (!isSD) {
        if (QualityState* s = runtime->FindService<QualityState>()) s->isSD = {};
        return;
    }
    runtime->Service<QualityState>().isSD = std::move(isSD);
}

bool Package::QualityIsSD() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    QualityState* s = runtime ? runtime->FindService<QualityState>() : nullptr;
    // SD is the answer at each missing step: no runtime, no state or no source installed.
    return !s || !s->isSD || s->isSD();
}

Package::Package(std::string packageID, const nlohmann::json& json) : id(std::move(packageID)) {
    if (!json.is_object()) return;
    if (auto it = json.find("owned"); it != json.end() && it->is_boolean()) owned = it->get<bool>();
    if (auto it = json.find("metadata"); it != json.end() && it->is_object()) metadata = *it;
    if (auto it = json.find("files"); it != json.end() && it->is_object())
        for (const auto& [fileID, text] : it->items())
            files[fileID] = text.is_string() ? text.get<std::string>() : text.dump();
}

bool Package::applicable() const {
    // The quality limit only counts on devices that let the user choose the
    // graphics quality; none of this build's do.
    constexpr bool kCanChooseQuality = false;
    if (!kCanChooseQuality) return true;
    const auto it = metadata.find("quality");
    if (it == metadata.end()) return true;
    const std::string quality = it->is_string() ? it->get<std::string>() : std::string();
    if (quality == "All") return true;
    return quality == "SD" ? QualityIsSD() : !QualityIsSD();
}

std::string Package::ToString() const { return "Package " + id + " (" + std::to_string(files.size()) + " files)"; }

}  // namespace Zorvik
