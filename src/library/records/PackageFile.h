#pragma once
// The library record of a content package's asset bundle, read from the
// same file-record JSON as any library file (media type
// LibraryFile::ASSET_BUNDLE). The package service keeps its install state.

#include "library/records/LibraryFile.h"

namespace Zorvik {

class PackageFile : public LibraryFile {
public:
    PackageFile() = default;
    explicit PackageFile(const nlohmann::json& record) : LibraryFile(record) {}
};

}  // namespace Zorvik
