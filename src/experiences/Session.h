#pragma once
// The scene session data: named strings for the components that show them.
// After every experience load it reads its data again ("hubName": the
// user's account id) and sends SessionDataChanged with itself.

#include <map>
#include <string>

#include "foundation/EventArgs.h"
#include "foundation/Singleton.h"

namespace Zorvik {

struct PostLoadExperience;
class Session;

struct SessionDataChanged : EventArgs {
    Session* session = nullptr;
};

class Session : public Singleton<Session> {
public:
    static constexpr const char* kHubName = "hubName";

    void SetString(const std::string& name, const std::string& value);
    // False, value untouched, when there is no entry.
    bool ReadString(const std::string& name, std::string& value) const;
    void ReadSessionData();

    void OnPostLoadExperience(const void* sender, PostLoadExperience& e);

protected:
    void Wake() override;
    void Teardown() override;

private:
    std::map<std::string, std::string> m_strings;
    bool m_subscribed = false;
};

}  // namespace Zorvik
