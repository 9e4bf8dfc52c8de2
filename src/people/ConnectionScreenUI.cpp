/*
 * Opens, switches and tears down one screen per runtime through static entry points. Show clones
 * the template, records the clone and its root in the OpenScreen service and puts the bubble view
 * up. The static calls that switch views, show the back button or close the screen find it through
 * that record and do nothing when it is empty. Closing runs the Destroy coroutine, which clears
 * the record just before it destroys the object. While enabled, the component also holds two
 * document subscriptions that fill the interests and languages lists.
 */
#include "people/ConnectionScreenUI.h"

#include <exception>

#include "backend/DocumentSync.h"
#include "facts/PeopleSources.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/SceneObjectExt.h"
#include "people/ConnectionScreenBubbleView.h"
#include "people/ConnectionScreenListView.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ConnectionScreenUI, "Zorvik.ConnectionScreenUI");

namespace Zorvik {

namespace {
// The open screen of this runtime: its object and its root.
struct OpenScreen {
    Engine::Ref<Engine::GameObject> m_connectionScreenObj;
    Engine::Ref<ConnectionScreenUI> m_connectionScreenUI;
};
// Kept as a runtime service rather than a plain static, so the record belongs to the current
// runtime.
OpenScreen& Current() { return Engine::Runtime::Get().Service<OpenScreen>(); }

// None means the key is missing or not an array; an empty array gives an empty list instead.
// Elements that are not strings are skipped, so ["a", 3, "b"] gives "a" and "b".
std::optional<std::vector<std::string>> Texts(const nlohmann::json& document, const char* key) {
    if (!document.is_object() || !document.contains(key) || !document[key].is_array()) return std::nullopt;
    std::vector<std::string> texts;
    for (const auto& e : document[key])
        if (e.is_string()) texts.push_back(e.get<std::string>());
    return texts;
}
}  // namespace

void ConnectionScreenUI::RegisterFields(Engine::ComponentFields<ConnectionScreenUI>& f) {
    f.Add("m_bubblesView", &ConnectionScreenUI::m_bubblesView);
    f.Add("m_listView", &ConnectionScreenUI::m_listView);
    f.Add("m_nodeUI", &ConnectionScreenUI::m_nodeUI);
}

ConnectionScreenUI* ConnectionScreenUI::Open() { return Current().m_connectionScreenUI.get(); }

bool ConnectionScreenUI::IsActive() {
    // The screen opened here, or one a scene placed.
    return Open() != nullptr || (exists() && !instance()->m_closing);
}

NodeUI* ConnectionScreenUI::nodeUI() {
    ConnectionScreenUI* open = Open();
    return open ? open->m_nodeUI.get() : nullptr;
}

const std::optional<std::vector<std::string>>* ConnectionScreenUI::interestsList() {
    ConnectionScreenUI* open = Open();
    return open ? &open->m_interestsList : nullptr;
}

const std::optional<std::vector<std::string>>* ConnectionScreenUI::languagesList() {
    ConnectionScreenUI* open = Open();
    return open ? &open->m_languagesList : nullptr;
}

// The check is on the object, which stays recorded until Destroy has finished, so calling Show
// during the closing wait does nothing.
void ConnectionScreenUI::Show() {
    OpenScreen& open = Current();
    if (open.m_connectionScreenObj) return;
    const auto tmpl = NodeUI::GlobalTemplate("ConnectionScreenTemplate");
    Engine::GameObject* obj = tmpl ? SceneObjectExt::CloneTemplate(tmpl, nullptr, "ConnectionScreen", false) : nullptr;
    ConnectionScreenUI* root = obj ? obj->GetComponentInChildren<ConnectionScreenUI>(true) : nullptr;
    if (!root) {
        // A clone without the component would never be recorded, so nothing could close it later;
        // it is destroyed here.
        if (obj) Engine::Object::Destroy(obj);
        Engine::Debug::LogError("The connections screen template has no connections screen");
        return;
    }
    Engine::Object::DontDestroyOnLoad(obj);
    // Both refs are stored before the object is activated, so code that runs on activation already
    // finds the screen through Open().
    open.m_connectionScreenObj = Engine::Ref<Engine::GameObject>(obj);
    open.m_connectionScreenUI = Engine::Ref<ConnectionScreenUI>(root);
    obj->SetActive(true);
    root->ShowBubbleViewHere();
}

void ConnectionScreenUI::ShowBubbleView() {
    if (ConnectionScreenUI* open = Open()) open->ShowBubbleViewHere();
}

void ConnectionScreenUI::ShowBubbleViewHere() {
    gameObject()->SetActive(true);
    if (Engine::GameObject* view = m_bubblesView.get()) {
        // With a stack, the view is pushed together with a callback that closes the whole screen.
        // Without one, the view is merely activated and no such callback is registered.
        if (UIStack::exists())
            UIStack::instance()->Push(view, [] { CloseConnectionScreen(); });
        else
            view->SetActive(true);
    }
    if (BackAndClose::exists()) {
        // During the tutorial the second flag is false; ShowBackButton turns it on later without
        // asking about the tutorial.
        const bool inTutorial = PeopleSources::InTutorial();
        BackAndClose::instance()->ShowControls(true, !inTutorial);
    }
    BubbleNode2::UIEvent event(BubbleNode2::UIEvent::UIEventType::Layout, "MENU_CONNECTIONS");
    EventHandlers::Send(event);
}

void ConnectionScreenUI::ShowListView() {
    ConnectionScreenUI* open = Open();
    if (!open) return;
    // The view needs both its scene reference and the stack, but the layout event below is sent
    // either way.
    if (Engine::GameObject* view = open->m_listView.get(); view && UIStack::exists())
        UIStack::instance()->Push(view);
    BubbleNode2::UIEvent event(BubbleNode2::UIEvent::UIEventType::Layout, "MENU_CONNECTIONS_LIST");
    EventHandlers::Send(event);
}

void ConnectionScreenUI::ShowBackButton() {
    if (!Open() || !BackAndClose::exists()) return;
    BackAndClose::instance()->ShowControls(true, true);
}

void ConnectionScreenUI::CloseConnectionScreen() {
    ConnectionScreenUI* open = Open();
    if (!open || open->m_closing) return;
    // Set before the coroutine starts, so a second close during the wait cannot start another
    // Destroy.
    open->m_closing = true;
    open->StartCoroutine(open->Destroy());
}

// The unloads are awaited one after the other, bubble view first, and the object must stay alive
// until both are done because the views belong to it. A view that is unset or lacks its component
// is passed over.
Engine::Coroutine ConnectionScreenUI::Destroy() {
    co_await Engine::WaitForSeconds(kCloseWait_s);
    if (Engine::GameObject* view = m_bubblesView.get())
        if (auto* bubbles = view->GetComponent<ConnectionScreenBubbleView>()) {
            Engine::Coroutine unload = bubbles->Unload();
            co_await std::move(unload);
        }
    if (Engine::GameObject* view = m_listView.get())
        if (auto* list = view->GetComponent<ConnectionScreenListView>()) {
            Engine::Coroutine unload = list->Unload();
            co_await std::move(unload);
        }
    OpenScreen& open = Current();
    // The pointer is taken before the refs are reset, since afterwards the record no longer names
    // the object. Destroying it comes last because this coroutine runs on a component of that
    // object.
    Engine::GameObject* obj = open.m_connectionScreenObj.get();
    open.m_connectionScreenUI.reset();
    open.m_connectionScreenObj.reset();
    if (obj) Engine::Object::Destroy(obj);
}

void ConnectionScreenUI::OnEnable() {
    // When DocumentSync is absent the flag stays false, so a later OnEnable can still subscribe.
    if (m_subscribed || !DocumentSync::exists()) return;
    m_subscribed = true;
    DocumentSync::instance()->Subscribe(m_interestsPath, kConfigurationSyncSecs,
                                        MakeHandler(this, &ConnectionScreenUI::OnInterests));
    DocumentSync::instance()->Subscribe(m_languagesPath, kConfigurationSyncSecs,
                                        MakeHandler(this, &ConnectionScreenUI::OnLanguages));
}

void ConnectionScreenUI::OnDisable() {
    if (!m_subscribed) return;
    // Cleared even if DocumentSync is already gone, so the next OnEnable subscribes afresh.
    m_subscribed = false;
    if (!DocumentSync::exists()) return;
    DocumentSync::instance()->Unsubscribe(m_interestsPath, MakeHandler(this, &ConnectionScreenUI::OnInterests));
    DocumentSync::instance()->Unsubscribe(m_languagesPath, MakeHandler(this, &ConnectionScreenUI::OnLanguages));
}

void ConnectionScreenUI::OnInterests(const void*, DocumentState& state) {
    // A malformed document leaves the previous list in place; only a real array, even an empty
    // one, replaces it.
    if (auto texts = Texts(state.document, "interests")) m_interestsList = std::move(texts);
}

void ConnectionScreenUI::OnLanguages(const void*, DocumentState& state) {
    if (auto texts = Texts(state.document, "languages")) m_languagesList = std::move(texts);
}

}  // namespace Zorvik
