/*
 * Puts a picture on the left screen through its own copy of the screen material and drives its
 * look by shader properties. The setters do not depend on each other and do nothing when there is
 * no material.
 */
#include "library/galleries/DisplaySurface.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Vector2.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace Zorvik {

DisplaySurface::DisplaySurface(Engine::GameObject* targetLeft, Engine::GameObject* targetRight,
                               std::shared_ptr<Engine::Material> screenMat,
                               std::shared_ptr<Engine::Material> screenMatSnglCam) {
    if (!screenMatSnglCam) {
        Engine::Debug::LogError("DisplaySurface. new ()  screenMatSnglCam is null  ");
        screenMatSnglCam = screenMat;
    }
    // Copied, so that the picture, fade and fit set later do not reach other users of the same
    // material.
    if (screenMatSnglCam) screenMaterialLeft = std::make_shared<Engine::Material>(*screenMatSnglCam);
    if (targetLeft && screenMaterialLeft)
        if (auto* renderer = targetLeft->GetComponent<Engine::MeshRenderer>())
            renderer->SetSharedMaterials({screenMaterialLeft});
    if (targetRight) targetRight->SetActive(false);
}

void DisplaySurface::SetImage(std::shared_ptr<Engine::Texture> texture, ImageType) {
    if (screenMaterialLeft) screenMaterialLeft->SetTexture("_MainTex", std::move(texture));
}

void DisplaySurface::SetFade(float fadevalue) {
    if (screenMaterialLeft) screenMaterialLeft->SetFloat("_Fade", fadevalue);
}

void DisplaySurface::SetUVs(ImageType imageType) {
    if (!screenMaterialLeft) return;
    screenMaterialLeft->SetFloat("_UOffset", 0.0f);
    // A side-by-side pair shows only its left half: offset 0, width 0.5.
    screenMaterialLeft->SetFloat("_UMultiplier", imageType == ImageType::StereoSBS ? 0.5f : 1.0f);
}

void DisplaySurface::SetAspectRatio(float a) {
    if (!screenMaterialLeft) return;
    // The value must be above 0, as this branch divides by it. For a = 0.5 the scale is 2 and the
    // offset -0.5, so u runs from -0.5 to 1.5 and the picture takes the middle half of the width;
    // a = 2 does the same to the height.
    if (a < 1.0f) {
        // Narrower than the screen: shrunk sideways and centred.
        screenMaterialLeft->SetTextureScale("_MainTex", Engine::Vector2(1.0f / a, 1.0f));
        screenMaterialLeft->SetTextureOffset("_MainTex", Engine::Vector2((1.0f - 1.0f / a) * 0.5f, 0.0f));
    } else {
        screenMaterialLeft->SetTextureScale("_MainTex", Engine::Vector2(1.0f, a));
        screenMaterialLeft->SetTextureOffset("_MainTex", Engine::Vector2(0.0f, (1.0f - a) * 0.5f));
    }
}

}  // namespace Zorvik
