/*
 * Start looks the target up by name and starts the Download coroutine, which waits for the reply,
 * has Decode turn the body into a texture and sets that on the material. The checks run in that
 * order and each failing one ends the coroutine, so the material is touched only in the last step.
 * The coroutine works on its own copies of the target and the address, so a later change of the
 * fields does not affect a download under way.
 */
#include "ui/panes/LoadImageFromNet.h"

#include <memory>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/http/HttpClient.h"
#include "platform/math/Color32.h"
#include "platform/native/NativeImageCodec.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::LoadImageFromNet, "Zorvik.LoadImageFromNet");

namespace Zorvik {

namespace {

// Caps the image bytes a download may make us hold.
constexpr std::size_t kMaxImage_bytes = 8u * 1024u * 1024u;

// The decoded picture as a texture (rows bottom-up), or none for bytes that are no picture.
std::shared_ptr<Engine::Texture2D> Decode(const std::vector<std::uint8_t>& bytes) {
    Engine::NativeImageCodec::Image image;
    // The side limits are tested before the pixel buffer below is sized from width and height, so
    // an oversized picture never gets that far.
    if (bytes.empty() || !Engine::NativeImageCodec::Decode(bytes.data(), bytes.size(), image) || image.width < 1 ||
        image.height < 1 || image.width > Engine::Texture2D::kMaxSide || image.height > Engine::Texture2D::kMaxSide)
        return nullptr;
    std::vector<Engine::Color32> pixels(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // The decoded rows run top-down with three bytes per pixel while the texture wants them
        // bottom-up, so the rows are read in reverse. For a picture 4 wide and 3 high, y = 0
        // starts at byte (3 - 1 - 0) * 4 * 3 = 24, the last row.
        const std::uint8_t* row =
            image.rgb.data() + static_cast<std::size_t>(image.height - 1 - y) * static_cast<std::size_t>(image.width) * 3;
        for (int x = 0; x < image.width; ++x)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] =
                Engine::Color32(row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255);
    }
    auto texture = std::make_shared<Engine::Texture2D>(image.width, image.height, Engine::TextureFormat::RGBA32, false);
    texture->SetPixels32(pixels);
    texture->Apply(false);
    return texture;
}

}  // namespace

void LoadImageFromNet::RegisterFields(Engine::ComponentFields<LoadImageFromNet>& f) {
    f.Add("SourceTexture", &LoadImageFromNet::SourceTexture);
    f.Add("TargetObject", &LoadImageFromNet::TargetObject);
}

void LoadImageFromNet::Start() {
    // A name that finds no object ends here without a log line, and no request is sent.
    TargetSceneObject = Engine::Ref<Engine::GameObject>(Engine::GameObject::Find(TargetObject));
    if (!TargetSceneObject) return;
    StartCoroutine(Download(TargetSceneObject, SourceTexture));
}

Engine::Coroutine LoadImageFromNet::Download(Engine::Ref<Engine::GameObject> target, std::string url) {
    Engine::HttpClientRequest request;
    // Copied, not moved: the failure messages below still need url.
    request.url = url;
    request.maxBody_bytes = kMaxImage_bytes;
    auto op = Engine::Runtime::Get().Service<Engine::HttpClient>().Send(std::move(request));
    co_await op;
    const Engine::HttpClientResponse& response = op->response();
    const auto failed = [&url](const std::string& why) {
        Engine::Debug::LogWarning("LoadImageFromNet: " + url + " " + why + "; the texture stays");
    };
    if (!response.ok()) {
        failed(std::string("failed: ") + Engine::HttpErrorKindName(response.error));
        co_return;
    }
    // A 204 passes this test, but its empty body then stops at Decode.
    if (response.status < 200 || response.status > 299) {
        failed("answered " + std::to_string(response.status));
        co_return;
    }
    auto texture = Decode(response.body);
    if (!texture) {
        failed("is no image");
        co_return;
    }
    // The object may have been destroyed during the wait, so the reference is tested again before
    // use.
    if (!target) co_return;
    auto* renderer = target->GetComponent<Engine::Renderer>();
    if (!renderer || renderer->materials().empty() || !renderer->materials().front()) {
        failed("has no material to show it on");
        co_return;
    }
    // Property id 0 is the main texture.
    renderer->materials().front()->SetMainTexture(texture);
}

}  // namespace Zorvik
