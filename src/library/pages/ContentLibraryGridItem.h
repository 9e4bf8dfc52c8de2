#pragma once
// The parts of one grid tile of the library pages, set in the tile template:
// the backdrop, the picture of a special tile (return to gallery), the title,
// the type badge, the featured badge and the downloaded mark.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Image;
class Text;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class ContentLibraryFeatured;

class ContentLibraryGridItem : public BaseComponent {
public:
    Engine::Ref<Engine::Image> m_backdrop;
    Engine::Ref<Engine::Image> m_content;
    Engine::Ref<Engine::Text> m_title;
    Engine::Ref<Engine::Image> m_typeIcon;
    Engine::Ref<ContentLibraryFeatured> m_featured;
    Engine::Ref<Engine::Image> m_downloaded;

    static void RegisterFields(Engine::ComponentFields<ContentLibraryGridItem>& f);
};

}  // namespace Zorvik
