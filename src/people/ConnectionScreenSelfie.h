#pragma once
// Profile pictures on the connections screen's person bubbles: the
// person's picture when one is known, else the default picture until the
// person's profile names one.

#include <memory>

#include "foundation/BaseComponent.h"
#include "people/Person.h"

namespace Engine {
class Sprite;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;

class ConnectionScreenSelfie : public BaseComponent {
public:
    static constexpr int kPictureSize = 64;

    // Scene data: shown while a person's own picture is unknown.
    std::shared_ptr<Engine::Sprite> defaultSelfie;

    static void ShowSelfie(const Person& person, BubbleNode2* bubble, bool setTemporary);
    static void ShowDefaultSelfie(BubbleNode2* bubble);

    void Awake() override;
    void OnDestroy() override;
    static void RegisterFields(Engine::ComponentFields<ConnectionScreenSelfie>& f);
};

}  // namespace Zorvik
