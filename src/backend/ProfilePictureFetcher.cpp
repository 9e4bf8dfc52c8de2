/*
 * Brings a picture to the bubble of its game object as a circle. Online it asks the file source
 * for a circular derivation of the picture, remembers the resulting id in a cache and loads that
 * file; offline it loads the original and cuts the circle itself. Both ways end in Show, which
 * hands a sprite to the bubble by event. FetchAccount feeds the same path from user changes until
 * the watch is stopped. The file source, id cache, scratch texture and mask are shared by all
 * fetchers of a runtime.
 */
#include "backend/ProfilePictureFetcher.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "backend/ServerStatus.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/TextureExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/native/NativeImageCodec.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ProfilePictureFetcher, "Zorvik.ProfilePictureFetcher");

namespace Zorvik {

namespace {

// Decoded picture bytes as pixels, rows from the bottom; none for bytes that
// are not a picture (they come from other users).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<Engine::Color32> colors;
};

std::optional<Pixels> Decode(const std::vector<std::uint8_t>& bytes) {
    Engine::NativeImageCodec::Image image;
    // The side limits are checked before the buffer is sized, so what follows works only with
    // dimensions a texture can hold.
    if (bytes.empty() || !Engine::NativeImageCodec::Decode(bytes.data(), bytes.size(), image) || image.width < 1 ||
        image.height < 1 || image.width > Engine::Texture2D::kMaxSide || image.height > Engine::Texture2D::kMaxSide)
        return std::nullopt;
    Pixels out{image.width, image.height, {}};
    out.colors.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // The decoder's rows run from the top, the texture's from the bottom: at height 3, output
        // row 0 is read from source row 2. Each source pixel is three bytes, so alpha is set to
        // opaque.
        const std::uint8_t* row = image.rgb.data() + static_cast<std::size_t>(image.height - 1 - y) * image.width * 3;
        for (int x = 0; x < image.width; ++x)
            out.colors[static_cast<std::size_t>(y) * image.width + x] =
                Engine::Color32(row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255);
    }
    return out;
}

}  // namespace

ProfilePictureFetcher::ClassState::ClassState(Engine::Runtime&)
    : circularIdsCache(kCircularIdLifetime_s, kCircularIdMaxEntries) {}

// Looked up through the runtime on each call, so the state belongs to the current runtime and not
// to the process.
ProfilePictureFetcher::ClassState& ProfilePictureFetcher::Class() {
    return Engine::Runtime::Get().Service<ClassState>();
}

void ProfilePictureFetcher::SetFileSource(FileSource source) {
    // Removing looks the state up only: the cache may go while its runtime is torn down.
    if (!source.load && !source.fetchDerived) {
        // Class() is avoided here because it asks for a current runtime and its service; with
        // either absent there is nothing to clear.
        if (auto* rt = Engine::Runtime::Current())
            if (auto* s = rt->FindService<ClassState>()) s->files = {};
        return;
    }
    Class().files = std::move(source);
}

bool ProfilePictureFetcher::HasBubble() const {
    FindBubble find(gameObject());
    // The handlers write their answer into the event itself, so it can be read as soon as Send
    // returns.
    EventHandlers::Send(this, find);
    return find.found;
}

void ProfilePictureFetcher::FetchPicture(const std::string& pictureID, int size, bool asBackground) {
    fetchingFileID = pictureID;
    fetchingSize = size;
    const Engine::Ref<Engine::GameObject> consumer(gameObject());
    // The callbacks may run after this component is gone. They hold a Ref and test it first, where
    // a plain this pointer would dangle.
    const Engine::Ref<ProfilePictureFetcher> self(this);
    const FileSource& files = Class().files;
    if (!ServerStatus::Online()) {
        if (files.load)
            files.load(consumer, pictureID, [self, size, asBackground](const std::vector<std::uint8_t>* bytes) {
                if (self && bytes) self->CutCircle(*bytes, size, asBackground);
            });
        return;
    }
    const std::string derivation = CircularDerivation(size);
    Class().circularIdsCache.Get(
        pictureID + "/" + derivation,
        [consumer, pictureID, derivation](TemporalCache::Completion done) {
            if (const auto& fetch = Class().files.fetchDerived) fetch(consumer, pictureID, derivation, std::move(done));
        },
        [self, consumer, asBackground](const std::string& circularID) {
            // An empty id means there is no derived file to load, and the bubble keeps what it
            // shows.
            if (!self || circularID.empty()) return;
            const auto& load = Class().files.load;
            if (!load) return;
            load(consumer, circularID, [self, asBackground](const std::vector<std::uint8_t>* bytes) {
                if (!self || !bytes) return;
                const auto pixels = Decode(*bytes);
                if (!pixels) {
                    Engine::Debug::LogWarning("ProfilePictureFetcher: not a picture");
                    return;
                }
                auto texture = std::make_shared<Engine::Texture2D>(pixels->width, pixels->height,
                                                                   Engine::TextureFormat::RGBA32, true);
                texture->SetPixels32(pixels->colors);
                texture->Apply(true);
                self->Show(texture, asBackground);
            });
        });
}

