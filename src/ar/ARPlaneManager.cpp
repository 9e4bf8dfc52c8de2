/*
 * Keeps one visual per AR plane, keyed by id. addARPlane clones the template under a shared
 * wrapper made in Awake and records the plane twice: its info in m_plane_infos, in order of
 * adding, and its handler in m_ar_plane_map. Updates find the visual through the map, and removal
 * takes it out of the map at once while it fades and destroys itself on its own. showARPlanes
 * starts the fades and switches the wrapper on before showing and off after hiding.
 */
#include "ar/ARPlaneManager.h"

#include <cstddef>
#include <limits>

#include "ar/ARPlane.h"
#include "ar/ARPlaneHandler.h"
#include "ar/ARSceneController.h"
#include "ar/ARSupport.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARPlaneManager, "Zorvik.ARPlaneManager",
                          Engine::Field("m_ar_plane_template", &Zorvik::ARPlaneManager::m_ar_plane_template));

namespace Zorvik {

namespace {
float Now() { return static_cast<float>(Engine::Time::time()); }

// The id of the plane the scene is aligned to, or none.
const std::string* AlignedId() {
    // Null means that no plane is protected from eviction. Any other result points into the
    // handler's info and is valid only as long as that info.
    if (!ARSupport::exists()) return nullptr;
    ARSceneController* controller = ARSupport::instance()->SceneController();
    if (!controller || !controller->AlignPlane) return nullptr;
    ARPlaneHandler* handler = controller->AlignPlane->m_handler.get();
    if (!handler || !handler->PlaneInfo()) return nullptr;
    return &handler->PlaneInfo()->m_id;
}
}  // namespace

// The id stays empty here, and addARPlane refuses the info until one is set.
ARPlaneManager::ARPlaneInfo::ARPlaneInfo() : m_timeCreated(Now()) {}

ARPlaneManager::ARPlaneInfo::ARPlaneInfo(std::string id, Engine::Vector3 position, Engine::Quaternion rotation,
                                         Engine::Vector2 extents, Engine::Vector3 center)
    : m_id(std::move(id)),
      m_position(position),
      m_rotation(rotation),
      m_extents(extents),
      m_center(center),
      m_timeCreated(Now()) {}

void ARPlaneManager::Awake() {
    Engine::GameObject* wrapper = Engine::GameObject::Create("ARPlaneWrapper");
    m_wrapper = Engine::Ref<Engine::Transform>(wrapper->transform());
    Engine::Transform* body = Head::exists() ? Head::instance()->Body() : nullptr;
    wrapper->transform()->SetParent(body, false);
    // An identity local transform makes the positions given to updateARPlane relative to the
    // wrapper's parent, the head's Body.
    wrapper->transform()->SetLocalPosition(Engine::Vector3());
    wrapper->transform()->SetLocalRotation(Engine::Quaternion::identity);
    wrapper->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    if (!m_ar_plane_template) {
        Engine::Debug::LogError("AR - Plane template is not assigned on the Plane Manager! Disabling!");
        SetEnabled(false);
    }
}

void ARPlaneManager::OnDestroy() { destroyAllPlanes(true); }

ARPlaneHandler* ARPlaneManager::HandlerOf(const std::string& id) const {
    auto it = m_ar_plane_map.find(id);
    return it == m_ar_plane_map.end() ? nullptr : it->second.get();
}

ARPlaneHandler* ARPlaneManager::addARPlane(const std::shared_ptr<ARPlaneInfo>& info) {
    if (!info || info->m_id.empty()) {
        Engine::Debug::Log("Cannot add ar plane, id field cannot be empty!");
        return nullptr;
    }
    if (!enabled() || !m_ar_plane_template || !m_wrapper) {
        Engine::Debug::LogError("AR - Plane Manager in invalid state! Cant's add plane!");
        return nullptr;
    }
    if (m_ar_plane_map.count(info->m_id)) {
        // One visual per id: the plane already shown stays as it is.
        Engine::Debug::Log("Cannot add ar plane, id is already registered: " + info->m_id);
        return nullptr;
    }
    Engine::GameObject* obj = Engine::Instantiate(m_ar_plane_template, m_wrapper.get());
    ARPlaneHandler* handler = obj ? obj->GetComponent<ARPlaneHandler>() : nullptr;
    if (!handler) {
        Engine::Debug::LogError("AR - Plane template has no ARPlaneHandler! Cant's add plane!");
        // The map holds handlers, so a clone without one could not be updated or removed later.
        if (obj) Engine::Object::Destroy(obj);
        return nullptr;
    }
    const char* active = obj->activeInHierarchy() ? "True" : "False";
    if (m_planes_visible) {
        Engine::Debug::Log(std::string("Adding AR Plane - visible - is active? ") + active);
        handler->FadeIn(false);
    } else {
        Engine::Debug::Log(std::string("Adding AR Plane - invisible - is active? ") + active);
        // A new handler already counts as FadedOut, so FadeOut(false) would leave the clone at the
        // template's scale; true sets the scale to zero.
        handler->FadeOut(true);
    }
    // Room is made before the new plane is listed, so it can't be chosen itself. The aligned plane
    // is passed over: with creation times 3, 1 and 2 and the middle one aligned, the plane of time
    // 2 goes. If only the aligned plane is listed, nothing is removed.
    if (m_plane_infos.size() >= kMaxPlanes) {
        const std::string* aligned = AlignedId();
        int oldest = -1;
        float oldestTime = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < m_plane_infos.size(); ++i) {
            const ARPlaneInfo& p = *m_plane_infos[i];
            if (aligned && p.m_id == *aligned) continue;
            if (p.m_timeCreated < oldestTime) {
                oldestTime = p.m_timeCreated;
                oldest = static_cast<int>(i);
            }
        }
        if (oldest >= 0) removeARPlane(oldest);
    }
    handler->SetPlaneInfo(info);
    m_plane_infos.push_back(info);
    m_ar_plane_map[info->m_id] = Engine::Ref<ARPlaneHandler>(handler);
    // updateARPlane looks the handler up by id, so the map entry has to exist by now.
    updateARPlane(*info);
    return handler;
}

