#pragma once
// Build facts (revision, build number, date, time, version, asset tag) read
// once, when the component wakes, from the text resource "BuildInfo": lines of
// key, "=" and value, written by the build.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Singleton.h"

namespace Zorvik {

class BuildInfo : public Singleton<BuildInfo> {
public:
    static constexpr const char* MISSING = "???";

    // The entry's value, or "???" when the key is missing.
    std::string Get(std::string_view key) const;
    std::string GetRevision() const { return Get("revision"); }
    std::string GetBuild() const { return Get("build"); }
    std::string GetDate() const { return Get("date"); }
    std::string GetTime() const { return Get("time"); }
    std::string GetVersion() const { return Get("version"); }
    std::string GetAssetTag() const { return Get("assetTag"); }
    // Revision and build joined by "_".
    std::string GetBuildID() const { return GetRevision() + "_" + GetBuild(); }
    // The number after a leading "r" of the revision; otherwise 0.
    int GetRevisionNum() const;

    // Entries in the order read.
    const std::vector<std::pair<std::string, std::string>>& info() const noexcept { return m_info; }

    // Reads key=value lines into the table (what Wake does with the resource).
    // Nothing is trimmed; lines without "=" or starting with it are skipped;
    // a repeated key ends the reading with an error, keeping what came before.
    void Read(std::string_view text);

protected:
    void Wake() override;

private:
    std::vector<std::pair<std::string, std::string>> m_info;
};

}  // namespace Zorvik
