/*
 * Builds a small glTF quad in memory, damages it in one way at a time and checks what the mesh
 * reader returns and logs. Fixture gathers the buffer and the document and writes them as text or
 * binary, Read hands those bytes to MeshFile::FromFile as a resource, and ExpectQuad checks the
 * result, whether it came directly or through Resources. A refused file must give a null mesh and
 * exactly one error. The errors are read from a RuntimeHarness, so one has to exist before Read is
 * called.
 */
#include "platform/render/MeshFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "ResourcesDir.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderComponents.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Mesh;
using Engine::MeshFile;
using nlohmann::json;

// Turns each group of three bytes into four characters of six bits. Bytes missing from the last
// group count as zero and their characters become '='. A lone byte 1 makes n = 0x010000, whose
// first two groups are 0 and 16, giving "AQ==". The fixture's buffer is 448 bytes, one more than a
// multiple of three, so it uses this ending.
std::string Base64(const std::vector<unsigned char>& bytes) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += k[(n >> 18) & 63];
        out += k[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? k[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? k[n & 63] : '=';
    }
    return out;
}

// A small skinned quad: 4 vertices, two primitives of one triangle each,
// two joints and two named morph targets, as JSON with its buffer inline.
struct Fixture {
    std::vector<unsigned char> bin;
    // Kept without its "buffers" entry, which Text and Binary each add in their own form. Tests
    // can edit the document between construction and writing.
    json doc;

    // Appends the values to the buffer with a view and an accessor of their own, and returns the
    // accessor's index. The count is passed separately because values holds single components: 12
    // floats are 4 VEC3 elements. The padding keeps the next block on a four-byte boundary and is
    // not part of the view. Three 16-bit indices take 6 bytes, the view says 6, and the next block
    // starts 8 bytes after this one.
    template <class T>
    int Add(const std::vector<T>& values, int componentType, const char* type, std::size_t count) {
        const std::size_t offset = bin.size();
        bin.resize(offset + values.size() * sizeof(T));
        std::memcpy(bin.data() + offset, values.data(), values.size() * sizeof(T));
        while (bin.size() % 4) bin.push_back(0);
        doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", values.size() * sizeof(T)}});
        doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                    {"componentType", componentType},
                                    {"type", type},
                                    {"count", count}});
        return static_cast<int>(doc["accessors"].size() - 1);
    }

    // The order of the Add calls fixes the accessor numbers that the refusal cases use: positions
    // 0, normals 1, texture coordinates 2, joints 3, weights 4, the index lists 5 and 6, the morph
    // targets 7 and 8, and the inverse bind matrices 9. Inserting a call in the middle shifts
    // them.
    Fixture() {
        doc = {{"asset", {{"version", "2.0"}}}, {"bufferViews", json::array()}, {"accessors", json::array()}};
        const int pos = Add<float>({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, 5126, "VEC3", 4);
        // Only the fourth normal points along x, so it is the one that shows whether normals are
        // mirrored along with the positions.
        const int nrm = Add<float>({0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0}, 5126, "VEC3", 4);
        const int uv = Add<float>({0, 0, 1, 0, 1, 0.25f, 0, 1}, 5126, "VEC2", 4);
        const int joints = Add<std::uint8_t>({0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}, 5121, "VEC4", 4);
        const int weights = Add<float>({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0}, 5126, "VEC4", 4);
        const int i0 = Add<std::uint16_t>({0, 1, 2}, 5123, "SCALAR", 3);
        const int i1 = Add<std::uint16_t>({0, 2, 3}, 5123, "SCALAR", 3);
        const int t0 = Add<float>({0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 5126, "VEC3", 4);
        const int t1 = Add<float>({0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0, 0, 0}, 5126, "VEC3", 4);
        // Joint 1 sits at x = 2: its inverse bind matrix moves it back.
        const int ibm = Add<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,  //
                                    1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -2, 0, 0, 1},
                                   5126, "MAT4", 2);
        // Both primitives name the same accessors, so the mesh keeps 4 vertices instead of 8. One
        // refusal case removes NORMAL from the second primitive to break this sharing.
        const json attributes = {{"POSITION", pos}, {"NORMAL", nrm}, {"TEXCOORD_0", uv}, {"JOINTS_0", joints}, {"WEIGHTS_0", weights}};
        const json targets = json::array({{{"POSITION", t0}}, {{"POSITION", t1}}});
        doc["meshes"] = json::array({{{"name", "Quad"},
                                      {"primitives", json::array({{{"attributes", attributes}, {"indices", i0}, {"targets", targets}},
                                                                  {{"attributes", attributes}, {"indices", i1}, {"targets", targets}}})},
                                      {"extras", {{"targetNames", {"male_female", "thin"}}}}}});
        // The skin's joint list holds node numbers, here Root and Bone. The scene lists nodes 0
        // and 2, and Bone is reached as a child of Root.
        doc["nodes"] = json::array({{{"name", "Root"}, {"children", {1}}},
                                    {{"name", "Bone"}, {"translation", {2, 0, 0}}},
                                    {{"name", "Quad"}, {"mesh", 0}, {"skin", 0}}});
        doc["skins"] = json::array({{{"joints", {0, 1}}, {"inverseBindMatrices", ibm}}});
        doc["scenes"] = json::array({{{"nodes", {0, 2}}}});
    }

    // Works on a copy of the document, so writing leaves the fixture as it was and it can be
    // written again in the other form.
    std::string Text() {
        json d = doc;
        d["buffers"] = json::array({{{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + Base64(bin)}}});
        return d.dump();
    }

    // The same as one binary file: header, JSON chunk, BIN chunk.
    std::string Binary() {
        json d = doc;
        // This buffer has no uri, which in a binary glTF file means that its bytes are in the BIN
        // chunk.
        d["buffers"] = json::array({{{"byteLength", bin.size()}}});
        // Chunk lengths have to be multiples of four. Spaces may follow a JSON text without
        // changing it, and the buffer was already padded as it was filled.
        std::string text = d.dump();
        while (text.size() % 4) text += ' ';
        std::string out;
        // Writes the bytes in the machine's own order, which matches the format's little-endian
        // numbers on a little-endian machine.
        auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        u32(0x46546C67);
        u32(2);
        // The total counts the 12-byte header and the 8 bytes of length and type in front of each
        // of the two chunks, as well as their contents.
        u32(static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
        u32(static_cast<std::uint32_t>(text.size()));
        u32(0x4E4F534A);
        out += text;
        u32(static_cast<std::uint32_t>(bin.size()));
        u32(0x004E4942);
        out.append(reinterpret_cast<const char*>(bin.data()), bin.size());
        return out;
    }
};

