#pragma once
// Registers the component types of the tools' floor (augmented reality in
// ar/, the developer tools in devtools/, the avatar editor in
// avatar/editor/) and of the floors below it, and installs what those floors
// reach of the tools (devtools/ToolsSources.h); once per process (later calls
// do nothing). The start-up's registration calls it.

namespace Zorvik {

void RegisterToolsComponents();

}  // namespace Zorvik
