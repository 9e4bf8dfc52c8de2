#pragma once
// Stitching: a dressed avatar's many skinned meshes become at most two merged
// meshes (body and head for the local user's avatar, one for any other)
// sharing one material and one square atlas, plus the untouched lens mesh.
//
// Every atlas rectangle comes from one table computed from the block size B
// (the atlas side is 4B); painting and the meshes' regions both read it, so
// nothing is packed at run time.
//
// Two forms: StitchNow does everything in the calling frame; StitchStaggered
// spreads it over frames (mesh merging on the frame budget, the pixel array
// allocated on the slow worker, painting on the single ordered worker, the
// atlas uploaded block by block). Staggered stitches take turns, one at a
// time per runtime; a stitch that fails, times out or is stopped gives up
// its turn and frees what it made.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "avatar/assembly/stitching/MeshStitcher.h"
#include "foundation/EventArgs.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color32.h"
#include "platform/math/Vector2.h"

namespace Zorvik {

class ChangeClothes;
class ZorvikAvatar;

class AvatarStitcher {
public:
    // The atlas rectangles' lower-left corners, in atlas pixels.
    struct Point {
        int x = 0;
        int y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };
    struct AtlasTable {
        int B = 512;
        int A = 2048;
        Point headwear, overtop, undertop, neckwear, bottoms, footwear, glasses, hair, facialHair;
        Point cornerTL, cornerTR, cornerBL, cornerBR;
        Point head4, eyeWhite, eyes, lash, lip, darkerSkin, eyebrows, scalp, face;
        static constexpr int kPatch = 64;
        static constexpr int kEyeWhite = 128;
    };
    static AtlasTable Table(bool hd = MeshStitcher::kHD);

    // Sent on the event bus once a stitch has installed its set.
    struct Stitched : EventArgs {
        Engine::Ref<ZorvikAvatar> m_avatar;
    };

    // Stitches the avatar's current parts in the calling frame and installs
    // the result on its customisation component.
    static void StitchNow(ZorvikAvatar& avatar);

    // The same stitch as a task spread over frames; it always ends (a
    // failure, a lost avatar or a wait that times out logs why). Start it
    // through ComponentExt::StartSlowTask: its first step touches nothing.
    static Engine::Coroutine StitchStaggered(ZorvikAvatar& avatar);
    // Prefetches the avatar's parts, rebuilds them, stitches a live avatar
    // (where the device supports stitching) and then calls onFinished.
    static Engine::Coroutine PrefetchAndStitchStaggered(ZorvikAvatar& avatar, std::function<void()> onFinished);
    // What a caller of the sequence adds between its steps: told the number
    // of requests once collected and the frames they took (to load or to time
    // out); called after the full rebuild; asked whether to stitch (besides
    // the device and the avatar's type).
    struct Steps {
        std::function<void(std::size_t requests)> requested;
        std::function<void(int frames)> prefetched;
        std::function<void()> rebuilt;
        std::function<bool()> mayStitch;
    };
    static Engine::Coroutine PrefetchAndStitchStaggered(ZorvikAvatar& avatar, Steps steps, std::function<void()> onFinished);
    // The rim highlight on a renderer of the local user's avatar while its
    // user is out of the play bounds; nothing for other avatars.
    static void AddFresnel(ZorvikAvatar* avatar, Engine::SkinnedMeshRenderer* renderer);
    static void RemoveFresnel(ZorvikAvatar* avatar, Engine::SkinnedMeshRenderer* renderer);

    // Set while a staggered stitch of the current runtime holds the turn.
    static bool s_is_stitching();

    // What ends the staggered stitch's waits when a worker or a resource
    // never delivers (real seconds): the 16 MiB array waits behind file
    // decoding on the slow queue, the painting behind the database log on
    // the single one, the corners on their load at start-up.
    static constexpr double kPixelArrayTimeout_s = 30;
    static constexpr double kCornerTimeout_s = 30;
    static constexpr double kPaintingTimeout_s = 30;
    static constexpr double kPrefetchTimeout_s = 60;

    // The source lists with their regions (the head group reads the sizes of
    // head materials 0, 1, 2 and 4 when built).
    static std::vector<MeshStitcher::SkinnedMeshUVPair> BodyGroup(ChangeClothes& cc, const AtlasTable& t);
    static std::vector<MeshStitcher::SkinnedMeshUVPair> HeadGroup(ChangeClothes& cc, const AtlasTable& t);
    // Drops entries without a mesh or whose own object is off.
    static void Filter(std::vector<MeshStitcher::SkinnedMeshUVPair>& list);
    // Paints all 22 steps in order into an A x A array.
    static void PaintNow(ChangeClothes& cc, const AtlasTable& t, std::vector<Engine::Color32>& pixels);
};

}  // namespace Zorvik
