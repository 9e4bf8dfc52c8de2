#pragma once
// One row of the connections screen's list: a bar with the person's name,
// picture, status dot and unread-message pip, which slides forward and
// lights up while it is the selected row. The list view owns a few rows and
// re-initialises them as it scrolls.

#include <cstdint>
#include <optional>

#include "foundation/BaseComponent.h"
#include "people/Person.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Engine {
class GameObject;
class Image;
class RectTransform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class ConnectionScreenListView;

class ConnectionScreenListEntry : public BaseComponent {
public:
    // What every row of a runtime shares.
    struct Shared {
        std::int32_t m_selectionIndex = 0;
        Engine::Ref<ConnectionScreenListView> m_connectionScreenList;
        bool m_canInteract = true;
    };
    static Shared& shared();

    // Scene data.
    Engine::Ref<BubbleNode2> m_ListEntry;
    Engine::Ref<BubbleNode2> m_User;
    Engine::Ref<BubbleNode2> m_Online;
    Engine::Ref<Engine::Image> m_barImage;
    Engine::Ref<Engine::GameObject> m_messagePip;
    Engine::Ref<Engine::Image> m_arrowImage;

    PersonPtr m_person;
    bool m_wasOnline = false;
    bool m_wasBusy = false;
    bool m_wasSelected = false;
    bool m_selected = false;
    std::int32_t m_myIndex = 0;
    float m_currentLerp = 0;
    Engine::Vector3 m_selectedPosition{0, 0, -15};
    Engine::Vector3 m_unSelectedPosition{0, 0, 0};
    Engine::Color m_color = Engine::Color::white;
    Engine::Color m_highlight = Engine::Color::white;

    void Init(const PersonPtr& person, std::optional<std::int32_t> selectedTab, bool forceDraw,
              const Engine::Color& barColour, const Engine::Color& highlight, std::int32_t index);
    // Forgets the person (an unused row).
    void Clear() { m_person.reset(); }
    void SelectUser(BubbleNode2* bubble);
    void EnableSelection();
    void DisableSelection();
    Engine::RectTransform* rectTransform() const;

    void Update() override;
    static void RegisterFields(Engine::ComponentFields<ConnectionScreenListEntry>& f);

private:
    void ColourStatus();
    void ApplySelection(float step);
};

}  // namespace Zorvik
