#pragma once

namespace Zorvik {

// How an applied definition is rebuilt: not at all (the caller rebuilds
// later), at once, or at the component's next update.
enum class SetDefinitionType : int { NoRejig = 0, WithRejig = 1, WithQueuedRejig = 2 };

}  // namespace Zorvik
