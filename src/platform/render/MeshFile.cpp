/*
 * Turns the bytes of one glTF resource into a Mesh, or logs one error and returns null. FromFile
 * drives the stages in a fixed order: size cap, JSON scan, tinygltf parse, memory budget, then
 * Build, so each stage can rely on the limits checked before it. Build reads accessors through
 * Floats and Integers, which both go through Access for bounds checks and Component for decoding.
 * Helpers report a failed check by throwing BadMesh, and FromFile is the one place that catches
 * it. The parsed model is shared by reference throughout, while the finished mesh holds copies.
 */
#include "platform/render/MeshFile.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/render/Mesh.h"

namespace Engine {

namespace {

// A file that fails a check: the message says which.
struct BadMesh : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Buffers never come from outside the file: a package names no path of ours.
bool NoFileExists(const std::string&, void*) { return false; }
// Hands the path back as written, so nothing in it is expanded.
std::string KeepPath(const std::string& path, void*) { return path; }
// The refusal text goes into the loader's error string, whose first line FromFile puts in the log.
// The string is optional, hence the null test.
bool RefuseRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "external file '" + path + "' refused\n";
    return false;
}
bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing refused\n";
    return false;
}
// Images are not decoded here: textures come as PNG resources of their own.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // Returning true reports the image as handled; false would make the library fail the whole
    // file because of a texture the mesh does not use.
    return true;
}

// The bytes of one accessor, checked against its view and buffer.
struct Span {
    // Points into a buffer of the model, so it is valid only while the model lives unchanged; null
    // when count is 0.
    const unsigned char* data = nullptr;
    std::size_t count = 0;
    // Bytes from the start of one element to the start of the next, at least the size of an
    // element.
    std::size_t stride = 0;
    int componentType = 0;
    int components = 0;
    // Integer components stand for fractions, so that the largest value of the type means 1.
    bool normalized = false;
};

// Follows accessor, buffer view and buffer in turn, checking each link before using it, and
// returns a view without copying. Afterwards every element below count lies inside the buffer,
// which is what lets Component read without checks of its own. The caller chooses maxCount to suit
// what it is about to allocate.
Span Access(const tinygltf::Model& model, int index, std::size_t maxCount) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) throw BadMesh("accessor out of range");
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
    // A sparse accessor overrides some of its base values; reading the base alone would give wrong
    // data without any error.
    if (a.sparse.isSparse) throw BadMesh("sparse accessors are not read");
    if (a.count > maxCount) throw BadMesh("accessor holds more elements than allowed");
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (componentSize <= 0 || components <= 0) throw BadMesh("accessor of unknown type");
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size())
        throw BadMesh("accessor without a buffer view");
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
        throw BadMesh("buffer view without a buffer");
    const std::vector<unsigned char>& buffer = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    // The length is compared with what remains after the offset, because offset plus length could
    // wrap and pass. The first test keeps the subtraction from going below zero.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
        throw BadMesh("buffer view outside its buffer");
    const std::size_t element = static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(components);
    // A stride of 0 means tightly packed elements: three floats then advance by 12 bytes.
    const std::size_t stride = view.byteStride ? view.byteStride : element;
    if (stride < element) throw BadMesh("buffer view stride shorter than its elements");
    Span s;
    s.count = a.count;
    s.stride = stride;
    s.componentType = a.componentType;
    s.components = components;
    s.normalized = a.normalized;
    // Must come before the size computation, where count - 1 would wrap for an empty accessor. The
    // data pointer stays null.
    if (a.count == 0) return s;
    // Counts are capped above, so the product cannot wrap.
    const std::size_t needed = (a.count - 1) * stride + element;
    // The last element needs only its own size, not a full stride: 3 elements of 12 bytes at
    // stride 16 need 2 * 16 + 12 = 44 bytes, not 48. Interleaved arrays rely on this, since the
    // last element may end before the stride does.
    if (a.byteOffset > view.byteLength || needed > view.byteLength - a.byteOffset)
        throw BadMesh("accessor outside its buffer view");
    s.data = buffer.data() + view.byteOffset + a.byteOffset;
    return s;
}

