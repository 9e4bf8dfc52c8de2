#pragma once
// Downloads a movie picture (grid thumbnail or preview image) from the feed's
// link through the app's HTTP client and decodes it with the native image
// codec. Only http and https links are requested; the body is capped before
// it is kept, and a link that never answers gives up after kTimeout_s.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/engine/Coroutine.h"
#include "platform/http/HttpOperation.h"

namespace Engine {
class Texture2D;
}

namespace Zorvik {

class MovieImageDownload {
public:
    static constexpr int kTimeout_s = 20;

    // http:// or https:// followed by a host (case ignored).
    static bool IsWebLink(const std::string& link);
    // The request in flight, or none for a link that is not a web link.
    static Engine::HttpOperationPtr Request(const std::string& link, std::size_t maxBytes);
    // The picture of a finished request (2xx, decodable), else none; logs why not.
    static std::shared_ptr<Engine::Texture2D> Result(const Engine::HttpOperation& op, const std::string& link);
    // The picture in bytes as a texture called name (rows bottom-up), or none.
    static std::shared_ptr<Engine::Texture2D> Decode(const std::uint8_t* data, std::size_t size,
                                                     const std::string& name = {});
};

}  // namespace Zorvik
