#pragma once
// Registers the component types of the toolkit's floor (the widgets, panes,
// bubbles and input of ui/, the sound toolkit of audio/ with its asset kinds;
// emoji/ has none) and of the layers below it,
// once per process (later calls do nothing). The features' registration
// calls it first.

namespace Zorvik {

void RegisterToolkitComponents();

}  // namespace Zorvik
