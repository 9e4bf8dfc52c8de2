/*
 * Opens the content library screen, moves it between its pages and closes it. Create and
 * ShowRecordDialog both have MakeScreen build the screen from the template and record it in the
 * runtime's OpenScreen, then let the root push its first pane. That first pane carries
 * CloseContentLibrary as its popped action, while pages opened on top of it carry none, so going
 * back from them uncovers the pane below. OpenScreen has to be filled before a pane is opened,
 * because pages and the closing code find the screen through it.
 */
#include "library/ContentLibraryUI.h"

#include "library/pages/ContentLibraryBase.h"
#include "library/pages/ContentLibraryMainPage.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "library/pages/RecordDialog.h"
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

// Activates the pane and puts it on the stack with the action to run when it is popped. A null
// pane is ignored; without a stack the pane is still shown, but its action is dropped.
void Push(Engine::GameObject* pane, UIStack::PoppedAction popped) {
    if (!pane) return;
    pane->SetActive(true);
    if (UIStack::exists()) UIStack::instance()->Push(pane, std::move(popped));
}

Engine::GameObject* PaneOf(Engine::Component* page) { return page ? page->gameObject() : nullptr; }
}  // namespace

void ContentLibraryUI::RegisterFields(Engine::ComponentFields<ContentLibraryUI>& f) {
    f.Add("m_mainPage", &ContentLibraryUI::m_mainPage);
    f.Add("m_imagesUI", &ContentLibraryUI::m_imagesUI);
    f.Add("m_packagesUI", &ContentLibraryUI::m_packagesUI);
    f.Add("m_publishedUI", &ContentLibraryUI::m_publishedUI);
    f.Add("m_replayUI", &ContentLibraryUI::m_replayUI);
    f.Add("m_recordDialog", &ContentLibraryUI::m_recordDialog);
    f.Add("bubbles2", &ContentLibraryUI::bubbles2);
}

// After closing, OpenScreen is empty but the singleton lives on until its object is destroyed;
// m_closing keeps that leftover from counting as an open screen.
bool ContentLibraryUI::IsActive() {
    // The screen made here, or one a scene placed, until it closes.
    return static_cast<bool>(Open().m_contentLibraryUI) || (exists() && !instance()->m_closing);
}

ContentLibraryUI* ContentLibraryUI::m_contentLibraryUI() { return Open().m_contentLibraryUI.get(); }

Engine::GameObject* ContentLibraryUI::m_contentLibraryObj() { return Open().m_contentLibraryObj.get(); }

ContentLibraryUI* ContentLibraryUI::MakeScreen() {
    OpenScreen& open = Open();
    const auto tmpl = NodeUI::GlobalTemplate("MediaSelectorTemplate");
    Engine::GameObject* obj = tmpl ? Engine::Instantiate(tmpl) : nullptr;
    ContentLibraryUI* root = obj ? obj->GetComponentInChildren<ContentLibraryUI>(true) : nullptr;
    // A template without the root component gives no usable screen, so the copy is destroyed here
    // and OpenScreen stays empty, which lets a later Create try again.
    if (!root) {
        if (obj) Engine::Object::Destroy(obj);
        Engine::Debug::LogError("The media selector template has no content library screen");
        return nullptr;
    }
    // Keeps the screen across scene loads; from here on CloseContentLibrary is what removes it.
    Engine::Object::DontDestroyOnLoad(obj);
    open.m_contentLibraryObj = Engine::Ref<Engine::GameObject>(obj);
    open.m_contentLibraryUI = Engine::Ref<ContentLibraryUI>(root);
    return root;
}

void ContentLibraryUI::Create(ContentLibraryOpenAs openAs, const std::string& userID) {
    if (Open().m_contentLibraryObj) return;
    if (ContentLibraryUI* root = MakeScreen()) root->Init(openAs, userID);
}

void ContentLibraryUI::ShowRecordDialog() {
    if (Open().m_contentLibraryObj) return;
    ContentLibraryUI* root = MakeScreen();
    if (!root) return;
    // Init activates the screen itself, but InitRecordDialog does not, so it is done here first.
    Open().m_contentLibraryObj->SetActive(true);
    root->InitRecordDialog();
}

void ContentLibraryUI::SetMenuDefaults() {
    if (NodeUI* ui = bubbles2.get()) {
        ui->SetBounds(Engine::Vector3(0, 125, 0), 250, 250, true);
        ui->MonoUIScale = 0.8f;
    }
}

