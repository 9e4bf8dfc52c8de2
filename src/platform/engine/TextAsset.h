#pragma once
// A text or byte resource: the whole file as it is on disk.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Asset.h"

namespace Engine {

struct ResourceFile;

class TextAsset : public Asset {
public:
    TextAsset(std::string name, std::string contents) : Asset(std::move(name)), m_contents(std::move(contents)) {}

    const std::string& text() const noexcept { return m_contents; }
    std::string_view bytes() const noexcept { return m_contents; }
    std::size_t size() const noexcept { return m_contents.size(); }

    // The file kinds that load as text.
    static bool AcceptsExtension(std::string_view extension);
    static std::shared_ptr<Asset> FromFile(const ResourceFile& file);

private:
    std::string m_contents;
};

}  // namespace Engine