// Decodes component c of element i. Both must be in range for the span, which is not checked here.
// Double is the common return type because it holds every float and every 32-bit unsigned integer
// exactly, so Integers can cast back without loss.
double Component(const Span& s, std::size_t i, int c) {
    const unsigned char* p = s.data + i * s.stride;
    switch (s.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            // Copied with memcpy, since nothing guarantees that offset and stride leave the value
            // aligned for a direct read.
            float v;
            std::memcpy(&v, p + 4 * c, 4);
            return v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
            // A normalized byte of 51 gives 51 / 255 = 0.2; one that is not normalized stays 51.
            const double v = p[c];
            return s.normalized ? v / 255.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p + 2 * c, 2);
            return s.normalized ? v / 65535.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t v;
            std::memcpy(&v, p + 4 * c, 4);
            return v;
        }
        // Signed bytes and signed shorts end up here, so an accessor using them is refused at its
        // first element.
        default: throw BadMesh("component type not read here");
    }
}

// Floats of an accessor with that many components per element.
std::vector<float> Floats(const tinygltf::Model& model, int index, int components, std::size_t count) {
    // The cap is the largest vertex count; the exact count is enforced just below. Inverse bind
    // matrices come through here too, with the number of joints as their count.
    const Span s = Access(model, index, static_cast<std::size_t>(MeshFile::kMaxVertices));
    if (s.components != components) throw BadMesh("accessor of the wrong shape");
    if (s.count != count) throw BadMesh("accessor count differs from the vertex count");
    // Plain integers are refused where fractions or coordinates are expected; normalized ones are
    // scaled by Component.
    if (s.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !s.normalized)
        throw BadMesh("accessor neither float nor normalized");
    std::vector<float> out(s.count * static_cast<std::size_t>(components));
    for (std::size_t i = 0; i < s.count; ++i)
        for (int c = 0; c < components; ++c) {
            const double v = Component(s, i, c);
            // The comparison of v with itself fails only for NaN, which the two range tests would
            // let through. Infinities fail the range tests.
            if (!(v == v) || v > 1e9 || v < -1e9) throw BadMesh("value out of range");
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = static_cast<float>(v);
        }
    return out;
}

// Unsigned integers of an accessor (indices, joints).
std::vector<std::uint32_t> Integers(const tinygltf::Model& model, int index, int components, std::size_t maxCount) {
    const Span s = Access(model, index, maxCount);
    if (s.components != components) throw BadMesh("accessor of the wrong shape");
    if (s.normalized || s.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) throw BadMesh("integer accessor expected");
    std::vector<std::uint32_t> out(s.count * static_cast<std::size_t>(components));
    for (std::size_t i = 0; i < s.count; ++i)
        for (int c = 0; c < components; ++c)
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] =
                static_cast<std::uint32_t>(Component(s, i, c));
    return out;
}

// Takes three floats per vector and negates X: (1, 2, 3) becomes (-1, 2, 3). Positions, normals
// and morph deltas all pass through here, so they stay consistent with one another.
std::vector<Vector3> Mirrored(const std::vector<float>& f) {
    std::vector<Vector3> out(f.size() / 3);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = Vector3(-f[3 * i], f[3 * i + 1], f[3 * i + 2]);
    return out;
}

// Gives the accessor index stored under the name, or nothing when the attribute is absent. The
// index itself is unchecked; Access does that.
std::optional<int> Attribute(const std::map<std::string, int>& attributes, const char* name) {
    auto it = attributes.find(name);
    if (it == attributes.end()) return std::nullopt;
    return it->second;
}