void ContentLibraryUI::Init(ContentLibraryOpenAs openAs, const std::string& userID) {
    gameObject()->SetActive(true);
    if (NodeUI* ui = bubbles2.get()) ui->SetBounds(Engine::Vector3(0, 125, 0), 250, 250, true);
    switch (openAs) {
        case ContentLibraryOpenAs::asFileSelector:
        case ContentLibraryOpenAs::asPublishSelector:
        case ContentLibraryOpenAs::asDemoVideoSelector:
            ShowImageGrid(openAs, userID);
            break;
        // Takes asContentLibrary as well as values outside the enum.
        default:
            ShowMainPage();
            break;
    }
    // ShowImageGrid may already have closed the screen when its page is absent. The object is
    // destroyed with a delay, so the menu can still be reached here.
    if (NodeUI* ui = bubbles2.get()) ui->MonoUIScale = 0.8f;
}

void ContentLibraryUI::InitRecordDialog() {
    RecordDialog* dialog = m_recordDialog.get();
    if (!dialog) {
        Engine::Debug::LogError("The content library screen has no record dialog");
        return;
    }
    dialog->gameObject()->SetActive(true);
    StartCoroutine(dialog->InitTask());
    // Goes to the stack directly and not through Push, since the dialog was activated before its
    // set-up coroutine started.
    if (UIStack::exists()) UIStack::instance()->Push(dialog->gameObject(), [] { CloseContentLibrary(); });
    SetMenuDefaults();
}

void ContentLibraryUI::ShowMainPage() {
    // Hides the pages that open on top of the main page; Push activates one again when it is
    // chosen.
    for (ContentLibraryBase* page : {m_packagesUI.get(), m_imagesUI.get(), m_replayUI.get()})
        if (page) page->gameObject()->SetActive(false);
    ContentLibraryMainPage* main = m_mainPage.get();
    if (!main) {
        Engine::Debug::LogError("The content library screen has no main page");
        return;
    }
    main->InitAccordian(this);
    Push(main->gameObject(), [] { CloseContentLibrary(); });
}

// Picks the page for the mode, fills it and pushes it. Init runs before Push activates the pane,
// so a page must accept being filled while inactive.
void ContentLibraryUI::ShowImageGrid(ContentLibraryOpenAs openAs, const std::string& userID) {
    ContentLibraryBase* page = nullptr;
    UIStack::PoppedAction close = [] { CloseContentLibrary(); };
    switch (openAs) {
        case ContentLibraryOpenAs::asContentLibrary:
            page = m_imagesUI.get();
            if (page) page->Init(false, userID);
            // In this mode the page lies on top of the main page, so popping it must leave the
            // screen open. The empty action also tells the missing-page branch below not to close
            // anything.
            close = {};
            break;
        case ContentLibraryOpenAs::asFileSelector:
            page = m_imagesUI.get();
            if (page) page->Init(true, userID);
            break;
        case ContentLibraryOpenAs::asPublishSelector:
            page = m_publishedUI.get();
            if (page) page->Init(true, userID);
            break;
        case ContentLibraryOpenAs::asDemoVideoSelector:
            page = m_imagesUI.get();
            // This mode has its own set-up, and userID is not used.
            if (page) page->InitForDemoVideo();
            break;
        default:
            return;
    }
    if (!page) {
        Engine::Debug::LogError("The content library screen has no page for this mode");
        // Nothing would be on the stack to close the screen: close it now.
        if (close) CloseContentLibrary();
        return;
    }
    Push(PaneOf(page), std::move(close));
}

// Opens on top of the current pane with no popped action. When the page is absent, the current
// pane simply stays.
void ContentLibraryUI::ShowPackageGrid() {
    ContentLibraryBase* page = m_packagesUI.get();
    if (!page) {
        Engine::Debug::LogError("The content library screen has no packages page");
        return;
    }
    page->Init(false, {});
    Push(PaneOf(page), {});
}

void ContentLibraryUI::ShowReplayGrid(bool asFileSelector, const std::string& userID) {
    ContentLibraryBase* page = m_replayUI.get();
    if (!page) {
        Engine::Debug::LogError("The content library screen has no replays page");
        return;
    }
    page->Init(asFileSelector, userID);
    Push(PaneOf(page), {});
}

// Marks the root as closing before the references are cleared, since they are needed to find the
// object. A second call finds no root and does nothing more, so the screen is destroyed once.
void ContentLibraryUI::CloseContentLibrary() {
    OpenScreen& open = Open();
    if (open.m_contentLibraryUI) {
        open.m_contentLibraryUI->m_closing = true;
        // The whole screen goes, also when the root sits on a child of it.
        Engine::GameObject* screen = open.m_contentLibraryObj ? open.m_contentLibraryObj.get()
                                                              : open.m_contentLibraryUI->gameObject();
        Engine::Object::Destroy(screen, 0.5);
    }
    open.m_contentLibraryUI.reset();
    open.m_contentLibraryObj.reset();
}

}  // namespace Zorvik
