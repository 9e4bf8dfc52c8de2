/*
 * Runs the render passes of the enabled cameras from a hook in the frame's Render phase, and
 * single passes on demand through RenderNow. A pass runs the camera callbacks, notes the camera's
 * settings and GL draws in a RenderPass, clears or draws the target, and hands the record to the
 * camera. During a pass m_current, m_currentPass, the GL state and the active render texture
 * describe it, so they are reset at its end. Callbacks may destroy, disable or render cameras,
 * which is why cameras are held by Ref and tested again after callbacks.
 */
#include "platform/render/RenderLoop.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeCast.h"
#include "platform/render/GL.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneRasteriser.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Skybox.h"

namespace Engine {

RenderLoop::RenderLoop(Runtime& runtime) : m_runtime(runtime) {
    m_hook = runtime.Service<FrameLoop>().AddHook(FramePhase::Render, 0, [this] { Render(); });
}

// The hook captures this, so it must not outlive the loop. The frame loop is looked up with a null
// test, as it may no longer be there to remove the hook from.
RenderLoop::~RenderLoop() {
    if (auto* loop = m_runtime.FindService<FrameLoop>()) loop->RemoveHook(m_hook);
}

RenderLoop& RenderLoop::Instance() { return Runtime::Get().Service<RenderLoop>(); }

void RenderLoop::Enabled(Camera* camera) {
    // Removing first keeps a camera in the list at most once. Enabling again moves it to the end,
    // and so behind cameras of equal depth.
    Disabled(camera);
    m_cameras.emplace_back(camera);
}

void RenderLoop::Disabled(Camera* camera) {
    // Entries whose camera no longer exists are swept out on the same occasion.
    std::erase_if(m_cameras, [camera](const Ref<Camera>& c) { return !c || c.get() == camera; });
}

std::vector<Camera*> RenderLoop::Cameras() const {
    std::vector<Camera*> out;
    for (const auto& c : m_cameras)
        if (c && c->isActiveAndEnabled()) out.push_back(c.get());
    return out;
}

int RenderLoop::AddCallback(Stage stage, Camera::Callback fn) {
    const int id = m_nextCallbackId++;
    m_callbacks.push_back({id, stage, std::move(fn)});
    return id;
}

void RenderLoop::RemoveCallback(int id) {
    std::erase_if(m_callbacks, [id](const CallbackEntry& e) { return e.id == id; });
}

// Runs the registered callbacks of one stage, in the order they were added. The id is looked up
// again before each call, so if the first callback removes the second, the second doesn't run
// although it is in the copy; one added meanwhile waits for the next run. The camera's destruction
// ends the round.
void RenderLoop::RunStatic(Stage stage, Camera& camera) {
    // A copy: a callback may add or remove callbacks.
    std::vector<std::pair<int, Camera::Callback>> due;
    for (const auto& e : m_callbacks)
        if (e.stage == stage) due.emplace_back(e.id, e.fn);
    Ref<Camera> alive(&camera);
    for (auto& [id, fn] : due) {
        if (!alive) return;
        const bool stillThere =
            std::any_of(m_callbacks.begin(), m_callbacks.end(), [id = id](const CallbackEntry& e) { return e.id == id; });
        if (!stillThere) continue;
        Debug::Guard([&f = fn, &camera] { f(camera); });
    }
}

// Calls the stage on the camera object's own behaviours. They are gathered first, since a callback
// may add or destroy components while the object's list would still be being walked. Each is
// tested just before its turn, so one disabled by an earlier callback is skipped.
void RenderLoop::RunOwn(Stage stage, Camera& camera) {
    Ref<Camera> alive(&camera);
    std::vector<Ref<Behaviour>> own;
    detail::ForEachComponentOf<Behaviour>(camera.gameObject(), [&](Behaviour* b) {
        if (detail::CastTo<CameraCallbacks>(b)) own.emplace_back(b);
    });
    for (const auto& b : own) {
        if (!alive) return;
        if (!b || !b->isActiveAndEnabled()) continue;
        auto* callbacks = detail::CastTo<CameraCallbacks>(b.get());
        Debug::Guard([&] {
            switch (stage) {
                case Stage::PreCull: callbacks->OnPreCull(); break;
                case Stage::PreRender: callbacks->OnPreRender(); break;
                case Stage::PostRender: callbacks->OnPostRender(); break;
                case Stage::RenderImage: callbacks->OnRenderImage(); break;
            }
        });
    }
}

void RenderLoop::RenderNow(Camera& camera) {
    // A pass may render another camera from its callbacks: its own state
    // comes back afterwards.
    Camera* outerCamera = m_current;
    RenderPass* outerPass = m_currentPass;
    const auto outerTarget = RenderTexture::active();
    // This leaves m_current and m_currentPass null, so without the restoring lines below the rest
    // of the outer pass would run as if no pass were active.
    RenderPassOf(camera, CameraEye::Mono, true);
    m_current = outerCamera;
    m_currentPass = outerPass;
    // The inner pass detached the GL state at its end; the outer pass's later draws must go to its
    // own list again.
    if (outerPass) m_runtime.Service<GL::State>().ResetForPass(&outerPass->draws);
    RenderTexture::SetActive(outerTarget);
}

// Renders one eye of one camera. The pass is a local whose address is lent to m_currentPass and
// the GL state, so both must let go of it before it is moved into the camera's list or the
// function returns.
void RenderLoop::RenderPassOf(Camera& camera, CameraEye eye, bool onDemand) {
    Ref<Camera> alive(&camera);
    auto& gl = m_runtime.Service<GL::State>();
    RenderPass pass;
    pass.frame = Time::frameCount();
    pass.eye = eye;
    m_current = &camera;
    m_currentPass = &pass;
    camera.m_activeEye = eye;
    gl.ResetForPass(&pass.draws);

    // An on-demand pass may use a disabled camera, but no pass goes on with a destroyed one.
    const auto live = [&] { return alive && (onDemand || alive->isActiveAndEnabled()); };
    RunStatic(Stage::PreCull, camera);
    if (live()) RunOwn(Stage::PreCull, camera);
    if (live()) RunStatic(Stage::PreRender, camera);
    if (live()) RunOwn(Stage::PreRender, camera);
    // Decided once, after the early callbacks: a camera they disabled or destroyed draws nothing.
    // The settings are read below this point, so changes made in PreCull or PreRender count in
    // this same pass.
    const bool rendered = live();
    if (rendered) {
        pass.clearFlags = camera.clearFlags;
        pass.backgroundColor = camera.backgroundColor;
        // The camera's own Skybox is used only if it is enabled and has a material; otherwise the
        // one from RenderSettings applies.
        if (camera.clearFlags == CameraClearFlags::Skybox) {
            auto* own = camera.GetComponent<Skybox>();
            pass.skybox = own && own->isActiveAndEnabled() && own->material ? own->material : RenderSettings::skybox();
        }
        pass.cullingMask = camera.cullingMask;
        pass.rect = camera.rect;
        pass.nearClipPlane = camera.nearClipPlane;
        pass.farClipPlane = camera.farClipPlane;
        pass.fieldOfView = camera.fieldOfView;
        pass.allowHDR = camera.allowHDR;
        pass.depthTextureMode = camera.depthTextureMode;
        pass.projectionMatrix = camera.projectionMatrix();
        pass.worldToCameraMatrix = camera.worldToCameraMatrix();
        // Noted before the late callbacks run, so the entry remains even if one of them destroys
        // the camera.
        m_lastFrame.push_back({alive, camera.name(), eye});
        if (const auto target = camera.targetTexture) {
            // Into its own target: the scene as the rasteriser draws it.
            RenderTexture::SetActive(target);
            SceneRasteriser::Draw(camera, pass.skybox.get(), target->Face());
        } else {
            // To the screen: clear the camera's part of it.
            RenderTexture::SetActive(nullptr);
            RenderTarget::ClearForCamera(RenderTarget::ScreenSurface(), static_cast<int>(camera.clearFlags),
                                         Color32(camera.backgroundColor), camera.rect.x, camera.rect.y,
                                         camera.rect.width, camera.rect.height);
        }
        // The camera's own behaviours come first here, the reverse of the two early stages.
        RunOwn(Stage::PostRender, camera);
        // Asks only whether the camera exists: one disabled by its own PostRender still gets the
        // static callbacks, but no RenderImage after them.
        if (alive) RunStatic(Stage::PostRender, camera);
        if (live()) RunOwn(Stage::RenderImage, camera);
    }
    // Closes a drawing block that a callback left open, while the pass's draw list is still
    // attached.
    if (gl.drawing) GL::End();
    gl.ResetForPass(nullptr);
    // Goes back to the screen only if the camera's own target is still active; a different target
    // chosen by a callback stays.
    if (rendered && alive && alive->targetTexture && RenderTexture::active() == alive->targetTexture)
        RenderTexture::SetActive(nullptr);
    // Cleared before the early returns, as the pass behind the pointer ends with this function.
    m_current = nullptr;
    m_currentPass = nullptr;
    if (!alive) return;
    camera.m_activeEye = CameraEye::Mono;
    if (!rendered) return;
    // The first pass of a frame drops the previous frame's records and later ones add to them: in
    // stereo, Left clears and stores, then Right is appended, giving two. A camera that didn't
    // render keeps its older records.
    if (camera.m_lastFrame != pass.frame) {
        camera.m_passes.clear();
        camera.m_lastFrame = pass.frame;
    }
    camera.m_passes.push_back(std::move(pass));
}

void RenderLoop::Render() {
    m_lastFrame.clear();
    m_lastFrameNumber = Time::frameCount();
    std::vector<Ref<Camera>> order;
    for (Camera* c : Cameras()) order.emplace_back(c);
    // A stable sort, so equal depths keep their list order: depths 1, 0, 1 draw the second camera,
    // then the first and the third. Depths changed by callbacks during the passes take effect from
    // the next frame.
    std::stable_sort(order.begin(), order.end(),
                     [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth < b->depth; });
    for (const auto& camera : order) {
        if (!camera || !camera->isActiveAndEnabled()) continue;
        std::vector<CameraEye> eyes;
        if (!camera->stereoEnabled()) {
            eyes = {CameraEye::Mono};
        } else {
            switch (camera->stereoTargetEye) {
                case StereoTargetEyeMask::Both: eyes = {CameraEye::Left, CameraEye::Right}; break;
                case StereoTargetEyeMask::Left: eyes = {CameraEye::Left}; break;
                case StereoTargetEyeMask::Right: eyes = {CameraEye::Right}; break;
                case StereoTargetEyeMask::None: eyes = {CameraEye::Mono}; break;
            }
        }
        for (CameraEye eye : eyes) {
            // Tested for each eye, because a callback in the left eye's pass may disable or
            // destroy the camera before the right one.
            if (!camera || !camera->isActiveAndEnabled()) break;
            RenderPassOf(*camera.get(), eye);
        }
    }
}

}  // namespace Engine
