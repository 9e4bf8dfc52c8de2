#pragma once
// A part of an avatar told about its rez transitions (AvatarRezFx): when the
// avatar starts to materialise and when it has fully dematerialised.

namespace Zorvik {

class IRezzable {
public:
    virtual ~IRezzable() = default;
    virtual void onRezIn() = 0;
    virtual void onRezzedOut() = 0;
};

}  // namespace Zorvik
