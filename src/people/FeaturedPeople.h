#pragma once
// The featured people (ambassadors), synced from the backend's "/featured"
// document every 5 minutes while the component is enabled. It needs no
// account. The sessions ask it who is featured while it is registered.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/User.h"
#include "foundation/Singleton.h"

namespace Zorvik {

struct DocumentState;

class FeaturedPeople : public Singleton<FeaturedPeople> {
public:
    static constexpr const char* kPath = "/featured";
    std::int32_t syncIntervalSecs = 300;
    std::string path = kPath;

    const std::vector<User>& featuredPeople() const { return m_users; }
    // Some featured record has exactly that id; false without the component.
    static bool IsFeaturedPerson(const std::string& accountID);

    // Applies a featured document: its "users" replace the list.
    void OnChanged(const nlohmann::json& document);

protected:
    void Wake() override;
    void Teardown() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnDocument(const void* sender, DocumentState& state);

    std::vector<User> m_users;
    bool m_subscribed = false;
};

}  // namespace Zorvik