// The JSON text of a file as the library will parse it: a binary file's
// first chunk when its header frames one (otherwise the library refuses
// the file before parsing anything), a text file whole.
std::string_view JsonText(std::string_view contents, bool binary) {
    if (!binary) return contents;
    // A binary file starts with a 12-byte header, then 4 bytes of chunk length and 4 of chunk
    // type, so the JSON begins at byte 20. This test also keeps the subtraction below from
    // wrapping. The returned view borrows from contents.
    if (contents.size() < 20) return {};
    std::uint32_t length = 0;
    std::memcpy(&length, contents.data() + 12, 4);
    if (length > contents.size() - 20) return {};
    return contents.substr(20, length);
}

// One pass over the JSON text: nesting depth and the number of values,
// outside strings.
void CheckJsonShape(std::string_view text) {
    // Each opening bracket and each comma counts as one value, so {"a":[1,2]} gives depth 2 and 3
    // values: the array, 1 and 2. An empty container still counts as one.
    int depth = 0;
    std::size_t values = 0;
    bool inString = false, escaped = false;
    for (const char ch : text) {
        if (inString) {
            // The flag covers exactly one character after a backslash, so an escaped quote does
            // not end the string, while a quote after an escaped backslash does.
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
            continue;
        }
        switch (ch) {
            case '"': inString = true; break;
            case '{':
            case '[':
                if (++depth > MeshFile::kMaxJsonDepth) throw BadMesh("JSON nested too deeply");
                [[fallthrough]];
            case ',':
                if (++values > MeshFile::kMaxJsonValues) throw BadMesh("JSON with too many values");
                break;
            case '}':
            case ']': --depth; break;
            default: break;
        }
    }
}

// The elements an accessor holds, for the budget. An accessor whose count
// times its element size is more than the file holds, or a reference out
// of range, counts nothing here: the build refuses it with its reason.
std::size_t Count(const tinygltf::Model& model, int index, std::size_t fileBytes) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) return 0;
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (componentSize <= 0 || components <= 0) return 0;
    const std::size_t element = static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(components);
    // Dividing the file size avoids multiplying a count that has not been capped yet, which could
    // wrap. The element size is at least 1 here.
    return a.count > fileBytes / element ? 0 : a.count;
}

// What building the file's mesh would hold at most, in bytes: each use of
// an accessor counts, as its values are copied once per use.
void CheckBuildBudget(const tinygltf::Model& model, std::size_t fileBytes) {
    // A file without a mesh or primitives passes with no cost, and Build then rejects it with its
    // own message.
    if (model.meshes.empty()) return;
    const tinygltf::Mesh& source = model.meshes.front();
    if (source.primitives.empty()) return;
    if (source.primitives.size() > static_cast<std::size_t>(MeshFile::kMaxSubMeshes)) throw BadMesh("too many primitives");
    const tinygltf::Primitive& first = source.primitives.front();
    // Checked before the targets are multiplied into the total below; Build repeats the test
    // before it reads them.
    if (first.targets.size() > static_cast<std::size_t>(MeshFile::kMaxBlendShapes)) throw BadMesh("too many morph targets");
    const auto position = Attribute(first.attributes, "POSITION");
    // Each count is capped below its product's range: none of these sums wraps.
    const std::size_t vertices = std::min(position ? Count(model, *position, fileBytes) : 0, std::size_t(MeshFile::kMaxVertices));
    std::size_t bytes = 0;
    // Vertex arrays: up to 16 bytes a vertex, read and then kept.
    for (const auto& attribute : first.attributes)
        bytes += 2 * 16 * std::min(Count(model, attribute.second, fileBytes), std::size_t(MeshFile::kMaxVertices));
    // Indices: read, reordered and kept.
    for (const auto& p : source.primitives)
        bytes += 3 * 4 * (p.indices < 0 ? vertices : std::min(Count(model, p.indices, fileBytes), std::size_t(MeshFile::kMaxIndices)));
    // Morph targets: position and normal deltas for every vertex, read and kept.
    bytes += first.targets.size() * vertices * 2 * 2 * 12;
    // Counts every skin although Build reads one at most, so the total errs high. A matrix is 64
    // bytes, read once and kept once; the cap of one past the limit bounds the sum and leaves the
    // refusal to Build.
    for (const auto& skin : model.skins)
        bytes += 2 * 64 * std::min(skin.joints.size(), std::size_t(MeshFile::kMaxBones) + 1);
    // The allowance grows with the file until the overall cap takes over. A 20,000-byte file may
    // build 1,048,576 + 16 * 20,000 = 1,368,576 bytes; 100 morph targets over 1,000 vertices would
    // take 100 * 1,000 * 48 = 4,800,000, so they are refused even if all share one accessor.
    const std::size_t budget =
        std::min(MeshFile::kMaxBuiltBytes, MeshFile::kMinBuiltBytes + MeshFile::kBuiltBytesPerFileByte * fileBytes);
    if (bytes > budget)
        throw BadMesh("the mesh would hold " + std::to_string(bytes) + " bytes, more than the " +
                      std::to_string(budget) + " allowed for a file of " + std::to_string(fileBytes) + " bytes");
}

