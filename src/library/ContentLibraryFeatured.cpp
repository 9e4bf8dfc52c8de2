/*
 * Switches a bubble's featured marker on or off to match the file it is given; the marker comes
 * from scene data, and without one Set does nothing.
 */
#include "library/ContentLibraryFeatured.h"

#include "library/records/LibraryFile.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryFeatured, "Zorvik.ContentLibraryFeatured");

namespace Zorvik {

void ContentLibraryFeatured::RegisterFields(Engine::ComponentFields<ContentLibraryFeatured>& f) {
    f.Add("m_featured", &ContentLibraryFeatured::m_featured);
}

void ContentLibraryFeatured::Set(const LibraryFile& file) {
    if (m_featured) m_featured->SetActive(file.m_isFeatured());
}

}  // namespace Zorvik
