#include "library/pages/ContentLibraryMainPage.h"

#include "library/ContentLibraryUI.h"
#include "library/pages/ContentLibraryBase.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Text.h"
#include "ui/panes/BackAndClose.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryMainPage, "Zorvik.ContentLibraryMainPage");

namespace Zorvik {

void ContentLibraryMainPage::RegisterFields(Engine::ComponentFields<ContentLibraryMainPage>& f) {
    f.Add("m_libraryMemory", &ContentLibraryMainPage::m_libraryMemory);
    f.Add("m_packageMemory", &ContentLibraryMainPage::m_packageMemory);
    f.Add("m_replayMemory", &ContentLibraryMainPage::m_replayMemory);
}

void ContentLibraryMainPage::InitAccordian(ContentLibraryUI* ui) {
    m_ui = Engine::Ref<ContentLibraryUI>(ui);
    RefreshMemory();
    m_initialised = true;
}

void ContentLibraryMainPage::RefreshMemory() {
    ContentLibraryUI* ui = m_ui.get();
    if (!ui) return;
    const auto show = [](const Engine::Ref<Engine::Text>& text, ContentLibraryBase* page) {
        if (text && page) text->text = page->GetMemoryUsed();
    };
    show(m_libraryMemory, ui->m_imagesUI.get());
    show(m_packageMemory, ui->m_packagesUI.get());
    show(m_replayMemory, ui->m_replayUI.get());
}

void ContentLibraryMainPage::OnEnable() {
    RefreshMemory();
    if (BackAndClose::exists()) BackAndClose::instance()->ShowControls(true);
}

}  // namespace Zorvik
