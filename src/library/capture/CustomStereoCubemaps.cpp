/*
 * Photographs the scene around its camera as cube faces, one or two eyes, each face built from a
 * grid of tiles, and also takes the avatar's selfie. Capture and DoSelfie lead to CapturePic,
 * which fixes the sizes and allocates the pictures; RenderToCubeMap then walks eyes and faces, and
 * RenderTile renders one tile. Camera::Render calls back into OnPreRender, which aims the camera,
 * and OnRenderImage, which copies the tile into tilemap; the last tile triggers FinishFace to
 * save. These callbacks take no arguments, so they depend on currentEye, currentFace, currentTile
 * and m_tileTarget being set before the render, and on capturing to tell a capture from ordinary
 * frames.
 */
#include "library/capture/CustomStereoCubemaps.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Profile.h"
#include "library/capture/CaptureFolders.h"
#include "filecache/FileCache.h"
#include "library/records/LibraryFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/Material.h"
#include "platform/render/RenderCapture.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "xr/head/Head.h"

using C = Zorvik::CustomStereoCubemaps;
ZORVIK_REGISTER_COMPONENT(
    Zorvik::CustomStereoCubemaps, "Zorvik.CustomStereoCubemaps", Engine::Field("cubemapFaceNames", &C::cubemapFaceNames),
    Engine::Field("useMatrix", &C::useMatrix), Engine::Field("Make16x9", &C::Make16x9),
    Engine::Field("Size16x9", &C::Size16x9), Engine::Field("FOV16x9", &C::FOV16x9),
    Engine::Field("saveFaces", &C::saveFaces), Engine::Field("currentSize", &C::currentSize),
    Engine::Field("renderStereo", &C::renderStereo), Engine::Field("eyeGap", &C::eyeGap),
    Engine::Field("renderTiles", &C::renderTiles), Engine::Field("tileCount", &C::tileCount),
    Engine::Field("cropTileEdges", &C::cropTileEdges), Engine::Field("makeRTOnce", &C::makeRTOnce),
    Engine::Field("saveOutsideDataFolder", &C::saveOutsideDataFolder), Engine::Field("downsample", &C::downsample),
    Engine::Field("AASize", &C::AASize), Engine::Field("forceSingleRender", &C::forceSingleRender),
    Engine::Field("forceEye", &C::forceEye), Engine::Field("forceFace", &C::forceFace),
    Engine::Field("forceSelfie", &C::forceSelfie), Engine::Field("selfieName", &C::selfieName),
    Engine::Field("showDebug", &C::showDebug), Engine::Field("quickTestOnly", &C::quickTestOnly),
    Engine::Field("onlyRenderThisOrder", &C::onlyRenderThisOrder), Engine::Field("TargetRT", &C::TargetRT));

