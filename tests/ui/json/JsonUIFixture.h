/*
 * Gives tests a running scene, a way to make UIs from description text and a record of what those
 * UIs report. The Rig constructor builds the scene and steps a frame before it looks up the
 * facade, pool and camera, so a test finds them ready. Describe and WholeGrid write the JSON that
 * Make hands to the facade, and messages sent after construction land in heard, which Count and
 * First search. InUse reads the pool's counters; compare them a frame after closing a UI, when its
 * parts have gone back.
 */
#pragma once
// The JSON UI system from its template (facade, pointer module and its
// event system, button reader, pool) beside the app's camera rig, with the
// facade's anchor two metres ahead of the view, facing it. Messages of every
// UI are journalled from the event bus.

#include <memory>
#include <string>
#include <vector>

#include "foundation/EventHandlers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/xr/InputTracking.h"
#include "support/RuntimeHarness.h"
#include "ui/json/UIBase.h"
#include "ui/json/UIContainer.h"
#include "ui/json/UIElementPool.h"
#include "ui/json/UIGridLayout.h"
#include "ui/json/UIInterface.h"
#include "ui/json/UIMessage.h"
#include "xr/XRSystemControl.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "support/XRScript.h"

namespace JsonUITest {

// Holds copies of the names, because the UI may have closed and been reused by the time a test
// looks.
struct Heard {
    std::string ui;
    Zorvik::Messages code;
    std::string element;
    double time;
};

struct Rig {
    ZorvikTest::RuntimeHarness h;
    // Both pointers are borrowed from the scene that h runs, and are good for as long as h is.
    Zorvik::UIInterface* facade = nullptr;
    Zorvik::UIElementPool* pool = nullptr;
    std::vector<Heard> heard;

    explicit Rig(ZorvikTest::HarnessOptions options = {}) : h(std::move(options)) {
        h.Log().SetCapture(true);
        // Reality and stereo are set before Build, so the templates start up with them in place.
        ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
        ZorvikTest::SetStereo(true);
        h.Build([] {
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/JsonUI"));
        });
        // The anchor is placed from the eye's pose further down, so the head has to be looking
        // ahead before that frame runs.
        Ahead();
        h.StepFrames(1);
        facade = Zorvik::UIInterface::instance();
        pool = Zorvik::UIElementPool::instance();
        Engine::Transform* eye = Engine::Camera::main()->transform();
        Engine::Transform* anchor = facade->m_avatarFacingParent.get();
        anchor->SetPosition(eye->position() + eye->forward() * 2.0f);
        anchor->SetRotation(eye->rotation());
        // At this scale the default layout of 400 by 200 comes out 1.6 by 0.8 metres.
        anchor->SetLocalScale(Engine::Vector3(0.004f, 0.004f, 0.004f));
        // The handler captures this, so a Rig has to stay where it was constructed.
        Zorvik::EventHandlers::Add(Zorvik::Handler<void(Zorvik::EventHandlers::Sender, Zorvik::UIMessage&)>(
            Zorvik::HandlerKey(this, 1), [this](Zorvik::EventHandlers::Sender, Zorvik::UIMessage& m) {
                heard.push_back({m.uiBase ? m.uiBase->Name() : std::string(), m.message, m.elementID, Engine::Time::time()});
            }));
    }

    void Ahead() { Engine::InputTracking::SetHeadPose({0, 0, 0}, Engine::Quaternion::identity); }
    // A quarter turn about the up axis takes the gaze off the UIs. The anchor stays put, having
    // been placed once in the constructor.
    void Away() { Engine::InputTracking::SetHeadPose({0, 0, 0}, Engine::Quaternion::Euler(0, 90, 0)); }

    // Returns null when the facade gives nothing or something other than a UIBase. Exceptions from
    // a bad description pass through to the test.
    Zorvik::UIBase* Make(const std::string& id, const std::string& description,
                         Zorvik::UIBase::MessageHandler handler = nullptr) {
        return dynamic_cast<Zorvik::UIBase*>(facade->Create(id, description, std::move(handler)));
    }

    // An empty element or ui matches anything. Messages about a UI as a whole carry the element
    // name UIBase, as in Count(BecameActive, "UIBase", "Lower").
    int Count(Zorvik::Messages code, const std::string& element = {}, const std::string& ui = {}) const {
        int n = 0;
        for (const auto& m : heard)
            if (m.code == code && (element.empty() || m.element == element) && (ui.empty() || m.ui == ui)) ++n;
        return n;
    }
    // The pointer goes into heard, so a message that arrives later may invalidate it; read it
    // before stepping on.
    const Heard* First(Zorvik::Messages code, const std::string& element = {}) const {
        for (const auto& m : heard)
            if (m.code == code && (element.empty() || m.element == element)) return &m;
        return nullptr;
    }

    struct Counts {
        int roots, layouts, elements;
        bool operator==(const Counts&) const = default;
    };
    Counts InUse() const { return {pool->m_uiBaseCount, pool->m_layoutCount, pool->m_elementCount}; }
};

// A one-layout description: Main of the given size with the columns, rows,
// regions and elements (JSON array texts).
inline std::string Describe(const std::string& columns, const std::string& rows, const std::string& regions,
                            const std::string& elements, float width = 400, float height = 200,
                            const std::string& extra = std::string()) {
    // The extra text goes inside Main after its elements, so it must start with a comma unless
    // empty. Sizes are written like 400.000000, which JSON accepts as a number.
    return R"({"Layout": [{"Name": "Main", "Width": )" + std::to_string(width) + R"(, "Height": )" +
           std::to_string(height) + R"(, "Columns": )" + columns + R"(, "Rows": )" + rows + R"(, "Regions": )" +
           regions + R"(, "UIElement": )" + elements + extra + "}]}";
}

// One cell over the whole layout: columns "C", rows "R", region "All".
inline std::string WholeGrid(const std::string& elements, float width = 400, float height = 200,
                             const std::string& extra = std::string()) {
    // A single column and row at 100 percent of the free space make All exactly as large as the
    // layout.
    return Describe(R"([{"Name": "C", "Type": "PercentFreeSpace", "Size": 100}])",
                    R"([{"Name": "R", "Type": "PercentFreeSpace", "Size": 100}])",
                    R"([{"Name": "All", "ColumnSpan": "C,C", "RowSpan": "R,R"}])", elements, width, height, extra);
}

}  // namespace JsonUITest
