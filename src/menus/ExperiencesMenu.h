#pragma once
// The host's choice of where the session goes next: a scrolling grid of the
// available experiences ("EXPERIENCES"), or of the theatre experiences only
// with each theatre's unwatched-movie pip ("THEATRES"). It is the component
// on the experience selector template of the system globals, instantiated
// on demand and pushed on the pane stack; when its pane is disabled it
// destroys the grid and its own object.
//
// Selecting an item closes the system menu and loads that experience for
// the session (offline, an experience that still needs a download only
// shows a notice; the registry may refuse with a reason, shown as a
// notice). Built-in experiences show the resource "<id>_thumbnail", loaded
// asynchronously; a late one is dropped when its bubble meanwhile shows
// another experience (`nodes`).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
class Runtime;
class Template;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class Grid;
class LibraryFile;
class NodeUI;

class ExperiencesMenu : public Singleton<ExperiencesMenu> {
public:
    static constexpr int kColumns = 3;
    static constexpr int kRows = 3;
    static constexpr int kTheatreRows = 2;
    static constexpr int kNodeWidth = 178;
    static constexpr int kNodeHeight = 104;
    static constexpr int kGap = 40;
    // Units the icon background is inset from the destination frame on every side.
    static constexpr float kFrameInset = 8;
    static constexpr const char* kGridName = "ShowExperiences";
    static constexpr const char* kThumbnailSuffix = "_thumbnail";

    // --- Scene data ---
    Engine::Ref<NodeUI> m_bubbles;
    // The bubble the grid is made of (with its featured marker); the grid
    // template's own when none.
    std::shared_ptr<Engine::Template> m_gridItem;

    // --- State ---
    Engine::Ref<Grid> grid;
    bool showingTheatres = false;
    std::vector<std::shared_ptr<LibraryFile>> featuredFiles;
    // Whether featuredFiles was read for this grid.
    bool featuredRead = false;
    // Which experience each grid bubble shows now.
    std::map<const BubbleNode2*, std::string> nodes;

    // Nothing while a menu object exists; otherwise instantiates the
    // template, pushes it and builds the grid.
    static void Create(bool onlyTheatres);
    // The open menu's object and component (none when there is none).
    static Engine::GameObject* MenuObject();
    static ExperiencesMenu* MenuUI();

    // A featured content package whose file-name extension is the id (case ignored).
    bool GetIsFeatured(const std::string& experienceID) const;

    // Grid steps, public for the pane stack and the tests that drive the grid.
    void BuildGrid();
    void Decorate(const std::string& experienceID, BubbleNode2* bubble);
    void Select(const std::string& experienceID);
    void DestroyGrid();

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        Engine::Ref<Engine::GameObject> m_experienceMenuObj;
        Engine::Ref<ExperiencesMenu> m_experienceMenuUI;
    };
    static ClassState& Class();

    void OnDisable() override;

    static void RegisterFields(Engine::ComponentFields<ExperiencesMenu>& f);

private:
    void LoadThumbnail(const std::string& experienceID, BubbleNode2* bubble);
};

}  // namespace Zorvik
