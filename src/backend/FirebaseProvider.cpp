/*
 * Implements the analytics calls with empty bodies; the parameters are unnamed because nothing
 * reads them, and no state is kept.
 */
#include "backend/FirebaseProvider.h"

namespace Zorvik {

void FirebaseProvider::LogScreen(const std::string&) {}

void FirebaseProvider::LogEvent(const std::string&, const std::string&, const std::optional<std::string>&,
                                std::int64_t) {}

void FirebaseProvider::Dispose() {}

void FirebaseProvider::SetUserIDOverride(const std::string&) {}

}  // namespace Zorvik
