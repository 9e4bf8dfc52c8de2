#include "library/ContentLibraryUI.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "recording/RecordDialog.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryUI, "Zorvik.ContentLibraryUI");

namespace Zorvik {

namespace {
// The open screen: its object and its root, per runtime.
struct OpenScreen {
    Engine::Ref<Engine::GameObject> m_contentLibraryObj;
    Engine::Ref<ContentLibraryUI> m_contentLibraryUI;
};
OpenScreen& Open() { return Engine::Runtime::Get().Service<OpenScreen>(); }
}  // namespace

void ContentLibraryUI::RegisterFields(Engine::ComponentFields<ContentLibraryUI>& f) {
    f.Add("m_recordDialog", &ContentLibraryUI::m_recordDialog);
}

bool ContentLibraryUI::IsActive() {
    // The screen made here, or one a scene placed, until it closes.
    return static_cast<bool>(Open().m_contentLibraryUI) || (exists() && !instance()->m_closing);
}

void ContentLibraryUI::ShowRecordDialog() {
    OpenScreen& open = Open();
    if (open.m_contentLibraryObj) return;
    const auto tmpl = NodeUI::GlobalTemplate("MediaSelectorTemplate");
    Engine::GameObject* obj = tmpl ? Engine::Instantiate(tmpl) : nullptr;
    ContentLibraryUI* root = obj ? obj->GetComponentInChildren<ContentLibraryUI>(true) : nullptr;
    if (!root) {
        if (obj) Engine::Object::Destroy(obj);
        Engine::Debug::LogError("The media selector template has no content library screen");
        return;
    }
    Engine::Object::DontDestroyOnLoad(obj);
    obj->SetActive(true);
    open.m_contentLibraryObj = Engine::Ref<Engine::GameObject>(obj);
    open.m_contentLibraryUI = Engine::Ref<ContentLibraryUI>(root);
    root->InitRecordDialog();
}

void ContentLibraryUI::InitRecordDialog() {
    RecordDialog* dialog = m_recordDialog.get();
    if (!dialog) {
        Engine::Debug::LogError("The content library screen has no record dialog");
        return;
    }
    dialog->gameObject()->SetActive(true);
    StartCoroutine(dialog->InitTask());
    if (UIStack::exists()) UIStack::instance()->Push(dialog->gameObject(), [] { CloseContentLibrary(); });
}

void ContentLibraryUI::CloseContentLibrary() {
    OpenScreen& open = Open();
    if (open.m_contentLibraryUI) {
        open.m_contentLibraryUI->m_closing = true;
        Engine::Object::Destroy(open.m_contentLibraryUI->gameObject(), 0.5);
    }
    open.m_contentLibraryUI.reset();
    open.m_contentLibraryObj.reset();
}

}  // namespace Zorvik
