/*
 * Both checks stop at the first requirement that is missing, and an empty list passes, so a
 * configuration without requirements evaluates true.
 */
#include "experiences/timeline/TSConfig.h"

namespace Zorvik {

bool TSConfig::EvaluateDefines() const {
    for (AppComponents::AppComponent component : RequiredComponents)
        if (!AppComponents::HasComponent(component)) return false;
    return true;
}

bool TSConfig::EvaluateFeatures() const {
    for (Feature feature : RequiredFeatures)
        if (!Features::IsEnabled(feature)) return false;
    return true;
}

}  // namespace Zorvik
