/*
 * Stores named strings and materials, and refreshes the hub entries whenever an experience has
 * loaded. Wake subscribes to that event, the handler rereads the data before it announces the
 * change, so receivers see the new values, and Teardown unsubscribes.
 */
#include "experiences/Session.h"

#include "backend/Account.h"
#include "experiences/ExperienceEvents.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Resources.h"
#include "platform/render/Material.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Session, "Zorvik.Session");

namespace Zorvik {

void Session::SetString(const std::string& name, const std::string& value) { m_strings[name] = value; }

bool Session::ReadString(const std::string& name, std::string& value) const {
    const auto it = m_strings.find(name);
    if (it == m_strings.end()) return false;
    value = it->second;
    return true;
}

void Session::SetMaterials(const std::string& name, Materials materials) { m_materials[name] = std::move(materials); }

bool Session::ReadMaterials(const std::string& name, Materials& value) const {
    const auto it = m_materials.find(name);
    if (it == m_materials.end()) return false;
    value = it->second;
    return true;
}

void Session::ReadSessionData() {
    std::string id;
    // With no account, or one without an id, the empty string is stored, so an earlier user's id
    // does not linger.
    if (Account::exists())
        if (const auto& known = Account::instance()->id) id = *known;
    SetString(kHubName, id);
    // A missing or non-material resource leaves an empty slot.
    SetMaterials(kHubMaterial, Materials{Engine::Resources::Load<Engine::Material>(kHubMaterial)});
}

void Session::OnPostLoadExperience(const void*, PostLoadExperience&) {
    ReadSessionData();
    SessionDataChanged changed;
    changed.session = this;
    EventHandlers::Send(this, changed);
}

void Session::Wake() {
    Singleton<Session>::Wake();
    EventHandlers::Add(MakeHandler(this, &Session::OnPostLoadExperience));
    m_subscribed = true;
}

void Session::Teardown() {
    Singleton<Session>::Teardown();
    // A teardown without a wake, or a second one, ends here, so only an added handler is removed.
    if (!m_subscribed) return;
    m_subscribed = false;
    // The handler is built afresh, so it must name the same object and method as in Wake.
    EventHandlers::Remove(MakeHandler(this, &Session::OnPostLoadExperience));
}

}  // namespace Zorvik