// Expects CheckBuildBudget to have passed, since it allocates as it goes. Any failure throws, and
// the partly filled mesh is released with its only shared pointer.
std::shared_ptr<Mesh> Build(const tinygltf::Model& model, const std::string& name) {
    if (model.meshes.empty()) throw BadMesh("no mesh");
    const tinygltf::Mesh& source = model.meshes.front();
    if (source.primitives.empty()) throw BadMesh("mesh without primitives");
    if (source.primitives.size() > static_cast<std::size_t>(MeshFile::kMaxSubMeshes)) throw BadMesh("too many primitives");
    const tinygltf::Primitive& first = source.primitives.front();
    for (const auto& p : source.primitives) {
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) throw BadMesh("primitive not of triangles");
        // Compares accessor indices, not their contents: equal data under different indices is
        // refused too. This is what allows every vertex array and morph target to be read once,
        // from the first primitive.
        if (p.attributes != first.attributes || p.targets != first.targets)
            throw BadMesh("primitives with vertex arrays of their own");
    }
    const auto position = Attribute(first.attributes, "POSITION");
    if (!position) throw BadMesh("no POSITION");
    const Span positions = Access(model, *position, static_cast<std::size_t>(MeshFile::kMaxVertices));
    // The POSITION count sets the vertex count that every other per-vertex array must match.
    const std::size_t vertexCount = positions.count;

    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(Mirrored(Floats(model, *position, 3, vertexCount)));
    if (auto n = Attribute(first.attributes, "NORMAL")) mesh->SetNormals(Mirrored(Floats(model, *n, 3, vertexCount)));
    if (auto t = Attribute(first.attributes, "TEXCOORD_0")) {
        const auto f = Floats(model, *t, 2, vertexCount);
        std::vector<Vector2> uv(vertexCount);
        for (std::size_t i = 0; i < vertexCount; ++i) uv[i] = Vector2(f[2 * i], 1.0f - f[2 * i + 1]);
        mesh->SetUVs(std::move(uv));
    }
    // Has to precede SetTriangles, which checks indices against the format. With 65,535 vertices
    // the highest index is 65,534 and 16 bits suffice; one vertex more switches to 32 bits.
    if (vertexCount > 65535) mesh->indexFormat = IndexFormat::UInt32;

    // The sub-meshes must exist before the loop fills them, as SetTriangles throws for one the
    // mesh lacks.
    mesh->SetSubMeshCount(static_cast<int>(source.primitives.size()));
    for (std::size_t p = 0; p < source.primitives.size(); ++p) {
        const int indices = source.primitives[p].indices;
        std::vector<int> triangles;
        // A primitive without indices draws the vertices in order: 0, 1, 2, then 3, 4, 5 and so
        // on.
        if (indices < 0) {
            for (std::size_t i = 0; i < vertexCount; ++i) triangles.push_back(static_cast<int>(i));
        } else {
            for (std::uint32_t i : Integers(model, indices, 1, static_cast<std::size_t>(MeshFile::kMaxIndices)))
                triangles.push_back(static_cast<int>(i));
        }
        // Must run before the swap, which reads two entries past each third index and would
        // overrun a list of, say, 4.
        if (triangles.size() % 3) throw BadMesh("index count not a multiple of 3");
        // Mirroring X turns every triangle inside out; (0, 1, 2) becomes (0, 2, 1) to face the
        // right way again.
        for (std::size_t i = 0; i < triangles.size(); i += 3) std::swap(triangles[i + 1], triangles[i + 2]);
        try {
            mesh->SetTriangles(std::move(triangles), static_cast<int>(p));
        } catch (const std::invalid_argument&) {
            throw BadMesh("index outside the vertices");
        }
    }

    // The skin of the node that holds the mesh.
    int skinIndex = -1;
    // Mesh 0 is the one being built. The first node that pairs it with a skin wins, and later ones
    // are ignored.
    for (const auto& node : model.nodes)
        if (node.mesh == 0 && node.skin >= 0) {
            skinIndex = node.skin;
            break;
        }
    // Without a skin the mesh gets neither bind poses nor bone weights, even if its vertices carry
    // joints.
    if (skinIndex >= 0) {
        if (static_cast<std::size_t>(skinIndex) >= model.skins.size()) throw BadMesh("skin out of range");
        const tinygltf::Skin& skin = model.skins[static_cast<std::size_t>(skinIndex)];
        const std::size_t bones = skin.joints.size();
        if (bones == 0 || bones > static_cast<std::size_t>(MeshFile::kMaxBones)) throw BadMesh("skin without joints or with too many");
        // Identity stands for joints whose skin gives no matrices, and mirroring would leave it
        // unchanged.
        std::vector<Matrix4x4> poses(bones, Matrix4x4::identity);
        if (skin.inverseBindMatrices >= 0) {
            const auto f = Floats(model, skin.inverseBindMatrices, 16, bones);
            for (std::size_t b = 0; b < bones; ++b) {
                Matrix4x4 m;
                // Relies on the sixteen floats of Matrix4x4 lying next to each other from m00 in
                // column order, so entry 12 is the X translation. The sign change below hits
                // entries in either the first row or the first column but not both: the X
                // translation flips, while m00 and the Y translation keep their sign.
                for (int c = 0; c < 16; ++c) (&m.m00)[c] = f[b * 16 + static_cast<std::size_t>(c)];  // both column-major
                // Mirror X on both sides: S * M * S with S = diag(-1, 1, 1, 1).
                for (int r = 0; r < 4; ++r)
                    for (int col = 0; col < 4; ++col)
                        if ((r == 0) != (col == 0)) m(r, col) = -m(r, col);
                poses[b] = m;
            }
        }
        mesh->SetBindposes(std::move(poses));
        const auto joints = Attribute(first.attributes, "JOINTS_0");
        const auto weights = Attribute(first.attributes, "WEIGHTS_0");
        // Joints and weights are useful only together; with one of them missing, the bone weights
        // stay empty.
        if (joints && weights) {
            const auto j = Integers(model, *joints, 4, vertexCount);
            const auto w = Floats(model, *weights, 4, vertexCount);
            // Integers has already refused a larger count, so this catches a smaller one, which
            // the loop below would read past.
            if (j.size() != 4 * vertexCount) throw BadMesh("joint count differs from the vertex count");
            std::vector<BoneWeight> out(vertexCount);
            for (std::size_t i = 0; i < vertexCount; ++i) {
                for (int c = 0; c < 4; ++c)
                    if (j[4 * i + static_cast<std::size_t>(c)] >= bones) throw BadMesh("joint index outside the skin");
                // All four joint indices are checked by now, including those with weight 0.
                // Weights are stored as read, neither sorted nor rescaled to sum to 1.
                out[i] = {w[4 * i], w[4 * i + 1], w[4 * i + 2], w[4 * i + 3],
                          static_cast<int>(j[4 * i]), static_cast<int>(j[4 * i + 1]), static_cast<int>(j[4 * i + 2]),
                          static_cast<int>(j[4 * i + 3])};
            }
            mesh->SetBoneWeights(std::move(out));
        }
    }

    // Morph targets as blend shapes, named by extras.targetNames.
    if (first.targets.size() > static_cast<std::size_t>(MeshFile::kMaxBlendShapes)) throw BadMesh("too many morph targets");
    const tinygltf::Value* names = nullptr;
    if (source.extras.IsObject() && source.extras.Has("targetNames")) names = &source.extras.Get("targetNames");
    std::set<std::string> seen;
    for (std::size_t t = 0; t < first.targets.size(); ++t) {
        // The fallback name for a target that has no string in targetNames, such as shape_2 for
        // the third.
        std::string shape = "shape_" + std::to_string(t);
        if (names && names->IsArray() && t < names->ArrayLen() && names->Get(static_cast<int>(t)).IsString())
            shape = names->Get(static_cast<int>(t)).Get<std::string>();
        // A repeated name would add a second frame to an existing shape instead of a new shape.
        // Fallback names can clash as well: with two targets and only "shape_1" listed, the second
        // target falls back to that same name.
        if (!seen.insert(shape).second) throw BadMesh("morph target name '" + shape + "' used twice");
        const auto& target = first.targets[t];
        // Position deltas start with one entry per vertex, so a target without POSITION still has
        // a full array; normal deltas stay empty, meaning none.
        std::vector<Vector3> dv(vertexCount), dn;
        if (auto p = Attribute(target, "POSITION")) dv = Mirrored(Floats(model, *p, 3, vertexCount));
        if (auto n = Attribute(target, "NORMAL")) dn = Mirrored(Floats(model, *n, 3, vertexCount));
        mesh->AddBlendShapeFrame(shape, 100.0f, std::move(dv), std::move(dn));
    }
    // Needs the vertices in place. The bounds come from the unmorphed vertices, not from the blend
    // shapes.
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

