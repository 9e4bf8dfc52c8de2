#pragma once
// The scene inspector: a developer's web page on the in-app HTTP server at
// "/debug/scene". A browser on the same network sees the objects of the
// running scene, switches them on and off, walks the hierarchy, switches the
// scene's audio containers and starts or stops the synchronised scene
// animations. While the live profiler overlay exists the page is the
// inspector (a mode choice: objects, animations, audio); otherwise it is a
// flat list of the visible parts below "/SceneRoot" (or, in a scene without
// one, the root objects of every loaded scene and the visible parts below
// them), each with a button.
//
// Access: the page changes the running app and is reachable from the
// network, so it is served only when the device description carries the
// token setting "settings.sceneInspectorToken" (no default: without it the
// route is never added). Every GET and POST must carry "token=" + the token
// in its query (compared in constant time); the page's own forms and the
// redirect after a POST carry it. Others are answered 401, with one warning
// per caller address. The token is never logged.
//
// Text: every object name, prefix and label is HTML-escaped on the page; the
// query of a POST is percent-decoded once.
//
// Threads: the server calls Matches, GET and POST on its own threads; GET
// and POST only check the token and queue the work on the main thread
// (BackgroundTasks::EnqueueMainThread), where the scene is read or changed
// and the responder is called. The mode and the current root are only
// touched there.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "backend/HttpRequestHandler.h"
#include "backend/HttpServer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class AnimationSync;
class KX_Audio_Container;
struct PostLoadExperience;

class DebugHTTP : public HttpRequestHandler {
public:
    enum class Mode : int { Object = 1, AnimSyncs = 2, Audio = 3 };

    static constexpr const char* PATH = "/debug/scene";
    // The device description's setting that holds the page's token.
    static constexpr const char* kTokenSetting = "settings.sceneInspectorToken";
    // Caps the caller addresses remembered for their one warning, so a
    // hostile network cannot make us hold an address per forged caller.
    static constexpr std::size_t kMaxWarnedCallers = 256;

    // Qualified name (SceneObjectExt::QualifiedName) to object, by name.
    using ObjectList = std::map<std::string, Engine::Ref<Engine::GameObject>>;

    DebugHTTP() : HttpRequestHandler(PATH) {}

    bool Matches(const std::string& absolutePath) override;
    void GET(const HttpRequest& request, const Responder& responder) override;
    void POST(const HttpRequest& request, const Responder& responder) override;

    // --- State (main thread) ---
    Engine::Ref<Engine::GameObject> sceneRoot;
    Mode m_mode = Mode::Object;
    Engine::Ref<Engine::GameObject> m_current_root;

    static std::string ModeName(Mode mode);
    // "enabled", "disabled-child" (itself on, an ancestor off) or "disabled-parent".
    static std::string RowClass(const Engine::GameObject* obj);
    // The five characters that can end a text or a quoted attribute as entities.
    static std::string EscapeHtml(std::string_view text);

    // --- Lists (main thread, built afresh per request) ---
    // The visible parts below sceneRoot; without one, every loaded root and its visible parts.
    ObjectList GetObjectsByName() const;
    ObjectList getChildrenOfCurrentRoot() const;
    static ObjectList getKeepAcrossScenesDictionary();
    static ObjectList getAudioSceneObjectDictionary();
    static ObjectList getAnimSyncSceneObjectDictionary();
    static std::vector<KX_Audio_Container*> getAudioContainerList();
    static std::vector<AnimationSync*> getAnimationSyncList();

    // --- Page (main thread) ---
    // Whether the page has its inspector form (the live profiler overlay exists).
    static bool InspectorShown();
    std::string getPostButton(const std::string& label, const std::string& action, const std::string& prefix,
                              bool isInline) const;
    std::string Page() const;
    std::string FlatList() const;
    std::string getProfilingBody() const;
    std::string getModeSelection() const;
    std::string getCurrentSelection() const;
    std::string getCurrentObjectSelection() const;
    std::string getCurrentAnimSyncSelection() const;
    std::string getCurrentAudioSelection() const;

    // Applies one POST's action query (the token taken out, not yet decoded).
    void Act(const std::string& query);

    // The query of the request without its token parameter, when the token
    // matches; none otherwise. Any thread.
    std::optional<std::string> Authorized(const HttpRequest& request) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnServerURL(const std::shared_ptr<HttpServer::URL>& url);
    void OnPostLoadExperience(const void* sender, PostLoadExperience& args);
    // Queues the answer of one authorised request on the main thread.
    void Answer(const HttpRequest& request, const Responder& responder, bool post);
    void Refuse(const HttpRequest& request, const Responder& responder);
    // "token=" + the escaped token + "&": what every link of the page starts its query with.
    std::string TokenQuery() const;
    std::string Row(const std::string& name, Engine::GameObject* obj, const std::string& prefix) const;

    // Set on the main thread while the route is off the server; read by
    // the server's threads.
    mutable std::mutex m_lock;
    std::string m_token;
    mutable std::set<std::string> m_warned;
    bool m_subscribed = false;
    // Tells queued main-thread work whether the component is still there.
    std::shared_ptr<DebugHTTP*> m_alive = std::make_shared<DebugHTTP*>(this);
};

}  // namespace Zorvik
