#include "foundation/DynamicResource.h"

namespace Zorvik {

void to_json(nlohmann::json& j, const DynamicResource& r) {
    j = nlohmann::json{{"m_path", r.m_path}, {"m_is_weak", r.m_is_weak}, {"m_name", r.m_name}};
}

void from_json(const nlohmann::json& j, DynamicResource& r) {
    r.m_path = j.value("m_path", std::string());
    r.m_is_weak = j.value("m_is_weak", false);
    r.m_name = j.value("m_name", std::string());
}

}  // namespace Zorvik
