#pragma once
// A drop placed in the world; it has no state or operations yet.

namespace Zorvik {

class ARDropWorldInstance {};

}  // namespace Zorvik
