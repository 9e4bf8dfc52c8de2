// The app registers its component types at boot, one module after another; a
// type missing from its module's list would load as a missing script.

#include <gtest/gtest.h>
#include "ResourcesDir.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "startup/StartupComponents.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that is empty or cannot be opened gives
// an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Walks the whole document, because a component's "type" can sit at any depth. A "type" string
// without one of the two prefixes is passed over, and the set folds repeated names into one.
void CollectTypes(const nlohmann::json& j, std::set<std::string>& names) {
    if (j.is_object()) {
        auto type = j.find("type");
        if (type != j.end() && type->is_string()) {
            const std::string name = type->get<std::string>();
            if (name.rfind("Zorvik.", 0) == 0 || name.rfind("Engine.", 0) == 0) names.insert(name);
        }
        for (const auto& [key, value] : j.items()) CollectTypes(value, names);
    } else if (j.is_array()) {
        for (const auto& value : j) CollectTypes(value, names);
    }
}

TEST(ComponentTypes, EveryTypeTheResourcesNameIsKnownAfterBootRegistration) {
    Zorvik::RegisterStartupComponents();
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(ZORVIK_RESOURCES_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        // With exceptions turned off, text that is not valid JSON yields a discarded value. That
        // is neither object nor array, so it adds no names and the scan goes on.
        CollectTypes(nlohmann::json::parse(ReadText(entry.path()), nullptr, false), names);
    }
    // A floor on the count: with an empty set the loop below would check nothing and still pass.
    ASSERT_GT(names.size(), 20u);
    for (const auto& name : names) EXPECT_NE(Engine::ComponentRegistry::Find(name), nullptr) << name;
}

TEST(ComponentTypes, EveryRegistrationInTheSourcesIsCalledAtBoot) {
    Zorvik::RegisterStartupComponents();
    // Anchored to the line start, so an indented or commented-out use does not count. The macro's
    // type and quoted name must stand on one line to be found; the name is the first group.
    const std::regex macro(R"(^ZORVIK_REGISTER_COMPONENT\(\s*[A-Za-z0-9_:]+\s*,\s*"([^"]+)\")");
    int found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(ZORVIK_RESOURCES_DIR) / ".." / "src")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        std::istringstream lines(ReadText(entry.path()));
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, macro)) continue;
            ++found;
            EXPECT_NE(Engine::ComponentRegistry::Find(m[1].str()), nullptr) << m[1] << " in " << entry.path();
        }
    }
    // Guards against a scan that matches too little, for instance after the macro is renamed or
    // written across lines.
    EXPECT_GT(found, 90);
}

TEST(ComponentTypes, RegisteringAgainReportsNothingAndKeepsTheFirst) {
    Zorvik::RegisterStartupComponents();
    const Engine::ComponentType* boot = Engine::ComponentRegistry::Find("Zorvik.Boot");
    ASSERT_NE(boot, nullptr);
    // Standard error is captured around the second registration alone, so output from the first
    // cannot fail the test.
    testing::internal::CaptureStderr();
    Zorvik::RegisterStartupComponents();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The same address shows that the first entry was kept and not replaced by an equal one.
    EXPECT_EQ(Engine::ComponentRegistry::Find("Zorvik.Boot"), boot);
}

}  // namespace
