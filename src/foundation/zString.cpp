/*
 * Ignores equal values and stores before raising, so handlers read the new string.
 */
#include "foundation/zString.h"

namespace Zorvik {

void zString::value(std::optional<std::string> v) {
    if (v == m_string) return;
    m_string = std::move(v);
    PropertyChanged.Raise(this, "m_string");
}

}  // namespace Zorvik
