#pragma once
// Components with marked fields for the synchronised-field tests: SyncProbe
// has one field of each kind (a number with a callback, a text, a buffered
// vector, a text that may be null); SyncProbeTwin spells its fields' keys as
// SyncProbe does, so both on one object collide; SyncProbeOdd asks for a
// buffer its type lacks and names a callback it does not list.

#include <cstdint>
#include <string>

#include "foundation/BaseComponent.h"
#include "net/transport/NetValue.h"
#include "platform/math/Vector3.h"

namespace ZorvikTest {

class SyncProbe : public Zorvik::BaseComponent {
public:
    std::int32_t m_count = 0;
    std::string m_title;
    Engine::Vector3 m_point{0, 0, 0};
    Zorvik::NetString m_note;
    int countChanges = 0;
    std::int32_t countAtCallback = 0;
    void OnCountChanged() {
        ++countChanges;
        countAtCallback = m_count;
    }
};

class SyncProbeTwin : public Zorvik::BaseComponent {
public:
    std::int32_t m_count = 0;
};

class SyncProbeOdd : public Zorvik::BaseComponent {
public:
    std::int32_t m_level = 0;
    float m_speed = 0;
};

}  // namespace ZorvikTest
