#pragma once
// The scene session data: named strings and materials for the components
// that show them. After every experience load it reads its data again
// ("hubName": the user's account id; "hubMaterial": the resource
// "hubMaterial", or an empty slot) and sends SessionDataChanged with itself.

#include <map>
#include <memory>
#include <vector>
#include <string>

#include "foundation/EventArgs.h"
#include "foundation/Singleton.h"

namespace Engine {
class Material;
}

namespace Zorvik {

struct PostLoadExperience;
class Session;

struct SessionDataChanged : EventArgs {
    Session* session = nullptr;
};

class Session : public Singleton<Session> {
public:
    static constexpr const char* kHubName = "hubName";
    static constexpr const char* kHubMaterial = "hubMaterial";
    using Materials = std::vector<std::shared_ptr<Engine::Material>>;

    void SetString(const std::string& name, const std::string& value);
    // False, value untouched, when there is no entry.
    bool ReadString(const std::string& name, std::string& value) const;
    void SetMaterials(const std::string& name, Materials materials);
    bool ReadMaterials(const std::string& name, Materials& value) const;
    void ReadSessionData();

    void OnPostLoadExperience(const void* sender, PostLoadExperience& e);

protected:
    void Wake() override;
    void Teardown() override;

private:
    std::map<std::string, std::string> m_strings;
    std::map<std::string, Materials> m_materials;
    bool m_subscribed = false;
};

}  // namespace Zorvik
