#pragma once
// Shows a person's profile picture as a round image on the bubble widget of
// its object, as the icon or as the icon background. Online the backend
// renders the circle (a derived file "circular?size=N" of the picture, whose
// id is kept 50 s); offline the original comes from the file cache and the
// circle is cut here. It can also follow an account and show each new
// picture of it. Main thread only.
//
// The file cache and the bubble widget sit above this layer: the file cache
// installs its reads when it wakes (SetFileSource); the bubble on the
// fetcher's object answers the bus events FindBubble and ShowOnBubble.
//
// Offline cuts share one mipmapped texture and one mask per runtime while
// pictures keep their size; every 10th picture shown drops both and the
// assets nobody holds, so a screen of many faces does not pile textures up.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <functional>

#include "backend/Users.h"
#include "foundation/BaseComponent.h"
#include "foundation/EventArgs.h"
#include "foundation/TemporalCache.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ProfilePictureFetcher : public BaseComponent {
public:
    static constexpr int DEFAULT_SIZE = 64;
    static constexpr int FORCE_GC_AFTER = 10;
    static constexpr std::int32_t kCircularIdLifetime_s = 50;
    static constexpr std::int32_t kCircularIdMaxEntries = 300;

    // The file cache's reads, for a consumer (dropped when it goes first).
    struct FileSource {
        // The file's bytes; none when it is gone or given up.
        std::function<void(const Engine::Ref<Engine::GameObject>& consumer, const std::string& fileID,
                           std::function<void(const std::vector<std::uint8_t>* bytes)>)>
            load;
        // The id of a derived file (empty when there is none).
        std::function<void(const Engine::Ref<Engine::GameObject>& consumer, const std::string& fileID,
                           const std::string& derivation, std::function<void(const std::string& id)>)>
            fetchDerived;
    };
    static void SetFileSource(FileSource source);

    // Whether the object has a bubble widget; the bubble sets found.
    struct FindBubble : EventArgs {
        explicit FindBubble(Engine::GameObject* o) : object(o) {}
        Engine::GameObject* object;
        bool found = false;
    };
    // The sprite for the object's bubble widget, as its icon or icon background.
    struct ShowOnBubble : EventArgs {
        ShowOnBubble(Engine::GameObject* o, std::shared_ptr<Engine::Sprite> s, bool background)
            : object(o), sprite(std::move(s)), asBackground(background) {}
        Engine::GameObject* object;
        std::shared_ptr<Engine::Sprite> sprite;
        bool asBackground;
        bool shown = false;
    };

    // Shared by every fetcher of a runtime.
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&);
        std::shared_ptr<Engine::Texture2D> mippedSelfieTex;
        std::optional<std::vector<std::uint8_t>> alphaValues;  // rows from the bottom
        int numTillGC = FORCE_GC_AFTER;
        TemporalCache circularIdsCache;
        FileSource files;
    };
    static ClassState& Class();

    std::optional<std::string> watchingAccountID;
    std::optional<std::string> fetchingFileID;
    int fetchingSize = DEFAULT_SIZE;

    static bool IsValidPictureID(const std::optional<std::string>& id) { return id && id->size() > 8; }
    // The derived file that holds the circular rendering at a size.
    static std::string CircularDerivation(int size) { return "circular?size=" + std::to_string(size); }

    void FetchPicture(const std::string& pictureID, int size, bool asBackground);
    void FetchAccount(const std::string& accountID);

    // The local cut of encoded picture bytes at about wantedWidth pixels.
    void CutCircle(const std::vector<std::uint8_t>& bytes, int wantedWidth, bool asBackground);
    // The mipmap level a cut for wantedWidth takes from a picture fullWidth wide.
    static int MipLevelFor(int fullWidth, int wantedWidth, int mipCount);
    // The soft-edged circular mask of a width x height picture, rows from the bottom.
    static std::vector<std::uint8_t> MakeMask(int width, int height);

protected:
    void OnDisable() override;

private:
    bool HasBubble() const;
    void Show(const std::shared_ptr<Engine::Texture2D>& texture, bool asBackground);
    void OnUserChanged(const void* sender, Users::UserChanged& change);
    void StopWatching();
};

}  // namespace Zorvik
