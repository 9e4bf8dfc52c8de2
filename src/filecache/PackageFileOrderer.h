#pragma once
// Orders package files for the library screen: featured files first, then
// new ones; files alike in both stay as they are (use a stable sort).

#include <memory>

namespace Zorvik {

class PackageFile;

class PackageFileOrderer {
public:
    // Negative when a comes first, positive when b does, 0 when equal.
    static int Compare(const PackageFile& a, const PackageFile& b);

    // Strict ordering for std::stable_sort; a missing file sorts last.
    bool operator()(const PackageFile& a, const PackageFile& b) const { return Compare(a, b) < 0; }
    bool operator()(const std::shared_ptr<PackageFile>& a, const std::shared_ptr<PackageFile>& b) const;
};

}  // namespace Zorvik
