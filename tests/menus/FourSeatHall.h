#pragma once
// A test experience "Hall" with four seats a metre apart, for the menus'
// apps tests that fill or change seats.

namespace ZorvikTest {

inline constexpr const char* kFourSeatHall =
    R"({"name":"Hall","objects":[{"name":"Hall","components":[{"type":"Zorvik.Experience","fields":{"experienceID":"Hall"}}]},)"
    R"({"name":"SceneData","components":[{"type":"Zorvik.SceneDefinition","fields":{"defaultSpawnPoint":0,)"
    R"("spawnPoints":[{"centerOfSpawnPoint":{"ref":"/SceneData/Seat0"}},{"centerOfSpawnPoint":{"ref":"/SceneData/Seat1"}},)"
    R"({"centerOfSpawnPoint":{"ref":"/SceneData/Seat2"}},{"centerOfSpawnPoint":{"ref":"/SceneData/Seat3"}}]}}],)"
    R"("children":[{"name":"Seat0","transform":{"position":[0,0,2]}},{"name":"Seat1","transform":{"position":[1,0,2]}},)"
    R"({"name":"Seat2","transform":{"position":[2,0,2]}},{"name":"Seat3","transform":{"position":[3,0,2]}}]}]})";

}  // namespace ZorvikTest
