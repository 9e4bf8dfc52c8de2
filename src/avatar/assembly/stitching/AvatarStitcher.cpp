/*
 * Merges an avatar's separate skinned meshes into one renderer, or into a body and a head for a
 * local avatar, and paints their textures into one shared atlas. Table fixes where the parts sit;
 * BodyGroup and HeadGroup move mesh UVs to those places and PaintStep fills the same places with
 * pixels, so both sides must agree on the table. StitchNow does the work in one call.
 * StitchStaggered spreads it over frames, one stitch at a time per runtime, and rechecks after
 * waits that the avatar still exists. PrefetchAndStitchStaggered loads the parts and rebuilds the
 * avatar before it may stitch.
 */
#include "avatar/assembly/stitching/AvatarStitcher.h"

#include <atomic>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/stitching/TextureStitcher.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/ComponentExt.h"
#include "foundation/DetectedDevice.h"
#include "foundation/DynamicResource.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/HandlerKey.h"
#include "foundation/TextureLoader.h"
#include "foundation/WaitManual.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "xr/tracking/OutOfBoundsMonitor.h"

namespace Zorvik {

namespace {

using Engine::Color;
using Engine::Vector2;
using Pair = MeshStitcher::SkinnedMeshUVPair;
using Map = MeshStitcher::UVRemapper;
using Tex = std::shared_ptr<Engine::Texture2D>;

// Used for error texts here. The order TL, TR, BL, BR is shared with the database's corner array
// and with painting steps 10 to 13, so the three must change together.
constexpr const char* kCorners[4] = {"Avatar_2_0_Textures/AvatarBody_TL", "Avatar_2_0_Textures/AvatarBody_TR",
                                     "Avatar_2_0_Textures/AvatarBody_BL", "Avatar_2_0_Textures/AvatarBody_BR"};

// Turns an atlas pixel position into a 0 to 1 coordinate by dividing by the atlas side: x = 512 in
// an atlas of 2048 gives 0.25.
Vector2 UV(const AvatarStitcher::AtlasTable& t, int x, int y) {
    return Vector2(static_cast<float>(x) / static_cast<float>(t.A), static_cast<float>(y) / static_cast<float>(t.A));
}
Vector2 UV(const AvatarStitcher::AtlasTable& t, AvatarStitcher::Point p) { return UV(t, p.x, p.y); }

Map Box(const AvatarStitcher::AtlasTable& t, int x0, int y0, int x1, int y1) {
    return Map(UV(t, x0, y0), UV(t, x1, y1));
}

// Unlike Box, this takes the region's extent from the texture, so a part keeps its own texture
// size inside its block. Callers pass getTexture(0).get() unchecked, so tex may be null.
Map Sized(const AvatarStitcher::AtlasTable& t, AvatarStitcher::Point p, const Engine::Texture* tex) {
    return Map(UV(t, p), tex, t.B == 1024);
}

// The result is borrowed and may be null; HasMesh and MaterialTexture both accept null, so callers
// can pass it on unchecked.
Engine::SkinnedMeshRenderer* R(const ChangeClothes::Rend& r) { return r.get(); }

bool HasMesh(const Engine::SkinnedMeshRenderer* r) { return r && r->sharedMesh(); }

// The main texture of material n, when it is a plain 2D texture.
Tex MaterialTexture(Engine::SkinnedMeshRenderer* r, int n) {
    if (!r) return nullptr;
    const auto& mats = r->sharedMaterials();
    // A head with four materials gives null for n = 4 instead of a read past the end, so PaintStep
    // can probe for textures that some heads lack.
    if (n < 0 || static_cast<std::size_t>(n) >= mats.size() || !mats[static_cast<std::size_t>(n)]) return nullptr;
    return std::dynamic_pointer_cast<Engine::Texture2D>(mats[static_cast<std::size_t>(n)]->mainTexture());
}

// A missing texture gives a default size rather than no entry, which keeps the later entries of
// HeadGroup's region list at their material's index.
ImageSize SizeOf(const Tex& t) { return t ? ImageSize{t->width(), t->height()} : ImageSize{}; }

Color Main(const ItemCustomizable& part) { return part.getColor(0, 0); }
Color Accent1(const ItemCustomizable& part) { return part.getColor(0, 1); }

// A missing component throws. The staggered routines run inside Logged, which turns that into a
// log line; from StitchNow it reaches the caller.
ChangeClothes& ClothesOf(ZorvikAvatar& avatar) {
    auto* cc = dynamic_cast<ChangeClothes*>(avatar.GetChangeClothes());
    if (!cc) throw std::runtime_error("AvatarStitcher: the avatar has no customisation component");
    return *cc;
}

// The new game object owns the renderer, so the returned pointer is borrowed. The staggered path
// registers the object with its StitchGuard straight away, so that a stopped stitch can remove it.
Engine::SkinnedMeshRenderer* MakeTarget(const std::string& name, ChangeClothes& cc) {
    // Made at the world origin and keeping that placement under its parent.
    Engine::GameObject* go = Engine::GameObject::Create(name);
    go->transform()->SetParent(cc.transform(), true);
    go->transform()->SetAsFirstSibling();
    return go->AddComponent<Engine::SkinnedMeshRenderer>();
}

// Needs the filtered list and must run before that list is cleared: the first remaining pair lends
// its probe anchor to the merged renderer. An empty list still gets the material.
void Finish(Engine::SkinnedMeshRenderer& target, const std::vector<Pair>& list,
            const std::shared_ptr<Engine::Material>& material) {
    target.SetSharedMaterials({material});
    if (!list.empty() && list.front().m_smr) target.probeAnchor = list.front().m_smr->probeAnchor;
}

// Advances the routine without waiting for frames in between, which suits PaintStep on an unqueued
// atlas, where nothing waits.
void RunToEnd(Engine::Coroutine routine) {
    while (routine.Advance()) {
    }
}

// Where painting goes: into an array now, or queued on the single ordered
// worker into a shared one (the jobs run in call order, so both give the
// same bytes).
struct Atlas {
    // Used when queued is null. It is a bare view, so the vector behind it must outlive the
    // painting.
    std::span<Engine::Color32> now;
    // Non-null selects the queued painters in the helpers below; now is then left empty.
    TextureStitcher::SharedPixels queued;
    int A = 0;
};

using TS = TextureStitcher;
using Point = AvatarStitcher::Point;

// keepAlpha picks between two painter variants. The untextured glasses and the darker skin tile
// ask for it; the other flat tiles do not.
void Flat(const Atlas& a, Point at, int w, int h, const Color& c, bool keepAlpha) {
    if (a.queued) {
        if (keepAlpha)
            TS::plopFlatColorOnPixelArrayAsync(a.queued, a.A, a.A, at.x, at.y, w, h, c);
        else
            TS::plopFlatColorOnPixelArrayNoAlphaAsync(a.queued, a.A, a.A, at.x, at.y, w, h, c);
    } else if (keepAlpha) {
        TS::plopFlatColorOnPixelArray(a.now, a.A, a.A, at.x, at.y, w, h, c);
    } else {
        TS::plopFlatColorOnPixelArrayNoAlpha(a.now, a.A, a.A, at.x, at.y, w, h, c);
    }
}

// Callers put the skin colour into the slots they do not want tinted. The body corners pass it
// four times, the eyebrows replace the first slot, the scalp the second, and the face the second
// and third.
void Skin(const Atlas& a, Point at, const Engine::Texture2D& tex, const Color& c1, const Color& c2, const Color& c3,
          const Color& d) {
    if (a.queued)
        TS::plopSkinOnPixelArrayAsync(a.queued, a.A, a.A, at.x, at.y, tex, c1, c2, c3, d);
    else
        TS::plopSkinOnPixelArray(a.now, a.A, a.A, at.x, at.y, tex, c1, c2, c3, d);
}

void Copy(const Atlas& a, const Engine::Texture2D& tex, Point at) {
    if (a.queued)
        TS::plopFlatTextureToPixelArrayNoAlphaAsync(a.queued, a.A, a.A, tex, at.x, at.y);
    else
        TS::plopFlatTextureToPixelArrayNoAlpha(a.now, a.A, a.A, tex, at.x, at.y);
}

void Eyes(const Atlas& a, Point at, const Engine::Texture2D& tex, const Color& c1, const Color& c2, float boost) {
    if (a.queued)
        TS::plopEyesOnPixelArrayAsync(a.queued, a.A, a.A, at.x, at.y, tex, c1, c2, boost);
    else
        TS::plopEyesOnPixelArray(a.now, a.A, a.A, at.x, at.y, tex, c1, c2, boost);
}

// The queued pattern reads its decal a frame after its mask.
Engine::Coroutine Pattern(const Atlas& a, Engine::SkinnedMeshRenderer* r, ItemCustomizable& part, Point at) {
    // Texture, decal and colours are taken before the wait below. The part belongs to the
    // customisation component, which may be destroyed while the queued pattern waits for its next
    // frame.
    const Tex tex = part.getTexture(0);
    // A slot without a mesh or a texture leaves its region unpainted; Filter drops the renderer
    // without a mesh from the merge as well.
    if (!HasMesh(r) || !tex) co_return;
    const Tex decal = part.getDecal(0);
    const Color c1 = Main(part), c2 = Accent1(part);
    // The direct route finishes without suspending, which is what lets PaintNow drive the steps in
    // a plain loop.
    if (!a.queued) {
        TS::plopPatternToPixelArray(a.now, a.A, a.A, *tex, decal.get(), at.x, at.y, c1, c2);
        co_return;
    }
    co_await TS::plopPatternToPixelArrayAsync(a.queued, a.A, a.A, tex, decal, at.x, at.y, c1, c2);
}

Tex Corner(int i) {
    // The database holds the four corner resources (prefetched when it starts).
    Tex corner;
    if (AvatarCustomizationDatabase::exists())
        corner = AvatarCustomizationDatabase::instance()->StitchingBodyCorners()[static_cast<std::size_t>(i)].get<Engine::Texture2D>();
    // An empty corner is an error here. The staggered path polls loaded() before it asks for a
    // corner, while StitchNow asks without waiting first.
    if (!corner) throw std::runtime_error(std::string("AvatarStitcher: no skin corner ") + kCorners[i]);
    return corner;
}

// Step 1 to 22 of the atlas table. Only a pattern step suspends, and only
// when queued; nothing is read from cc after that.
Engine::Coroutine PaintStep(int step, ChangeClothes& cc, const AvatarStitcher::AtlasTable& t, const Atlas& a,
                            Color skin) {
    const Color black(0, 0, 0, 1);
    const Color white(1, 1, 1, 1);
    Engine::SkinnedMeshRenderer* head = R(cc.headRend);
    // The order matters where regions overlap: the eyes of step 16 go on top of the eye white of
    // step 15.
    switch (step) {
        case 1: co_await Pattern(a, R(cc.headWearRend), cc.m_headwear, t.headwear); break;
        case 2: co_await Pattern(a, R(cc.overTopRend), cc.m_overtop, t.overtop); break;
        case 3: co_await Pattern(a, R(cc.underTopRend), cc.m_undertop, t.undertop); break;
        case 4:
            // The neckwear has no definition of its own here: its colour is slot 2 of the
            // undertop, painted as one flat tile.
            if (HasMesh(R(cc.neckwearRend))) Flat(a, t.neckwear, 64, 64, cc.m_undertop.getColor(0, 2), false);
            break;
        case 5: co_await Pattern(a, R(cc.bottomsRend), cc.m_bottoms, t.bottoms); break;
        case 6: co_await Pattern(a, R(cc.footWearRend), cc.m_footwear, t.footwear); break;
        case 7:
            if (!HasMesh(R(cc.glassesRend))) break;
            // Glasses without a texture get a flat 64 pixel tile instead. HeadGroup makes the same
            // choice for the UVs, so the two tests must stay alike.
            if (cc.m_glasses.getTexture(0))
                co_await Pattern(a, R(cc.glassesRend), cc.m_glasses, t.glasses);
            else
                Flat(a, t.glasses, 64, 64, Main(cc.m_glasses), true);
            break;
        case 8:
            // The texture is tested but not copied: hair is painted as one flat colour, and
            // HeadGroup squeezes its UVs into that tile.
            if (HasMesh(R(cc.hairRend)) && cc.m_hair.getTexture(0)) Flat(a, t.hair, 64, 64, Main(cc.m_hair), false);
            break;
        case 9:
            // Both facial hair renderers share one tile, so either one having a mesh is enough to
            // paint it.
            if ((HasMesh(R(cc.facialHairRend)) || HasMesh(R(cc.facialTacheRend))) && cc.m_facial_hair.getTexture(0))
                Flat(a, t.facialHair, 64, 64, Main(cc.m_facial_hair), false);
            break;
        case 10:
        case 11:
        case 12:
        case 13: {
            const Point corners[4] = {t.cornerTL, t.cornerTR, t.cornerBL, t.cornerBR};
            // Steps 10 to 13 map to corners 0 to 3; step 12 gives i = 2, the bottom left corner,
            // in both the point list and Corner.
            const int i = step - 10;
            Skin(a, corners[i], *Corner(i), skin, skin, skin, skin);
            break;
        }
        case 14:
            if (const Tex m4 = MaterialTexture(head, 4)) Copy(a, *m4, t.head4);
            break;
        case 15: Flat(a, t.eyeWhite, 128, 128, white, false); break;
        case 16:
            // Lands 32 pixels in from the corner of the 128 pixel eye white, so it has to be
            // painted after it.
            if (const Tex eye = MaterialTexture(R(cc.eyesRend), 0))
                Eyes(a, t.eyes, *eye, cc.m_eyes.m_color.color(), cc.m_eyes.m_color2.color(), 1.5f);
            break;
        case 17: Flat(a, t.lash, 64, 64, black, false); break;
        case 18: Flat(a, t.lip, 64, 64, cc.m_lips.m_color.color(), false); break;
        // Ten percent darker than the skin with full alpha: a channel of 0.8 becomes 0.72. The
        // second region of body pieces 4 and 5 samples this tile.
        case 19: Flat(a, t.darkerSkin, 64, 64, Color(skin.r * 0.9f, skin.g * 0.9f, skin.b * 0.9f, 1), true); break;
        case 20: {
            // Without an eyebrow colour the brows take the skin colour and so blend in.
            const Color brow = cc.m_eyebrows.m_colors.empty() ? skin : cc.m_eyebrows.m_colors.front().m_main.color();
            if (const Tex m0 = MaterialTexture(head, 0)) Skin(a, t.eyebrows, *m0, brow, skin, skin, skin);
            break;
        }
        case 21: {
            const MeshBoneSet* hairSet = cc.m_hair.getMeshBoneSet(0);
            // The hair colour reaches the scalp when the hair counts as bald and its mesh set has
            // a texture of its own. Otherwise the second slot is skin too, and a missing set is
            // covered by the null test.
            const bool tintScalp = cc.m_hair.isBald() && hairSet && hairSet->hasUniqueTexture();
            if (const Tex m1 = MaterialTexture(head, 1))
                Skin(a, t.scalp, *m1, skin, tintScalp ? Main(cc.m_hair) : skin, skin, skin);
            break;
        }
        case 22:
            // A missing face texture gives an empty region; nothing to paint.
            if (const Tex m2 = MaterialTexture(head, 2))
                Skin(a, t.face, *m2, skin, Main(cc.m_hair), cc.m_facial_hair.m_show_stubble ? Main(cc.m_facial_hair) : skin,
                     skin);
            break;
        default: throw std::out_of_range("AvatarStitcher: no painting step " + std::to_string(step));
    }
}

// One material serves the merged renderers of a stitch, so setting the atlas on it once reaches
// body and head together. Without a database or its shader, the material is made by name.
std::shared_ptr<Engine::Material> MakeMaterial() {
    std::shared_ptr<Engine::Shader> shader;
    if (AvatarCustomizationDatabase::exists())
        shader = Engine::Shader::Find(AvatarCustomizationDatabase::instance()->m_merged_avatar_shader);
    return shader ? std::make_shared<Engine::Material>(shader) : std::make_shared<Engine::Material>("Avatar Combined");
}

// Carries the head's current RezVal over to the merged material, so that it starts from the value
// of the parts it replaces. A head without materials, or a first material without that property,
// leaves the new material as it was.
void CopyRezVal(ChangeClothes& cc, Engine::Material& material) {
    if (auto* head = R(cc.headRend); head && !head->sharedMaterials().empty() && head->sharedMaterials().front())
        if (auto rez = head->sharedMaterials().front()->GetFloat("RezVal")) material.SetFloat("RezVal", *rez);
}

std::shared_ptr<Engine::Texture2D> MakeAtlas(int A) {
    auto atlas = std::make_shared<Engine::Texture2D>(A, A, Engine::TextureFormat::RGBA32, true, false, "Avatar Atlas");
    // Several regions touch the atlas border. Clamping keeps filtering there from blending in
    // pixels of the opposite edge.
    atlas->wrapMode = Engine::TextureWrapMode::Clamp;
    return atlas;
}

void SendStitched(ZorvikAvatar& avatar) {
    AvatarStitcher::Stitched done;
    done.m_avatar = Engine::Ref<ZorvikAvatar>(&avatar);
    EventHandlers::Send(done);
}

// Installs the set; the rez effect then takes the materials again, so it
// lets go of those of a set it replaced (freed with their atlas).
void Install(ZorvikAvatar& avatar, ChangeClothes& cc, const std::vector<ChangeClothes::Rend>& slots) {
    // The slots go in before the effect refreshes its materials, otherwise it would collect those
    // of the previous set again.
    cc.setStitching(slots);
    if (AvatarRezFx* rez = avatar.m_rez_fx.get()) rez->refreshMaterials();
}

}  // namespace

// Lays the atlas out as 4 by 4 blocks of side B, with y growing upwards: the top corners lie at 3B
// and the bottom ones at 2B. The skin corners fill the 2 by 2 blocks at the upper right. The small
// tiles share the upper half of the block at (B, 3B), so moving one of them means checking its
// neighbours.
AvatarStitcher::AtlasTable AvatarStitcher::Table(bool hd) {
    AtlasTable t;
    const int B = MeshStitcher::BlockSize(hd);
    const int A = 4 * B;
    // Halfway and three-quarter marks for the small tiles. With B = 512 they are 768, 1792 and
    // 1920, in an atlas of 2048.
    const int B15 = B + B / 2, B35 = 3 * B + B / 2, B375 = 3 * B + (3 * B) / 4;
    t.B = B;
    t.A = A;
    t.headwear = {0, 0};
    t.overtop = {B, 0};
    t.undertop = {2 * B, 0};
    // With B = 512 this is (512, 1920), and its 64 pixels end at y = 1984, just where the lash
    // tile begins.
    t.neckwear = {B, B35 + 128};
    t.bottoms = {3 * B, 0};
    t.footwear = {0, B};
    t.glasses = {B, B};
    t.hair = {0, 2 * B};
    t.facialHair = {2 * B, B};
    t.cornerTL = {2 * B, 3 * B};
    t.cornerTR = {3 * B, 3 * B};
    t.cornerBL = {2 * B, 2 * B};
    t.cornerBR = {3 * B, 2 * B};
    t.head4 = {B, B35};
    // With B = 512 the 128 pixel tile spans x 640 to 768 and y 1792 to 1920. The eyebrows start at
    // x = 768, directly beside it.
    t.eyeWhite = {B15 - 128, B35};
    // Offset by 32 in x and y from the eye white, which centres a 64 pixel eye: 672 to 736 inside
    // 640 to 768 for B = 512.
    t.eyes = {B15 - 96, B35 + 32};
    t.lash = {B, A - 64};
    // 3A/8 equals 1.5 B, so the tile ends at the same x as the eye white: 704 to 768 for B = 512,
    // in the top 64 rows.
    t.lip = {(3 * A) / 8 - 64, A - 64};
    t.darkerSkin = {B15 - 64, B375};
    t.eyebrows = {B15, B35};
    t.scalp = {B, 2 * B};
    t.face = {0, 3 * B};
    return t;
}

// Pairs source renderers with their atlas places. Entries can hold null or meshless renderers, so
// the list must pass through Filter before it is merged.
std::vector<Pair> AvatarStitcher::BodyGroup(ChangeClothes& cc, const AtlasTable& t) {
    std::vector<Pair> list;
    const int B = t.B;
    const Map corners = Box(t, 2 * B, 2 * B, 4 * B, 4 * B);
    // An index beyond BodyRend gives null, which Filter later drops, so a shorter list of body
    // pieces is accepted.
    auto piece = [&](int n) { return static_cast<std::size_t>(n) < cc.BodyRend.size() ? R(cc.BodyRend[static_cast<std::size_t>(n)]) : nullptr; };
    // These pieces use one map across the whole 2 by 2 block of skin corners, as if the four
    // textures were a single image.
    for (int n : {0, 1, 2, 3, 12, 6, 7, 8}) list.emplace_back(piece(n), corners);
    // Two regions for renderers with two materials: the first is the joined skin corners, the
    // second the darker skin tile, entered slightly inside its edge.
    const Map handsFeet(std::vector<Vector2>{UV(t, 2 * B, 2 * B), UV(t, t.darkerSkin.x + 2, t.darkerSkin.y + 1)},
                        std::vector<ImageSize>{{2 * B, 2 * B}, {62, 62}}, B == 1024);
    for (int n : {4, 5}) list.emplace_back(piece(n), handsFeet);
    list.emplace_back(R(cc.overTopRend), Sized(t, t.overtop, cc.m_overtop.getTexture(0).get()));
    list.emplace_back(R(cc.underTopRend), Sized(t, t.undertop, cc.m_undertop.getTexture(0).get()));
    // The box stays inside the 64 pixel tile, from pixel 1 to 62, so that filtering at full size
    // does not pick up neighbouring colours.
    list.emplace_back(R(cc.neckwearRend), Box(t, t.neckwear.x + 1, t.neckwear.y + 1, t.neckwear.x + 62, t.neckwear.y + 62));
    list.emplace_back(R(cc.bottomsRend), Sized(t, t.bottoms, cc.m_bottoms.getTexture(0).get()));
    list.emplace_back(R(cc.footWearRend), Sized(t, t.footwear, cc.m_footwear.getTexture(0).get()));
    return list;
}

// Like BodyGroup, returns unfiltered pairs. For a remote avatar they are appended to the body's
// pairs and merged with them; for a local one they form a renderer of their own.
std::vector<Pair> AvatarStitcher::HeadGroup(ChangeClothes& cc, const AtlasTable& t) {
    std::vector<Pair> list;
    const int B = t.B;
    list.emplace_back(R(cc.lashesRend), Box(t, B + 1, t.A - 63, B + 63, t.A - 1));
    const Map facial = Box(t, t.facialHair.x + 1, t.facialHair.y + 1, t.facialHair.x + 62, t.facialHair.y + 62);
    list.emplace_back(R(cc.facialHairRend), facial);
    list.emplace_back(R(cc.facialTacheRend), facial);
    const Map hair = Box(t, t.hair.x + 1, t.hair.y + 1, t.hair.x + 62, t.hair.y + 62);
    list.emplace_back(R(cc.hairRend), hair);
    list.emplace_back(R(cc.hairBandRend), hair);
    const Tex glasses = cc.m_glasses.getTexture(0);
    // Textured glasses use the texture's size. Untextured ones are squeezed into the first 32
    // pixels of the 64 pixel flat tile that PaintStep lays down.
    list.emplace_back(R(cc.glassesRend), glasses ? Sized(t, t.glasses, glasses.get())
                                                 : Box(t, t.glasses.x, t.glasses.y, t.glasses.x + 32, t.glasses.y + 32));
    const Tex headwear = cc.m_headwear.getTexture(0);
    // Both headwear renderers read the same region, so the headwear texture is painted just once,
    // in step 1.
    list.emplace_back(R(cc.headWearRend), Sized(t, t.headwear, headwear.get()));
    list.emplace_back(R(cc.headWearAddRend), Sized(t, t.headwear, headwear.get()));
    list.emplace_back(R(cc.eyesRend), Box(t, t.eyes.x, t.eyes.y, t.eyes.x + 64, t.eyes.y + 64));
    Engine::SkinnedMeshRenderer* head = R(cc.headRend);
    const Tex m0 = MaterialTexture(head, 0);
    // The stitch goes on after this message: the first region gets a default size and step 20
    // paints nothing.
    if (!m0) Engine::Debug::LogError("cc.headRend.materials[0].mainTexture is null");
    // The entries follow the head's material numbers 0 to 4 and must stay in that order. Number 3,
    // the lips, is a flat 64 pixel tile and so has a fixed size; the others take the size of their
    // textures.
    const Map regions(std::vector<Vector2>{UV(t, t.eyebrows), UV(t, t.scalp), UV(t, t.face),
                                           UV(t, t.lip.x, t.lip.y), UV(t, t.head4)},
                      std::vector<ImageSize>{SizeOf(m0), SizeOf(MaterialTexture(head, 1)), SizeOf(MaterialTexture(head, 2)),
                                             {64, 64}, SizeOf(MaterialTexture(head, 4))},
                      B == 1024);
    list.emplace_back(head, regions);
    return list;
}

// Drops renderers that are missing, have no mesh or are switched off. HasMesh must be tested
// first, because it is what rules out null before gameObject() is called.
void AvatarStitcher::Filter(std::vector<Pair>& list) {
    std::erase_if(list, [](const Pair& p) {
        const Engine::SkinnedMeshRenderer* r = p.m_smr.get();
        return !HasMesh(r) || !r->gameObject()->activeSelf();
    });
}

// The array must already hold A times A pixels, as the painters get a plain view of it. Regions
// that no step fills keep their previous contents.
void AvatarStitcher::PaintNow(ChangeClothes& cc, const AtlasTable& t, std::vector<Engine::Color32>& pixels) {
    const Atlas atlas{std::span<Engine::Color32>(pixels), nullptr, t.A};
    const Color skin = cc.m_skin_color;
    for (int step = 1; step <= 22; ++step) RunToEnd(PaintStep(step, cc, t, atlas, skin));
}

// Does meshes, painting and upload before it returns, without taking the turn that staggered
// stitches share. Source parts and skin corners therefore have to be ready when it is called.
void AvatarStitcher::StitchNow(ZorvikAvatar& avatar) {
    ChangeClothes& cc = ClothesOf(avatar);
    const AtlasTable t = Table();
    // Slot 0 holds the body or, for a remote avatar, the whole merged mesh; slot 1 holds the local
    // head and stays empty for a remote one; slot 2 holds the extra glasses renderer.
    std::vector<ChangeClothes::Rend> slots(3);
    auto material = MakeMaterial();
    CopyRezVal(cc, *material);

    Engine::Transform& root = *avatar.transform();
    // Decides between two merged renderers and one. A local avatar keeps its head apart from the
    // body; a remote one has both in a single mesh.
    const bool local = !avatar.IsRemote();
    std::vector<Pair> list = BodyGroup(cc, t);
    if (local) {
        Filter(list);
        Engine::SkinnedMeshRenderer* body = MakeTarget("Body And Outfit Combined", cc);
        body->gameObject()->SetLayer(Engine::LayerMask::NameToLayer("Local Avatar"));
        MeshStitcher::stitchSMRsNow(list, *body, root);
        Finish(*body, list, material);
        slots[0] = ChangeClothes::Rend(body);
        // Keeps the body parts out of the head merge. For a remote avatar this branch is skipped,
        // so the body pairs stay and the head pairs join them.
        list.clear();
    }
    for (Pair& p : HeadGroup(cc, t)) list.push_back(std::move(p));
    Filter(list);
    Engine::SkinnedMeshRenderer* merged = MakeTarget(local ? "Head Combined" : "Avatar Combined", cc);
    if (!local) {
        // MakeTarget left the object at the world origin; this moves it onto the customisation
        // component's own placement.
        merged->transform()->SetLocalPosition(Engine::Vector3::zero);
        merged->transform()->SetLocalRotation(Engine::Quaternion::identity);
        merged->transform()->SetLocalScale(Engine::Vector3::one);
    }
    MeshStitcher::stitchSMRsNow(list, *merged, root);
    Finish(*merged, list, material);
    slots[local ? 1 : 0] = ChangeClothes::Rend(merged);
    // This renderer is in neither group, so it is not merged and is passed on as it is.
    slots[2] = cc.glassesAddRend;

    // A side of 2048 makes 4,194,304 pixels of four bytes, or 16 MiB. The size is widened before
    // the multiplication, so the product is not computed in int.
    std::vector<Engine::Color32> pixels(static_cast<std::size_t>(t.A) * static_cast<std::size_t>(t.A));
    PaintNow(cc, t, pixels);
    auto atlas = MakeAtlas(t.A);
    atlas->SetPixels32(pixels);
    // Builds the mipmaps and gives up the readable copy, so pixels cannot be changed through this
    // texture afterwards.
    atlas->Apply(true, true);
    material->SetMainTexture(atlas);

    if (AvatarRezFx* rez = avatar.m_rez_fx.get()) rez->refreshMaterials();
    Install(avatar, cc, slots);
    if (local) {
        // Two flips leave the visibility as it was, but run the setter for both states now that
        // the new renderers are installed.
        cc.setHeadVisible(!cc.m_head_visible);
        cc.setHeadVisible(!cc.m_head_visible);
    }
    SendStitched(avatar);
}

namespace {

// The turn of staggered stitches in one runtime. Guards share the flag, so
// one that goes after the runtime's services touches nothing freed.
struct StitchTurns {
    // Shared rather than held by value: a waiting stitch or a guard keeps its own reference to the
    // flag.
    std::shared_ptr<bool> flag = std::make_shared<bool>(false);
};

std::shared_ptr<bool> TurnFlag() { return Engine::Runtime::Get().Service<StitchTurns>().flag; }

// What a stitch shares with its worker jobs.
struct StitchRecord {
    Engine::Ref<ZorvikAvatar> avatar;
    int A = 0;
    // Stays null until the array is made; the staggered stitch polls it for that reason.
    TextureStitcher::SharedPixels pixels;
    // Atomic because a worker sets it while the main thread polls it.
    std::atomic<bool> done{false};
};

// Holds the turn and the merged objects not yet installed. However the
// stitch ends (finished, failed, timed out, stopped with its object), the
// turn is given up and unfinished objects go, taking meshes, material and
// atlas with them.
class StitchGuard {
public:
    StitchGuard() = default;
    // A copy would give up the turn and destroy the merged objects a second time.
    StitchGuard(const StitchGuard&) = delete;
    StitchGuard& operator=(const StitchGuard&) = delete;
    ~StitchGuard() {
        // Without a current runtime the members are simply dropped: no engine call is made and the
        // flag is left alone.
        if (!Engine::Runtime::Current()) return;
        Engine::Debug::Guard([this] {
            // A missing flag means the stitch was still waiting for its turn, so there is nothing
            // to report. A thrown error also arrives here without Ended, and so logs this line
            // besides its own message.
            if (!m_ended && m_flag) Engine::Debug::LogWarning("AvatarStitcher: a staggered stitch was stopped before its end");
            if (!m_installed)
                for (const auto& go : m_made)
                    if (go) Engine::Object::Destroy(go.get());
            Release();
        });
    }
    // Call it only when the flag is seen to be false, with no wait in between; otherwise two
    // stitches could hold the turn at once.
    void Take(std::shared_ptr<bool> flag) {
        m_flag = std::move(flag);
        *m_flag = true;
    }
    // Dropping the pointer makes a second call do nothing. That matters because the destructor
    // calls this again after a normal end, when another stitch may already have taken the turn.
    void Release() noexcept {
        if (m_flag) *m_flag = false;
        m_flag.reset();
    }
    void Made(Engine::GameObject* go) { m_made.emplace_back(go); }
    void Installed() noexcept { m_installed = true; }
    void Ended() noexcept { m_ended = true; }

private:
    std::shared_ptr<bool> m_flag;
    std::vector<Engine::Ref<Engine::GameObject>> m_made;
    bool m_installed = false;
    bool m_ended = false;
};

// Whether queued work runs: without started workers it runs here, on the
// main thread, in the same order.
bool WorkersRun() {
    auto& pool = BackgroundTasks::CurrentPool();
    return pool.started() && !pool.quitting();
}

// Real time, so that the timeouts do not stretch when game time is slowed or paused.
double Now() { return Engine::Time::realtimeSinceStartup(); }

// Builds the same body target as StitchNow and adds a highlight while the body is out of bounds.
// The guard learns of the object before further setup, so a failure in that setup still removes
// it.
Engine::SkinnedMeshRenderer* MakeBody(ChangeClothes& cc, StitchGuard& guard, const Engine::Ref<ZorvikAvatar>& avatar) {
    Engine::SkinnedMeshRenderer* body = MakeTarget("Body and Outfit Combined", cc);
    guard.Made(body->gameObject());
    body->gameObject()->SetLayer(Engine::LayerMask::NameToLayer("Local Avatar"));
    auto* monitor = body->gameObject()->AddComponent<OutOfBoundsMonitor>();
    // Only a highlight this body was given is taken off again: the avatar
    // remembers the materials of the body it highlighted last, which may be
    // one this stitch replaced.
    auto lit = std::make_shared<bool>(false);
    // The handlers hold references instead of raw pointers, because they can fire long after the
    // stitch has ended.
    const Engine::Ref<Engine::SkinnedMeshRenderer> rend(body);
    // The two handlers share the lit flag and use different keys on the same monitor, which keeps
    // them apart.
    monitor->OnExitedBounds.Add(Handler<void()>(HandlerKey(monitor, 1), [avatar, rend, lit] {
        *lit = true;
        AvatarStitcher::AddFresnel(avatar.get(), rend.get());
    }));
    monitor->OnEnteredBounds.Add(Handler<void()>(HandlerKey(monitor, 2), [avatar, rend, lit] {
        if (!*lit) return;
        *lit = false;
        AvatarStitcher::RemoveFresnel(avatar.get(), rend.get());
    }));
    return body;
}

// The avatar and its customisation component are still there.
#define ZORVIK_STITCH_ALIVE()                                                                             \
    do {                                                                                                  \
        if (!rec->avatar || !cc) {                                                                        \
            Engine::Debug::LogWarning("AvatarStitcher: the avatar went away during its staggered stitch"); \
            guard.Ended();                                                                                \
            co_return;                                                                                    \
        }                                                                                                 \
    } while (false)

// The avatar is taken by value, so the reference lives in the coroutine's own frame across waits.
// Objects can disappear during a wait, which is why the alive check comes before the avatar or its
// component is used again.
Engine::Coroutine Staggered(Engine::Ref<ZorvikAvatar> avatar) {
    using AS = AvatarStitcher;
    // 1: a worker may run this step; it touches no engine object.
    auto rec = std::make_shared<StitchRecord>();
    rec->avatar = avatar;
    co_await Engine::NextFrame();
    // 2
    co_await Engine::NextFrame();

    // 3: wait for the turn.
    StitchGuard guard;
    const std::shared_ptr<bool> turn = TurnFlag();
    while (*turn) co_await Engine::NextFrame();
    // No wait lies between seeing the flag free and taking it, so another stitch on the main
    // thread cannot slip in between. From here on, every way out gives the turn back through the
    // guard.
    guard.Take(turn);
    Engine::Ref<ChangeClothes> cc;
    if (rec->avatar) cc = Engine::Ref<ChangeClothes>(&ClothesOf(*rec->avatar));
    ZORVIK_STITCH_ALIVE();
    std::vector<ChangeClothes::Rend> slots(3);
    auto material = MakeMaterial();
    const AS::AtlasTable t = AS::Table();
    rec->A = t.A;
    const Engine::Ref<Engine::Transform> root(rec->avatar->transform());
    // Read once, so that the choice between one and two merged renderers holds for the whole
    // stitch.
    const bool local = !rec->avatar->IsRemote();

    // 4
    std::vector<Pair> list = AS::BodyGroup(*cc, t);
    if (local) {
        AS::Filter(list);
        // Held as a reference, so that a body destroyed during the merge shows up as null in the
        // test after it.
        const Engine::Ref<Engine::SkinnedMeshRenderer> body(MakeBody(*cc, guard, rec->avatar));
        co_await Engine::NextFrame();
        // 5
        co_await MeshStitcher::stitchSMRsStaggered(list, body, root);
        co_await Engine::NextFrame();
        // 6
        ZORVIK_STITCH_ALIVE();
        // The body can vanish while the avatar is still there. The exception ends in Logged, and
        // the guard removes whatever else was made.
        if (!body) throw std::runtime_error("AvatarStitcher: the merged body went away");
        Finish(*body, list, material);
        slots[0] = body;
        list.clear();
        co_await Engine::NextFrame();
    }

    // 7
    ZORVIK_STITCH_ALIVE();
    for (Pair& p : AS::HeadGroup(*cc, t)) list.push_back(std::move(p));
    AS::Filter(list);
    Engine::SkinnedMeshRenderer* made = MakeTarget(local ? "Head Combined" : "Avatar Combined", *cc);
    guard.Made(made->gameObject());
    if (!local) {
        made->transform()->SetLocalPosition(Engine::Vector3::zero);
        made->transform()->SetLocalRotation(Engine::Quaternion::identity);
        made->transform()->SetLocalScale(Engine::Vector3::one);
    }
    const Engine::Ref<Engine::SkinnedMeshRenderer> merged(made);
    co_await Engine::NextFrame();
    // 8
    co_await MeshStitcher::stitchSMRsStaggered(list, merged, root);
    co_await Engine::NextFrame();

    // 9
    ZORVIK_STITCH_ALIVE();
    if (!merged) throw std::runtime_error("AvatarStitcher: the merged head went away");
    if (Engine::SkinnedMeshRenderer* eyes = cc->eyesRend.get()) eyes->enabled = cc->m_head_visible;
    Finish(*merged, list, material);
    slots[local ? 1 : 0] = merged;
    slots[2] = cc->glassesAddRend;
    // Tested before the atlas is made, since the skin corners needed later come from the database.
    if (!AvatarCustomizationDatabase::exists()) throw std::runtime_error("AvatarStitcher: no customisation database");
    co_await Engine::NextFrame();

    // 10
    auto atlasTexture = MakeAtlas(t.A);
    co_await Engine::NextFrame();

    // 11: the 16 MiB array is made on the slow worker.
    const bool queued = WorkersRun();
    // Null is the sign that the array has not arrived yet; the wait below ends when it is set.
    rec->pixels = nullptr;
    if (queued) {
        // A copy for the job, which may still run after this coroutine has been stopped and its
        // frame is gone.
        const int A = t.A;
        BackgroundTasks::Enqueue<TextureStitcher::SharedPixels>(
            [A] { return std::make_shared<TextureStitcher::Pixels>(static_cast<std::size_t>(A) * static_cast<std::size_t>(A)); },
            [rec](TextureStitcher::SharedPixels p) { rec->pixels = std::move(p); }, true);
    } else {
        rec->pixels = std::make_shared<TextureStitcher::Pixels>(static_cast<std::size_t>(t.A) * static_cast<std::size_t>(t.A));
    }
    // The condition is tested before the first wait, so an array made on the spot costs no frame.
    // The deadline is fixed once, on entry.
    for (const double until = Now() + AS::kPixelArrayTimeout_s; !rec->pixels; co_await Engine::NextFrame()) {
        if (Now() >= until) {
            Engine::Debug::LogError("AvatarStitcher: no atlas pixel array after " +
                                    std::to_string(static_cast<int>(AS::kPixelArrayTimeout_s)) + " s; stitch abandoned");
            // Marks this as a known end, so the guard skips its warning; it still destroys the
            // merged objects and frees the turn.
            guard.Ended();
            co_return;
        }
    }
    // Exactly one of the two targets is filled in, and the painting helpers choose their route by
    // that.
    const Atlas atlas{queued ? std::span<Engine::Color32>() : std::span<Engine::Color32>(*rec->pixels),
                      queued ? rec->pixels : nullptr, t.A};

    // 12: table steps 1 to 9; the neckwear goes with the undertop.
    for (int step = 1; step <= 9; ++step) {
        ZORVIK_STITCH_ALIVE();
        // An empty colour will do here, as steps 1 to 9 do not use the skin argument.
        co_await PaintStep(step, *cc, t, atlas, Color());
        if (step != 3) co_await Engine::NextFrame();
    }

    // 13
    ZORVIK_STITCH_ALIVE();
    // Copied once, so that the corners, scalp and face match even if the avatar's skin colour
    // changes during the following frames.
    const Color skin = cc->m_skin_color;
    co_await Engine::NextFrame();

    // 14: each corner once its resource has loaded.
    for (int i = 0; i < 4; ++i) {
        // The deadline starts afresh for each corner, so four slow ones can together take almost
        // four times the limit.
        for (const double until = Now() + AS::kCornerTimeout_s;;) {
            ZORVIK_STITCH_ALIVE();
            if (!AvatarCustomizationDatabase::exists()) throw std::runtime_error("AvatarStitcher: no customisation database");
            if (AvatarCustomizationDatabase::instance()->StitchingBodyCorners()[static_cast<std::size_t>(i)].loaded()) break;
            if (Now() >= until) {
                Engine::Debug::LogError(std::string("AvatarStitcher: skin corner ") + kCorners[i] + " not loaded after " +
                                        std::to_string(static_cast<int>(AS::kCornerTimeout_s)) + " s; stitch abandoned");
                guard.Ended();
                co_return;
            }
            co_await Engine::NextFrame();
        }
        co_await PaintStep(10 + i, *cc, t, atlas, skin);
        co_await Engine::NextFrame();
    }
    // 15
    co_await Engine::NextFrame();
    // 16 to 19: table steps 14 to 18, the eye white and eyes together.
    for (int step : {14, 15, 17, 18}) {
        ZORVIK_STITCH_ALIVE();
        co_await PaintStep(step, *cc, t, atlas, skin);
        if (step == 15) co_await PaintStep(16, *cc, t, atlas, skin);
        co_await Engine::NextFrame();
    }
    // 20 to 23: table steps 19 to 22.
    ZORVIK_STITCH_ALIVE();
    co_await PaintStep(19, *cc, t, atlas, skin);
    // PaintStep makes this test itself as well; here it saves a frame when there is nothing to
    // paint. The texture is looked up again after the wait, as it may have changed.
    if (MaterialTexture(R(cc->headRend), 0)) {
        co_await Engine::NextFrame();
        ZORVIK_STITCH_ALIVE();
        co_await PaintStep(20, *cc, t, atlas, skin);
    }
    if (MaterialTexture(R(cc->headRend), 1)) {
        co_await Engine::NextFrame();
        ZORVIK_STITCH_ALIVE();
        co_await PaintStep(21, *cc, t, atlas, skin);
    }
    co_await Engine::NextFrame();
    ZORVIK_STITCH_ALIVE();
    co_await PaintStep(22, *cc, t, atlas, skin);

    // The done marker queued behind all the painting.
    rec->done = !queued;
    // Relies on the single worker running jobs in the order they were queued: once this one has
    // run, the painting jobs before it have finished.
    if (queued) BackgroundTasks::EnqueueSingleThredead([rec] { rec->done = true; });
    for (const double until = Now() + AS::kPaintingTimeout_s; !rec->done; co_await Engine::NextFrame()) {
        if (Now() >= until) {
            Engine::Debug::LogError("AvatarStitcher: the atlas painting did not finish within " +
                                    std::to_string(static_cast<int>(AS::kPaintingTimeout_s)) + " s; stitch abandoned");
            // Painting jobs may still be queued at this point; the marker job has its own
            // reference to the record.
            guard.Ended();
            co_return;
        }
    }

    // 24: block by block, with mipmaps; the CPU copy is released (the
    // atlas is never read back) and so is the array.
    if (queued && TextureLoader::exists()) {
        co_await TextureLoader::instance()->smoothTextureUploadTask(rec->pixels, t.A, t.A, atlasTexture,
                                                                    TextureLoader::BitsPerPixel::RGBA32, true, true, {});
    } else {
        // Without workers or a loader, the whole atlas is uploaded within this one frame.
        atlasTexture->SetPixels32(*rec->pixels);
        atlasTexture->Apply(true, true);
    }
    rec->pixels.reset();
    co_await Engine::NextFrame();

    // 25
    ZORVIK_STITCH_ALIVE();
    // Done after the upload, so the shared material does not get a half-filled atlas.
    material->SetMainTexture(atlasTexture);
    // Read this late because RezVal may have changed during the many frames since the material was
    // made.
    CopyRezVal(*cc, *material);
    // The local references are let go: the merged renderers were given the material in Finish, and
    // the material was given the atlas just above.
    material.reset();
    atlasTexture.reset();
    // 26
    if (AvatarRezFx* rez = rec->avatar->m_rez_fx.get()) rez->refreshMaterials();
    // 27
    Install(*rec->avatar, *cc, slots);
    // Set after the installation, so that an exception thrown during it still leads to the merged
    // objects being destroyed.
    guard.Installed();
    // 28
    guard.Ended();
    // The turn is freed before the event goes out, so a listener sees s_is_stitching() as false
    // and can start a new stitch.
    guard.Release();
    SendStitched(*rec->avatar);
}

#undef ZORVIK_STITCH_ALIVE

// Every failure ends the task with its reason in the log, so a caller
// waiting for the stitch always goes on.
Engine::Coroutine Logged(Engine::Coroutine routine, const char* what) {
    // The name in what is kept as a bare pointer across waits, so it has to be a string literal or
    // live as long, as with both callers here.
    try {
        co_await std::move(routine);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("AvatarStitcher: ") + what + " failed: " + e.what());
    }
}

Engine::Coroutine PrefetchAndStitch(Engine::Ref<ZorvikAvatar> avatar, AvatarStitcher::Steps steps,
                                    std::function<void()> onFinished) {
    if (!avatar) co_return;
    ChangeClothes& cc = ClothesOf(*avatar);
    std::vector<DynamicResource*> requests;
    cc.prefetchDefinition(requests);
    if (steps.requested) steps.requested(requests.size());
    const Engine::Ref<ChangeClothes> clothes(&cc);
    int frames = 0;
    for (const double until = Now() + AvatarStitcher::kPrefetchTimeout_s;;) {
        bool remain = false;
        // Taken by reference so that a loaded entry can be set to null in the list and is not
        // asked again on later frames.
        for (DynamicResource*& r : requests) {
            if (r && r->loaded()) r = nullptr;
            remain = remain || r != nullptr;
        }
        // Counts the polls that found something outstanding. If the last resource is ready at the
        // third poll, prefetched gets 2; if everything is ready at once, it gets 0.
        if (remain) ++frames;
        else if (steps.prefetched) steps.prefetched(frames);
        // Also waits when nothing is left, so the rebuild comes at least one frame after the
        // request.
        co_await Engine::NextFrame();
        if (!remain) break;
        if (Now() >= until) {
            Engine::Debug::LogWarning("AvatarStitcher: some parts were not prefetched within " +
                                      std::to_string(static_cast<int>(AvatarStitcher::kPrefetchTimeout_s)) +
                                      " s; rebuilding anyway");
            // A timeout also reports the end of the prefetch, so the callback runs once on either
            // way out of the loop.
            if (steps.prefetched) steps.prefetched(frames);
            break;
        }
    }
    if (!avatar || !clothes) {
        Engine::Debug::LogWarning("AvatarStitcher: the avatar went away before its rebuild");
        co_return;
    }
    clothes->DoRejig(RejigMask::All);
    if (steps.rebuilt) steps.rebuilt();
    // The callback just above is foreign code and may have removed the avatar, so it is tested
    // again before use.
    if (!avatar) co_return;
    // The app state's stitching support (start-up layer) is this test.
    if (!DetectedDevice::isMixedReality && avatar->AvatarType() == ZorvikAvatar::Type::Live &&
        (!steps.mayStitch || steps.mayStitch())) {
        // StitchStaggered logs its own failures and then ends normally, so a failed stitch still
        // lets this wait finish and onFinished run.
        const std::shared_ptr<WaitManual> stitched = ComponentExt::StartSlowTask(avatar.get(), AvatarStitcher::StitchStaggered(*avatar));
        co_await stitched;
    }
    // Also reached when the stitch was not wanted, but not when the avatar was lost before or just
    // after the rebuild.
    if (onFinished) onFinished();
}

}  // namespace

