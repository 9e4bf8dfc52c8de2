#include "DemoGroupPhoto.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "DemoUser.h"
#include "Milestones.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/TransformExt.h"
#include "library/capture/Groupie.h"
#include "library/capture/SelfieHandleRemoteCameras.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInFiles.h"
#include "standin/StandInProfiles.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace ZorvikDemo {

namespace {
constexpr const char* kTook = "Ada took a group photo";
constexpr const char* kSawProp = "Ben saw the camera prop";
constexpr const char* kTagged = "group picture tagged";
}  // namespace

DemoGroupPhoto::DemoGroupPhoto(std::filesystem::path file, Milestones& milestones, ZorvikTest::BackendStandIn& backend)
    : m_file(std::move(file)), m_milestones(milestones), m_backend(backend) {}

void DemoGroupPhoto::AddMilestones(Milestones& milestones) {
    milestones.Add(kSawProp);
    milestones.Add(kTook);
    milestones.Add(kTagged);
}

void DemoGroupPhoto::Build() { DemoUser::PlaceUploadParts(); }

void DemoGroupPhoto::Take(DemoUser& ada) {
    auto scope = ada.runtime().Enter();
    // The camera point 3.5 m from the two, square to the line between
    // their heads (they may face each other), on the side they face more.
    std::vector<Engine::Vector3> heads;
    Engine::Vector3 mid, facing;
    for (auto* avatar : Engine::Object::FindObjectsOfType<Zorvik::NetBehaviourAvatar>()) {
        const Engine::Transform* head = Zorvik::TransformExt::FindRecursive(avatar->transform(), "Head");
        heads.push_back(head ? head->position() : avatar->transform()->position());
        mid = mid + heads.back();
        facing = facing + avatar->transform()->forward();
    }
    if (!heads.empty()) mid = mid * (1.0f / static_cast<float>(heads.size()));
    Engine::Vector3 side = facing;
    if (heads.size() >= 2) {
        Engine::Vector3 across = heads[1] - heads[0];
        across.y = 0;
        if (across.magnitude() > 0.01f) {
            side = Engine::Vector3::Cross(Engine::Vector3(0, 1, 0), across);
            if (Engine::Vector3::Dot(side, facing) < 0) side = side * -1.0f;
        }
    }
    side.y = 0;
    side = side.magnitude() > 0.01f ? side.normalized() : Engine::Vector3(0, 0, 1);
    Engine::GameObject* point = Engine::GameObject::Find("SelfieCameraPoint");
    if (!point) point = Engine::GameObject::Create("SelfieCameraPoint");
    point->transform()->SetPositionAndRotation(mid + side * 3.5f, Engine::Quaternion::LookRotation(side * -1.0f));
    Zorvik::Groupie::Create(nullptr, false);
    m_stage = Stage::Taking;
}

void DemoGroupPhoto::Step(DemoUser& ada, DemoUser& ben) {
    if (m_stage == Stage::Waiting) {
        if (m_milestones.Reached("Ada hears Ben above the voice threshold") &&
            m_milestones.Reached("Ben hears Ada above the voice threshold"))
            Take(ada);
        return;
    }
    if (!m_milestones.Reached(kSawProp)) {
        auto scope = ben.runtime().Enter();
        if (auto* prop = Engine::Object::FindObjectOfType<Zorvik::SelfieHandleRemoteCameras>())
            m_milestones.Reach(kSawProp, ben.runtime().clock_s(),
                               "a SelfieHandleRemoteCameras of Ada's at " + prop->transform()->position().ToString());
    }
    if (m_stage == Stage::Taking) {
        auto scope = ada.runtime().Enter();
        Zorvik::Groupie* screen = Zorvik::Groupie::State().m_GroupieUI.get();
        if (screen && screen->reviewing() && Zorvik::Groupie::State().m_texture) {
            const auto& faces = Zorvik::Groupie::State().m_faces;
            std::string who;
            for (const auto& f : faces) who += (who.empty() ? "" : ", ") + f.name;
            m_milestones.Reach(kTook, ada.runtime().clock_s(),
                               "Groupie under review with " + std::to_string(faces.size()) + " faces: " + who);
            screen->selfieTaken();  // "Save Picture"
            m_stage = Stage::Uploading;
        } else if (!Zorvik::Groupie::IsActive()) {
            m_stage = Stage::Done;  // the take gave up
        }
        return;
    }
    if (m_stage != Stage::Uploading) return;
    bool tagging = false;
    for (const std::string& line : ada.runtime().Messages())
        if (line == "Tagging group picture") tagging = true;
    if (!tagging) return;
    for (const auto& [id, row] : m_backend.Area<ZorvikTest::StandInProfiles>().Updates()) {
        if (id != ada.account() || row.value("type", "") != "gp") continue;
        std::string names;
        for (const auto& u : row["users"])
            names += (names.empty() ? "" : ", ") + u.value("name", std::string()) + " at (" +
                     std::to_string(u.value("x", 0.0)).substr(0, 5) + ", " +
                     std::to_string(u.value("y", 0.0)).substr(0, 5) + ")";
        const std::string fileID = row.value("fileID", "");
        const auto content = m_backend.Area<ZorvikTest::StandInFiles>().Content(fileID);
        bool written = false;
        if (content) {
            std::ofstream out(m_file, std::ios::binary | std::ios::trunc);
            out.write(content->data(), static_cast<std::streamsize>(content->size()));
            written = static_cast<bool>(out);
        }
        std::printf("  Ada's group picture /file/%s: %s\n", fileID.c_str(),
                    written ? m_file.string().c_str() : "could not be written");
        m_milestones.Reach(kTagged, ada.runtime().clock_s(), "\"Tagging group picture\", then the profile row gp with " + names);
        m_stage = Stage::Done;
        return;
    }
}

}  // namespace ZorvikDemo
