#pragma once
// The render step of the current runtime's frame (a Runtime service): renders
// the cameras in the frame loop's render phase as Camera.h describes, and
// keeps the order of the frame's passes for tests to read.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/render/Camera.h"

namespace Engine {

class Runtime;

class RenderLoop {
public:
    explicit RenderLoop(Runtime& runtime);
    ~RenderLoop();
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;

    static RenderLoop& Instance();

    // One pass of the last render step, in the order they ran.
    struct PassRecord {
        Ref<Camera> camera;
        std::string cameraName;
        CameraEye eye = CameraEye::Mono;
    };
    const std::vector<PassRecord>& lastFrame() const noexcept { return m_lastFrame; }
    std::int64_t lastFrameNumber() const noexcept { return m_lastFrameNumber; }

    // Renders now (the render phase calls it once a frame).
    void Render();
    // One mono pass of that camera now (Camera::Render), enabled or not; a
    // pass running meanwhile goes on after it.
    void RenderNow(Camera& camera);

    // Camera and callback tables (Camera.cpp uses them).
    void Enabled(Camera* camera);
    void Disabled(Camera* camera);
    std::vector<Camera*> Cameras() const;
    Camera* current() const noexcept { return m_current; }

    enum class Stage { PreCull, PreRender, PostRender, RenderImage };
    // The pass being rendered; null outside one.
    RenderPass* currentPass() const noexcept { return m_currentPass; }
    int AddCallback(Stage stage, Camera::Callback fn);
    void RemoveCallback(int id);

private:
    struct CallbackEntry {
        int id;
        Stage stage;
        Camera::Callback fn;
    };
    void RenderPassOf(Camera& camera, CameraEye eye, bool onDemand = false);
    void RunStatic(Stage stage, Camera& camera);
    void RunOwn(Stage stage, Camera& camera);

    Runtime& m_runtime;
    int m_hook = 0;
    std::vector<Ref<Camera>> m_cameras;  // in the order they were enabled
    RenderPass* m_currentPass = nullptr;
    std::vector<CallbackEntry> m_callbacks;
    int m_nextCallbackId = 1;
    Camera* m_current = nullptr;
    std::vector<PassRecord> m_lastFrame;
    std::int64_t m_lastFrameNumber = -1;
};

}  // namespace Engine
