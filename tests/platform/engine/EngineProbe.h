#pragma once
// Test components that write every callback they get into a journal, as
// "<object>.<Callback>", and can run an action in any callback.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace EngineTest {

using Journal = std::vector<std::string>;

class Probe : public Engine::Behaviour {
public:
    explicit Probe(Journal* journal) : m_journal(journal) {}

    std::function<void(Probe*)> onAwake, onEnable, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void Start() override { Note("Start", onStart); }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override { Write(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Write("Quit"); }

    void Write(const std::string& what) { m_journal->push_back(name() + "." + what); }

private:
    void Note(const char* what, const std::function<void(Probe*)>& action) {
        Write(what);
        if (action) action(this);
    }
    Journal* m_journal;
};

// Overrides nothing per frame: never visited by Update.
class Quiet : public Engine::Behaviour {
public:
    explicit Quiet(Journal* journal = nullptr) : m_journal(journal) {}
    void Awake() override {
        if (m_journal) m_journal->push_back(name() + ".Awake");
    }
    void OnDestroy() override {
        if (m_journal) m_journal->push_back(name() + ".OnDestroy");
    }

private:
    Journal* m_journal;
};

// Entries of `journal` that start with `prefix`, in order.
inline Journal Only(const Journal& journal, const std::string& prefix) {
    Journal out;
    for (const auto& e : journal)
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

}  // namespace EngineTest
