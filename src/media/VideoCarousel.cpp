#include "media/VideoCarousel.h"

#include <algorithm>

#include "filecache/FileCache.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "backend/Analytics.h"
#include "library/records/LibraryFile.h"
#include "media/MovieStreams.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/native/NativeImageCodec.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::VideoCarousel, "Zorvik.VideoCarousel",
                          Engine::Field("origScreenMaterial", &Zorvik::VideoCarousel::origScreenMaterial),
                          Engine::Field("carouselScreenMaterial", &Zorvik::VideoCarousel::carouselScreenMaterial),
                          Engine::Field("timeBetweenShowing", &Zorvik::VideoCarousel::timeBetweenShowing),
                          Engine::Field("timePerImage", &Zorvik::VideoCarousel::timePerImage),
                          Engine::Field("fadeInTime", &Zorvik::VideoCarousel::fadeInTime),
                          Engine::Field("fadeOutTime", &Zorvik::VideoCarousel::fadeOutTime),
                          Engine::Field("DoFade", &Zorvik::VideoCarousel::DoFade));

namespace Zorvik {

using Engine::Debug::Log;
using Engine::Debug::LogWarning;

namespace {

constexpr const char* kNoImages = "VideoCarousel - found No images SO WILL NOT FUNCTION";

MovieStreams* Feed() { return MovieStreams::exists() ? MovieStreams::instance() : nullptr; }

// The picture as a texture named after its file (rows bottom-up), or none
// for bytes that are no picture.
std::shared_ptr<Engine::Texture2D> Decode(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    Engine::NativeImageCodec::Image image;
    if (bytes.empty() || !Engine::NativeImageCodec::Decode(bytes.data(), bytes.size(), image) || image.width < 1 ||
        image.height < 1 || image.width > Engine::Texture2D::kMaxSide || image.height > Engine::Texture2D::kMaxSide)
        return nullptr;
    const auto w = static_cast<std::size_t>(image.width);
    const auto h = static_cast<std::size_t>(image.height);
    std::vector<Engine::Color32> pixels(w * h);
    for (std::size_t y = 0; y < h; ++y) {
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

}  // namespace

void VideoCarousel::OnEnable() {
    if (m_subscribed) return;
    EventHandlers::Add(MakeHandler(this, &VideoCarousel::OnPackagesUpdated));
    m_subscribed = true;
}

void VideoCarousel::OnDisable() {
    if (!m_subscribed) return;
    EventHandlers::Remove(MakeHandler(this, &VideoCarousel::OnPackagesUpdated));
    m_subscribed = false;
}

void VideoCarousel::Start() {
    FindRenderer();
    if (Engine::Renderer* r = meshRenderer.get(); r && !r->sharedMaterials().empty())
        origScreenMaterial = r->sharedMaterials().front();
    MovieStreams* feed = Feed();
    NumImages = feed ? feed->CheckPackages() : 0;
    if (NumImages <= 0) LogWarning(kNoImages);
    imageTimer = 0;
    imageIndex = 0;
    delayTimer = 0;
}

void VideoCarousel::OnPackagesUpdated(const void*, Packages::Updated&) {
    MovieStreams* feed = Feed();
    NumImages = feed ? feed->CheckPackages() : 0;
    EnableCarousel(false);
    if (carouselScreenMaterial) carouselScreenMaterial->SetTexture("_MainTex", nullptr);
    Log("VideoCarousel - packages updated: " + std::to_string(NumImages) + " images");
    if (NumImages <= 0) LogWarning(kNoImages);
}

std::int32_t VideoCarousel::ShowableImages() const {
    const MovieStreams* feed = Feed();
    const auto listed = static_cast<std::int32_t>(feed ? feed->carouselFiles.size() : 0);
    return std::min(NumImages, listed);
}

void VideoCarousel::FindRenderer() {
    if (!meshRenderer) meshRenderer = Engine::Ref<Engine::Renderer>(gameObject()->GetComponent<Engine::Renderer>());
}

void VideoCarousel::EnableCarousel(bool enable) {
    if (NumImages <= 0) {
        Log("VideoCarousel - no images, staying off");
        enable = false;
    }
    FindRenderer();
    if (enable || !isPlaying) {
        shouldFadeOutAndEnd = false;
        isPlaying = true;
        imageTimer = 0;
        return;
    }
    if (showingImage) {
        shouldFadeOutAndEnd = true;
        if (imageTimer < timePerImage) imageTimer = timePerImage;
        return;
    }
    showingImage = false;
    isLoaded = false;
    RestoreScreen();
    isPlaying = false;
}

void VideoCarousel::Update() {
    if (!isPlaying || NumImages <= 0) return;
    const auto dt = static_cast<float>(Engine::Time::deltaTime());
    if (!showingImage) {
        if (delayTimer > timeBetweenShowing) {
            Log("VideoCarousel - showing image " + std::to_string(imageIndex));
            if (imageIndex >= ShowableImages()) imageIndex = 0;
            showingImage = true;
            isLoaded = false;
            LoadImage(imageIndex);
        } else {
            delayTimer += dt;
        }
        return;
    }
    if (!isLoaded) return;
    imageTimer += dt;
    const float t = imageTimer;
    if (DoFade) {
        const float level = t < fadeInTime ? t / fadeInTime : 1.0f;
        SetTint(Engine::Color(level, level, level, t < fadeInTime ? CurrentColour.a : 1.0f));
    }
    if (t <= timePerImage) return;
    if (DoFade && t - timePerImage < fadeOutTime) {
        const float level = 1.0f - (t - timePerImage) / fadeOutTime;
        SetTint(Engine::Color(level, level, level, CurrentColour.a));
        return;
    }
    if (!shouldFadeOutAndEnd) {
        SetTint(Engine::Color(0, 0, 0, CurrentColour.a));
        Analytics::CarouselImageViewed(currentTexture ? currentTexture->name() : std::string());
        ++imageIndex;
        if (imageIndex < ShowableImages()) {
            isLoaded = false;
            LoadImage(imageIndex);
        } else {
            Log("VideoCarousel - Finished - Resetting");
            showingImage = false;
            isLoaded = false;
            imageTimer = 0;
            imageIndex = 0;
            delayTimer = 0;
            RestoreScreen();
        }
        return;
    }
    shouldFadeOutAndEnd = false;
    RestoreScreen();
    isPlaying = false;
    showingImage = false;
    isLoaded = false;
    imageTimer = 0;
}

void VideoCarousel::LoadImage(std::int32_t index) {
    FindRenderer();
    imageTimer = 0;
    const MovieStreams* feed = Feed();
    if (!feed || index < 0 || static_cast<std::size_t>(index) >= feed->carouselFiles.size()) return;
    const std::shared_ptr<LibraryFile> file = feed->carouselFiles[static_cast<std::size_t>(index)];
    if (!file || !file->IsImage()) return;
    currentTexture = std::make_shared<Engine::Texture2D>(std::max(1, file->imageWidth()),
                                                         std::max(1, file->imageHeight()), Engine::TextureFormat::RGBA32,
                                                         false, false, file->filename);
    const std::uint64_t load = ++m_load;
    Engine::Ref<VideoCarousel> self(this);
    FileCache::Load(Engine::Ref<Engine::GameObject>(gameObject()), file->id,
                    [self, load](const FileData*, const std::vector<std::uint8_t>* bytes) {
                        if (VideoCarousel* c = self.get()) c->OnImageBytes(load, bytes);
                    });
}

void VideoCarousel::OnImageBytes(std::uint64_t load, const std::vector<std::uint8_t>* bytes) {
    // Bytes for an earlier image, or arriving after the carousel stopped.
    if (load != m_load || !isPlaying || !showingImage) return;
    if (!bytes) {
        LogWarning("VideoCarousel - image " + std::to_string(imageIndex) + " did not load");
        return;
    }
    const std::string name = currentTexture ? currentTexture->name() : std::string();
    std::shared_ptr<Engine::Texture2D> decoded = Decode(*bytes, name);
    if (!decoded) {
        LogWarning("VideoCarousel - image " + name + " is no picture");
        return;
    }
    currentTexture = std::move(decoded);
    if (carouselScreenMaterial) carouselScreenMaterial->SetTexture("_MainTex", currentTexture);
    SetTint(Engine::Color(0, 0, 0, CurrentColour.a));
    if (Engine::Renderer* r = meshRenderer.get(); r && carouselScreenMaterial) r->SetSharedMaterials({carouselScreenMaterial});
    imageTimer = 0;
    isLoaded = true;
}

void VideoCarousel::SetTint(const Engine::Color& colour) {
    CurrentColour = colour;
    if (carouselScreenMaterial) carouselScreenMaterial->SetColor("_Colour", colour);
}

void VideoCarousel::RestoreScreen() {
    if (Engine::Renderer* r = meshRenderer.get(); r && origScreenMaterial) r->SetSharedMaterials({origScreenMaterial});
}

}  // namespace Zorvik
