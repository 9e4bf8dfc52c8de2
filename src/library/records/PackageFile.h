#pragma once
// A library file that is a content package bundle.

#include "library/records/LibraryFile.h"

namespace Zorvik {

class PackageFile : public LibraryFile {
public:
    LibraryFileType GetFileType() const override { return LibraryFileType::Package; }
};

}  // namespace Zorvik
