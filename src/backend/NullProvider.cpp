/*
 * Every call is accepted and dropped, with nothing stored, sent or released afterwards.
 */
#include "backend/NullProvider.h"

namespace Zorvik {

void NullProvider::LogScreen(const std::string&) {}

void NullProvider::LogEvent(const std::string&, const std::string&, const std::optional<std::string>&, std::int64_t) {}

void NullProvider::Dispose() {}

}  // namespace Zorvik
