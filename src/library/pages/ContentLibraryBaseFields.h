/*
 * Binds field names to member pointers of the base class through a registry typed on the derived
 * page, so a single list serves each page type that calls it. The function is a template, so its
 * body has to be visible to every source file that calls it, which is why it sits in a header.
 */
#pragma once
// The template fields every library page inherits from ContentLibraryBase;
// a page's RegisterFields calls AddBaseFields(f) before adding its own.

#include "library/pages/ContentLibraryBase.h"
#include "library/pages/ContentLibraryLocationSelector.h"
#include "library/pages/ContentLibraryPreview.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/render/Sprite.h"
#include "platform/engine/Template.h"
#include "platform/physics/MeshCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Zorvik {

// Page is deduced from f, so callers need not name their own type. The pointers are typed on
// ContentLibraryBase while f is typed on Page, so Page has to derive from that base for Add to
// bind them.
template <class Page>
void ContentLibraryBase::AddBaseFields(Engine::ComponentFields<Page>& f) {
    using B = ContentLibraryBase;
    // The string is a plain literal the compiler does not compare with the member beside it, so
    // renaming a member leaves its registered name as it was.
    f.Add("m_localCanvas", &B::m_localCanvas);
    f.Add("m_cloudMemory", &B::m_cloudMemory);
    f.Add("m_gridTemplate", &B::m_gridTemplate);
    f.Add("m_preview", &B::m_preview);
    f.Add("m_locationSelector", &B::m_locationSelector);
    f.Add("m_gridItemFrame", &B::m_gridItemFrame);
    f.Add("iconDelete", &B::iconDelete);
    f.Add("bgColDelete", &B::bgColDelete);
    f.Add("iconAdd", &B::iconAdd);
    f.Add("bgColAdd", &B::bgColAdd);
    f.Add("iconZorvik", &B::iconZorvik);
    f.Add("bgColZorvik", &B::bgColZorvik);
    f.Add("iconPanorama", &B::iconPanorama);
    f.Add("icon360", &B::icon360);
    f.Add("iconStereo", &B::iconStereo);
    f.Add("iconReplay", &B::iconReplay);
    f.Add("bgColType", &B::bgColType);
    f.Add("iconUpload", &B::iconUpload);
    f.Add("iconShowMore", &B::iconShowMore);
    f.Add("iconReturnToGallery", &B::iconReturnToGallery);
    f.Add("iconFolder", &B::iconFolder);
    f.Add("iconBackFolder", &B::iconBackFolder);
    f.Add("iconDrive", &B::iconDrive);
    f.Add("iconRename", &B::iconRename);
    f.Add("iconView", &B::iconView);
    f.Add("iconInfo", &B::iconInfo);
    f.Add("iconDownload", &B::iconDownload);
    f.Add("iconClose", &B::iconClose);
    f.Add("iconPublish", &B::iconPublish);
    f.Add("iconUnpublish", &B::iconUnpublish);
    f.Add("contentPanel", &B::contentPanel);
    f.Add("bubbles2", &B::bubbles2);
    f.Add("imagesHeader", &B::imagesHeader);
    f.Add("numColumns", &B::numColumns);
    f.Add("numRows", &B::numRows);
    f.Add("gridParent", &B::gridParent);
    f.Add("gridYOffset", &B::gridYOffset);
    f.Add("m_collider", &B::m_collider);
}

}  // namespace Zorvik
