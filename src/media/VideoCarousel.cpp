/*
 * Runs a slideshow on a screen renderer as a small state machine stepped by Update: idle pause,
 * loading, then fade in, hold and fade out. LoadImage asks the file cache for the bytes and
 * OnImageBytes, called back later, decodes them and puts the carousel material on the renderer.
 * isPlaying, showingImage and isLoaded say which stage is current, and delayTimer and imageTimer
 * measure the pause and the picture. Package updates refresh the image count and clear the
 * carousel texture.
 */
#include "media/VideoCarousel.h"

#include <algorithm>

#include "filecache/FileCache.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "backend/Analytics.h"
#include "library/records/LibraryFile.h"
#include "media/MovieImageDownload.h"
#include "media/MovieStreams.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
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

}  // namespace

void VideoCarousel::OnEnable() {
    // The flag keeps the handler from being added twice, and lets OnDisable remove only what was
    // added.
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
    // Must run before the carousel material reaches the renderer, or RestoreScreen would bring
    // back the carousel's own material. A material found here replaces the one from the scene
    // data.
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
    // The count is refreshed first because EnableCarousel tests it.
    NumImages = feed ? feed->CheckPackages() : 0;
    EnableCarousel(false);
    if (carouselScreenMaterial) carouselScreenMaterial->SetTexture("_MainTex", nullptr);
    Log("VideoCarousel - packages updated: " + std::to_string(NumImages) + " images");
    if (NumImages <= 0) LogWarning(kNoImages);
}

std::int32_t VideoCarousel::ShowableImages() const {
    const MovieStreams* feed = Feed();
    const auto listed = static_cast<std::int32_t>(feed ? feed->carouselFiles.size() : 0);
    // NumImages dates from the last package check while the list is read live, so either may be
    // smaller: 5 files with 3 listed images give 3. Without a feed the result is 0.
    return std::min(NumImages, listed);
}

void VideoCarousel::FindRenderer() {
    // The lookup is repeated until it finds a renderer, so EnableCarousel and LoadImage can call
    // this without relying on Start.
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
        // Moves a loaded image straight to its fade-out instead of cutting it: with timePerImage
        // 5, a timer at 2 jumps to 5, while one at 5.3 is already fading and keeps its place.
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
            // The list may have shrunk since the index was last set, so an index past its end
            // starts over at the first image.
            if (imageIndex >= ShowableImages()) imageIndex = 0;
            showingImage = true;
            isLoaded = false;
            LoadImage(imageIndex);
        } else {
            delayTimer += dt;
        }
        return;
    }
    // The image timer stands still until the picture is decoded, so a slow load takes nothing off
    // its time on screen.
    if (!isLoaded) return;
    imageTimer += dt;
    const float t = imageTimer;
    if (DoFade) {
        // With fadeInTime 0.25, a timer at 0.1 gives a level of 0.4. A fadeInTime of 0 fails the
        // test and gives full brightness without dividing by zero.
        const float level = t < fadeInTime ? t / fadeInTime : 1.0f;
        SetTint(Engine::Color(level, level, level, t < fadeInTime ? CurrentColour.a : 1.0f));
    }
    if (t <= timePerImage) return;
    // The fade-out comes on top of timePerImage, while the fade-in counts within it: with 5 and
    // 0.5 an image lasts about 5.5 seconds, and at 5.2 its level is 1 - 0.2 / 0.5 = 0.6. Returning
    // here holds back the next step until the fade is over.
    if (DoFade && t - timePerImage < fadeOutTime) {
        const float level = 1.0f - (t - timePerImage) / fadeOutTime;
        SetTint(Engine::Color(level, level, level, CurrentColour.a));
        return;
    }
    if (!shouldFadeOutAndEnd) {
        // Keeps the old picture black while the next one loads.
        SetTint(Engine::Color(0, 0, 0, CurrentColour.a));
        Analytics::CarouselImageViewed(currentTexture ? currentTexture->name() : std::string());
        ++imageIndex;
        // The next image follows without the idle pause; LoadImage resets imageTimer for it.
        if (imageIndex < ShowableImages()) {
            isLoaded = false;
            LoadImage(imageIndex);
        } else {
            Log("VideoCarousel - Finished - Resetting");
            // isPlaying stays true, so Update goes back to counting the idle pause and then begins
            // a new cycle.
            showingImage = false;
            isLoaded = false;
            imageTimer = 0;
            imageIndex = 0;
            delayTimer = 0;
            RestoreScreen();
        }
        return;
    }
    // A requested stop ends here without an analytics report. imageIndex and delayTimer keep their
    // values, so a later start shows the same image again without a new pause unless
    // ResetIdleTimer is called first.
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
    // This texture carries the file name until the bytes arrive, when OnImageBytes reads it back
    // for the decoded picture. A recorded size of 0 becomes 1.
    currentTexture = std::make_shared<Engine::Texture2D>(std::max(1, file->imageWidth()),
                                                         std::max(1, file->imageHeight()), Engine::TextureFormat::RGBA32,
                                                         false, false, file->filename);
    // Each request gets its own number: if load 4 starts before load 3 has answered, the answer to
    // 3 no longer matches m_load and is dropped.
    const std::uint64_t load = ++m_load;
    // The callback holds a reference it can test, not a bare this, because the component may be
    // gone when the bytes arrive.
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
    // The picture as a texture named after its file; none for bytes that are no picture.
    std::shared_ptr<Engine::Texture2D> decoded = MovieImageDownload::Decode(bytes->data(), bytes->size(), name);
    if (!decoded) {
        LogWarning("VideoCarousel - image " + name + " is no picture");
        return;
    }
    currentTexture = std::move(decoded);
    if (carouselScreenMaterial) carouselScreenMaterial->SetTexture("_MainTex", currentTexture);
    // Goes black before the material is put on the renderer, so the new picture does not flash at
    // an earlier tint before its fade-in.
    SetTint(Engine::Color(0, 0, 0, CurrentColour.a));
    if (Engine::Renderer* r = meshRenderer.get(); r && carouselScreenMaterial) r->SetSharedMaterials({carouselScreenMaterial});
    imageTimer = 0;
    isLoaded = true;
}

void VideoCarousel::SetTint(const Engine::Color& colour) {
    // Remembered even without a carousel material, since later tints take their alpha from it.
    CurrentColour = colour;
    if (carouselScreenMaterial) carouselScreenMaterial->SetColor("_Colour", colour);
}

void VideoCarousel::RestoreScreen() {
    // With no original material known, the renderer keeps what it has.
    if (Engine::Renderer* r = meshRenderer.get(); r && origScreenMaterial) r->SetSharedMaterials({origScreenMaterial});
}

}  // namespace Zorvik
