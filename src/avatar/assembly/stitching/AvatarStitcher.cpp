#include "avatar/assembly/stitching/AvatarStitcher.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/stitching/TextureStitcher.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LayerMask.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace Zorvik {

namespace {

using Engine::Color;
using Engine::Vector2;
using Pair = MeshStitcher::SkinnedMeshUVPair;
using Map = MeshStitcher::UVRemapper;
using Tex = std::shared_ptr<Engine::Texture2D>;

constexpr const char* kCorners[4] = {"Avatar_2_0_Textures/AvatarBody_TL", "Avatar_2_0_Textures/AvatarBody_TR",
                                     "Avatar_2_0_Textures/AvatarBody_BL", "Avatar_2_0_Textures/AvatarBody_BR"};

Vector2 UV(const AvatarStitcher::AtlasTable& t, int x, int y) {
    return Vector2(static_cast<float>(x) / static_cast<float>(t.A), static_cast<float>(y) / static_cast<float>(t.A));
}
Vector2 UV(const AvatarStitcher::AtlasTable& t, AvatarStitcher::Point p) { return UV(t, p.x, p.y); }

Map Box(const AvatarStitcher::AtlasTable& t, int x0, int y0, int x1, int y1) {
    return Map(UV(t, x0, y0), UV(t, x1, y1));
}

Map Sized(const AvatarStitcher::AtlasTable& t, AvatarStitcher::Point p, const Engine::Texture* tex) {
    return Map(UV(t, p), tex, t.B == 1024);
}

Engine::SkinnedMeshRenderer* R(const ChangeClothes::Rend& r) { return r.get(); }

bool HasMesh(const Engine::SkinnedMeshRenderer* r) { return r && r->sharedMesh(); }

// The main texture of material n, when it is a plain 2D texture.
Tex MaterialTexture(Engine::SkinnedMeshRenderer* r, int n) {
    if (!r) return nullptr;
    const auto& mats = r->sharedMaterials();
    if (n < 0 || static_cast<std::size_t>(n) >= mats.size() || !mats[static_cast<std::size_t>(n)]) return nullptr;
    return std::dynamic_pointer_cast<Engine::Texture2D>(mats[static_cast<std::size_t>(n)]->mainTexture());
}

ImageSize SizeOf(const Tex& t) { return t ? ImageSize{t->width(), t->height()} : ImageSize{}; }

Color Main(const ItemCustomizable& part) { return part.getColor(0, 0); }
Color Accent1(const ItemCustomizable& part) { return part.getColor(0, 1); }

ChangeClothes& ClothesOf(ZorvikAvatar& avatar) {
    auto* cc = dynamic_cast<ChangeClothes*>(avatar.GetChangeClothes());
    if (!cc) throw std::runtime_error("AvatarStitcher: the avatar has no customisation component");
    return *cc;
}

Engine::SkinnedMeshRenderer* MakeTarget(const std::string& name, ChangeClothes& cc) {
    // Made at the world origin and keeping that placement under its parent.
    Engine::GameObject* go = Engine::GameObject::Create(name);
    go->transform()->SetParent(cc.transform(), true);
    go->transform()->SetAsFirstSibling();
    return go->AddComponent<Engine::SkinnedMeshRenderer>();
}

void Finish(Engine::SkinnedMeshRenderer& target, const std::vector<Pair>& list,
            const std::shared_ptr<Engine::Material>& material) {
    target.SetSharedMaterials({material});
    if (!list.empty() && list.front().m_smr) target.probeAnchor = list.front().m_smr->probeAnchor;
}

}  // namespace

AvatarStitcher::AtlasTable AvatarStitcher::Table(bool hd) {
    AtlasTable t;
    const int B = MeshStitcher::BlockSize(hd);
    const int A = 4 * B;
    const int B15 = B + B / 2, B35 = 3 * B + B / 2, B375 = 3 * B + (3 * B) / 4;
    t.B = B;
    t.A = A;
    t.headwear = {0, 0};
    t.overtop = {B, 0};
    t.undertop = {2 * B, 0};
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
    t.eyeWhite = {B15 - 128, B35};
    t.eyes = {B15 - 96, B35 + 32};
    t.lash = {B, A - 64};
    t.lip = {(3 * A) / 8 - 64, A - 64};
    t.darkerSkin = {B15 - 64, B375};
    t.eyebrows = {B15, B35};
    t.scalp = {B, 2 * B};
    t.face = {0, 3 * B};
    return t;
}

