/*
 * Ranks package files by two yes-or-no tests, the featured one deciding before newness is looked
 * at.
 */
#include "filecache/PackageFileOrderer.h"

#include "filecache/Packages.h"
#include "library/records/PackageFile.h"

namespace Zorvik {

int PackageFileOrderer::Compare(const PackageFile& a, const PackageFile& b) {
    if (a.m_isFeatured() != b.m_isFeatured()) return a.m_isFeatured() ? -1 : 1;
    const bool aNew = Packages::IsNew(a);
    const bool bNew = Packages::IsNew(b);
    if (aNew != bNew) return aNew ? -1 : 1;
    return 0;
}

bool PackageFileOrderer::operator()(const std::shared_ptr<PackageFile>& a,
                                    const std::shared_ptr<PackageFile>& b) const {
    // Two missing files compare as equal, which a strict ordering requires.
    if (!a || !b) return a && !b;
    return Compare(*a, *b) < 0;
}

}  // namespace Zorvik
