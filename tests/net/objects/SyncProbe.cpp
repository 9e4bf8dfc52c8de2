/*
 * Lists, for each probe component, the fields and callback methods the synchronised-field tests
 * work with, binding a text name to a member pointer; a callback is named by text in the field's
 * entry and needs its own method entry beside it.
 */
#include "SyncProbe.h"

#include "net/objects/NetSyncTable.h"

ZORVIK_NET_SYNC_FIELDS(ZorvikTest::SyncProbe, "SyncProbe",
                       Zorvik::NetSync("m_count", &ZorvikTest::SyncProbe::m_count).WithCallback("OnCountChanged"),
                       Zorvik::NetSync("m_title", &ZorvikTest::SyncProbe::m_title),
                       Zorvik::NetSync("m_point", &ZorvikTest::SyncProbe::m_point).Buffered<Engine::Vector3>(),
                       Zorvik::NetSync("m_note", &ZorvikTest::SyncProbe::m_note),
                       Zorvik::NetSyncMethod("OnCountChanged", &ZorvikTest::SyncProbe::OnCountChanged));
// The key clash comes from the type text "SyncProbe" and the field text "m_count", both equal to
// those above.
ZORVIK_NET_SYNC_FIELDS(ZorvikTest::SyncProbeTwin, "SyncProbe",
                       Zorvik::NetSync("m_count", &ZorvikTest::SyncProbeTwin::m_count));
ZORVIK_NET_SYNC_FIELDS(ZorvikTest::SyncProbeOdd, "Zorvik.SyncProbeOdd",
                       Zorvik::NetSync("m_level", &ZorvikTest::SyncProbeOdd::m_level).WithCallback("LevelUp"),
                       Zorvik::NetSync("m_speed", &ZorvikTest::SyncProbeOdd::m_speed).Buffered<float>());