std::vector<Pair> AvatarStitcher::BodyGroup(ChangeClothes& cc, const AtlasTable& t) {
    std::vector<Pair> list;
    const int B = t.B;
    const Map corners = Box(t, 2 * B, 2 * B, 4 * B, 4 * B);
    auto piece = [&](int n) { return static_cast<std::size_t>(n) < cc.BodyRend.size() ? R(cc.BodyRend[static_cast<std::size_t>(n)]) : nullptr; };
    for (int n : {0, 1, 2, 3, 12, 6, 7, 8}) list.emplace_back(piece(n), corners);
    const Map handsFeet(std::vector<Vector2>{UV(t, 2 * B, 2 * B), UV(t, t.darkerSkin.x + 2, t.darkerSkin.y + 1)},
                        std::vector<ImageSize>{{2 * B, 2 * B}, {62, 62}}, B == 1024);
    for (int n : {4, 5}) list.emplace_back(piece(n), handsFeet);
    list.emplace_back(R(cc.overTopRend), Sized(t, t.overtop, cc.m_overtop.getTexture(0).get()));
    list.emplace_back(R(cc.underTopRend), Sized(t, t.undertop, cc.m_undertop.getTexture(0).get()));
    list.emplace_back(R(cc.neckwearRend), Box(t, t.neckwear.x + 1, t.neckwear.y + 1, t.neckwear.x + 62, t.neckwear.y + 62));
    list.emplace_back(R(cc.bottomsRend), Sized(t, t.bottoms, cc.m_bottoms.getTexture(0).get()));
    list.emplace_back(R(cc.footWearRend), Sized(t, t.footwear, cc.m_footwear.getTexture(0).get()));
    return list;
}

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
    list.emplace_back(R(cc.glassesRend), glasses ? Sized(t, t.glasses, glasses.get())
                                                 : Box(t, t.glasses.x, t.glasses.y, t.glasses.x + 32, t.glasses.y + 32));
    const Tex headwear = cc.m_headwear.getTexture(0);
    list.emplace_back(R(cc.headWearRend), Sized(t, t.headwear, headwear.get()));
    list.emplace_back(R(cc.headWearAddRend), Sized(t, t.headwear, headwear.get()));
    list.emplace_back(R(cc.eyesRend), Box(t, t.eyes.x, t.eyes.y, t.eyes.x + 64, t.eyes.y + 64));
    Engine::SkinnedMeshRenderer* head = R(cc.headRend);
    const Tex m0 = MaterialTexture(head, 0);
    if (!m0) Engine::Debug::LogError("cc.headRend.materials[0].mainTexture is null");
    const Map regions(std::vector<Vector2>{UV(t, t.eyebrows), UV(t, t.scalp), UV(t, t.face),
                                           UV(t, t.lip.x, t.lip.y), UV(t, t.head4)},
                      std::vector<ImageSize>{SizeOf(m0), SizeOf(MaterialTexture(head, 1)), SizeOf(MaterialTexture(head, 2)),
                                             {64, 64}, SizeOf(MaterialTexture(head, 4))},
                      B == 1024);
    list.emplace_back(head, regions);
    return list;
}

void AvatarStitcher::Filter(std::vector<Pair>& list) {
    std::erase_if(list, [](const Pair& p) {
        const Engine::SkinnedMeshRenderer* r = p.m_smr.get();
        return !HasMesh(r) || !r->gameObject()->activeSelf();
    });
}

