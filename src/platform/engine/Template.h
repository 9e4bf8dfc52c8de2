#pragma once
// An object template: the data of one object tree, in the object form of
// SceneData.h. Immutable once made; Instantiate builds live copies of it.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/engine/Asset.h"

namespace Engine {

struct ResourceFile;

class Template : public Asset {
public:
    // The root object is named `name` whatever the data says (as for a template
    // file, whose root object and file are one thing).
    Template(std::string name, nlohmann::json data);

    const nlohmann::json& data() const noexcept { return m_data; }

    // A template made in code; its name is the data's "name" (or "Template").
    static std::shared_ptr<Template> FromJson(nlohmann::json data);

    // Whether JSON describes one object: an object with "components",
    // "children" or "transform".
    static bool IsTemplateData(const nlohmann::json& data);

    static bool AcceptsExtension(std::string_view extension);
    static std::shared_ptr<Asset> FromFile(const ResourceFile& file);

private:
    nlohmann::json m_data;
};

}  // namespace Engine
