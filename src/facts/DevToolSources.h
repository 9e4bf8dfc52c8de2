#pragma once
// What the menus, the library and the onboarding reach of the developer
// tools above them (devtools/): the options menu's studio entries
// ("Profiling", "Developer Tools"), the test avatars, whether a benchmark
// runs, and the remote debug log.
//
// The tools' floor installs these calls once per process when it registers
// its components; until then, and in a program without the tools, there are
// none: no studio entries, no test avatars, no benchmark, no remote log.

namespace Zorvik {

class OptionsMenu;

class DevToolSources {
public:
    struct Calls {
        // Adds the studio entries to the options menu's main level, each
        // under its own condition (a development build in the studio).
        void (*addStudioItems)(OptionsMenu& menu) = nullptr;
        // The avatar utility's default script of test avatars; removing them.
        void (*populateTestAvatars)() = nullptr;
        void (*deleteTestAvatars)() = nullptr;
        // A benchmark runs (the menus and galleries stand still for it).
        bool (*runningBenchmark)() = nullptr;
        // The backend said this device is debugged: the remote debug log
        // starts posting what it has kept.
        void (*startDebugLog)() = nullptr;
    };
    // Replaces the calls (process-wide; made before the first scene loads).
    static void Install(const Calls& calls);

    static void AddStudioItems(OptionsMenu& menu) {
        if (Get().addStudioItems) Get().addStudioItems(menu);
    }
    static void PopulateTestAvatars() {
        if (Get().populateTestAvatars) Get().populateTestAvatars();
    }
    static void DeleteTestAvatars() {
        if (Get().deleteTestAvatars) Get().deleteTestAvatars();
    }
    static bool RunningBenchmark() { return Get().runningBenchmark && Get().runningBenchmark(); }
    static void StartDebugLog() {
        if (Get().startDebugLog) Get().startDebugLog();
    }

private:
    static const Calls& Get();
};

}  // namespace Zorvik
