#include "DemoSelfie.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "DemoUser.h"
#include "Milestones.h"
#include "backend/Profile.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/TransformExt.h"
#include "library/capture/CustomStereoCubemaps.h"
#include "library/capture/SelfieCam.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/Texture2D.h"
#include "xr/head/Head.h"

namespace ZorvikDemo {

namespace {
constexpr const char* kTook = "Ada took a selfie";
constexpr const char* kPictureSet = "Ada's profile picture set";
}  // namespace

DemoSelfie::DemoSelfie(std::filesystem::path file, Milestones& milestones)
    : m_file(std::move(file)), m_milestones(milestones) {}

void DemoSelfie::AddMilestones(Milestones& milestones) {
    milestones.Add(kTook);
    milestones.Add(kPictureSet);
}

void DemoSelfie::Step(DemoUser& ada, DemoUser& ben) {
    (void)ben;
    switch (m_stage) {
        case Stage::Waiting:
            if (m_milestones.Reached("Ada hears Ben above the voice threshold") &&
                m_milestones.Reached("Ben hears Ada above the voice threshold"))
                Prepare(ada);
            break;
        case Stage::Preparing: {
            // The file cache opens its database on first use.
            auto scope = ada.runtime().Enter();
            Take(ada);
            break;
        }
        case Stage::Taking: Read(ada); break;
        case Stage::Reading: Read(ada); break;
        case Stage::Done: break;
    }
}

void DemoSelfie::Build() {
    auto* cache = Engine::GameObject::Create("FileCache");
    Engine::Object::DontDestroyOnLoad(cache);
    cache->AddComponent<Zorvik::BackgroundTasks>();
    cache->AddComponent<Zorvik::ChunkValidator>();
    cache->AddComponent<Zorvik::FileCacheChunks>();
    cache->AddComponent<Zorvik::FileCache>();
    Engine::Object::DontDestroyOnLoad(
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/StereoCubemapRig")));
}

void DemoSelfie::Prepare(DemoUser& ada) {
    (void)ada;
    m_stage = Stage::Preparing;
}

void DemoSelfie::Take(DemoUser& ada) {
    (void)ada;
    // The rig's selfie camera 2.5 m in front of the two, looking at them.
    auto* selfie = Zorvik::Head::exists() ? dynamic_cast<Zorvik::SelfieCam*>(Zorvik::Head::instance()->SelfieCam()) : nullptr;
    std::vector<Engine::Transform*> avatars;
    for (auto* avatar : Engine::Object::FindObjectsOfType<Zorvik::NetBehaviourAvatar>()) avatars.push_back(avatar->transform());
    if (selfie && !avatars.empty()) {
        Engine::Vector3 mid, facing;
        for (Engine::Transform* t : avatars) {
            const Engine::Transform* head = Zorvik::TransformExt::FindRecursive(t, "Head");
            mid = mid + (head ? head->position() : t->position());
            facing = facing + t->forward();
        }
        mid = mid * (1.0f / static_cast<float>(avatars.size()));
        facing = facing.magnitude() > 0.01f ? facing.normalized() : Engine::Vector3(0, 0, 1);
        selfie->transform()->SetPositionAndRotation(mid + facing * 2.5f, Engine::Quaternion::LookRotation(-facing));
        selfie->DoSelfie();
    }
    if (auto* capture = Engine::Object::FindObjectOfType<Zorvik::CustomStereoCubemaps>()) {
            capture->showDebug = true;  // its lines tell the demo what it did
            capture->DoSelfie();
            capture->showDebug = false;
    }
    m_stage = Stage::Taking;
}

void DemoSelfie::Read(DemoUser& ada) {
    auto scope = ada.runtime().Enter();
    if (m_stage == Stage::Taking) {
        // The frame after the request: the picture is read back.
        if (Zorvik::Head::exists())
            if (auto* selfie = dynamic_cast<Zorvik::SelfieCam*>(Zorvik::Head::instance()->SelfieCam())) {
                const auto faces = selfie->GetAvatarFaces();
                std::printf("  Faces in Ada's selfie (%d x %d):", selfie->tilemap ? selfie->tilemap->width() : 0,
                            selfie->tilemap ? selfie->tilemap->height() : 0);
                for (const auto& face : faces)
                    std::printf(" %s at (%.3f, %.3f)", face.name.c_str(), static_cast<double>(face.x),
                                static_cast<double>(face.y));
                std::printf("\n");
            }
        m_stage = Stage::Reading;
    }
    for (const std::string& line : ada.runtime().Messages()) {
        if (line.rfind("face size: ", 0) == 0) m_milestones.Reach(kTook, ada.runtime().clock_s(), "\"" + line + "\"");
        if (line.rfind("Picture: ", 0) == 0) {
            m_milestones.Reach(kPictureSet, ada.runtime().clock_s(), "\"" + line + "\"");
            if (!m_written && Zorvik::Profile::exists())
                if (const auto& picture = Zorvik::Profile::instance()->profilePictureTexture) {
                    const auto png = Engine::ImageConversion::EncodeToPNG(*picture);
                    std::ofstream out(m_file, std::ios::binary | std::ios::trunc);
                    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
                    m_written = static_cast<bool>(out);
                    std::printf("  Ada's profile selfie (%d x %d): %s\n", picture->width(), picture->height(),
                                m_written ? m_file.string().c_str() : "could not be written");
                }
        }
    }
    if (m_written) m_stage = Stage::Done;
}

}  // namespace ZorvikDemo
