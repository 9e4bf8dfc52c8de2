/*
 * Records bone rotations frame by frame, plays them back by interpolation and converts them to and
 * from text. addFrame and fromString both append to the same frame list. getFrame walks that list
 * with a remembered index, so playback expects times that rise along it, and a new run needs
 * resetPlayback first. toString and fromString must agree on the order of the fields.
 */
#include "avatar/live/TransformRecorder.h"

#include <algorithm>

#include "avatar/live/AvatarIK.h"
#include "avatar/live/RecorderText.h"
#include "foundation/NumberText.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

void TransformRecorder::addFrame(AvatarIK& ik, float time) {
    std::vector<Engine::Ref<Engine::Transform>> list;
    ik.GetNetworkSyncList(list);
    Frame frame;
    frame.m_time = time;
    frame.m_ik_info.reserve(list.size());
    for (const auto& bone : list) {
        const Engine::Transform* t = bone.get();
        // A missing bone still takes a slot: rotations are matched by position alone, so skipping
        // one would shift the bones after it.
        frame.m_ik_info.push_back(t ? t->localRotation() : Engine::Quaternion::identity);
    }
    m_frames.push_back(std::move(frame));
}

// The search starts at the index left by the last call. With frames at 0, 1 and 2 and a time of
// 1.25, it stops at index 1 and blends frames 1 and 2 by 0.25; at time 5 it reaches index 2 and
// answers the last frame unblended.
std::vector<Engine::Quaternion> TransformRecorder::getFrame(float time) {
    if (m_frames.empty()) return {};
    if (m_frames.size() == 1) return m_frames.front().m_ik_info;
    // Frames may have been cleared and reloaded without a rewind.
    std::size_t i = std::min(static_cast<std::size_t>(std::max(m_index, 0)), m_frames.size() - 1);
    while (i + 1 < m_frames.size() && time > m_frames[i + 1].m_time) ++i;
    m_index = static_cast<std::int32_t>(i);
    if (i + 1 >= m_frames.size()) return m_frames[i].m_ik_info;
    const float t0 = m_frames[i].m_time;
    const float t1 = m_frames[i + 1].m_time;
    // Two frames at one time: the later one.
    const float lerp = t1 > t0 ? (time - t0) / (t1 - t0) : 1.0f;
    return lerpFrames(m_frames[i].m_ik_info, m_frames[i + 1].m_ik_info, lerp);
}

std::vector<Engine::Quaternion> TransformRecorder::lerpFrames(const std::vector<Engine::Quaternion>& frame0,
                                                              const std::vector<Engine::Quaternion>& frame1,
                                                              float lerp) {
    // Bones that only the longer frame has are copied unblended: with 3 and 5 bones, 0 to 2 are
    // blended, and 3 and 4 come from the second frame.
    const std::vector<Engine::Quaternion>& longer = frame0.size() >= frame1.size() ? frame0 : frame1;
    const std::size_t both = std::min(frame0.size(), frame1.size());
    std::vector<Engine::Quaternion> out(longer.size());
    for (std::size_t i = 0; i < longer.size(); ++i)
        out[i] = i < both ? Engine::Quaternion::Lerp(frame0[i], frame1[i], lerp) : longer[i];
    return out;
}

void TransformRecorder::quatToString(std::string& b, const Engine::Quaternion& q) {
    for (const float v : {q.x, q.y, q.z, q.w}) {
        NumberText::Append(b, v);
        b += ',';
    }
}

void TransformRecorder::frameToString(std::string& b, const Frame& frame) {
    NumberText::Append(b, frame.m_time);
    b += ',';
    // The count tells the reader where the frame ends: one bone makes 2 + 4 = 6 fields.
    NumberText::Append(b, static_cast<std::int32_t>(frame.m_ik_info.size()));
    b += ',';
    for (const Engine::Quaternion& q : frame.m_ik_info) quatToString(b, q);
}

void TransformRecorder::toString(std::string& b) const {
    for (const Frame& frame : m_frames) frameToString(b, frame);
    b += m_force_head_only ? "1," : "0,";
}

bool TransformRecorder::fromString(std::string_view s) {
    RecorderText text(s);
    const std::size_t before = m_frames.size();
    bool ok = true;
    while (ok && text.moreFrames()) {
        Frame frame;
        std::int32_t count = 0;
        ok = text.nextFloat(frame.m_time) && text.nextInt(count);
        // Checked before the resize: a negative count cast to an unsigned size would ask for a
        // huge list.
        if (ok && (count < 0 || count > c_max_bones)) {
            text.fail("a frame claims " + std::to_string(count) + " bones (0 to 42 allowed)");
            ok = false;
        }
        if (ok) frame.m_ik_info.resize(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; ok && i < count; ++i) {
            Engine::Quaternion& q = frame.m_ik_info[static_cast<std::size_t>(i)];
            ok = text.nextFloat(q.x) && text.nextFloat(q.y) && text.nextFloat(q.z) && text.nextFloat(q.w);
        }
        if (ok) m_frames.push_back(std::move(frame));
    }
    std::string_view flag;
    if (ok && text.getNext(flag)) {
        m_force_head_only = flag == "1";
        return true;
    }
    Engine::Debug::LogError("Transform recording stopped reading: " + text.fault() + "; kept " +
                            std::to_string(m_frames.size() - before) + " frames");
    return false;
}

}  // namespace Zorvik
