#include "people/FeaturedPeople.h"

#include "net/sessions/NetClient.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

FeaturedPeople::ClassState::ClassState(Engine::Runtime&) {
    NetClient::SetFeaturedQuery([](const std::string& accountID) { return IsFeaturedPerson(accountID); });
}

FeaturedPeople::ClassState::~ClassState() { NetClient::SetFeaturedQuery({}); }

FeaturedPeople::ClassState& FeaturedPeople::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

bool FeaturedPeople::IsFeaturedPerson(const std::string& accountID) {
    return !accountID.empty() && Class().featured.count(accountID) != 0;
}

void FeaturedPeople::SetFeatured(const std::vector<std::string>& accountIDs) {
    Class().featured = std::set<std::string>(accountIDs.begin(), accountIDs.end());
}

}  // namespace Zorvik
