/*
 * Takes one still picture per request with its own camera and reads it back into a texture.
 * CapturePic gets the texture ready and arms the camera through RenderToCubeMap; the render
 * callbacks do the rest: OnPreCull shows the local head, OnPostRender puts it back, and
 * OnRenderImage copies the pixels and switches the camera off. The flag do_one carries the request
 * from the update into the render. The other methods pose the camera, find members' heads in its
 * view and scale textures.
 */
#include "library/capture/SelfieCam.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/ZorvikAvatar.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/TransformExt.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Rect.h"
#include "platform/render/Material.h"
#include "platform/render/RenderCapture.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Skybox.h"
#include "platform/render/Texture2D.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SelfieCam, "Zorvik.SelfieCam",
                          Engine::Field("curMaterial", &Zorvik::SelfieCam::curMaterial),
                          Engine::Field("TargetRT", &Zorvik::SelfieCam::TargetRT),
                          Engine::Field("preloadselfie", &Zorvik::SelfieCam::preloadselfie),
                          Engine::Field("lockClipPlane", &Zorvik::SelfieCam::lockClipPlane),
                          Engine::Field("preload_FPS", &Zorvik::SelfieCam::preload_FPS));

namespace Zorvik {

namespace {

ChangeClothes* LocalClothes() {
    ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance();
    return avatar ? dynamic_cast<ChangeClothes*>(avatar->GetChangeClothes()) : nullptr;
}

Experience* CurrentExperience() {
    if (!ExperienceLibrary::exists()) return nullptr;
    return ExperienceLibrary::instance()->currentExperience.get();
}

}  // namespace

bool SelfieCam::InAvatarCustomisation() {
    return ExperienceLibrary::exists() && ExperienceLibrary::instance()->ExperienceIsAvatarCustomization();
}

void SelfieCam::Start() {
    selfieCam = Engine::Ref<Engine::Camera>(GetComponent<Engine::Camera>());
    if (selfieCam) selfieCam->SetEnabled(false);
    defaultCameraPosition = transform()->position();
    defaultCameraRotation = transform()->rotation();
    if (selfieCam)
        if (Experience* experience = CurrentExperience()) selfieCam->fieldOfView = experience->SelfieFOV_Hack;
}

void SelfieCam::Update() {
    if (!preloadselfie) return;
    if (preload_FPS == -1) {
        DoSelfie();
        return;
    }
    // The overshoot is carried into the next interval, so the rate holds on average. At
    // preload_FPS 10 with 0.02 s left, a frame of 0.03 s gives -0.01; adding 0.1 leaves 0.09. One
    // Update takes at most one picture, however long the frame.
    preload_time_left -= Engine::Time::deltaTime();
    if (preload_time_left < 0) {
        preload_time_left += preload_FPS > 0 ? 1.0f / preload_FPS : 0.0f;
        DoSelfie();
    }
}

void SelfieCam::DoSelfie() {
    // The flag is set only while CapturePic runs, so this stops a nested call, not a second
    // request before the render: that one just arms the camera again.
    if (currentlyDoingStuff) return;
    doingASelfie = true;
    if (NetBehaviourAvatar::localInstance()) CapturePic();
}

void SelfieCam::CapturePic() {
    currentlyDoingStuff = true;
    const int width = TargetRT ? TargetRT->width() : 0;
    const int height = TargetRT ? TargetRT->height() : 0;
    // A texture of the right size is reused, so its old content stays until the render. A TargetRT
    // that went from 512 x 512 to 1024 x 512 drops it and a new one is made below; callers that
    // share the old one keep it.
    if (tilemap && (tilemap->width() != width || tilemap->height() != height)) tilemap.reset();
    if (!tilemap) {
        try {
            // Linear values in gamma colour space, which this build renders in.
            tilemap = std::make_shared<Engine::Texture2D>(width, height, Engine::TextureFormat::ARGB32, false, true);
        } catch (const std::exception&) {
            tilemap.reset();
        }
    }
    if (!tilemap)
        Engine::Debug::Log("Error: Couldn't create tilemap image" + std::to_string(width) + " * " +
                           std::to_string(height));
    RenderToCubeMap();
    currentlyDoingStuff = false;
}

void SelfieCam::RenderToCubeMap() {
    if (!selfieCam) selfieCam = Engine::Ref<Engine::Camera>(GetComponent<Engine::Camera>());
    if (!selfieCam) return;
    Engine::Camera& camera = *selfieCam;
    camera.SetEnabled(true);
    if (TargetRT) camera.targetTexture = TargetRT;
    camera.SetAspect(1);
    camera.fieldOfView = 60;
    if (Experience* experience = CurrentExperience()) camera.fieldOfView = experience->SelfieFOV_Hack;
    camera.useOcclusionCulling = false;
    camera.clearFlags = Engine::CameraClearFlags::Skybox;
    camera.backgroundColor = Engine::Color(0, 0, 0, 1);
    camera.renderingPath = Engine::RenderingPath::Forward;
    // The sky the eyes see (this build has no AR environment with a sky of its own).
    std::shared_ptr<Engine::Material> sky;
    if (Head::exists())
        if (CameraRig* rig = Head::instance()->CameraRig.get())
            if (rig->leftEyeSkybox) sky = rig->leftEyeSkybox->material;
    auto* skybox = GetComponent<Engine::Skybox>();
    // A skybox component is added only when there is a sky to show; one that is already there
    // takes the current sky even when that is null, so an old sky does not linger.
    if (!skybox && sky) skybox = gameObject()->AddComponent<Engine::Skybox>();
    if (skybox) skybox->material = sky;
    if (lockClipPlane) camera.nearClipPlane = 0.1f;
    capturing = true;
    do_one = true;
}

void SelfieCam::OnPreCull() {
    ChangeClothes* clothes = LocalClothes();
    if (!clothes) return;
    // Saved before the head is shown, so OnPostRender can put back what was there. Both callbacks
    // leave the head alone in avatar customisation; the two tests must stay the same, or the head
    // is left in the wrong state.
    wasVisible = clothes->isHeadVisible();
    if (!InAvatarCustomisation()) clothes->setHeadVisible(true);
}

void SelfieCam::OnPostRender() {
    if (InAvatarCustomisation()) return;
    if (ChangeClothes* clothes = LocalClothes()) clothes->setHeadVisible(wasVisible);
}

void SelfieCam::OnRenderImage() {
    Engine::Camera* camera = selfieCam.get();
    const auto output = camera ? camera->targetTexture : nullptr;
    // Runs for each image this camera renders, before the request is looked at, so a picture read
    // back below has already passed through curMaterial.
    Engine::RenderCapture::Blit(output, output, curMaterial.get());
    if (!do_one || ImBusy) return;
    ImBusy = true;
    // Creation may have failed, or a caller may have dropped tilemap since the request. The copy
    // is then skipped, but the lines after this block still close the request and switch the
    // camera off.
    if (tilemap && TargetRT) {
        Engine::RenderCapture::ReadPixels(
            *tilemap, Engine::Rect(0, 0, static_cast<float>(TargetRT->width()), static_cast<float>(TargetRT->height())),
            0, 0);
        tilemap->Apply(false);
        if (doingASelfie) {
            saveselfie = false;
            savegroupie = false;
        }
        doingASelfie = false;
    }
    capturing = false;
    do_one = false;
    if (camera) camera->SetEnabled(false);
    ImBusy = false;
}

void SelfieCam::SetCamToObj(Engine::GameObject* obj) {
    if (!obj) return;
    transform()->SetPositionAndRotation(obj->transform()->position(), obj->transform()->rotation());
}

void SelfieCam::SetCameraPosition() {
    Engine::RenderTexture::SetActive(TargetRT);
    if (!Head::exists()) return;
    Engine::Transform* head = Head::instance()->transform();
    // The facing comes from the head's parent when it has one, so a turn of the head relative to
    // that parent does not swing the camera round.
    Engine::Transform* reference = head->parent() ? head->parent() : head;
    ChangeClothes* clothes = LocalClothes();
    if (!clothes || !clothes->m_neck_bone) return;
    // With the neck bone at (0, 1.5, 0) and forward (0, 0, 1) the camera lands at (0, 1.65, -0.6),
    // looking along forward.
    const Engine::Vector3 neck = clothes->m_neck_bone->position() + Engine::Vector3(0, 0.15f, 0);
    const Engine::Vector3 forward = reference->forward();
    transform()->SetPositionAndRotation(neck + forward * -0.6f, Engine::Quaternion::LookRotation(forward));
}

void SelfieCam::DefaultCameraPosition() {
    transform()->SetPositionAndRotation(defaultCameraPosition, defaultCameraRotation);
}

std::vector<AvatarFace> SelfieCam::GetAvatarFaces() {
    std::vector<AvatarFace> faces;
    NetSession* session = NetObjects::ActiveSession();
    if (!session) return faces;
    if (!selfieCam) selfieCam = Engine::Ref<Engine::Camera>(GetComponent<Engine::Camera>());
    if (!selfieCam) return faces;
    const auto& members = session->info.m_members;
    for (NetBehaviourAvatar* avatar : Engine::Object::FindObjectsOfType<NetBehaviourAvatar>()) {
        NetIdentity* ident = avatar->GetNetIdentity();
        // Avatars are joined to members by client index. One without an identity matches no member
        // and is treated like one whose owner is not in the list: a warning and no face.
        const auto member = std::find_if(members.begin(), members.end(), [&](const auto& m) {
            return ident && m.m_clientIndex == ident->m_ownerClientIndex;
        });
        if (member == members.end()) {
            std::string list;
            for (const auto& m : members)
                list += (list.empty() ? "" : ", ") + m.m_displayName.value_or("") + " (" +
                        std::to_string(m.m_clientIndex) + ")";
            Engine::Debug::LogWarning("Avatar " + avatar->gameObject()->name() +
                                      " wasn't in active session members: " + list);
            continue;
        }
        Engine::Transform* head = TransformExt::FindRecursive(avatar->transform(), "Head");
        if (!head) continue;
        const Engine::Vector3 point = selfieCam->WorldToViewportPoint(head->position());
        AvatarFace face;
        face.accountID = member->m_accountID.value_or("");
        face.name = member->m_displayName.value_or("");
        face.x = point.x;
        face.y = point.y;
        faces.push_back(std::move(face));
    }
    return faces;
}

std::shared_ptr<Engine::Texture2D> SelfieCam::ScaleTexture(const Engine::Texture2D& source, int targetWidth,
                                                           int targetHeight) {
    auto result = std::make_shared<Engine::Texture2D>(targetWidth, targetHeight, source.format(), true);
    const auto pixels = source.GetPixels32(0);
    const int sw = source.MipWidth(0), sh = source.MipHeight(0);
    const bool repeat = source.wrapMode == Engine::TextureWrapMode::Repeat;
    const auto at = [&](int x, int y) {
        if (repeat) {
            // The second modulo is needed because % keeps the sign in C++: with sw = 4, x = -1
            // gives -1, then 3, the last column.
            x = ((x % sw) + sw) % sw;
            y = ((y % sh) + sh) % sh;
        } else {
            x = std::clamp(x, 0, sw - 1);
            y = std::clamp(y, 0, sh - 1);
        }
        return pixels[static_cast<std::size_t>(y) * sw + x];
    };
    std::vector<Engine::Color32> out(static_cast<std::size_t>(targetWidth) * targetHeight);
    // Each target pixel is mapped back to a source position and mixed from the four texels around
    // it. Going from 4 texels to 2 pixels, x = 1 gives u = 1 / 2 * 4 - 0.5 = 1.5, so x0 = 1 and fx
    // = 0.5: half of texel 1 and half of texel 2.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int x = static_cast<int>(i % static_cast<std::size_t>(targetWidth));
        const int y = static_cast<int>(i / static_cast<std::size_t>(targetWidth));
        // Bilinear at (x / W, y / H): texel centres sit at half-integers.
        const float u = static_cast<float>(x) / static_cast<float>(targetWidth) * static_cast<float>(sw) - 0.5f;
        const float v = static_cast<float>(y) / static_cast<float>(targetHeight) * static_cast<float>(sh) - 0.5f;
        // At x = 0, u is -0.5 in that example, and floor gives -1 with fx = 0.5; a plain cast
        // would give 0 and a negative weight. The neighbour at -1 is resolved by at().
        const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
        const float fx = u - static_cast<float>(x0), fy = v - static_cast<float>(y0);
        const Engine::Color32 c00 = at(x0, y0), c10 = at(x0 + 1, y0), c01 = at(x0, y0 + 1), c11 = at(x0 + 1, y0 + 1);
        Engine::Color32 c;
        for (int k = 0; k < 4; ++k) {
            const float bottom = static_cast<float>(c00[k]) * (1 - fx) + static_cast<float>(c10[k]) * fx;
            const float top = static_cast<float>(c01[k]) * (1 - fx) + static_cast<float>(c11[k]) * fx;
            c[k] = static_cast<std::uint8_t>(std::lround(std::clamp(bottom * (1 - fy) + top * fy, 0.0f, 255.0f)));
        }
        out[i] = c;
    }
    result->SetPixels32(out);
    result->Apply(true);
    return result;
}

}  // namespace Zorvik
