/*
 * Serves an HTML page of scene objects and carries out the button presses sent back from it. A
 * request is checked for its token on the server's thread, then queued for the main thread, where
 * a GET builds the page and a POST runs Act and redirects to the page. Page and action both look
 * objects up by qualified name in lists built afresh, so a button works only while its object is
 * still found under that name. OnEnable stores the token and subscribes; the route is added when
 * the server publishes its URL. m_lock guards the token and the warned callers, which server
 * threads read.
 */
#include "devtools/DebugHTTP.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <limits>

#include "audio/KX_Audio_Container.h"
#include "backend/ServerUtils.h"
#include "devtools/ProfilerLive.h"
#include "experiences/AnimationSync.h"
#include "experiences/ExperienceEvents.h"
#include "filecache/SessionRequestHandler.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/ObjectSync.h"
#include "foundation/SceneObjectExt.h"
#include "platform/animation/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Renderer.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DebugHTTP, "Zorvik.DebugHTTP");

namespace Zorvik {

namespace {

using Engine::GameObject;
using ObjectList = DebugHTTP::ObjectList;

// Shared by TokenQuery, which writes the links, and Authorized, which reads them back, so the two
// cannot drift apart.
constexpr std::string_view kTokenKey = "token=";

// Adds obj under its qualified name; a second object of the same name is left out.
void AddNamed(ObjectList& list, GameObject* obj) {
    const std::string name = SceneObjectExt::QualifiedName(obj);
    // emplace keeps the entry that is already there, so the first object of a name wins and the
    // later one cannot be reached through this list.
    if (!list.emplace(name, obj).second) Engine::Debug::Log("Multiple things called " + name + "?");
}

std::vector<GameObject*> LoadedRoots() {
    std::vector<GameObject*> roots;
    for (int i = 0; i < Engine::SceneManager::sceneCount(); ++i)
        for (GameObject* root : Engine::SceneManager::GetSceneAt(i).GetRootGameObjects())
            if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    return roots;
}

// Time depends on the expected token's length only, never on where the
// texts first differ.
bool SameSecret(std::string_view given, std::string_view expected) {
    // A wrong length marks the result at once but the loop still runs: for "abc" against "ab"
    // every compared character agrees, and only this 1 makes the answer false.
    unsigned diff = given.size() == expected.size() ? 0u : 1u;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        // Differences are collected by OR instead of returning early; 'b' against 'c' leaves 1,
        // and no later match can clear it.
        diff |= g ^ static_cast<unsigned char>(expected[i]);
    }
    return diff == 0;
}

// The animator of obj, else the first in its children.
Engine::Animator* AnimatorOf(GameObject* obj) {
    if (auto* own = obj->GetComponent<Engine::Animator>()) return own;
    return obj->GetComponentInChildren<Engine::Animator>(false);
}

}  // namespace

// An exact comparison: a trailing slash or a deeper path does not match.
bool DebugHTTP::Matches(const std::string& absolutePath) { return absolutePath == PATH; }

// Text for display only: the second mode reads "AnimSyncs" here, while the action that Act
// understands is "mode=AnimSync".
std::string DebugHTTP::ModeName(Mode mode) {
    switch (mode) {
        case Mode::Object: return "Object";
        case Mode::AnimSyncs: return "AnimSyncs";
        case Mode::Audio: return "Audio";
    }
    // Reached only by a value outside the enum, which is shown as its number.
    return std::to_string(static_cast<int>(mode));
}

// An object that is itself off is "disabled-parent" even if an ancestor is off as well;
// "disabled-child" needs its own switch to be on.
std::string DebugHTTP::RowClass(const GameObject* obj) {
    if (obj->activeInHierarchy()) return "enabled";
    return obj->activeSelf() ? "disabled-child" : "disabled-parent";
}

// One pass over the input, so the ampersands of entities just written are not escaped again. The
// single quote matters as much as the others because the page puts its attributes in single
// quotes.
std::string DebugHTTP::EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// --- Lists ---

