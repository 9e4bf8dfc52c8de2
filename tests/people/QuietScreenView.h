#pragma once
// A connections screen view that shows nothing: it answers the people lists'
// questions (the bubble view, friends first) and keeps the random search's task.

#include <utility>

#include "people/ConnectionScreenInterface.h"
#include "people/WhereSeen.h"
#include "platform/engine/Coroutine.h"

namespace ZorvikTest {

struct QuietScreenView : Zorvik::ConnectionScreenInterface {
    bool IsBubbleView() const override { return true; }
    void Refresh() override {}
    void SearchDone() override {}
    const Engine::CoroutineHandle& randomSearchTask() const override { return task; }
    void randomSearchTask(Engine::CoroutineHandle t) override { task = std::move(t); }
    Zorvik::WhereSeen currentFilter() const override { return Zorvik::WhereSeen::Friend; }
    void currentFilter(Zorvik::WhereSeen) override {}
    Engine::CoroutineHandle task;
};

}  // namespace ZorvikTest
