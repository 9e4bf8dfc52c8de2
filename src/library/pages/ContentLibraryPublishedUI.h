#pragma once
// The library page that lists the files another user has published, as the
// backend answers "/user/<id>/files" for that user, and lets the session's
// host show one of them in the current experience. The answer is outside
// input: only readable records with a usable id are listed, at most
// kMaxListed of them, and their names are shown as plain text. Main thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/pages/ContentLibraryBase.h"
#include "platform/engine/Coroutine.h"

namespace Engine {
template <class C>
class ComponentFields;
}  // namespace Engine


namespace Zorvik {

class BubbleNode2;
class LibraryFile;

class ContentLibraryPublishedUI : public ContentLibraryBase {
public:
    // The most records one answer can make the page keep.
    static constexpr std::size_t kMaxListed = 1000;

    // The files of the last successful load, in the backend's order.
    std::vector<std::shared_ptr<LibraryFile>> imageFiles;

    void ShowLibraryFiles();
    // Shows the file, or first has the owner's content accepted.
    void ViewPublishedFile(const std::shared_ptr<LibraryFile>& file);
    // The current experience shows no file.
    void ReturnToGallery();

    // The records of a "/user/<id>/files" answer the page lists: objects
    // with a usable id, in order, at most kMaxListed. Exposed for tests.
    static std::vector<std::shared_ptr<LibraryFile>> ReadPublished(const std::string& body);
    // Whether a backend id may be used in a request path.
    static bool UsableID(const std::string& id);

    std::optional<std::vector<MenuChoice>> PreviewOptionsFor(BubbleNode2* tile,
                                                             const std::shared_ptr<LibraryFile>& file) {
        return GetPreviewOptions(tile, file);
    }
    // Loads finished so far (successful or not).
    int loadsDone() const noexcept { return m_loadsDone; }

    static void RegisterFields(Engine::ComponentFields<ContentLibraryPublishedUI>& f);

protected:
    void ShowLibraryFileGrid() override;
    void DoDecorate(BubbleNode2* tile, const std::shared_ptr<LibraryFile>& file) override;
    std::optional<std::vector<MenuChoice>> GetPreviewOptions(BubbleNode2* tile,
                                                             const std::shared_ptr<LibraryFile>& file) override;
    void ViewFile(const std::shared_ptr<LibraryFile>& file) override;

private:
    Engine::Coroutine LoadFiles();
    int m_loadsDone = 0;
};

}  // namespace Zorvik