std::shared_ptr<Asset> MeshFile::FromFile(const ResourceFile& file) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&SkipImage, nullptr);
    // Must be set before loading, so that any file access the library attempts ends in the
    // callbacks above.
    loader.SetFsCallbacks({&NoFileExists, &KeepPath, &RefuseRead, &RefuseWrite, nullptr});
    tinygltf::Model model;
    std::string err, warn;
    bool ok = false;
    try {
        // Comes first so that the scan and the parse have bounded work, and so that the size fits
        // the unsigned int it is cast to below.
        if (file.contents.size() > MeshFile::kMaxFileBytes) throw BadMesh("file too large");
        // The match is exact and case-sensitive; every other extension is read as JSON text.
        const bool binary = file.extension == ".glb";
        CheckJsonShape(JsonText(file.contents, binary));
        const auto* bytes = reinterpret_cast<const unsigned char*>(file.contents.data());
        const auto size = static_cast<unsigned int>(file.contents.size());
        ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes, size, "")
                                      : loader.LoadASCIIFromString(&model, &err, &warn, file.contents.data(), size, "");
        // Only the first line of the library's errors is kept, so the log entry stays on one line;
        // without a line break the whole text is used.
        if (!ok) throw BadMesh(err.empty() ? "not glTF 2.0" : err.substr(0, err.find('\n')));
        CheckBuildBudget(model, file.contents.size());
        return Build(model, file.name);
    } catch (const std::exception& e) {
        Debug::LogError("Mesh resource " + file.name + file.extension + " not loaded: " + e.what());
    } catch (...) {
        // Reached for anything thrown that does not derive from std::exception, so nothing escapes
        // to the resource loader.
        Debug::LogError("Mesh resource " + file.name + file.extension + " not loaded");
    }
    return nullptr;
}

}  // namespace Engine