// Passes the contents in memory without touching the disk. The file name set here is the one that
// the error messages quote. The result is null when the reader refuses the file, and also if it
// returned a resource that is not a Mesh.
std::shared_ptr<Mesh> Read(const std::string& contents, const std::string& extension = ".gltf") {
    Engine::ResourceFile file;
    file.file = "Quad" + extension;
    file.name = "Quad";
    file.extension = extension;
    file.contents = contents;
    return std::dynamic_pointer_cast<Mesh>(MeshFile::FromFile(file));
}

// The ASSERT checks leave only this function, so a caller carries on after a failure here.
void ExpectQuad(const std::shared_ptr<Mesh>& mesh) {
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name(), "Quad") << "named after its file";
    ASSERT_EQ(mesh->vertexCount(), 4);
    // X mirrored into the left-handed frame; V from the bottom.
    EXPECT_FLOAT_EQ(mesh->vertices()[1].x, -1);
    EXPECT_FLOAT_EQ(mesh->vertices()[2].y, 1);
    EXPECT_FLOAT_EQ(mesh->normals()[3].x, -1);
    // V is turned over as 1 - v: the third vertex's 0.25 becomes 0.75 and the fourth's 1 becomes
    // 0.
    EXPECT_FLOAT_EQ(mesh->uv()[2].y, 0.75f);
    EXPECT_FLOAT_EQ(mesh->uv()[3].y, 0);
    // One sub-mesh per primitive, winding reversed with the mirror.
    ASSERT_EQ(mesh->subMeshCount(), 2);
    // Mirroring one axis turns a triangle to face the other way, so the last two indices swap: 0,
    // 1, 2 is read as 0, 2, 1.
    EXPECT_EQ(mesh->GetTriangles(0), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(mesh->GetTriangles(1), (std::vector<int>{0, 3, 2}));
    // The skin: bone weights and one bind pose per joint, mirrored.
    ASSERT_EQ(mesh->boneWeights().size(), 4u);
    EXPECT_EQ(mesh->boneWeights()[1].boneIndex0, 1);
    EXPECT_FLOAT_EQ(mesh->boneWeights()[3].weight1, 0.5f);
    ASSERT_EQ(mesh->bindposes().size(), 2u);
    EXPECT_FLOAT_EQ(mesh->bindposes()[1](0, 3), 2) << "the joint at x = 2 sits at x = -2 when mirrored";
    EXPECT_FLOAT_EQ(mesh->bindposes()[1](0, 0), 1);
    // Morph targets as blend shapes, in order and by name.
    ASSERT_EQ(mesh->blendShapeCount(), 2);
    EXPECT_EQ(mesh->GetBlendShapeIndex("male_female"), 0);
    EXPECT_EQ(mesh->GetBlendShapeIndex("thin"), 1);
    ASSERT_EQ(mesh->GetBlendShapeFrames(0).size(), 1u);
    EXPECT_FLOAT_EQ(mesh->GetBlendShapeFrames(0)[0].weight, 100);
    // Deltas are mirrored like positions: 0.5 along x becomes -0.5, while the second target's 0.25
    // along y keeps its sign.
    EXPECT_FLOAT_EQ(mesh->GetBlendShapeFrames(0)[0].deltaVertices[0].x, -0.5f);
    EXPECT_FLOAT_EQ(mesh->GetBlendShapeFrames(1)[0].deltaVertices[1].y, 0.25f);
}

