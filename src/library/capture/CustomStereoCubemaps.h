#pragma once
// Cube-map pictures from a camera of a scene, for content capture: the six
// faces around the camera for one or both eyes, optionally in tiles and
// super-sampled, each face a PNG file (Capture). Also the profile selfie: one
// 256 x 256 picture of the user's avatar from 1.5 m in front of the face,
// stored in the file cache as "selfie.png" with selfie usage and made the
// profile picture (DoSelfie).
//
// Synchronous: the camera is rendered once per eye, face and tile inside the
// call. While a capture is under way, each render places the camera first
// (OnPreRender) and copies the rendered tile into the face texture after
// (OnRenderImage). The camera renders into a render texture of the tile's
// size for the capture and into its own target texture again afterwards.
//
// Files go to the capture folder named after the object (CaptureFolders.h),
// or with saveOutsideDataFolder off to "Textures/Cubemaps/<object>/" in the
// persistent data folder: "<face>_L.png" and "<face>_R.png" per eye in
// stereo, "<face>.png" in mono, and "<selfieName>_<first free n>.png" in
// selfie mode.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"

namespace Engine {
class Material;
class RenderTexture;
class Shader;
class Texture2D;
}  // namespace Engine

namespace Zorvik {

class CustomStereoCubemaps : public BaseComponent, public Engine::CameraCallbacks {
public:
    // --- Settings ---
    std::vector<std::string> cubemapFaceNames{"Right", "Left", "Up", "Down", "Front", "Back"};
    bool useMatrix = false;
    bool Make16x9 = false;
    Engine::Vector2 Size16x9{2560, 1440};
    float FOV16x9 = 45;
    bool saveFaces = true;
    int currentSize = 2048;
    bool renderStereo = true;
    float eyeGap = 0.075f;
    bool renderTiles = false;
    int tileCount = 32;
    bool cropTileEdges = false;
    bool makeRTOnce = true;
    bool saveOutsideDataFolder = true;
    bool downsample = false;
    int AASize = 4;
    bool forceSingleRender = false;
    int forceEye = 0;
    int forceFace = 0;
    bool forceSelfie = false;
    std::string selfieName = "Selfie_";
    bool showDebug = false;
    bool quickTestOnly = false;
    bool onlyRenderThisOrder = false;
    bool L_NegativeX = true, L_PositiveX = true, L_PositiveY = true, L_NegativeY = true, L_PositiveZ = true,
         L_NegativeZ = true;
    bool R_NegativeX = true, R_PositiveX = true, R_PositiveY = true, R_NegativeY = true, R_PositiveZ = true,
         R_NegativeZ = true;
    // What the head's camera renders into during a selfie.
    std::shared_ptr<Engine::RenderTexture> TargetRT;

    // --- State of a capture ---
    int currentEye = 0;
    int currentFace = 0;
    int currentTile = 0;
    int maxTile = 1;
    int tileCountTmp = 1;
    int currentTileSize = 0;
    int myscaler = 1;
    bool capturing = false;
    bool StopRendering = false;
    bool doingASelfie = false;
    std::shared_ptr<Engine::Texture2D> tilemap;
    std::shared_ptr<Engine::Texture2D> tilemap2;
    std::shared_ptr<Engine::RenderTexture> myRT;
    std::shared_ptr<Engine::Material> curMaterial;
    std::shared_ptr<Engine::Shader> cubemapShader;

    static constexpr const char* kShaderName = "Custom/Utils/ToCubemap";
    // The direction of the eye offset for each face.
    static constexpr std::array<std::array<float, 3>, 6> kEyeMovement{
        {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}}};

    void Capture();
    void DoSelfie();
    void CapturePic();
    static std::string GetSelfieUsageMetadata();
    // A new material of the cube-map shader, kept in curMaterial.
    Engine::Material* material();
    static Engine::Matrix4x4 SetOrthoNormalBasisInverse(const Engine::Vector3& a, const Engine::Vector3& b,
                                                        const Engine::Vector3& c);
    static bool WriteAllPngBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

    void Start() override;
    void OnDisable() override;
    void OnPreRender() override;
    void OnRenderImage() override;

private:
    void RenderToCubeMap();
    void RenderTile(int tile);
    bool FaceWanted(int eye, int face) const;
    std::string OutputFolder() const;
    void FinishFace();
    std::shared_ptr<Engine::RenderTexture> MakeTileRT() const;

    Engine::Ref<Engine::Camera> m_camera;
    std::shared_ptr<Engine::RenderTexture> m_tileTarget;
    Engine::Vector3 m_rememberedPosition;
};

}  // namespace Zorvik
