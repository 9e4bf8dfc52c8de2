#pragma once
// Quality markers. HDEnvironment declares an HD environment. HighDefOnly and
// StandardDefOnly wait for the sub-scene pass and a current experience, then
// decide once from the experience's HD flag: the wanted one disables itself
// and keeps its object, the other destroys its object.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class HDEnvironment : public BaseComponent {};

class HighDefOnly : public BaseComponent {
public:
    void Awake() override;
    void Start() override;

private:
    bool m_decided = false;
};

class StandardDefOnly : public BaseComponent {
public:
    void Awake() override;
    void Start() override;

private:
    bool m_decided = false;
};

}  // namespace Zorvik