// True while a staggered stitch holds the turn. One that is still waiting does not set the flag,
// and neither does StitchNow.
bool AvatarStitcher::s_is_stitching() { return *TurnFlag(); }

Engine::Coroutine AvatarStitcher::StitchStaggered(ZorvikAvatar& avatar) {
    // The handle is made here, on the caller's thread, not in the first step.
    return Logged(Staggered(Engine::Ref<ZorvikAvatar>(&avatar)), "the staggered stitch");
}

Engine::Coroutine AvatarStitcher::PrefetchAndStitchStaggered(ZorvikAvatar& avatar, std::function<void()> onFinished) {
    return PrefetchAndStitchStaggered(avatar, Steps{}, std::move(onFinished));
}

Engine::Coroutine AvatarStitcher::PrefetchAndStitchStaggered(ZorvikAvatar& avatar, Steps steps, std::function<void()> onFinished) {
    return Logged(PrefetchAndStitch(Engine::Ref<ZorvikAvatar>(&avatar), std::move(steps), std::move(onFinished)),
                  "prefetch and stitch");
}

// The out-of-bounds handlers may pass a null avatar once it is gone, so null is accepted. Remote
// avatars are ignored, here and in RemoveFresnel.
void AvatarStitcher::AddFresnel(ZorvikAvatar* avatar, Engine::SkinnedMeshRenderer* renderer) {
    if (avatar && !avatar->IsRemote()) avatar->Highlight(true, renderer);
}

void AvatarStitcher::RemoveFresnel(ZorvikAvatar* avatar, Engine::SkinnedMeshRenderer* renderer) {
    if (avatar && !avatar->IsRemote()) avatar->Highlight(false, renderer);
}

}  // namespace Zorvik