TEST(MeshFile, ReadsVerticesSubMeshesSkinAndBlendShapesFromTextAndBinaryFiles) {
    ZorvikTest::RuntimeHarness h;
    Fixture f;
    ExpectQuad(Read(f.Text(), ".gltf"));
    ExpectQuad(Read(f.Binary(), ".glb"));
    h.ExpectNoErrors();
}

// A resources folder of its own holding the fixture as "Meshes/Quad.glb",
// removed with the object.
struct QuadResources {
    // The process id in the folder's name keeps test processes that run at the same time out of
    // each other's files.
    explicit QuadResources(const std::string& name)
        : folder(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder / "Meshes");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a harness looks for it.
        std::ofstream(folder / "Meshes" / "Quad.glb", std::ios::binary) << Fixture().Binary();
        options.resourcesPath = folder;
    }
    ~QuadResources() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    ZorvikTest::HarnessOptions options;
};

TEST(MeshFile, LoadsAsAMeshResourceByPath) {
    // Declared outside the harness's block, so the folder is still there until the harness has
    // shut down.
    QuadResources resources("meshfile");
    {
        ZorvikTest::RuntimeHarness h(resources.options);
        Engine::RegisterRenderComponents();
        // The path is relative to the resources folder and leaves out the extension.
        ExpectQuad(Engine::Resources::Load<Mesh>("Meshes/Quad"));
        EXPECT_EQ(Engine::Resources::LoadAll<Mesh>("Meshes").size(), 1u);
    }
}

// A skinned renderer in a template names its mesh by resource path.
TEST(MeshFile, ATemplatesRendererTakesItsMeshByResourcePath) {
    QuadResources resources("meshfile_tmpl");
    {
        ZorvikTest::RuntimeHarness h(resources.options);
        Engine::RegisterRenderComponents();
        auto tmpl = Engine::Template::FromJson(
            {{"name", "Skin"},
             {"components", json::array({{{"type", "Engine.SkinnedMeshRenderer"},
                                          {"fields", {{"sharedMesh", {{"resource", "Meshes/Quad"}}}}}}})}});
        Engine::GameObject* go = Engine::Instantiate(tmpl);
        ASSERT_TRUE(go);
        auto* smr = go->GetComponent<Engine::SkinnedMeshRenderer>();
        ASSERT_TRUE(smr);
        ASSERT_TRUE(smr->sharedMesh());
        EXPECT_EQ(smr->sharedMesh()->name(), "Quad");
        // Index 1 is the fixture's second morph target, so the weight is set on a shape that the
        // loaded mesh really has.
        smr->SetBlendShapeWeight(1, 50);
        EXPECT_FLOAT_EQ(smr->GetBlendShapeWeight(1), 50);
        h.ExpectNoErrors();
    }
}

