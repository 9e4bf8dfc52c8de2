#pragma once
// What every libcurl user of the platform layer shares: the library's
// one-time global set-up, and the check that keeps header and URL text from
// smuggling extra header lines.

#include <string_view>

namespace Engine::Curl {

// Sets libcurl up once per process; throws std::runtime_error when it cannot.
void GlobalInit();
// A carriage return, line feed or NUL in the text.
bool HasControl(std::string_view text);

}  // namespace Engine::Curl
