#pragma once
// The featured marker of a grid bubble: the object it shows while the
// bubble's item is featured in the content library.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class LibraryFile;

class ContentLibraryFeatured : public BaseComponent {
public:
    // --- Scene data ---
    Engine::Ref<Engine::GameObject> m_featured;

    // With a badge: shown exactly while the file is featured.
    void Set(const LibraryFile& file);

    static void RegisterFields(Engine::ComponentFields<ContentLibraryFeatured>& f);
};

}  // namespace Zorvik