// Files as a package might bring them: each is refused with one error naming
// the file, and nothing is read outside it.
TEST(MeshFile, RefusesMalformedFilesWithOneErrorEach) {
    // Each case holds a label, a piece of text the error must contain, and a function that damages
    // a fresh fixture and returns the file's contents.
    const std::vector<std::tuple<const char*, const char*, std::function<std::string(Fixture&)>>> cases = {
        {"not JSON", "parse error", [](Fixture&) { return std::string("{\"asset\": "); }},
         {"no mesh", "no mesh", [](Fixture& f) { f.doc.erase("meshes"); f.doc.erase("nodes"); f.doc.erase("scenes"); return f.Text(); }},
        {"count beyond the buffer", "accessor outside its buffer view", [](Fixture& f) { f.doc["accessors"][0]["count"] = 400000; return f.Text(); }},
        {"offset beyond the view", "accessor outside its buffer view", [](Fixture& f) { f.doc["accessors"][0]["byteOffset"] = 1 << 30; return f.Text(); }},
        {"view beyond the buffer", "buffer view outside its buffer", [](Fixture& f) { f.doc["bufferViews"][0]["byteLength"] = 1 << 30; return f.Text(); }},
        {"index outside the vertices", "index outside the vertices", [](Fixture& f) { f.doc["accessors"][5]["count"] = 3; f.doc["accessors"][0]["count"] = 2;
                                                         // These are the other per-vertex accessors. They
                                                         // shrink to 2 together with the positions so that
                                                         // the counts still agree, which leaves index 2 in
                                                         // the triangles as the only thing wrong.
                                                         for (int a : {1, 2, 3, 4, 7, 8}) f.doc["accessors"][a]["count"] = 2;
                                                         return f.Text(); }},
        {"joint outside the skin", "joint index outside the skin", [](Fixture& f) { f.doc["skins"][0]["joints"] = {0}; f.doc["accessors"][9]["count"] = 1; return f.Text(); }},
        {"accessor out of range", "out of bounds", [](Fixture& f) { f.doc["meshes"][0]["primitives"][0]["indices"] = 99; return f.Text(); }},
        {"primitives with arrays of their own", "vertex arrays of their own", [](Fixture& f) { f.doc["meshes"][0]["primitives"][1]["attributes"].erase("NORMAL"); return f.Text(); }},
        {"wrong shape", "wrong shape", [](Fixture& f) { f.doc["accessors"][0]["type"] = "VEC2"; return f.Text(); }},
        {"strided shorter than its elements", "stride shorter", [](Fixture& f) { f.doc["bufferViews"][0]["byteStride"] = 4; return f.Text(); }},
        {"external buffer", "not found", [](Fixture& f) { json d = f.doc; d["buffers"] = json::array({{{"byteLength", 16}, {"uri", "../../etc/passwd"}}}); return d.dump(); }},
        {"truncated binary", "Invalid glTF binary", [](Fixture& f) { std::string b = f.Binary(); return b.substr(0, b.size() / 2); }},
        {"repeated target name", "used twice", [](Fixture& f) { f.doc["meshes"][0]["extras"]["targetNames"] = {"thin", "thin"}; return f.Text(); }},
    };
    for (const auto& [what, reason, make] : cases) {
        SCOPED_TRACE(what);
        // A new harness for each case gives it its own message list, so the count of one error
        // below belongs to this case alone.
        ZorvikTest::RuntimeHarness h;
        Fixture f;
        const std::string contents = make(f);
        // The label selects the extension, so renaming that case also means changing this
        // comparison.
        const bool binary = std::string(what) == "truncated binary";
        EXPECT_FALSE(Read(contents, binary ? ".glb" : ".gltf"));
        const auto errors = h.Messages(Engine::LogType::Error);
        ASSERT_EQ(errors.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the text.
        EXPECT_EQ(errors[0].rfind(binary ? "Mesh resource Quad.glb not loaded: " : "Mesh resource Quad.gltf not loaded: ", 0), 0u)
            << errors[0];
        EXPECT_NE(errors[0].find(reason), std::string::npos) << errors[0];
    }
}

// The peak resident memory a call adds, in bytes (the kernel's high-water
// mark, reset before the call).
std::size_t PeakGrowth(const std::function<void()>& call) {
    // Skips the six characters of the label and reads the number, which the kernel gives in
    // kilobytes. Without that file or line the result is 0, and the growth is then 0 as well.
    const auto hwm = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
        return 0ull;
    };
    // The temporary stream closes at the end of the statement, so the reset has reached the kernel
    // before the first reading is taken.
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::size_t before = hwm();
    call();
    const std::size_t after = hwm();
    // The values are unsigned, so a second reading below the first would wrap round to a huge
    // growth if it were subtracted directly.
    return after > before ? after - before : 0;
}

