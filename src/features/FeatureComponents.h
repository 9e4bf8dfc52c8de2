#pragma once
// Registers the component types of the screens floor (menus, the content
// library, onboarding, with the onboarding steps and asset kinds), those of
// every floor below it (experiences/PlacesComponents.h first) and of the
// layers below, and installs the calls by which the lower floors reach this
// one; once per process (later calls do nothing). The tools' registration
// (devtools/ToolsComponents.h) calls it first; programs call that.

namespace Zorvik {

void RegisterFeatureComponents();

}  // namespace Zorvik
