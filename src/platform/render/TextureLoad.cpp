/*
 * Turns a URL into a finished load in one blocking call, whose result holds either a texture or an
 * error text.
 */
#include "platform/render/TextureLoad.h"

#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/render/ImageConversion.h"
#include "platform/render/Texture2D.h"

namespace Engine {

std::shared_ptr<TextureLoad> TextureLoad::Get(const std::string& url) {
    auto load = std::make_shared<TextureLoad>();
    load->url = url;
    constexpr std::string_view scheme = "file://";
    if (url.rfind(scheme, 0) != 0) {
        load->error = "Unsupported URL";
    } else {
        const std::string path = url.substr(scheme.size());
        std::ifstream in(path, std::ios::binary);
        std::string bytes;
        if (!path.empty() && in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Reading through buffer iterators leaves the stream's state alone, so this still tells
        // whether the open worked.
        if (path.empty() || !in) {
            load->error = "Cannot open file";
        } else if (!(load->texture = ImageConversion::DecodePNG(bytes))) {
            load->error = "Not a picture";
        }
    }
    // Runs after failures too, so a task waiting on the load always ends.
    load->Complete();
    return load;
}

}  // namespace Engine
