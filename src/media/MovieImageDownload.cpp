/*
 * Loads a movie picture in three steps: Request checks the link and sends it, Result checks the
 * finished operation, and Decode turns the bytes into a texture. A failure at any step gives null,
 * so callers test each result; a bad link, a failed transfer or a bad status also logs a warning,
 * while a failed decode is silent.
 */
#include "media/MovieImageDownload.h"

#include <cctype>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/http/HttpClient.h"
#include "platform/math/Color32.h"
#include "platform/native/NativeImageCodec.h"
#include "platform/render/Texture2D.h"

namespace Zorvik {

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool MovieImageDownload::IsWebLink(const std::string& link) {
    std::size_t rest = 0;
    if (StartsWithNoCase(link, "https://"))
        rest = 8;
    else if (StartsWithNoCase(link, "http://"))
        rest = 7;
    else
        return false;
    return link.size() > rest && link[rest] != '/';
}

Engine::HttpOperationPtr MovieImageDownload::Request(const std::string& link, std::size_t maxBytes) {
    if (!IsWebLink(link)) {
        Engine::Debug::LogWarning("Movie image link is not a web link, not loaded: " + link);
        return nullptr;
    }
    Engine::HttpClientRequest request;
    request.url = link;
    request.maxBody_bytes = maxBytes;
    request.timeout_s = kTimeout_s;
    request.maxRedirects = 5;
    return Engine::Runtime::Get().Service<Engine::HttpClient>().Send(std::move(request));
}

std::shared_ptr<Engine::Texture2D> MovieImageDownload::Result(const Engine::HttpOperation& op, const std::string& link) {
    const Engine::HttpClientResponse& response = op.response();
    // Covers transfers that failed; one that got an answer, such as a 404, is sorted out by the
    // status check below.
    if (!response.ok()) {
        Engine::Debug::LogWarning("Movie image " + link + " failed: " + Engine::HttpErrorKindName(response.error));
        return nullptr;
    }
    if (response.status < 200 || response.status > 299) {
        Engine::Debug::LogWarning("Movie image " + link + " answered " + std::to_string(response.status));
        return nullptr;
    }
    return Decode(response.body.data(), response.body.size());
}

std::shared_ptr<Engine::Texture2D> MovieImageDownload::Decode(const std::uint8_t* data, std::size_t size,
                                                      const std::string& name) {
    Engine::NativeImageCodec::Image image;
    // Tested left to right, so the decoder never sees empty input and the sides are read only
    // after it succeeds. The limits hold before the pixel buffer is sized from them.
    if (!data || size == 0 || !Engine::NativeImageCodec::Decode(data, size, image) || image.width < 1 ||
        image.height < 1 || image.width > Engine::Texture2D::kMaxSide || image.height > Engine::Texture2D::kMaxSide)
        return nullptr;
    const auto w = static_cast<std::size_t>(image.width);
    const auto h = static_cast<std::size_t>(image.height);
    std::vector<Engine::Color32> pixels(w * h);
    for (std::size_t y = 0; y < h; ++y) {
        // Turns the picture upside down, as texture rows run from the bottom: with h 4, y 0 reads
        // source row 3 and y 3 reads row 0. The source has three bytes per pixel, so alpha is
        // filled in as 255.
        const std::uint8_t* row = image.rgb.data() + (h - 1 - y) * w * 3;
        for (std::size_t x = 0; x < w; ++x)
            pixels[y * w + x] = Engine::Color32(row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255);
    }
    auto texture = std::make_shared<Engine::Texture2D>(image.width, image.height, Engine::TextureFormat::RGBA32,
                                                       false, false, name);
    texture->SetPixels32(pixels);
    texture->Apply(false);
    return texture;
}

}  // namespace Zorvik
