#include "net/sessions/ExperienceCatalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace Zorvik {

namespace {

// Whether the scene file holds an experience root of that id.
bool IsExperienceScene(const std::filesystem::path& file, const std::string& id) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    const auto data = nlohmann::json::parse(text.str(), nullptr, false);
    if (!data.is_object()) return false;
    const auto objects = data.find("objects");
    if (objects == data.end() || !objects->is_array()) return false;
    for (const auto& object : *objects) {
        if (!object.is_object()) continue;
        const auto components = object.find("components");
        if (components == object.end() || !components->is_array()) continue;
        for (const auto& c : *components) {
            if (!c.is_object() || c.value("type", std::string()) != "Zorvik.Experience") continue;
            const auto fields = c.find("fields");
            if (fields != c.end() && fields->is_object() && fields->value("experienceID", std::string()) == id)
                return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::string> ExperienceCatalogue::AvailableExperiences() {
    std::vector<std::string> ids;
    const auto folder = Engine::Runtime::Get().Options().resourcesPath / "scenes";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
        const std::string id = entry.path().stem().string();
        if (IsExperienceScene(entry.path(), id)) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool ExperienceCatalogue::IsAvailable(const std::string& experienceID) {
    if (experienceID.empty()) return false;
    const auto ids = AvailableExperiences();
    return std::find(ids.begin(), ids.end(), experienceID) != ids.end();
}

}  // namespace Zorvik
