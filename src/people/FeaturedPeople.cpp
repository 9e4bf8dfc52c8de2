/*
 * Keeps a list of users from a synced document and answers whether an account id is among them.
 * Wake hands that question to NetClient as a callback and Teardown takes it back, while OnEnable
 * and OnDisable hold the subscription whose documents reach OnChanged.
 */
#include "people/FeaturedPeople.h"

#include "backend/DocumentState.h"
#include "backend/DocumentSync.h"
#include "net/sessions/NetClient.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FeaturedPeople, "Zorvik.FeaturedPeople");

namespace Zorvik {

bool FeaturedPeople::IsFeaturedPerson(const std::string& accountID) {
    if (!exists() || accountID.empty()) return false;
    for (const User& u : instance()->m_users)
        if (u.id == accountID) return true;
    return false;
}

void FeaturedPeople::Wake() {
    Singleton<FeaturedPeople>::Wake();
    if (!exists() || instance() != this) return;
    NetClient::SetFeaturedQuery([](const std::string& accountID) { return IsFeaturedPerson(accountID); });
}

void FeaturedPeople::Teardown() {
    // Worked out before the base Teardown, after which instance() may no longer name this object.
    // A duplicate that never registered must not remove the callback of the real one.
    const bool registered = exists() && instance() == this;
    Singleton<FeaturedPeople>::Teardown();
    if (registered) NetClient::SetFeaturedQuery({});
}

void FeaturedPeople::OnEnable() {
    // Each enabling starts from an empty list, so nobody counts as featured until a document is
    // applied.
    m_users.clear();
    if (!m_subscribed && DocumentSync::exists()) {
        m_subscribed = true;
        DocumentSync::instance()->Subscribe(path, syncIntervalSecs, MakeHandler(this, &FeaturedPeople::OnDocument));
    }
}

void FeaturedPeople::OnDisable() {
    if (!m_subscribed) return;
    m_subscribed = false;
    if (DocumentSync::exists()) DocumentSync::instance()->Unsubscribe(path, MakeHandler(this, &FeaturedPeople::OnDocument));
}

void FeaturedPeople::OnDocument(const void*, DocumentState& state) { OnChanged(state.document); }

void FeaturedPeople::OnChanged(const nlohmann::json& document) {
    if (!document.is_object()) return;
    const auto users = document.find("users");
    if (users == document.end() || !users->is_array()) return;
    // Built aside and moved in at the end, so the list is replaced as a whole; a document without
    // a "users" array returns earlier and keeps the old one.
    std::vector<User> next;
    for (const auto& element : *users)
        if (element.is_object()) next.emplace_back(element);
    m_users = std::move(next);
}

}  // namespace Zorvik
