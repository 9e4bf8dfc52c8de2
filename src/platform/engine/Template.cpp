/*
 * Builds Template assets from JSON, either handed over in code through FromJson or parsed from a
 * resource file by FromFile. Both end in the constructor, which makes the asset's name and the
 * data's "name" agree.
 */
#include "platform/engine/Template.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

namespace Engine {

Template::Template(std::string name, nlohmann::json data) : Asset(std::move(name)), m_data(std::move(data)) {
    // The parameter was moved from above, so the name is read back from the Asset base.
    if (m_data.is_object()) m_data["name"] = this->name();
}

std::shared_ptr<Template> Template::FromJson(nlohmann::json data) {
    // The name is copied out before data is moved into the new template.
    std::string name = "Template";
    if (data.is_object()) {
        auto it = data.find("name");
        if (it != data.end() && it->is_string()) name = it->get<std::string>();
    }
    return std::make_shared<Template>(std::move(name), std::move(data));
}

bool Template::IsTemplateData(const nlohmann::json& data) {
    if (!data.is_object()) return false;
    auto has = [&](const char* key, bool (nlohmann::json::*kind)() const noexcept) {
        auto it = data.find(key);
        return it != data.end() && ((*it).*kind)();
    };
    return has("components", &nlohmann::json::is_array) || has("children", &nlohmann::json::is_array) ||
           has("transform", &nlohmann::json::is_object);
}

bool Template::AcceptsExtension(std::string_view extension) { return extension == ".json"; }

std::shared_ptr<Asset> Template::FromFile(const ResourceFile& file) {
    // With exceptions turned off, a syntax error comes back as a discarded value.
    auto data = nlohmann::json::parse(file.contents, nullptr, false);
    if (data.is_discarded()) {
        // Still readable as text; say why it is no template.
        Debug::LogError("Resources: bad JSON in '" + file.file.string() + "'");
        return nullptr;
    }
    // Valid JSON of another shape is no error, so this returns null without logging.
    if (!IsTemplateData(data)) return nullptr;
    return std::make_shared<Template>(file.name, std::move(data));
}

}  // namespace Engine
