#pragma once
// An observable bool for UI binding: raises "m_bool" when the value changes.

#include "foundation/PropertyChangedEvent.h"

namespace Zorvik {

class zBool {
public:
    explicit zBool(bool initial = false) { value(initial); }

    bool value() const noexcept { return m_bool; }
    void value(bool v);

    PropertyChangedEvent PropertyChanged;

private:
    bool m_bool = false;
};

}  // namespace Zorvik