// A mesh whose extras nest 20,000 arrays deep (40 KB): the glTF library
// reads nested values recursively.
std::string DeepExtras(bool binary) {
    Fixture f;
    // A placeholder goes through the JSON library and is replaced in the finished text. A value
    // nested 20,000 deep would make the library's own writer recurse just as deeply.
    f.doc["meshes"][0]["extras"]["deep"] = "DEEP";
    std::string nest = std::string(20000, '[') + std::string(20000, ']');
    const auto put = [&](std::string text) {
        const auto at = text.find("\"DEEP\"");
        // The 6 covers the four letters and their two quotes, so the arrays stand in the text as a
        // value and not inside a string.
        return text.replace(at, 6, nest);
    };
    if (!binary) return put(f.Text());
    // The binary form, its JSON chunk grown by the nesting.
    std::string b = f.Binary();
    std::uint32_t jsonLength = 0;
    // The JSON chunk's length is at byte 12, and its text starts at byte 20, after the 12-byte
    // file header and the chunk's own 8 bytes.
    std::memcpy(&jsonLength, b.data() + 12, 4);
    std::string json = put(b.substr(20, jsonLength));
    while (json.size() % 4) json += ' ';
    const std::string rest = b.substr(20 + jsonLength);
    std::string out = b.substr(0, 20) + json + rest;
    // Both lengths must follow the added text, the file's total at byte 8 and the JSON chunk's at
    // byte 12. Otherwise the file could be refused for its lengths and the nesting would go
    // untested.
    const auto total = static_cast<std::uint32_t>(out.size());
    const auto length = static_cast<std::uint32_t>(json.size());
    std::memcpy(out.data() + 8, &total, 4);
    std::memcpy(out.data() + 12, &length, 4);
    return out;
}

// A 1.6 MB binary mesh whose one index accessor (1.2 M byte indices) serves
// 64 primitives and whose one delta accessor serves 256 morph targets:
// every count within its own cap, the product gigabytes.
std::string Multiplied() {
    Fixture f;
    // Only the document starts afresh. The buffer keeps the quad's bytes, and the new views take
    // offsets after them.
    f.doc = {{"asset", {{"version", "2.0"}}}, {"bufferViews", json::array()}, {"accessors", json::array()}};
    std::vector<float> positions;
    for (int i = 0; i < 256; ++i) positions.insert(positions.end(), {float(i), float(i % 7), 0});
    const int pos = f.Add<float>(positions, 5126, "VEC3", 256);
    std::vector<std::uint8_t> indices(1200000);
    // The values stay within 0 to 255 and there are 256 vertices, so every index is valid and only
    // the size of the result is left to refuse.
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i % 256);
    const int idx = f.Add<std::uint8_t>(indices, 5121, "SCALAR", indices.size());
    json primitives = json::array();
    json targets = json::array();
    for (int t = 0; t < 256; ++t) targets.push_back({{"POSITION", pos}, {"NORMAL", pos}});
    // Each primitive asks for all 1.2 million indices again: 64 of them make 76.8 million from
    // data that is stored once.
    for (int p = 0; p < 64; ++p) primitives.push_back({{"attributes", {{"POSITION", pos}}}, {"indices", idx}, {"targets", targets}});
    f.doc["meshes"] = json::array({{{"name", "Many"}, {"primitives", primitives}}});
    // Filler in the buffer to the size of the file seen.
    f.bin.resize(1600000);
    f.doc["buffers"] = json::array();
    return f.Binary();
}

// The two hostile files as a package might replace a shipped mesh with them:
// each is refused with one error, without a crash and within 100 MB.
TEST(MeshFile, DeeplyNestedOrMultipliedFilesAreRefusedWithinAHundredMegabytes) {
    struct Case {
        const char* what;
        std::string contents;
        const char* extension;
        const char* reason;
    };
    // The files are built before any measurement, so the memory they take is not counted as the
    // reader's.
    const std::vector<Case> cases = {
        {"deep extras, text", DeepExtras(false), ".gltf", "JSON nested too deeply"},
        {"deep extras, binary", DeepExtras(true), ".glb", "JSON nested too deeply"},
        {"one accessor used by every primitive and target", Multiplied(), ".glb", "the mesh would hold "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZorvikTest::RuntimeHarness h;
        std::shared_ptr<Mesh> mesh;
        // Only the reading is measured. The mesh is declared outside the call so that its checks
        // and its release come after the second reading.
        const std::size_t grown = PeakGrowth([&] { mesh = Read(c.contents, c.extension); });
        EXPECT_FALSE(mesh);
        // The limit is 100 times 2^20, or 104,857,600 bytes.
        EXPECT_LT(grown, 100u << 20);
        const auto errors = h.Messages(Engine::LogType::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    }
}

// The checks refuse nothing the app ships, nor nesting and sizes of the
// kind a real file has.
TEST(MeshFile, EveryShippedMeshPassesTheChecks) {
    ZorvikTest::RuntimeHarness h;
    // Counts the files read, so that a folder without meshes fails the test instead of passing it
    // with nothing checked.
    int read = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ZORVIK_RESOURCES_DIR)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".glb" && extension != ".gltf") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // EXPECT lets the loop go on after a failure, so one run names every file that is refused.
        EXPECT_TRUE(Read(contents, extension)) << entry.path();
        ++read;
    }
    EXPECT_GT(read, 0);
    h.ExpectNoErrors();
}

}  // namespace