ObjectList DebugHTTP::GetObjectsByName() const {
    ObjectList list;
    auto add = [&list](GameObject* obj) {
        // Shared ancestors come once per renderer below them: the same object is no duplicate.
        const auto found = list.find(SceneObjectExt::QualifiedName(obj));
        // Only a different object under a known name goes on to AddNamed and its log line.
        if (found != list.end() && found->second.get() == obj) return;
        AddNamed(list, obj);
    };
    auto visibleParts = [&add](GameObject* top) {
        for (Engine::Renderer* renderer : top->GetComponentsInChildren<Engine::Renderer>(true)) {
            const std::vector<GameObject*> line = renderer->gameObject()->Ancestors(true);
            // Walks the ancestor line from its far end back. The map sorts by name anyway, so this
            // order decides only which of two objects with one name is kept.
            for (auto it = line.rbegin(); it != line.rend(); ++it) add(*it);
        }
    };
    if (sceneRoot) {
        visibleParts(sceneRoot.get());
        return list;
    }
    // A scene without a "SceneRoot" object: every loaded scene's root objects,
    // and the visible parts below them.
    for (GameObject* root : LoadedRoots()) {
        // Added on its own account, so a root without any renderer below it is still listed.
        add(root);
        visibleParts(root);
    }
    return list;
}

ObjectList DebugHTTP::getChildrenOfCurrentRoot() const {
    ObjectList list;
    // No current root means the top level: the root objects of all loaded scenes stand in for the
    // children.
    if (!m_current_root) {
        for (GameObject* root : LoadedRoots()) AddNamed(list, root);
        return list;
    }
    for (Engine::Transform* child : m_current_root->transform()->children()) AddNamed(list, child->gameObject());
    return list;
}

ObjectList DebugHTTP::getKeepAcrossScenesDictionary() {
    ObjectList list;
    for (const auto& saved : SceneObjectExt::GetSavedObjects())
        if (saved) AddNamed(list, saved.get());
    return list;
}

ObjectList DebugHTTP::getAudioSceneObjectDictionary() {
    ObjectList list;
    for (KX_Audio_Container* container : getAudioContainerList()) AddNamed(list, container->gameObject());
    return list;
}

ObjectList DebugHTTP::getAnimSyncSceneObjectDictionary() {
    ObjectList list;
    for (AnimationSync* sync : getAnimationSyncList()) AddNamed(list, sync->gameObject());
    return list;
}

std::vector<KX_Audio_Container*> DebugHTTP::getAudioContainerList() {
    std::vector<KX_Audio_Container*> found;
    for (GameObject* root : LoadedRoots()) {
        std::string upper = root->name();
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold in a non-ASCII name.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Only the end of the root's name counts, in any letter case: "SceneAudio" and
        // "scene_audio" pass, "AudioRoot" does not.
        if (!upper.ends_with("AUDIO")) continue;
        for (KX_Audio_Container* c : root->GetComponentsInChildren<KX_Audio_Container>(false)) found.push_back(c);
    }
    return found;
}

// Searches every loaded root, without the name test of the audio list.
std::vector<AnimationSync*> DebugHTTP::getAnimationSyncList() {
    std::vector<AnimationSync*> found;
    for (GameObject* root : LoadedRoots())
        for (AnimationSync* s : root->GetComponentsInChildren<AnimationSync>(false)) found.push_back(s);
    return found;
}

// --- Page ---

bool DebugHTTP::InspectorShown() { return ProfilerLive::exists(); }

std::string DebugHTTP::TokenQuery() const {
    // m_lock is not recursive, so no caller may hold it when asking for the query.
    std::lock_guard lock(m_lock);
    return std::string(kTokenKey) + ServerUtils::EscapePathParam(m_token) + "&";
}

