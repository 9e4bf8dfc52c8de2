#pragma once
// The packages shipped with the app, by id with their version: the list
// "<folder>/packages.json" in the streaming assets names them, and each
// package's "<folder>/<id>.json" holds its version inside its "metadata" text.

#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/Coroutine.h"

namespace Zorvik::PreloadedPackages {

using Versions = std::map<std::string, std::int32_t>;

struct Source {
    std::string folder;     // in the streaming assets
    std::string directory;  // the same folder as a path, as the log lines name it
    // Whether a package whose meta file cannot be read is logged as an error
    // (else as a plain line).
    bool errorsAsErrors = true;
};

// Reads the list and every listed package's meta file into `into`; an entry
// without a well-formed id, an unreadable meta file or one without a version
// is logged and left out. `into` must outlive the coroutine.
Engine::Coroutine Read(Source source, Versions& into);

}  // namespace Zorvik::PreloadedPackages