void ARPlaneManager::updateARPlane(const ARPlaneInfo& info) {
    updateARPlane(info.m_id, info.m_position, info.m_rotation, info.m_extents, info.m_center);
}

void ARPlaneManager::updateARPlane(const std::string& id, const Engine::Vector3& position,
                                   const Engine::Quaternion& rotation, const Engine::Vector2& extents,
                                   const Engine::Vector3& center) {
    // An unknown id is ignored. Only the visual changes; the listed info keeps its creation time,
    // so an update does not make a plane younger for eviction.
    ARPlaneHandler* handler = HandlerOf(id);
    if (!handler) return;
    handler->transform()->SetLocalPosition(position);
    handler->transform()->SetLocalRotation(rotation);
    if (Engine::Transform* surface = handler->ARPlane.get()) {
        surface->SetLocalPosition(center);
        surface->SetLocalScale(Engine::Vector3(extents.x, 0, extents.y));
    }
}

void ARPlaneManager::removeARPlane(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_plane_infos.size()) {
        Engine::Debug::Log("Invalid plane ID: " + std::to_string(index) + " no plane will be removed.");
        return;
    }
    const std::string id = m_plane_infos[static_cast<std::size_t>(index)]->m_id;
    // Only an enabled manager touches the visual and the map; the info is dropped either way.
    if (!id.empty() && enabled()) {
        auto it = m_ar_plane_map.find(id);
        if (it != m_ar_plane_map.end()) {
            if (ARPlaneHandler* handler = it->second.get()) handler->Kill(false);
            m_ar_plane_map.erase(it);
        }
    }
    m_plane_infos.erase(m_plane_infos.begin() + index);
}

void ARPlaneManager::removeARPlane(const std::string& id) {
    if (id.empty()) return;
    if (enabled()) {
        auto it = m_ar_plane_map.find(id);
        if (it != m_ar_plane_map.end()) {
            if (ARPlaneHandler* handler = it->second.get()) handler->Kill(false);
            m_ar_plane_map.erase(it);
        }
    }
    for (auto it = m_plane_infos.begin(); it != m_plane_infos.end(); ++it)
        if ((*it)->m_id == id) {
            m_plane_infos.erase(it);
            break;
        }
}

void ARPlaneManager::destroyAllPlanes(bool) {
    // Each removal shortens the list, so the count is taken beforehand and index 0 is removed that
    // many times.
    const std::size_t count = m_plane_infos.size();
    for (std::size_t i = 0; i < count; ++i) removeARPlane(0);
    if (!m_ar_plane_map.empty() || !m_plane_infos.empty()) Engine::Debug::Log("Not all planes were removed");
}

void ARPlaneManager::showARPlanes(bool show) {
    if (show == m_planes_visible) return;
    m_planes_visible = show;
    if (show) {
        // The wrapper has to be active before the visuals can run the Updates that fade them in.
        if (m_wrapper) m_wrapper->gameObject()->SetActive(true);
        // SetState has no guard of its own, so dying visuals are skipped to keep them from being
        // revived.
        for (auto& [id, ref] : m_ar_plane_map)
            if (ARPlaneHandler* h = ref.get())
                if (h->state() != ARPlaneHandler::State::FadedIn && h->state() != ARPlaneHandler::State::Dying)
                    h->SetState(ARPlaneHandler::State::FadingIn);
        return;
    }
    // An inactive object can't run the coroutine, so the wrapper is then switched off at once.
    if (gameObject()->activeInHierarchy())
        StartCoroutine(DisableWrapperTask());
    else if (m_wrapper)
        m_wrapper->gameObject()->SetActive(false);
    for (auto& [id, ref] : m_ar_plane_map)
        if (ARPlaneHandler* h = ref.get())
            if (h->state() != ARPlaneHandler::State::FadedOut && h->state() != ARPlaneHandler::State::Dying)
                h->SetState(ARPlaneHandler::State::FadingOut);
}

Engine::Coroutine ARPlaneManager::DisableWrapperTask() {
    // A full fade takes 1 / 2.0 = 0.5 s, waited out in real time; the further frame leaves room
    // for the last fade step.
    const double until = Engine::Time::realtimeSinceStartup() + 1.0 / ARPlaneHandler::s_fadeSpeed;
    while (Engine::Time::realtimeSinceStartup() < until) co_await Engine::NextFrame();
    co_await Engine::NextFrame();
    // The planes may have been shown again during the wait, and the wrapper must then stay on.
    if (!m_planes_visible && m_wrapper) m_wrapper->gameObject()->SetActive(false);
}

}  // namespace Zorvik