void AvatarStitcher::PaintNow(ChangeClothes& cc, const AtlasTable& t, std::vector<Engine::Color32>& pixels) {
    using TS = TextureStitcher;
    const int A = t.A;
    std::span<Engine::Color32> px(pixels);
    auto pattern = [&](Engine::SkinnedMeshRenderer* r, ItemCustomizable& part, Point at) {
        const Tex tex = part.getTexture(0);
        if (!HasMesh(r) || !tex) return;
        const Tex decal = part.getDecal(0);
        TS::plopPatternToPixelArray(px, A, A, *tex, decal.get(), at.x, at.y, Main(part), Accent1(part));
    };
    const Color black(0, 0, 0, 1);
    const Color white(1, 1, 1, 1);
    pattern(R(cc.headWearRend), cc.m_headwear, t.headwear);
    pattern(R(cc.overTopRend), cc.m_overtop, t.overtop);
    pattern(R(cc.underTopRend), cc.m_undertop, t.undertop);
    if (HasMesh(R(cc.neckwearRend)))
        TS::plopFlatColorOnPixelArrayNoAlpha(px, A, A, t.neckwear.x, t.neckwear.y, 64, 64, cc.m_undertop.getColor(0, 2));
    pattern(R(cc.bottomsRend), cc.m_bottoms, t.bottoms);
    pattern(R(cc.footWearRend), cc.m_footwear, t.footwear);
    if (HasMesh(R(cc.glassesRend))) {
        if (cc.m_glasses.getTexture(0))
            pattern(R(cc.glassesRend), cc.m_glasses, t.glasses);
        else
            TS::plopFlatColorOnPixelArray(px, A, A, t.glasses.x, t.glasses.y, 64, 64, Main(cc.m_glasses));
    }
    if (HasMesh(R(cc.hairRend)) && cc.m_hair.getTexture(0))
        TS::plopFlatColorOnPixelArrayNoAlpha(px, A, A, t.hair.x, t.hair.y, 64, 64, Main(cc.m_hair));
    if ((HasMesh(R(cc.facialHairRend)) || HasMesh(R(cc.facialTacheRend))) && cc.m_facial_hair.getTexture(0))
        TS::plopFlatColorOnPixelArrayNoAlpha(px, A, A, t.facialHair.x, t.facialHair.y, 64, 64, Main(cc.m_facial_hair));

    const Color skin = cc.m_skin_color;
    const Point corners[4] = {t.cornerTL, t.cornerTR, t.cornerBL, t.cornerBR};
    for (int i = 0; i < 4; ++i) {
        // The database holds the four corner resources (prefetched when it starts).
        Tex corner;
        if (AvatarCustomizationDatabase::exists())
            corner = AvatarCustomizationDatabase::instance()->StitchingBodyCorners()[static_cast<std::size_t>(i)].get<Engine::Texture2D>();
        if (!corner) throw std::runtime_error(std::string("AvatarStitcher: no skin corner ") + kCorners[i]);
        TS::plopSkinOnPixelArray(px, A, A, corners[i].x, corners[i].y, *corner, skin, skin, skin, skin);
    }
    Engine::SkinnedMeshRenderer* head = R(cc.headRend);
    if (const Tex m4 = MaterialTexture(head, 4)) TS::plopFlatTextureToPixelArrayNoAlpha(px, A, A, *m4, t.head4.x, t.head4.y);
    TS::plopFlatColorOnPixelArrayNoAlpha(px, A, A, t.eyeWhite.x, t.eyeWhite.y, 128, 128, white);
    if (const Tex eye = MaterialTexture(R(cc.eyesRend), 0))
        TS::plopEyesOnPixelArray(px, A, A, t.eyes.x, t.eyes.y, *eye, cc.m_eyes.m_color.color(), cc.m_eyes.m_color2.color(),
                                 1.5f);
    TS::plopFlatColorOnPixelArrayNoAlpha(px, A, A, t.lash.x, t.lash.y, 64, 64, black);
    TS::plopFlatColorOnPixelArrayNoAlpha(px, A, A, t.lip.x, t.lip.y, 64, 64, cc.m_lips.m_color.color());
    TS::plopFlatColorOnPixelArray(px, A, A, t.darkerSkin.x, t.darkerSkin.y, 64, 64,
                                  Color(skin.r * 0.9f, skin.g * 0.9f, skin.b * 0.9f, 1));
    const Color brow = cc.m_eyebrows.m_colors.empty() ? skin : cc.m_eyebrows.m_colors.front().m_main.color();
    if (const Tex m0 = MaterialTexture(head, 0))
        TS::plopSkinOnPixelArray(px, A, A, t.eyebrows.x, t.eyebrows.y, *m0, brow, skin, skin, skin);
    const MeshBoneSet* hairSet = cc.m_hair.getMeshBoneSet(0);
    const bool tintScalp = cc.m_hair.isBald() && hairSet && hairSet->hasUniqueTexture();
    if (const Tex m1 = MaterialTexture(head, 1))
        TS::plopSkinOnPixelArray(px, A, A, t.scalp.x, t.scalp.y, *m1, skin, tintScalp ? Main(cc.m_hair) : skin, skin, skin);
    // A missing face texture gives an empty region; nothing to paint.
    if (const Tex m2 = MaterialTexture(head, 2))
        TS::plopSkinOnPixelArray(px, A, A, t.face.x, t.face.y, *m2, skin, Main(cc.m_hair),
                                 cc.m_facial_hair.m_show_stubble ? Main(cc.m_facial_hair) : skin, skin);
}

