/*
 * Stores the new value before raising, so handlers read it.
 */
#include "foundation/zBool.h"

namespace Zorvik {

void zBool::value(bool v) {
    if (v == m_bool) return;
    m_bool = v;
    PropertyChanged.Raise(this, "m_bool");
}

}  // namespace Zorvik