std::string DebugHTTP::getPostButton(const std::string& label, const std::string& action, const std::string& prefix,
                                     bool isInline) const {
    std::string html = "<form ";
    if (isInline) html += "style='display: inline;' ";
    // Escaped twice, in this order: first for the URL, then for the attribute, since the browser
    // undoes the attribute's escaping first. The action is escaped as one piece, which works
    // because Act decodes the whole query before it looks for keys.
    html += "method='POST' action='" +
            EscapeHtml(std::string(PATH) + "?" + TokenQuery() + ServerUtils::EscapePathParam(action)) + "'>";
    html += EscapeHtml(prefix) + "<input ";
    if (isInline) html += "style='display: inline;' ";
    html += "onClick='window.location.reload()' type='submit' value='" + EscapeHtml(label) + "'></form>";
    return html;
}

std::string DebugHTTP::Page() const {
    std::string html =
        "<html><head><title>Debug Scene</title>"
        "<style>.enabled { color: #000 } .disabled-parent { color: #666 } .disabled-child { color: #aaa }</style>"
        "</head><body>\n";
    // Act makes the same choice when a button press arrives, because the two forms take their
    // names from different lists.
    html += InspectorShown() ? getProfilingBody() : FlatList();
    html += "</body>";
    return html;
}

std::string DebugHTTP::FlatList() const {
    std::string html;
    for (const auto& [name, obj] : GetObjectsByName()) {
        if (!obj) continue;
        html += "<div class='" + RowClass(obj.get()) + "'><form method='POST' action='" +
                EscapeHtml(std::string(PATH) + "?" + TokenQuery() + "toggle=" + ServerUtils::EscapePathParam(name)) +
                "'> " + EscapeHtml(name);
        const Engine::Transform* parent = obj->transform()->parent();
        // A button appears only where a switch would show: on an active object, a root, or a child
        // of an active parent. With A off and its child B on, A under an active parent gets
        // "Enable" and B gets a row without a button. The null test must come before the parent is
        // used.
        if (obj->activeInHierarchy() || !parent || parent->gameObject()->activeInHierarchy())
            html += std::string(" <input type='submit' value='") + (obj->activeSelf() ? "Disable" : "Enable") + "'>";
        html += "</form></div>\n";
    }
    return html;
}

std::string DebugHTTP::getProfilingBody() const { return getModeSelection() + getCurrentSelection(); }

std::string DebugHTTP::getModeSelection() const {
    // These buttons change m_mode on the component itself, so the choice holds for everyone who
    // has the page open.
    return "<div class='enabled'><p>Current Mode: " + EscapeHtml(ModeName(m_mode)) + "</p>" +
           getPostButton("Object", "mode=Object", "", true) + getPostButton("AnimSync", "mode=AnimSync", "", true) +
           getPostButton("Audio", "mode=Audio", "", true) + "</div>\n";
}

std::string DebugHTTP::getCurrentSelection() const {
    switch (m_mode) {
        case Mode::Object: return getCurrentObjectSelection();
        case Mode::AnimSyncs: return getCurrentAnimSyncSelection();
        case Mode::Audio: return getCurrentAudioSelection();
    }
    return {};
}

// The prefix goes in front of both actions: "ddol&" gives "ddol&toggle=Lamp", which sends Act to
// the list of kept objects. For make_root it makes no difference, as that name is looked up with
// GameObject::Find.
std::string DebugHTTP::Row(const std::string& name, GameObject* obj, const std::string& prefix) const {
    return "<div class='" + RowClass(obj) + "'>" +
           getPostButton(obj->activeSelf() ? "Disable" : "Enable", prefix + "toggle=" + name, name, true) +
           getPostButton("Make Root", prefix + "make_root=" + name, "", true) + "</div>\n";
}

std::string DebugHTTP::getCurrentObjectSelection() const {
    std::string html = "<p>Current Root: " + EscapeHtml(SceneObjectExt::QualifiedName(m_current_root)) + "</p>";
    html += "<div class='enabled'>" + getPostButton("Back To Scene Root", "back_to_top", "", true) + "</div>\n";
    for (const auto& [name, obj] : getChildrenOfCurrentRoot())
        if (obj) html += Row(name, obj.get(), "");
    html += "<p>Kept across scene loads:</p>\n";
    // Listed in each view of this mode, whatever the current root is, as these objects come from
    // their own list.
    for (const auto& [name, obj] : getKeepAcrossScenesDictionary())
        if (obj) html += Row(name, obj.get(), "ddol&");
    return html;
}

