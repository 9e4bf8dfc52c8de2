/*
 * Compares the session's host role with the last one applied on each frame and touches the
 * children only when they differ, so a child switched by other code in between keeps its state.
 * Start makes the first pass, and SetChildren records the role it applies.
 */
#include "media/MediaCenter.h"

#include "net/sessions/ExperienceSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MediaCenter, "Zorvik.MediaCenter");

namespace Zorvik {

void MediaCenter::Start() { SetChildren(ExperienceSession::GetIsHost()); }

void MediaCenter::Update() {
    const bool host = ExperienceSession::GetIsHost();
    if (!m_lastHost || *m_lastHost != host) SetChildren(host);
}

void MediaCenter::SetChildren(bool isHost) {
    m_lastHost = isHost;
    Engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        Engine::GameObject* child = t->GetChild(i)->gameObject();
        if (isHost) {
            if (child->name() != kPlayControlName) child->SetActive(true);
        } else {
            child->SetActive(false);
        }
    }
}

}  // namespace Zorvik
