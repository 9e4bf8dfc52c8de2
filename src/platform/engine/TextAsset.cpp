/*
 * Accepts files by extension and wraps their contents, unparsed, in a TextAsset.
 */
#include "platform/engine/TextAsset.h"

#include <array>

#include "platform/engine/Resources.h"

namespace Engine {

bool TextAsset::AcceptsExtension(std::string_view extension) {
    // Entries include the dot and are compared exactly, so ".TXT" and "txt" are both refused.
    static constexpr std::array<std::string_view, 10> kText = {".txt",  ".json", ".bytes", ".csv", ".xml",
                                                               ".html", ".htm",  ".yaml",  ".fnt", ".md"};
    for (auto e : kText)
        if (e == extension) return true;
    return false;
}

std::shared_ptr<Asset> TextAsset::FromFile(const ResourceFile& file) {
    return std::make_shared<TextAsset>(file.name, file.contents);
}

}  // namespace Engine
