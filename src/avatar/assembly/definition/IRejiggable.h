#pragma once
// Told after every rebuild of an avatar's customisation component.

namespace Zorvik {

class ChangeClothes;

class IRejiggable {
public:
    virtual ~IRejiggable() = default;
    virtual void onRejig(ChangeClothes& c) = 0;
};

}  // namespace Zorvik
