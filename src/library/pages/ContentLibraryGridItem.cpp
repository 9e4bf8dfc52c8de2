/*
 * Registers the parts of a grid tile by name; the tile's pictures and texts are filled in by the
 * page that decorates it.
 */
#include "library/pages/ContentLibraryGridItem.h"

#include "library/ContentLibraryFeatured.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryGridItem, "Zorvik.ContentLibraryGridItem");

namespace Zorvik {

// The names are separate string literals, so renaming a member does not rename its key.
void ContentLibraryGridItem::RegisterFields(Engine::ComponentFields<ContentLibraryGridItem>& f) {
    f.Add("m_backdrop", &ContentLibraryGridItem::m_backdrop);
    f.Add("m_content", &ContentLibraryGridItem::m_content);
    f.Add("m_title", &ContentLibraryGridItem::m_title);
    f.Add("m_typeIcon", &ContentLibraryGridItem::m_typeIcon);
    f.Add("m_featured", &ContentLibraryGridItem::m_featured);
    f.Add("m_downloaded", &ContentLibraryGridItem::m_downloaded);
}

}  // namespace Zorvik