void AvatarStitcher::StitchNow(ZorvikAvatar& avatar) {
    ChangeClothes& cc = ClothesOf(avatar);
    const AtlasTable t = Table();
    std::vector<ChangeClothes::Rend> slots(3);
    std::shared_ptr<Engine::Shader> shader;
    if (AvatarCustomizationDatabase::exists())
        shader = Engine::Shader::Find(AvatarCustomizationDatabase::instance()->m_merged_avatar_shader);
    auto material = shader ? std::make_shared<Engine::Material>(shader) : std::make_shared<Engine::Material>("Avatar Combined");
    if (auto* head = R(cc.headRend); head && !head->sharedMaterials().empty() && head->sharedMaterials().front())
        if (auto rez = head->sharedMaterials().front()->GetFloat("RezVal")) material->SetFloat("RezVal", *rez);

    Engine::Transform& root = *avatar.transform();
    const bool local = !avatar.IsRemote();
    std::vector<Pair> list = BodyGroup(cc, t);
    if (local) {
        Filter(list);
        Engine::SkinnedMeshRenderer* body = MakeTarget("Body And Outfit Combined", cc);
        body->gameObject()->SetLayer(Engine::LayerMask::NameToLayer("Local Avatar"));
        MeshStitcher::stitchSMRsNow(list, *body, root);
        Finish(*body, list, material);
        slots[0] = ChangeClothes::Rend(body);
        list.clear();
    }
    for (Pair& p : HeadGroup(cc, t)) list.push_back(std::move(p));
    Filter(list);
    Engine::SkinnedMeshRenderer* merged = MakeTarget(local ? "Head Combined" : "Avatar Combined", cc);
    if (!local) {
        merged->transform()->SetLocalPosition(Engine::Vector3::zero);
        merged->transform()->SetLocalRotation(Engine::Quaternion::identity);
        merged->transform()->SetLocalScale(Engine::Vector3::one);
    }
    MeshStitcher::stitchSMRsNow(list, *merged, root);
    Finish(*merged, list, material);
    slots[local ? 1 : 0] = ChangeClothes::Rend(merged);
    slots[2] = cc.glassesAddRend;

    std::vector<Engine::Color32> pixels(static_cast<std::size_t>(t.A) * static_cast<std::size_t>(t.A));
    PaintNow(cc, t, pixels);
    auto atlas = std::make_shared<Engine::Texture2D>(t.A, t.A, Engine::TextureFormat::RGBA32, true, false, "Avatar Atlas");
    atlas->wrapMode = Engine::TextureWrapMode::Clamp;
    atlas->SetPixels32(pixels);
    atlas->Apply(true, true);
    material->SetMainTexture(atlas);

    if (AvatarRezFx* rez = avatar.m_rez_fx.get()) rez->refreshMaterials();
    cc.setStitching(slots);
    if (local) {
        cc.setHeadVisible(!cc.m_head_visible);
        cc.setHeadVisible(!cc.m_head_visible);
    }
    Stitched done;
    done.m_avatar = Engine::Ref<ZorvikAvatar>(&avatar);
    EventHandlers::Send(done);
}

}  // namespace Zorvik