std::string DebugHTTP::getCurrentAnimSyncSelection() const {
    std::string html;
    for (AnimationSync* sync : getAnimationSyncList()) {
        GameObject* obj = sync->gameObject();
        const std::string name = SceneObjectExt::QualifiedName(obj);
        html += "<div class='enabled'>" +
                getPostButton(obj->activeSelf() ? "Disable" : "Enable", "toggle=" + name, name, true);
        // The button carries the position in animationList, not the animation's name: the third
        // one of Door sends "anim=Door&index=2". Act checks the position against the list again
        // when the press arrives.
        for (std::size_t i = 0; i < sync->animationList.size(); ++i)
            html += getPostButton(sync->animationList[i].animationName,
                                  "anim=" + name + "&index=" + std::to_string(i), "", true);
        html += getPostButton("Stop", "animOff=" + name, "", true) + "</div>\n";
    }
    return html;
}

std::string DebugHTTP::getCurrentAudioSelection() const {
    std::string html;
    for (KX_Audio_Container* container : getAudioContainerList()) {
        GameObject* obj = container->gameObject();
        const std::string name = SceneObjectExt::QualifiedName(obj);
        html += "<div class='enabled'>" +
                getPostButton(obj->activeSelf() ? "Disable" : "Enable", "toggle=" + name, name, true) + "</div>\n";
    }
    return html;
}

// --- Actions ---

void DebugHTTP::Act(const std::string& rawQuery) {
    // Decoded once: a name that itself holds "%41" stays "%41".
    const std::string query = ServerUtils::UnEscapePathParam(rawQuery);
    // Has to be the kind of list the page drew its names from. It is rebuilt from the scene as it
    // is now, so a toggle for an object that has since gone finds nothing and changes nothing.
    ObjectList target;
    if (InspectorShown()) {
        // Tested before the mode, since rows of kept objects are shown beside the normal ones.
        if (query.find("ddol") != std::string::npos)
            target = getKeepAcrossScenesDictionary();
        else if (m_mode == Mode::Object)
            target = getChildrenOfCurrentRoot();
        else if (m_mode == Mode::AnimSyncs)
            target = getAnimSyncSceneObjectDictionary();
        else if (m_mode == Mode::Audio)
            target = getAudioSceneObjectDictionary();
    } else {
        target = GetObjectsByName();
    }
    // Returns everything from behind the key to the end of the query, so a name with an ampersand
    // survives: "toggle=A&B" gives "A&B". A value followed by another parameter has to be cut by
    // the caller, as "anim=" does.
    const auto valueOf = [&](std::string_view key) -> std::optional<std::string> {
        const auto at = query.find(key);
        if (at == std::string::npos) return std::nullopt;
        return query.substr(at + key.size());
    };
    // An unknown name and an entry whose object is null both give nullptr, so callers need one
    // test.
    const auto targetObject = [&](const std::string& name) -> GameObject* {
        const auto it = target.find(name);
        return it == target.end() || !it->second ? nullptr : it->second.get();
    };

    if (const auto name = valueOf("toggle=")) {
        // Flips the state found now, not the one the button's label showed.
        if (GameObject* obj = targetObject(*name)) obj->SetActive(!obj->activeSelf());
    } else if (const auto path = valueOf("make_root=")) {
        // Searched with Find and not in target, so the new root need not be on the list shown; if
        // nothing is found the old root stays.
        if (GameObject* root = GameObject::Find(*path))
            m_current_root = root;
        else
            Engine::Debug::LogWarning("Could not find new root object " + *path);
    } else if (query.find("back_to_top") != std::string::npos) {
        // Leads to the roots of all loaded scenes, which is not the same as sceneRoot.
        m_current_root = nullptr;
    } else if (const auto mode = valueOf("mode=")) {
        if (*mode == "Object")
            m_mode = Mode::Object;
        else if (*mode == "AnimSync")
            m_mode = Mode::AnimSyncs;
        else if (*mode == "Audio")
            m_mode = Mode::Audio;
        else
            Engine::Debug::LogError("Dafuq?");
    } else if (const auto anim = valueOf("anim=")) {
        // From "anim=Door&index=2" valueOf returns "Door&index=2"; the cut leaves "Door", and the
        // index is read separately as "2".
        const std::string name = anim->substr(0, anim->find('&'));
        const auto indexText = valueOf("index=");
        GameObject* obj = targetObject(name);
        AnimationSync* sync = obj ? obj->GetComponent<AnimationSync>() : nullptr;
        if (!sync || !indexText) return;
        std::size_t index = 0;
        const char* end = indexText->data() + indexText->size();
        const auto [stop, error] = std::from_chars(indexText->data(), end, index);
        // The whole text must be a number inside the list: "2x" stops early, while an empty text,
        // "-1" and a number too large for size_t report an error. With three animations only 0 to
        // 2 pass.
        if (error != std::errc() || stop != end || index >= sync->animationList.size()) return;
        sync->index = static_cast<int>(index);
        // Replaces the huge values that "animOff=" leaves in delay and time, so a stopped
        // animation can be started again.
        sync->delay = -0.05f;
        sync->time = 0;
        if (Engine::Animator* animator = AnimatorOf(obj)) animator->SetEnabled(true);
    } else if (const auto off = valueOf("animOff=")) {
        GameObject* obj = targetObject(*off);
        AnimationSync* sync = obj ? obj->GetComponent<AnimationSync>() : nullptr;
        if (!sync) return;
        // The largest float stands in both fields until an "anim=" action writes small values
        // again; the animator, if there is one, is switched off as well.
        sync->delay = std::numeric_limits<float>::max();
        sync->time = std::numeric_limits<float>::max();
        if (Engine::Animator* animator = AnimatorOf(obj)) animator->SetEnabled(false);
    }
}