namespace Zorvik {

namespace {
// Null when there is no local avatar, and also when its clothes object is of another type, so
// callers check the result.
ChangeClothes* LocalClothes() {
    ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance();
    return avatar ? dynamic_cast<ChangeClothes*>(avatar->GetChangeClothes()) : nullptr;
}
// The camera on the head object, if it has one.
Engine::Camera* HeadCamera() {
    return Head::exists() ? Head::instance()->GetComponent<Engine::Camera>() : nullptr;
}
}  // namespace

// The 256 by 256 stated here has to agree with the currentSize that DoSelfie sets; change both
// together.
std::string CustomStereoCubemaps::GetSelfieUsageMetadata() {
    nlohmann::json usage = {{LibraryFile::KEY_VERSION, 1},
                            {LibraryFile::KEY_USE, LibraryFile::VALUE_SELFIE},
                            {LibraryFile::KEY_IMAGE_WIDTH, 256},
                            {LibraryFile::KEY_IMAGE_HEIGHT, 256}};
    return usage.dump();
}

// Puts the three axes in the rows. For perpendicular unit axes the transpose is the inverse, so
// the matrix turns a world direction into its components along a, b and c; multiplying a itself
// gives (1, 0, 0). There is no translation part.
Engine::Matrix4x4 CustomStereoCubemaps::SetOrthoNormalBasisInverse(const Engine::Vector3& a, const Engine::Vector3& b,
                                                                   const Engine::Vector3& c) {
    Engine::Matrix4x4 m;
    m.SetRow(0, Engine::Vector4(a.x, a.y, a.z, 0));
    m.SetRow(1, Engine::Vector4(b.x, b.y, b.z, 0));
    m.SetRow(2, Engine::Vector4(c.x, c.y, c.z, 0));
    m.SetRow(3, Engine::Vector4(0, 0, 0, 1));
    return m;
}

// A file that could not be opened needs no check of its own: writing to a failed stream does
// nothing and leaves it failed, so the result is false.
bool CustomStereoCubemaps::WriteAllPngBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Makes a new material on each call and drops the previous one, so a pointer from an earlier call
// is invalid afterwards. The shader is looked up here too, for a call that comes before Start has
// found it.
Engine::Material* CustomStereoCubemaps::material() {
    if (!cubemapShader) cubemapShader = Engine::Shader::Find(kShaderName);
    curMaterial = std::make_shared<Engine::Material>(cubemapShader);
    return curMaterial.get();
}

void CustomStereoCubemaps::Start() {
    cubemapShader = Engine::Shader::Find(kShaderName);
    if (!Engine::SystemInfo::supportsImageEffects() || !cubemapShader || !cubemapShader->isSupported) {
        if (showDebug) Engine::Debug::Log("not supported");
        SetEnabled(false);
    }
}

// The material isn't lost for good: OnRenderImage makes another when it finds none.
void CustomStereoCubemaps::OnDisable() { curMaterial.reset(); }

void CustomStereoCubemaps::Capture() {
    doingASelfie = false;
    CapturePic();
}

// Borrows the normal capture path by switching the size and mode fields, then puts the saved
// values back. CapturePic does all its rendering before it returns, which is why the settings can
// be restored right after it. A call during a running capture is ignored, as it would change the
// sizes under it.
void CustomStereoCubemaps::DoSelfie() {
    if (capturing) return;
    const bool savedForceSelfie = forceSelfie, savedDownsample = downsample;
    const int savedSize = currentSize;
    downsample = false;
    forceSelfie = true;
    doingASelfie = true;
    currentSize = 256;
    Engine::Camera* headCamera = HeadCamera();
    std::shared_ptr<Engine::RenderTexture> savedHeadTarget;
    if (headCamera) {
        savedHeadTarget = headCamera->targetTexture;
        headCamera->targetTexture = TargetRT;
    }
    // The head has to be visible and the clothes rejigged before CapturePic, since the picture is
    // taken inside that call.
    ChangeClothes* clothes = LocalClothes();
    if (clothes) {
        clothes->setHeadVisible(true);
        clothes->DoRejig(RejigMask::All);
    }
    Engine::Camera* camera = GetComponent<Engine::Camera>();
    // Saved because RenderToCubeMap sets aspect 1 and a 45 degree view for a selfie. The fallbacks
    // 1 and 60 are never applied, as without a camera nothing is restored.
    const float savedAspect = camera ? camera->aspect() : 1;
    const bool customAspect = camera && camera->hasCustomProjection();
    const float savedFov = camera ? camera->fieldOfView : 60;
    CapturePic();
    if (clothes) clothes->setHeadVisible(false);
    if (headCamera) headCamera->targetTexture = savedHeadTarget;
    forceSelfie = savedForceSelfie;
    downsample = savedDownsample;
    currentSize = savedSize;
    if (camera) {
        (void)customAspect;
        camera->SetAspect(savedAspect);
        camera->fieldOfView = savedFov;
    }
    doingASelfie = false;
}

// Gives the target one tile is drawn into, enlarged by myscaler: a tile size of 512 with a scale
// of 2 gives 1024 by 1024. Null when creation throws; both callers test for it and skip the
// rendering.
std::shared_ptr<Engine::RenderTexture> CustomStereoCubemaps::MakeTileRT() const {
    const int w = Make16x9 ? static_cast<int>(Size16x9.x) * myscaler : currentTileSize * myscaler;
    const int h = Make16x9 ? static_cast<int>(Size16x9.y) * myscaler : currentTileSize * myscaler;
    try {
        return std::make_shared<Engine::RenderTexture>(w, h, 24);
    } catch (const std::exception&) {
        Engine::Debug::LogError("Error : Couldn't create myRT image" + std::to_string(w) + "*" + std::to_string(h));
        return nullptr;
    }
}

void CustomStereoCubemaps::CapturePic() {
    m_camera = Engine::Ref<Engine::Camera>(GetComponent<Engine::Camera>());
    if (!m_camera) {
        Engine::Debug::LogError("There is no Camera on " + gameObject()->name());
        return;
    }
    // The tiles are drawn into targets of their own, but a camera without a target is refused all
    // the same. The one it has is kept in ownTarget and put back at the end.
    if (!m_camera->targetTexture) {
        Engine::Debug::LogError("There is no TargetRT applied!");
        return;
    }
    capturing = true;
    StopRendering = false;
    // A selfie is one untiled picture without supersampling, whatever the component's settings
    // say.
    if (forceSelfie) {
        renderTiles = false;
        forceSingleRender = true;
        renderStereo = true;
        downsample = false;
    }
    tileCountTmp = renderTiles ? tileCount : 1;
    // With cropTileEdges, a size of 32 or less is rendered at three times the side, so 32 becomes
    // 96; RenderToCubeMap triples the field of view under the same condition, and the two tests
    // must stay alike.
    currentTileSize = cropTileEdges && currentSize <= 32 ? 3 * currentSize : currentSize;
    // Supersampling factor per side. It is 1 when downsample is off, for a selfie, and for tiles
    // above 2048, which keeps the already large targets from growing further; an AASize below 1
    // counts as 1.
    myscaler = currentTileSize <= 2048 && !forceSelfie && downsample ? std::max(1, AASize) : 1;
    if (renderTiles && tileCount <= 0) {
        Engine::Debug::LogError("Tile settings not supported");
        capturing = false;
        return;
    }
    // The enlarged face with all its tiles: size 512, scale 4 and two tiles per side give 4 * 512
    // * 2 = 4096. The averaged copy, tilemap2, is then 512 * 2 = 1024 on a side.
    const int side = myscaler * currentSize * tileCountTmp;
    const int w = Make16x9 ? static_cast<int>(Size16x9.x) * myscaler : side;
    const int h = Make16x9 ? static_cast<int>(Size16x9.y) * myscaler : side;
    try {
        tilemap = std::make_shared<Engine::Texture2D>(w, h, Engine::TextureFormat::ARGB32, false, true);
    } catch (const std::exception&) {
        Engine::Debug::LogError("Error: Couldn't create tilemap image" + std::to_string(w) + " * " + std::to_string(h));
        // Cleared on this and the other early exits below the point where it is set; if it stayed
        // true, DoSelfie would refuse to run from then on.
        capturing = false;
        return;
    }
    const int side2 = currentSize * tileCountTmp;
    try {
        tilemap2 = std::make_shared<Engine::Texture2D>(side2, side2, Engine::TextureFormat::ARGB32, false, true);
    } catch (const std::exception&) {
        Engine::Debug::LogError("Error: Couldn't create tilemap2 image" + std::to_string(side2) + " * " +
                                std::to_string(side2));
        tilemap.reset();
        capturing = false;
        return;
    }
    const auto ownTarget = m_camera->targetTexture;
    // One target shared by all tiles, released here after the last one. Otherwise RenderTile makes
    // and releases a target per tile.
    if (makeRTOnce) {
        myRT = MakeTileRT();
        if (myRT) {
            RenderToCubeMap();
            myRT->Release();
            myRT.reset();
        }
    } else {
        RenderToCubeMap();
    }
    // Tested again because the camera is held by a reference that may have emptied while the tiles
    // were rendering.
    if (m_camera) m_camera->targetTexture = ownTarget;
    tilemap.reset();
    tilemap2.reset();
    capturing = false;
}

// The twelve switches count just when onlyRenderThisOrder is set. They filter faces and don't
// reorder them: the loop in RenderToCubeMap still goes through eye 0 first and the faces from 0 to
// 5. A forced single render doesn't ask here.
bool CustomStereoCubemaps::FaceWanted(int eye, int face) const {
    if (!onlyRenderThisOrder) return true;
    const bool left[6] = {L_PositiveX, L_NegativeX, L_PositiveY, L_NegativeY, L_PositiveZ, L_NegativeZ};
    const bool right[6] = {R_PositiveX, R_NegativeX, R_PositiveY, R_NegativeY, R_PositiveZ, R_NegativeZ};
    return eye == 0 ? left[face] : right[face];
}

std::string CustomStereoCubemaps::OutputFolder() const {
    if (saveOutsideDataFolder) return CaptureFolders::ForObject(gameObject()->name());
    const std::string folder = Engine::Application::persistentDataPath() + "/Textures/Cubemaps/" + gameObject()->name() + "/";
    std::error_code ec;
    // The error is dropped on purpose of the signature: a missing folder makes the later write
    // fail, and FinishFace logs that.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

// Sets the lens, then renders either the one forced face or the eyes and faces in turn. The lens
// blocks run from general to specific and the later one wins, so their order matters: Make16x9
// overrides the selfie's view, which in turn overrides the cube's.
void CustomStereoCubemaps::RenderToCubeMap() {
    Engine::Camera& camera = *m_camera;
    const float n = static_cast<float>(tileCountTmp);
    if (!forceSelfie) {
        camera.SetAspect(1);
        // A face spans 90 degrees, shared by the tiles of a row: three tiles per side get 30
        // degrees each.
        camera.fieldOfView = 90 / n * (cropTileEdges && currentSize <= 32 ? 3 : 1);
    }
    if (doingASelfie) {
        camera.SetAspect(1);
        camera.fieldOfView = 45;
    }
    if (Make16x9) {
        if (Size16x9.y > 0) camera.SetAspect(Size16x9.x / Size16x9.y);
        camera.fieldOfView = FOV16x9;
    }
    camera.useOcclusionCulling = false;
    camera.clearFlags = Engine::CameraClearFlags::Skybox;
    camera.renderingPath = Engine::RenderingPath::Forward;
    maxTile = tileCountTmp * tileCountTmp;
    // The quick test renders a quarter of the tiles: four per side make 16, of which 4 are
    // rendered.
    if (quickTestOnly) maxTile /= 4;
    if (showDebug) Engine::Debug::Log("MaxTile = " + std::to_string(maxTile));
    (void)OutputFolder();

    const auto renderFace = [&] {
        // StopRendering and the camera are tested before each tile, because the callbacks run
        // during the previous one can change both.
        for (int tile = 0; tile < maxTile && !StopRendering && m_camera; ++tile) RenderTile(tile);
    };
    // The forced eye and face are used unchecked; an invalid face is logged in OnPreRender, and
    // FinishFace stops the rendering.
    if (forceSingleRender) {
        currentEye = forceEye;
        currentFace = forceFace;
        renderFace();
        return;
    }
    for (int eye = 0; eye < (renderStereo ? 2 : 1) && !StopRendering; ++eye)
        for (int face = 0; face < 6 && !StopRendering; ++face) {
            if (!FaceWanted(eye, face)) continue;
            currentEye = eye;
            currentFace = face;
            renderFace();
        }
}

// Renders one tile and leaves the transform as it found it. The position is remembered before the
// render because OnPreRender measures the eye offset from it; without the restore, each tile would
// start from the pose of the one before. If no target can be made the tile is skipped with the
// transform untouched.
void CustomStereoCubemaps::RenderTile(int tile) {
    currentTile = tile;
    Engine::Transform* t = transform();
    m_rememberedPosition = t->position();
    const Engine::Quaternion rememberedRotation = t->localRotation();
    m_tileTarget = makeRTOnce ? myRT : MakeTileRT();
    if (!m_tileTarget) return;
    // The camera draws the tile at the tile's own size.
    m_camera->targetTexture = m_tileTarget;
    // OnPreRender and OnRenderImage run inside this call, so currentTile, the remembered position
    // and m_tileTarget must all be set by now, and the target may be released only afterwards.
    m_camera->Render();
    // A shared target is left alone here: CapturePic owns it and the next tile needs it.
    if (!makeRTOnce && m_tileTarget) m_tileTarget->Release();
    m_tileTarget.reset();
    t->SetPosition(m_rememberedPosition);
    t->SetLocalRotation(rememberedRotation);
}

// Turns the current eye, face and tile into a camera pose just before the tile is drawn. Frames
// outside a capture leave the camera where it is.
void CustomStereoCubemaps::OnPreRender() {
    if (!capturing || !m_camera) return;
    const int n = tileCountTmp;
    const int perSide = quickTestOnly ? std::max(1, n / 2) : n;
    const int x = currentTile % perSide, y = currentTile / perSide;
    const float nf = static_cast<float>(n);
    // Tile centres spread evenly about the middle of the face. For four tiles per side, off is -45
    // / 4 * 3 = -33.75 and step is 22.5, giving -33.75, -11.25, 11.25 and 33.75; with 22.5 degrees
    // per tile this covers -45 to 45 without gaps.
    const float off = -45 / nf * (nf - 1), step = 90 / nf;
    const float horizontal = off + step * static_cast<float>(x);
    const float vertical = off + step * static_cast<float>(y);
    Engine::Vector3 position = m_rememberedPosition;
    // The eyes move in opposite directions from the remembered position, along the face's own row
    // of kEyeMovement, and face 2 swaps the two sides. The range test guards the table against a
    // forced face outside 0 to 5.
    if (renderStereo && currentFace >= 0 && currentFace < 6) {
        float sign = currentEye == 0 ? 1.0f : -1.0f;
        if (currentFace == 2) sign = -sign;
        const auto& move = kEyeMovement[static_cast<std::size_t>(currentFace)];
        position = position + Engine::Vector3(move[0], move[1], move[2]) * (eyeGap * sign);
    }
    // Multiplied on the right of the face's turn, so the tile angles are measured from the face's
    // own axis; swapping the factors would tilt the tiles of the side faces wrongly.
    const Engine::Quaternion tileTurn = Engine::Quaternion::Euler(vertical, horizontal, 0);
    Engine::Quaternion rotation = Engine::Quaternion::identity;
    switch (currentFace) {
        case 0: rotation = Engine::Quaternion::Euler(0, -90, 0) * tileTurn; break;
        case 1: rotation = Engine::Quaternion::Euler(0, 90, 0) * tileTurn; break;
        case 2: rotation = Engine::Quaternion::Euler(-90, 0, 0) * tileTurn; break;
        case 3: rotation = Engine::Quaternion::Euler(90, 0, 0) * tileTurn; break;
        case 4: rotation = tileTurn; break;
        case 5: rotation = Engine::Quaternion::Euler(0, 180, 0) * tileTurn; break;
        default:
            Engine::Debug::LogError("Shouldn't get here as F is an invalid face (" + std::to_string(currentFace) + ")");
            break;
    }
    Engine::Transform* t = transform();
    if (!forceSelfie) {
        // Two ways to apply the same pose: the view matrix leaves the transform alone and lasts
        // until FinishFace resets it, while the other branch moves the transform, which RenderTile
        // puts back. The Z flip is there because view space looks along negative Z.
        if (useMatrix) {
            // The view of that pose, as the camera's transform would give it.
            const Engine::Matrix4x4 view = Engine::Matrix4x4::Scale(Engine::Vector3(1, 1, -1)) *
                                           Engine::Matrix4x4::TRS(position, rotation, Engine::Vector3(1, 1, 1)).inverse();
            m_camera->SetWorldToCameraMatrix(view);
            if (showDebug) Engine::Debug::Log("Matrix = " + std::to_string(view.m03));
        } else {
            t->SetPosition(position);
            t->SetLocalRotation(rotation);
        }
    }
    // Places the camera 1.5 units ahead of the head, level with a point 0.15 above the neck bone
    // when the head faces straight ahead, and turns it back to that point. With clothes, neck bone
    // or head missing, the picture is taken from where the camera stands.
    if (doingASelfie) {
        ChangeClothes* clothes = LocalClothes();
        if (clothes && clothes->m_neck_bone && Head::exists()) {
            const Engine::Vector3 eye = clothes->m_neck_bone->position() + Engine::Vector3(0, 0.15f, 0);
            t->SetPosition(eye + Head::instance()->transform()->forward() * 1.5f);
            t->LookAt(eye);
        }
    }
}

// Outside a capture this just passes the image through. During one, it copies the finished tile
// into its place in tilemap and, after the last tile, has the face saved.
void CustomStereoCubemaps::OnRenderImage() {
    Engine::Material* copy = curMaterial ? curMaterial.get() : material();
    if (!capturing || !m_tileTarget || !tilemap) {
        const auto output = m_camera ? m_camera->targetTexture : nullptr;
        Engine::RenderCapture::Blit(output, output, copy);
        return;
    }
    if (showDebug) {
        Engine::Debug::Log("loop currentEye: " + std::to_string(currentEye));
        if (forceSingleRender) Engine::Debug::Log("loop currentFace: " + std::to_string(currentFace));
        if (maxTile > 1) Engine::Debug::Log("loop currentTile: " + std::to_string(currentTile));
        Engine::Debug::Log("face size: " + std::to_string(currentSize));
    }
    // The rendered tile is the tile target itself: the copy makes it the read source.
    Engine::RenderCapture::Blit(m_tileTarget, m_tileTarget, copy);
    const int n = tileCountTmp;
    const int x = currentTile % n, y = currentTile / n;
    // The wide picture is read whole to the origin, with no placement by tile.
    if (Make16x9) {
        Engine::RenderCapture::ReadPixels(*tilemap,
                                          Engine::Rect(0, 0, static_cast<float>(tilemap->width()),
                                                       static_cast<float>(tilemap->height())),
                                          0, 0);
    } else {
        const float sideRead = static_cast<float>(currentSize * myscaler);
        const float start = cropTileEdges ? static_cast<float>(myscaler * (currentSize / 3)) : 0.0f;
        // Rows are flipped because texture rows count from the bottom, while row 0 holds the tiles
        // that look highest. With two tiles per side of 512 and scale 1, tile 1 is column 1, row 0
        // and lands at (512, 512), the upper right.
        Engine::RenderCapture::ReadPixels(*tilemap, Engine::Rect(start, start, sideRead, sideRead),
                                          myscaler * currentSize * x, myscaler * currentSize * (n - 1 - y));
    }
    // Compared with maxTile rather than the full grid, so a quick test also reaches its end.
    if (maxTile == currentTile + 1) FinishFace();
}

// Runs once the last tile is in tilemap. A selfie goes to the file cache and the profile, other
// pictures to a PNG file; with saveFaces off nothing is stored, but the view matrix and stop flags
// below are still handled.
void CustomStereoCubemaps::FinishFace() {
    if (saveFaces) {
        if (doingASelfie) {
            const auto png = Engine::ImageConversion::EncodeToPNG(*tilemap);
            const std::string id = FileCache::Save(png, "selfie.png", "image/png", GetSelfieUsageMetadata(),
                                                   PostUploadAction::NO_ACTION, std::nullopt);
            // The profile gets the new file id together with the pixels, at scale 1 since a selfie
            // isn't supersampled. CapturePic afterwards drops just its own hold on the texture.
            if (Profile::exists()) Profile::instance()->SetPicture(id, tilemap);
        } else {
            std::shared_ptr<Engine::Texture2D> picture = tilemap;
            if (myscaler >= 2) {
                // Each output pixel the mean colour of its block, opaque.
                const auto big = tilemap->GetPixels32(0);
                const int bw = tilemap->width();
                const int ow = tilemap2->width(), oh = tilemap2->height();
                std::vector<Engine::Color32> small(static_cast<std::size_t>(ow) * oh);
                const int f = myscaler, area = f * f;
                for (int oy = 0; oy < oh; ++oy)
                    for (int ox = 0; ox < ow; ++ox) {
                        int sum[3] = {0, 0, 0};
                        for (int by = 0; by < f; ++by)
                            for (int bx = 0; bx < f; ++bx) {
                                // Output pixel (3, 1) at scale 2 averages columns 6 and 7 of rows
                                // 2 and 3.
                                const Engine::Color32& c =
                                    big[static_cast<std::size_t>(oy * f + by) * bw + static_cast<std::size_t>(ox * f + bx)];
                                sum[0] += c.r;
                                sum[1] += c.g;
                                sum[2] += c.b;
                            }
                        // Adding half the area rounds to nearest instead of down: 10, 10, 11 and
                        // 11 sum to 42, and (42 + 2) / 4 gives 11, where plain division gives 10.
                        small[static_cast<std::size_t>(oy) * ow + ox] = Engine::Color32(
                            static_cast<std::uint8_t>((sum[0] + area / 2) / area),
                            static_cast<std::uint8_t>((sum[1] + area / 2) / area),
                            static_cast<std::uint8_t>((sum[2] + area / 2) / area), 255);
                    }
                tilemap2->SetPixels32(small);
                tilemap2->Apply(false);
                picture = tilemap2;
            }
            const auto png = Engine::ImageConversion::EncodeToPNG(*picture);
            const std::string folder = OutputFolder();
            std::string path;
            // A forced selfie gets the next free number, so earlier pictures stay. Cube faces have
            // fixed names, and a new capture replaces the old files.
            if (forceSelfie) {
                path = CaptureFolders::FirstFreePicture(folder, selfieName);
            } else {
                // The cast makes a negative face a huge index, so it fails the size test and falls
                // back to the number, as does a face beyond the configured names.
                const std::string face = static_cast<std::size_t>(currentFace) < cubemapFaceNames.size()
                                             ? cubemapFaceNames[static_cast<std::size_t>(currentFace)]
                                             : std::to_string(currentFace);
                path = folder + face + (renderStereo ? (currentEye == 0 ? "_L.png" : "_R.png") : ".png");
            }
            if (!WriteAllPngBytes(path, png)) Engine::Debug::LogError("Could not write " + path);
            if (saveOutsideDataFolder || showDebug) Engine::Debug::Log((renderStereo ? "" : "Saving ") + path);
        }
    }
    // Gives the view back to the transform; otherwise the camera would stay fixed on the last
    // tile's matrix when useMatrix is set.
    if (m_camera) m_camera->ResetWorldToCameraMatrix();
    if (forceSingleRender) StopRendering = true;
    // An eye or face outside the valid range ends the capture after this picture, and the face
    // returns to a valid index.
    if (currentFace < 0 || currentFace > 5 || currentEye < 0 || currentEye > 1) {
        StopRendering = true;
        currentFace = 0;
    }
}

}  // namespace Zorvik
