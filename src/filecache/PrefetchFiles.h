#pragma once
// Keeps the files the backend lists for this user cached before anyone asks
// for them: every delivered version of "/user/<id>/files/prefetch" fetches
// each id of its "files" array into the cache (without loading it).

#include <string>

#include "backend/DocumentState.h"
#include "foundation/BaseComponent.h"

namespace Zorvik {

class PrefetchFiles : public BaseComponent {
public:
    static constexpr std::int32_t SYNC_INTERVAL_S = 600;

    std::string path;

    void OnEnable() override;
    void OnDisable() override;
    void OnFiles(const void* sender, DocumentState& state);

private:
    bool m_subscribed = false;
};

}  // namespace Zorvik