// --- Requests ---

std::optional<std::string> DebugHTTP::Authorized(const HttpRequest& request) const {
    const std::string query = SessionRequestHandler::QueryOf(request);
    std::string rest;
    std::optional<std::string> given;
    std::size_t start = 0;
    // The bound includes the size so that an empty last part ends the loop normally: amp is then
    // the size, and start moves one past it.
    while (start <= query.size()) {
        const std::size_t amp = std::min(query.find('&', start), query.size());
        const std::string_view part = std::string_view(query).substr(start, amp - start);
        // Split before decoding, so an escaped ampersand inside the token does not cut it. Only
        // the first token counts; a second one stays in the rest. "token=abc&toggle=Door" gives
        // "abc" and "toggle=Door".
        if (!given && part.starts_with(kTokenKey)) {
            given = ServerUtils::UnEscapePathParam(part.substr(kTokenKey.size()));
        } else if (!part.empty()) {
            if (!rest.empty()) rest += '&';
            rest += part;
        }
        start = amp + 1;
    }
    std::lock_guard lock(m_lock);
    // The empty test is needed: with no token set, a bare "token=" would otherwise compare equal.
    if (!given || m_token.empty() || !SameSecret(*given, m_token)) return std::nullopt;
    return rest;
}

void DebugHTTP::Refuse(const HttpRequest& request, const Responder& responder) {
    bool warn = false;
    {
        std::lock_guard lock(m_lock);
        // insert reports true only for a new address, which gives the single warning. Once 256
        // addresses are held, further callers are refused without a log line.
        if (m_warned.size() < kMaxWarnedCallers) warn = m_warned.insert(request.remoteAddress).second;
    }
    if (warn)
        Engine::Debug::LogWarning("DebugHTTP: refused a request without the inspector token from " +
                                  (request.remoteAddress.empty() ? std::string("an unknown address")
                                                                 : request.remoteAddress));
    Unauthorized(responder);
}

void DebugHTTP::GET(const HttpRequest& request, const Responder& responder) { Answer(request, responder, false); }

void DebugHTTP::POST(const HttpRequest& request, const Responder& responder) { Answer(request, responder, true); }

