/*
 * Keeps a list of shared file records and moves it to and from one preference text. Load parses
 * the text and builds each record on its own, so one that throws is logged and passed over; Save
 * writes the whole list anew. Loading does not look for ids already present, so loading twice
 * doubles the entries.
 */
#include "library/records/LibraryFiles.h"

#include <exception>

#include "platform/engine/Debug.h"
#include "storage/DBPrefs.h"

namespace Zorvik {

std::string LibraryFiles::Unreadable(const std::string& listName, const nlohmann::json& element, std::size_t index,
                                     const std::string& why) {
    const auto id = element.is_object() ? element.find("id") : element.end();
    // The repeated object check comes first so that the iterator is dereferenced only when it
    // points at a member.
    const std::string which = element.is_object() && id != element.end() && id->is_string()
                                  ? id->get<std::string>()
                                  : "#" + std::to_string(index);
    return "Skipped unreadable file record " + which + " of " + listName + ": " + why;
}

void LibraryFiles::Load() {
    Engine::Debug::Log("Loading " + Key());
    const auto text = DBPrefs::GetString(Key());
    if (!text) return;
    // Text that does not parse gives a discarded value, which is no array, so the list stays as it
    // was.
    const nlohmann::json array = nlohmann::json::parse(*text, nullptr, false);
    if (!array.is_array()) return;
    Load(array);
}

void LibraryFiles::Load(const nlohmann::json& array) {
    if (!array.is_array()) return;
    std::size_t index = 0;
    for (const auto& element : array) {
        try {
            files.push_back(std::make_shared<LibraryFile>(element));
        } catch (const std::exception& e) {
            Engine::Debug::LogError(Unreadable(Key(), element, index, e.what()));
        }
        // Skipped elements count too, so the logged number is the position in the array from 0:
        // the third element is "#2".
        ++index;
    }
}

void LibraryFiles::Save() const {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& f : files)
        if (f) array.push_back(f->ToJSON());
    Engine::Debug::Log("Saving " + Key());
    // Bad text from the backend is replaced, never thrown on.
    DBPrefs::SetString(Key(), array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool LibraryFiles::Contains(const std::string& id) const {
    for (const auto& f : files)
        if (f && f->id == id) return true;
    return false;
}

bool LibraryFiles::Remove(const std::string& id) {
    for (auto it = files.begin(); it != files.end(); ++it)
        if (*it && (*it)->id == id) {
            // Erasing invalidates the iterator, so the loop must end here; a second record with
            // the same id stays.
            files.erase(it);
            return true;
        }
    return false;
}

std::string LibraryFiles::ToString() const {
    std::string out = "[";
    bool first = true;
    for (const auto& f : files) {
        if (!f) continue;
        out += (first ? "" : ",") + f->id + " (" + f->filename + ")";
        first = false;
    }
    return out + "]";
}

}  // namespace Zorvik
