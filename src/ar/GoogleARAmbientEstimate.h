#pragma once
// The light estimator of the AR platform adapter: the current estimate and
// whether estimation is on (it is from the start).

#include "foundation/BaseComponent.h"

namespace Zorvik {

class GoogleARAmbientEstimate : public BaseComponent {
public:
    float AmbientEstimate() const { return m_ambient_estimate; }
    bool ambientEstimationEnabled() const { return m_ambient_enabled; }
    // Off: the estimate becomes neutral (1).
    void setAmbientEstimationEnabled(bool enabled);

private:
    float m_ambient_estimate = 0;
    bool m_ambient_enabled = true;
};

}  // namespace Zorvik