void DebugHTTP::Answer(const HttpRequest& request, const Responder& responder, bool post) {
    std::optional<std::string> query = Authorized(request);
    // Refused on the server's thread, so such a request never takes main-thread time.
    if (!query) return Refuse(request, responder);
    // The work may run after the component is destroyed, so it holds this weak pointer instead of
    // using this directly.
    std::weak_ptr<DebugHTTP*> alive = m_alive;
    BackgroundTasks::EnqueueMainThread([alive, responder, post, query = std::move(*query)] {
        const auto self = alive.lock();
        // The responder is called here too, so a waiting request gets an answer even when the
        // component is gone.
        if (!self) return NotFound(responder);
        // The shared pointer owns only a pointer to the component, not the component; locking it
        // does not delay destruction.
        DebugHTTP& page = **self;
        HttpResponse response;
        try {
            if (post) {
                page.Act(query);
                // The redirect makes the browser fetch the page with a GET, so reloading it
                // afterwards does not repeat the action.
                response = HttpResponse(302);
                const std::string location = std::string(PATH) + "?" + page.TokenQuery();
                // Drops the ampersand that TokenQuery ends with: "/debug/scene?token=abc&" becomes
                // "/debug/scene?token=abc".
                response.headers.Set("Location", location.substr(0, location.size() - 1));
            } else {
                response = HttpResponse(200);
                response.headers.Set("Content-Type", "text/html");
                response.Text(page.Page());
            }
        } catch (const std::exception& e) {
            // A fresh response replaces whatever was half built, and the responder below is still
            // called once.
            response = HttpResponse(500);
            response.Text(e.what());
        }
        responder(std::move(response));
    });
}

// --- Life ---

void DebugHTTP::OnEnable() {
    sceneRoot = GameObject::Find("/SceneRoot");
    const std::string token = Engine::Runtime::Get().Service<Engine::DeviceDescription>().GetString(kTokenSetting);
    {
        std::lock_guard lock(m_lock);
        // Stored before the subscription below, so the token is in place by the time the route can
        // be added.
        m_token = token;
    }
    if (token.empty()) {
        Engine::Debug::Log(std::string("DebugHTTP: no inspector token set (") + kTokenSetting +
                           "), the scene page is not served");
    } else {
        ObjectSync::Subscribe(MakeHandler(this, &DebugHTTP::OnServerURL));
        // Remembered because OnDisable must undo this subscription only if it was made; the
        // experience event is added in both cases.
        m_subscribed = true;
    }
    EventHandlers::Add(MakeHandler(this, &DebugHTTP::OnPostLoadExperience));
}

void DebugHTTP::OnDisable() {
    // Stops new requests, but work already queued still runs: only OnDestroy cuts that off.
    if (HttpServer::exists()) HttpServer::instance()->Remove(this);
    if (m_subscribed) ObjectSync::UnSubscribe(MakeHandler(this, &DebugHTTP::OnServerURL));
    m_subscribed = false;
    EventHandlers::Remove(MakeHandler(this, &DebugHTTP::OnPostLoadExperience));
}

void DebugHTTP::OnDestroy() {
    // Dropped before the base class tears down, so queued work that runs from here on answers with
    // not found.
    m_alive.reset();
    HttpRequestHandler::OnDestroy();
}

void DebugHTTP::OnServerURL(const std::shared_ptr<HttpServer::URL>& url) {
    if (!url || !HttpServer::exists()) return;
    HttpServer* server = HttpServer::instance();
    // A second publish (the server listening again) must not list the route twice.
    server->Remove(this);
    server->Add(this);
    std::string base = url->ToString();
    while (base.ends_with('/')) base.pop_back();
    Engine::Debug::Log("DebugHTTP: scene page at " + base + PATH);
}

void DebugHTTP::OnPostLoadExperience(const void*, PostLoadExperience&) {
    sceneRoot = GameObject::Find("/SceneRoot");
    // Any root picked in the previous scene is given up. Without a "/SceneRoot" this is null, and
    // the inspector shows the loaded roots.
    m_current_root = sceneRoot;
}

}  // namespace Zorvik
