#include "ar/GoogleARAmbientEstimate.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GoogleARAmbientEstimate, "Zorvik.GoogleARAmbientEstimate");

namespace Zorvik {

void GoogleARAmbientEstimate::setAmbientEstimationEnabled(bool enabled) {
    m_ambient_enabled = enabled;
    if (!enabled) m_ambient_estimate = 1;
}

}  // namespace Zorvik
