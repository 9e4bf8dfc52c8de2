#pragma once
// One version of a server document, as DocumentSync hands it to subscribers.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/EventArgs.h"

namespace Zorvik {

struct DocumentState : EventArgs {
    DocumentState() = default;
    DocumentState(std::string p, nlohmann::json doc, std::int32_t synced, bool fromCache)
        : path(std::move(p)), document(std::move(doc)), timeSynced(synced), cached(fromCache) {}

    std::string path;
    nlohmann::json document = nlohmann::json::object();
    std::int32_t timeSynced = 0;  // Unix seconds of this copy
    bool cached = false;          // the stored copy, delivered at subscription
};

}  // namespace Zorvik