void ProfilePictureFetcher::Show(const std::shared_ptr<Engine::Texture2D>& texture, bool asBackground) {
    if (!texture || !gameObject()) return;
    if (!HasBubble()) return;
    ClassState& s = Class();
    // The count is tested before it drops: starting from 3, the third picture shown finds 1,
    // triggers the cleanup and sets the count back. The scratch texture and mask are released
    // first, so that the unload can take them too; CutCircle makes them again when needed.
    if (s.numTillGC-- <= 1) {
        s.mippedSelfieTex.reset();
        s.alphaValues.reset();
        Engine::Resources::UnloadUnusedAssets();
        s.numTillGC = FORCE_GC_AFTER;
    }
    EventHandlers::Send(this, ShowOnBubble(gameObject(), TextureExt::ToSprite(texture), asBackground));
}

int ProfilePictureFetcher::MipLevelFor(int fullWidth, int wantedWidth, int mipCount) {
    int level = 0;
    // The last level is as small as a cut can get.
    for (int width = fullWidth; wantedWidth < width && level + 1 < mipCount; width /= 2) ++level;
    return level;
}

std::vector<std::uint8_t> ProfilePictureFetcher::MakeMask(int width, int height) {
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const float cx = (width - 1) / 2.0f;
    const float cy = (height - 1) / 2.0f;
    // The shorter side sets the radius, so a picture that is not square gets a centred circle with
    // transparent ends.
    const float r = std::min(cx, cy);
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j) {
            // In a 5 by 5 mask the centre is (2, 2) and r is 2. The middle of an edge has d = 2
            // and stays at 255, while a corner has d of about 2.83 and gets 43.
            const float d = std::hypot(j - cx, i - cy);
            // Softened over one pixel at the edge.
            mask[static_cast<std::size_t>(i) * width + j] =
                static_cast<std::uint8_t>(255.0f * std::clamp(r - d + 1.0f, 0.0f, 1.0f));
        }
    return mask;
}

void ProfilePictureFetcher::CutCircle(const std::vector<std::uint8_t>& bytes, int wantedWidth, bool asBackground) {
    if (bytes.empty() || !gameObject() || !HasBubble()) return;
    const auto decoded = Decode(bytes);
    if (!decoded) {
        Engine::Debug::LogWarning("ProfilePictureFetcher: not a picture");
        return;
    }
    ClassState& s = Class();
    bool fresh = false;
    // The scratch texture is kept between pictures of the same size, which saves making one with
    // all its levels for each cut.
    if (!s.mippedSelfieTex || s.mippedSelfieTex->width() != decoded->width ||
        s.mippedSelfieTex->height() != decoded->height || !s.alphaValues) {
        s.mippedSelfieTex =
            std::make_shared<Engine::Texture2D>(decoded->width, decoded->height, Engine::TextureFormat::ARGB32, true);
        fresh = true;
    }
    Engine::Texture2D& mipped = *s.mippedSelfieTex;
    mipped.SetPixels32(decoded->colors);
    // The levels must be rebuilt from the new pixels before one is read below, or a reused texture
    // would give the previous picture.
    mipped.Apply(true);

    const int level = MipLevelFor(decoded->width, wantedWidth, mipped.mipmapCount());
    // The texture's own level sizes: a level is never less than one pixel.
    const int width = mipped.MipWidth(level);
    const int height = mipped.MipHeight(level);
    std::vector<Engine::Color32> pixels = mipped.UploadedPixels32(level);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // A different wanted width can pick another level, which shows in the pixel count. The count
    // alone is not enough when the texture changed: 200 by 100 and 100 by 200 have the same count
    // but need different masks.
    if (fresh || !s.alphaValues || s.alphaValues->size() != count) s.alphaValues = MakeMask(width, height);
    for (std::size_t k = 0; k < count; ++k) pixels[k].a = (*s.alphaValues)[k];

    auto cut = std::make_shared<Engine::Texture2D>(width, height, Engine::TextureFormat::ARGB32, true);
    cut->SetPixels32(pixels);
    cut->Apply(true);
    // Must stay the last step, since Show may release the shared texture that mipped refers to.
    Show(cut, asBackground);
}

void ProfilePictureFetcher::FetchAccount(const std::string& accountID) {
    // Ends an earlier watch first, so that one fetcher has at most one handler and one watched
    // account.
    StopWatching();
    watchingAccountID = accountID;
    fetchingSize = DEFAULT_SIZE;
    // Added before Watch, so that a change sent from within that call would already find the
    // handler.
    EventHandlers::Add(MakeHandler(this, &ProfilePictureFetcher::OnUserChanged));
    if (Users::exists()) Users::instance()->Watch(accountID);
}

void ProfilePictureFetcher::OnUserChanged(const void*, Users::UserChanged& change) {
    // The event is not limited to the watched account, so other users' changes are dropped here.
    if (!watchingAccountID || change.user.id != *watchingAccountID) return;
    // A user change can concern something other than the picture; comparing with the id last asked
    // for avoids fetching the same one again.
    if (IsValidPictureID(change.user.picture) && change.user.picture != fetchingFileID)
        FetchPicture(*change.user.picture, fetchingSize, false);
}

void ProfilePictureFetcher::StopWatching() {
    // The id doubles as the mark of an active watch, so repeated calls do nothing. It is cleared
    // last because Unwatch still needs it.
    if (!watchingAccountID) return;
    if (Users::exists()) Users::instance()->Unwatch(watchingAccountID);
    EventHandlers::Remove(MakeHandler(this, &ProfilePictureFetcher::OnUserChanged));
    watchingAccountID.reset();
}

void ProfilePictureFetcher::OnDisable() { StopWatching(); }

}  // namespace Zorvik
