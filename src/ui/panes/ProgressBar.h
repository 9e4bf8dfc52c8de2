#pragma once
// A progress bar part of a widget template. A bubble carries one from its
// template without driving it (a bubble's dwell shows on the reticule).

#include "foundation/BaseComponent.h"

namespace Zorvik {

class ProgressBar : public BaseComponent {};

}  // namespace Zorvik
