/*
 * Logs a failed check as an error, building the text only on failure.
 */
#include "foundation/Tarnwell.h"

#include <string>

#include "platform/engine/Debug.h"

namespace Zorvik {

void Tarnwell::Assert(bool condition, std::string_view message) {
    if (!condition) Engine::Debug::LogError("Assert failed : " + std::string(message));
}

}  // namespace Zorvik
