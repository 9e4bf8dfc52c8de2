#pragma once
// The prefetch status record as this runtime makes it, for tests whose
// headers cannot meet the record's own (the content library's ImageType and
// the records' share a name).

#include <string>

namespace ZorvikTest {

struct PrefetchFlags {
    std::string accountID;
    std::string experienceID;
    bool amHost = false;
    bool isLoaded = false;
};

// A PrefetchingStatus(accountID, experienceID) made in the current runtime.
PrefetchFlags PrefetchStatusOf(const std::string& accountID, const std::string& experienceID);

}  // namespace ZorvikTest
