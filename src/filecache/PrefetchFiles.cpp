/*
 * Subscribes to a per-user document while enabled and asks the file cache for the ids it lists.
 * OnEnable builds the path and subscribes, OnFiles handles the document states that arrive, and
 * OnDisable unsubscribes with the same path. A flag joins the two ends, so an OnEnable that gave
 * up leaves OnDisable with nothing to do.
 */
#include "filecache/PrefetchFiles.h"

#include <stdexcept>

#include "backend/Account.h"
#include "backend/DocumentSync.h"
#include "backend/ServerUtils.h"
#include "filecache/FileCache.h"
#include "foundation/Handler.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::PrefetchFiles, "Zorvik.PrefetchFiles");

namespace Zorvik {

void PrefetchFiles::OnEnable() {
    if (!Account::exists() || !Account::instance()->id || !DocumentSync::exists()) {
        Engine::Debug::LogWarning("Cannot prefetch files without an account and the document service");
        return;
    }
    path = "/user/" + ServerUtils::EscapePathParam(*Account::instance()->id) + "/files/prefetch";
    DocumentSync::instance()->Subscribe(path, SYNC_INTERVAL_S, MakeHandler(this, &PrefetchFiles::OnFiles));
    m_subscribed = true;
}

void PrefetchFiles::OnDisable() {
    if (!m_subscribed) return;
    m_subscribed = false;
    // The handler is built again from the same object and method as in OnEnable, so path must not
    // change in between.
    if (DocumentSync::exists()) DocumentSync::instance()->Unsubscribe(path, MakeHandler(this, &PrefetchFiles::OnFiles));
}

void PrefetchFiles::OnFiles(const void*, DocumentState& state) {
    try {
        const auto it = state.document.find("files");
        if (it == state.document.end() || !it->is_array()) throw std::invalid_argument("No files array in " + path);
        // The cache's own object stands for the system menu: the fetches
        // outlive this component either way.
        const FileCache::Consumer consumer =
            FileCache::exists() ? FileCache::Consumer(FileCache::instance()->gameObject()) : FileCache::Consumer();
        for (const auto& entry : *it) {
            // A bad entry ends the loop, but earlier ones are already requested: ["a", 5, "b"]
            // fetches a and never reaches b.
            if (!entry.is_string()) throw std::invalid_argument("Bad entry in " + path);
            // The callback captures nothing, so it may run after this component is gone.
            FileCache::Fetch(consumer, entry.get<std::string>(), [](const FileData* data) {
                const std::string name = data && data->filename ? *data->filename : std::string();
                Engine::Debug::Log("Prefetch of " + name + " completed");
            });
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

}  // namespace Zorvik
