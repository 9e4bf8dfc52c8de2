#pragma once
// A named list of library file records that can be stored in the
// preferences as a JSON array of file records, under "lib:" + name.
// Names in use: "local" (the content library's device list, stored),
// "server" (its backend list) and "Published" (another user's published
// files), the last two never stored.
//
// Loading appends (the list is not emptied first). A record that cannot be
// read is skipped with a log line naming it; the others load.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "library/records/LibraryFile.h"

namespace Zorvik {

class LibraryFiles {
public:
    explicit LibraryFiles(std::string listName) : name(std::move(listName)) {}

    std::string name;
    std::vector<std::shared_ptr<LibraryFile>> files;

    std::string Key() const { return "lib:" + name; }
    // Appends the stored list, when the preference holds a JSON array.
    void Load();
    // Appends a record read from each element of the array, in order.
    void Load(const nlohmann::json& array);
    // Stores the list (ToJSON of each record) under the key.
    void Save() const;
    bool Contains(const std::string& id) const;
    // Removes the first record with the id; true when one was removed.
    bool Remove(const std::string& id);
    // "[" + "id (file name)" joined with "," + "]".
    std::string ToString() const;

    std::size_t size() const { return files.size(); }
    bool empty() const { return files.empty(); }
    auto begin() const { return files.begin(); }
    auto end() const { return files.end(); }

    // The log line of a skipped record: its id when it has a text one, else
    // its position in the list.
    static std::string Unreadable(const std::string& listName, const nlohmann::json& element, std::size_t index,
                                  const std::string& why);
};

}  // namespace Zorvik
