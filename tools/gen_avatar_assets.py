#!/usr/bin/env python3
"""Generates the stock avatar's binary resources under resources/Avatar/.

    Meshes/Base/<item>.glb        the stock package's item meshes (glTF 2.0)
    Meshes/Base_stubs/<item>.json the stub templates that name them as the
                                  sub-assets of "Avatar/Meshes/Base"
    Meshes/Body/<part>.glb        the avatar template's body pieces, head,
                                  eyes and lashes
    Patterns/, Scalps/, Unique/   textures the package and catalogue name (PNG)
    Icons/                        menu icons the package and catalogue name (PNG)

Meshes are low-poly boxes laid on the bones of the avatar template
(resources/System/NetAvatar.json), skinned to those bones, with the blend
shapes the part rebuild looks for (first shapes male/female, thin, fat,
breasts on garments and body pieces; fitting shapes named after the items
they fit; the head's shapes at the indices the face steps address). The
generator also writes each item's bone list into the stock package, so the
package and its meshes agree: the first name is the root bone, then one name
per joint of the mesh's skin.

glTF is right-handed: positions, normals and bind matrices are written with
X mirrored from the template's left-handed frame, and triangles wound to
match; texture V runs from the top.

    tools/gen_avatar_assets.py            write the files
    tools/gen_avatar_assets.py --check    exit 1 when they differ from what would be written
"""

import json
import math
import pathlib
import struct
import sys

from genfiles import png

ROOT = pathlib.Path(__file__).resolve().parent.parent
RES = ROOT / "resources"
AVATAR = RES / "Avatar"
TEMPLATE = RES / "System/NetAvatar.json"
PACKAGE = AVATAR / "Packages/BasePackage.json"
CATALOGUE = RES / "System/AvatarCustomizationDatabase.json"
GENERATED_DIRS = ["Meshes", "Patterns", "Scalps", "Unique", "Icons"]

# --- bones of the template -------------------------------------------------


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def qmat(q):
    x, y, z, w = q
    return [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
            [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
            [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]


def bone_frames():
    """Each bone's world rotation matrix and position in the body's space."""
    body = json.loads(TEMPLATE.read_text())["children"][0]
    frames = {}

    def walk(node, pos, rot):
        t = node.get("transform", {})
        lp = t.get("position", [0, 0, 0])
        lr = tuple(t.get("rotation", [0, 0, 0, 1]))
        m = qmat(rot)
        wp = tuple(pos[i] + sum(m[i][j] * lp[j] for j in range(3)) for i in range(3))
        wr = qmul(rot, lr)
        frames.setdefault(node["name"], (qmat(wr), wp))
        for c in node.get("children", []):
            walk(c, wp, wr)

    walk(body, (0.0, 0.0, 0.0), (0.0, 0.0, 0.0, 1.0))
    return frames


BONES = bone_frames()

# --- geometry --------------------------------------------------------------

FACES = [  # normal, then the two axes that span the face (right, up)
    ((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
    ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
    ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0)),
]


class Box:
    """A box in the body's space, skinned wholly to one bone."""

    def __init__(self, bone, centre, size, sub=0):
        self.bone, self.centre, self.size, self.sub = bone, centre, size, sub


def mirror(*boxes):
    """The boxes and their copies on the other side (L_ <-> R_, x negated)."""
    out = list(boxes)
    for b in boxes:
        bone = "R_" + b.bone[2:] if b.bone.startswith("L_") else b.bone[:-2] + "_R" if b.bone.endswith("_L") else b.bone
        out.append(Box(bone, (-b.centre[0], b.centre[1], b.centre[2]), b.size, b.sub))
    return out


def build_mesh(boxes, shapes, sub_meshes=1):
    """Vertex arrays (left-handed, as the app keeps them), per-sub-mesh
    triangles, joints in first-use order and morph deltas."""
    pos, nrm, uv, joint = [], [], [], []
    tris = [[] for _ in range(sub_meshes)]
    joints = []
    for b in boxes:
        if b.bone not in BONES:
            raise SystemExit("no bone %s in the template" % b.bone)
        if b.bone not in joints:
            joints.append(b.bone)
        j = joints.index(b.bone)
        half = [s / 2 for s in b.size]
        for n, r, u in FACES:
            base = len(pos)
            for cu, cv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = tuple(b.centre[i] + half[i] * (n[i] + cu * r[i] + cv * u[i]) for i in range(3))
                pos.append(p)
                nrm.append(n)
                uv.append(((cu + 1) / 2, (cv + 1) / 2))
                joint.append(j)
            # Clockwise seen from outside: the engine's front faces.
            tris[b.sub] += [base, base + 2, base + 1, base, base + 3, base + 2]
    deltas = []
    for k, name in enumerate(shapes):
        if "thin" in name:
            scale = -0.01
        elif "fat" in name or "breasts" in name:
            scale = 0.015
        else:
            scale = 0.002 * (1 + k % 4)
        deltas.append([tuple(scale * c for c in n) for n in nrm])
    return pos, nrm, uv, joint, tris, joints, deltas


def pad4(b, fill=b"\0"):
    return b + fill * (-len(b) % 4)


def glb(name, boxes, shapes, sub_meshes=1):
    """A skinned mesh with its morph targets as one binary glTF file."""
    pos, nrm, uv, joint, tris, joints, deltas = build_mesh(boxes, shapes, sub_meshes)
    n = len(pos)
    bin_ = bytearray()
    views, accessors = [], []

    def add(data, component, type_, count, extra=None):
        off = len(bin_)
        bin_.extend(data)
        while len(bin_) % 4:
            bin_.append(0)
        views.append({"buffer": 0, "byteOffset": off, "byteLength": len(data)})
        a = {"bufferView": len(views) - 1, "componentType": component, "type": type_, "count": count}
        a.update(extra or {})
        accessors.append(a)
        return len(accessors) - 1

    def vec3(vs, with_bounds=False):
        gl = [(-v[0], v[1], v[2]) for v in vs]  # mirrored into glTF's right-handed frame
        data = b"".join(struct.pack("<3f", *v) for v in gl)
        extra = None
        if with_bounds:
            # Bounds as the stored floats, as readers check them.
            f = [struct.unpack("<3f", struct.pack("<3f", *v)) for v in gl]
            extra = {"min": [min(v[i] for v in f) for i in range(3)], "max": [max(v[i] for v in f) for i in range(3)]}
        return add(data, 5126, "VEC3", len(vs), extra)

    a_pos = vec3(pos, True)
    a_nrm = vec3(nrm)
    a_uv = add(b"".join(struct.pack("<2f", u, 1 - v) for u, v in uv), 5126, "VEC2", n)
    a_j = add(b"".join(struct.pack("<4B", j, 0, 0, 0) for j in joint), 5121, "VEC4", n)
    a_w = add(b"".join(struct.pack("<4f", 1, 0, 0, 0) for _ in joint), 5126, "VEC4", n)
    prims_idx = []
    for t in tris:
        # Mirroring flips the winding: glTF's front faces are counter-clockwise.
        gl = []
        for i in range(0, len(t), 3):
            gl += [t[i], t[i + 2], t[i + 1]]
        prims_idx.append(add(b"".join(struct.pack("<H", i) for i in gl), 5123, "SCALAR", len(gl)))
    targets = [{"POSITION": vec3(d)} for d in deltas]
    # Inverse bind matrices (column-major), mirrored: S * inverse(W) * S.
    ibm = b""
    nodes = []
    for name_ in joints:
        m, p = BONES[name_]
        rt = [[m[c][r] for c in range(3)] for r in range(3)]  # inverse rotation
        t = [-sum(rt[r][k] * p[k] for k in range(3)) for r in range(3)]
        inv = [[rt[0][0], rt[0][1], rt[0][2], t[0]], [rt[1][0], rt[1][1], rt[1][2], t[1]],
               [rt[2][0], rt[2][1], rt[2][2], t[2]], [0, 0, 0, 1]]
        s = [-1, 1, 1, 1]
        mir = [[s[r] * inv[r][c] * s[c] for c in range(4)] for r in range(4)]
        ibm += struct.pack("<16f", *[mir[r][c] for c in range(4) for r in range(4)])
        world = [[m[0][0], m[0][1], m[0][2], p[0]], [m[1][0], m[1][1], m[1][2], p[1]],
                 [m[2][0], m[2][1], m[2][2], p[2]], [0, 0, 0, 1]]
        wm = [[s[r] * world[r][c] * s[c] for c in range(4)] for r in range(4)]
        nodes.append({"name": name_, "matrix": [round(wm[r][c], 6) for c in range(4) for r in range(4)]})
    a_ibm = add(ibm, 5126, "MAT4", len(joints))
    attributes = {"POSITION": a_pos, "NORMAL": a_nrm, "TEXCOORD_0": a_uv, "JOINTS_0": a_j, "WEIGHTS_0": a_w}
    prims = []
    for i in prims_idx:
        p = {"attributes": attributes, "indices": i, "mode": 4}
        if targets:
            p["targets"] = targets
        prims.append(p)
    mesh = {"name": name, "primitives": prims}
    if shapes:
        mesh["extras"] = {"targetNames": list(shapes)}
    nodes.append({"name": name, "mesh": 0, "skin": 0})
    doc = {
        "asset": {"version": "2.0", "generator": "tools/gen_avatar_assets.py"},
        "scene": 0,
        "scenes": [{"nodes": list(range(len(nodes)))}],
        "nodes": nodes,
        "meshes": [mesh],
        "skins": [{"joints": list(range(len(joints))), "inverseBindMatrices": a_ibm}],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(bin_)}],
    }
    text = pad4(json.dumps(doc, sort_keys=True, separators=(",", ":")).encode(), b" ")
    body = bytes(bin_)
    out = struct.pack("<3I", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(body))
    out += struct.pack("<2I", len(text), 0x4E4F534A) + text
    out += struct.pack("<2I", len(body), 0x004E4942) + body
    return out, ["Hips"] + joints


# --- the meshes ------------------------------------------------------------

GARMENT = ["male_female", "thin", "fat", "breasts"]


def hair_shapes(name):
    return [name + s for s in ("_Hat", "_beard_Beard_shortBoxed", "_beard_Beard_Stubble", "_Hoodie", "_Base", "_face_1")]


def beard_shapes(name):
    return [name + s for s in ("_face_1", "_hair_Hair_ShortPartR", "_hair_Hair_FringeSweep")]


TORSO = Box("Chest", (0, 1.24, 0), (0.38, 0.46, 0.24))
SLEEVE = Box("L_UpperArm", (-0.27, 1.45, 0), (0.2, 0.13, 0.13))
THIGH = Box("L_UpLeg", (-0.1, 0.68, 0), (0.16, 0.44, 0.18))
SHIN = Box("L_Leg", (-0.1, 0.27, 0), (0.13, 0.36, 0.14))
PELVIS = Box("Hips", (0, 0.93, 0), (0.35, 0.16, 0.23))

ITEMS = {
    "Hair_FringeSweep": ([Box("Head", (0, 1.71, -0.005), (0.21, 0.09, 0.22)), Box("Head", (0.02, 1.725, 0.105), (0.17, 0.04, 0.04))],
                         hair_shapes("Hair_FringeSweep")),
    "Hair_ShortPartR": ([Box("Head", (0, 1.705, -0.01), (0.205, 0.08, 0.215))], hair_shapes("Hair_ShortPartR")),
    "Hair_ShortPartR_Band": ([Box("Head", (0, 1.69, -0.005), (0.215, 0.03, 0.225))], []),
    "Beard_shortBoxed": ([Box("Head", (0, 1.575, 0.07), (0.14, 0.06, 0.06))], beard_shapes("Beard_shortBoxed")),
    "Beard_Stubble": ([Box("Head", (0, 1.585, 0.08), (0.13, 0.05, 0.03))], beard_shapes("Beard_Stubble")),
    "Tache_shortBoxed": ([Box("Head", (0, 1.612, 0.097), (0.06, 0.012, 0.015))], []),
    "TrainersSocks": (mirror(Box("L_Leg", (-0.1, 0.04, 0.03), (0.1, 0.08, 0.26))),
                      ["male_female", "thin", "fat", "TrainersSocks_Jeans_Base", "TrainersSocks_Shorts"]),
    "Boots": (mirror(Box("L_Leg", (-0.1, 0.1, 0.03), (0.11, 0.2, 0.27))),
              ["male_female", "thin", "fat", "Boots_Jeans_Base", "Boots_Shorts"]),
    # Long bottoms: heels and boots at 3 and 4, before the fitting shapes.
    "Jeans_Base": ([PELVIS] + mirror(THIGH, SHIN),
                   ["male_female", "thin", "fat", "heels", "boots", "Jeans_TrainersSocks", "Jeans_Boots", "Jeans_Jacket"]),
    "Shorts": ([PELVIS] + mirror(Box("L_UpLeg", (-0.1, 0.76, 0), (0.17, 0.26, 0.19))),
               ["male_female", "thin", "fat", "Shorts_Jacket"]),
    "Tshirt_Base": ([TORSO] + mirror(SLEEVE),
                    GARMENT + ["sleeve_jacket", "sleeve_sls", "Tshirt_Hoodie", "Tshirt_Jeans_Base", "Tshirt_Hair", "Tshirt_face_1"]),
    "Tshirt_Logo": ([TORSO] + mirror(SLEEVE),
                    GARMENT + ["sleeve_jacket", "sleeve_sls", "Tshirt_Hoodie", "Tshirt_Jeans_Base", "Tshirt_Hair", "Tshirt_face_1"]),
    "Tshirt_Neck": ([Box("Neck", (0, 1.47, 0), (0.16, 0.04, 0.14))], GARMENT + ["neck_jacket", "neck_sls", "Neck_Hoodie"]),
    "Hoodie": ([Box("Chest", (0, 1.23, 0), (0.41, 0.5, 0.27)), Box("Neck", (0, 1.5, -0.1), (0.24, 0.12, 0.1))] +
               mirror(Box("L_UpperArm", (-0.32, 1.45, 0), (0.3, 0.15, 0.15)), Box("L_Forearm", (-0.6, 1.45, -0.01), (0.26, 0.13, 0.13))),
               GARMENT + ["Hoodie_Hair"]),
    "Beanie": ([Box("Head", (0, 1.745, 0), (0.225, 0.1, 0.235))], ["Beanie_Hair_FringeSweep", "Beanie_Hair_ShortPartR"]),
    "Headband": ([Box("Head", (0, 1.712, 0), (0.218, 0.03, 0.228))], []),
    "Glasses_Brains": ([Box("Head", (0, 1.675, 0.11), (0.15, 0.045, 0.01))] + mirror(Box("Head", (-0.076, 1.68, 0.06), (0.006, 0.01, 0.1))),
                       ["Glasses_Brains_face_1", "Glasses_Brains_tilt"]),
    "Lenses_Brains": (mirror(Box("Head", (-0.032, 1.675, 0.112), (0.05, 0.035, 0.004))), ["Lenses_Brains_face_1", "Lenses_Brains_tilt"]),
}

# The body pieces in hide-type order, each with its fitting shapes.
PIECES = ["ARMS", "BUM", "CALVES", "CHEST", "FEET", "HANDS", "SHOULDERS", "THIGHS", "TORSO", "JEANS", "HAIR",
          "NECKWEAR", "CHESTFILL"]


def piece_shapes(n):
    p = "Body_" + PIECES[n]
    b = ["male_female", "thin", "fat", "heels" if n in (2, 4) else "breasts"]
    extra = {0: [p + "_Base"], 3: ["jacket", p + "_Tshirt_Base", p + "_Tshirt_Logo"], 4: [p + "_Socks"], 6: [p + "_Base"],
             8: ["sleeves", "sleeveless"]}
    if n == 7:
        b[-1] = "short_bottoms"
    return b + extra.get(n, [])


def piece_boxes(n):
    arm = mirror(Box("L_UpperArm", (-0.32, 1.45, 0), (0.26, 0.1, 0.1)), Box("L_Forearm", (-0.59, 1.45, -0.01), (0.24, 0.08, 0.08)))
    hands = mirror(Box("Wrist_L", (-0.78, 1.45, 0), (0.12, 0.03, 0.08)), Box("Wrist_L", (-0.76, 1.45, 0.05), (0.05, 0.025, 0.03), 1))
    feet = mirror(Box("L_Leg", (-0.1, 0.04, 0.03), (0.09, 0.07, 0.24)), Box("L_Leg", (-0.1, 0.015, 0.14), (0.08, 0.03, 0.03), 1))
    return [arm,
            [Box("Hips", (0, 0.9, -0.05), (0.32, 0.14, 0.12))],
            mirror(Box("L_Leg", (-0.1, 0.27, 0), (0.11, 0.34, 0.12))),
            [Box("Chest", (0, 1.3, 0.02), (0.34, 0.2, 0.2))],
            feet,
            hands,
            mirror(Box("L_Clavicle", (-0.13, 1.44, 0), (0.12, 0.1, 0.14))),
            mirror(Box("L_UpLeg", (-0.1, 0.68, 0), (0.14, 0.42, 0.16))),
            [Box("Spine", (0, 1.1, 0), (0.32, 0.22, 0.2))],
            [Box("Hips", (0, 0.96, 0), (0.33, 0.08, 0.21))],
            [Box("Head", (0, 1.72, -0.06), (0.19, 0.05, 0.1))],
            [Box("Neck", (0, 1.5, 0), (0.1, 0.1, 0.1))],
            [Box("Chest", (0, 1.36, 0.06), (0.2, 0.08, 0.1))]][n]


def head_shape_name(i):
    named = {24: "face_age", 25: "face_fat", 26: "face_thin", 32: "face_eye_a", 33: "face_eye_b", 34: "face_eye_c",
             47: "face_male_female", 48: "eyelids_Over"}
    return named.get(i, "face_%d" % i)


HEAD_SHAPES = [head_shape_name(i) for i in range(50)]
# Head sub-meshes by material: 0 brows, 1 scalp, 2 face, 3 lips.
HEAD = [Box("Head", (0, 1.68, 0.098), (0.1, 0.012, 0.01), 0), Box("Head", (0, 1.7, -0.01), (0.19, 0.06, 0.2), 1),
        Box("Head", (0, 1.63, 0.0), (0.18, 0.16, 0.2), 2), Box("Head", (0, 1.6, 0.1), (0.05, 0.015, 0.01), 3)]

BODY_MESHES = {"Body_" + PIECES[n]: (piece_boxes(n), piece_shapes(n), 2 if n in (4, 5) else 1) for n in range(13)}
BODY_MESHES["Head"] = (HEAD, HEAD_SHAPES, 4)
BODY_MESHES["Eyes"] = (mirror(Box("Eye_L", (-0.032, 1.675, 0.085), (0.024, 0.024, 0.024))), [], 1)
BODY_MESHES["Lashes"] = (mirror(Box("Eye_L", (-0.032, 1.69, 0.098), (0.03, 0.004, 0.004))), ["Lashes_face_1"], 1)

# --- images ----------------------------------------------------------------


WHITE = (255, 255, 255, 255)


def pattern(name):
    s = 64
    if name == "Plain":
        return png(s, s, lambda x, y: WHITE)
    if name == "Stripes":
        return png(s, s, lambda x, y: WHITE if (y // 8) % 2 == 0 else (200, 40, 40, 255))
    if name == "Style_1":
        return png(s, s, lambda x, y: WHITE if ((x // 8) + (y // 8)) % 2 == 0 else (60, 60, 160, 255))
    if name == "Style_2":
        return png(s, s, lambda x, y: WHITE if ((x + y) // 6) % 2 == 0 else (40, 140, 60, 255))
    if name == "Zorvik":
        # A "Z" in the middle of the chest.
        def z(x, y):
            inside = 16 <= x < 48 and 16 <= y < 48
            bar = inside and (y < 22 or y >= 42 or abs((47 - y) - (x - 16)) < 4)
            return (30, 30, 30, 255) if bar else WHITE
        return png(s, s, z)
    # Eyebrows: an arched band, its thickness by style; clear elsewhere.
    thick = {"Heavy": 7, "Natural": 4, "Thin": 2}[name]

    def brow(x, y):
        arch = 34 - 10 * math.sin(math.pi * x / (s - 1))
        return (40, 30, 20, 255) if abs(y - arch) < thick else (0, 0, 0, 0)
    return png(s, s, brow)


def scalp(name):
    if name == "Bald":
        return png(32, 32, lambda x, y: (230, 200, 180, 255))
    return png(32, 32, lambda x, y: (90 + y, 70 + y, 50 + y // 2, 255))


def logo():
    return png(64, 64, lambda x, y: (240, 180, 20, 255) if (x - 32) ** 2 + (y - 28) ** 2 < 196 else (0, 0, 0, 0))


def silhouette(boxes, colour):
    """The boxes seen from the front, fitted into a 64 x 64 icon."""
    xs = [b.centre[0] + d * b.size[0] / 2 for b in boxes for d in (-1, 1)]
    ys = [b.centre[1] + d * b.size[1] / 2 for b in boxes for d in (-1, 1)]
    span = max(max(xs) - min(xs), max(ys) - min(ys)) or 1
    cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    scale = 48 / span

    def px(x, y):
        wx = cx + (x - 31.5) / scale
        wy = cy - (y - 31.5) / scale
        for b in boxes:
            if abs(wx - b.centre[0]) <= b.size[0] / 2 and abs(wy - b.centre[1]) <= b.size[1] / 2:
                return colour
        return (240, 240, 240, 255) if (x - 31.5) ** 2 + (y - 31.5) ** 2 < 31 ** 2 else (0, 0, 0, 0)
    return png(64, 64, px)


def icon(name):
    item = name[len("Base_Package_"):] if name.startswith("Base_Package_") else None
    if item in ITEMS:
        return silhouette(ITEMS[item][0], (50, 90, 170, 255))
    if item == "Hair_Bald":
        return silhouette(HEAD[1:3], (230, 200, 180, 255))
    if name.startswith("NO_"):
        return png(64, 64, lambda x, y: (200, 50, 50, 255) if abs(x - y) < 4 or abs(63 - x - y) < 4 else (0, 0, 0, 0))
    if name.startswith("Body_"):
        k = int(name[5:])
        boxes = [Box("Chest", (0, 1.24, 0), (0.3 + 0.05 * k, 0.5, 0.2)), Box("Head", (0, 1.65, 0), (0.18, 0.2, 0.2))]
        return silhouette(boxes + mirror(Box("L_UpLeg", (-0.08, 0.6, 0), (0.12 + 0.02 * k, 0.7, 0.1))), (90, 90, 90, 255))
    if name.startswith("Archetype_"):
        g, i = (int(v) for v in name[10:].split("_"))
        tone = (230 - 60 * i, 190 - 50 * i, 160 - 40 * i, 255)
        hair = (60 + 120 * g, 40 + 60 * g, 20, 255)

        def face(x, y):
            d = (x - 32) ** 2 + (y - 34) ** 2
            if d < 22 ** 2:
                return hair if y < 24 else tone
            return (0, 0, 0, 0)
        return png(64, 64, face)
    if name.startswith("Gesture_"):
        fingers = {"Wave": 5, "ThumbsUp": 1, "Clap": 4, "Point": 2}[name[8:]]

        def hand(x, y):
            if 18 <= x < 46 and 30 <= y < 54:
                return (230, 190, 150, 255)
            for f in range(fingers):
                fx = 18 + f * (28 // max(fingers, 1))
                if fx <= x < fx + 5 and 10 <= y < 30:
                    return (230, 190, 150, 255)
            return (0, 0, 0, 0)
        return png(64, 64, hand)
    raise SystemExit("no drawing for icon %s" % name)


# --- what the package and catalogue name -----------------------------------


def named_paths(*docs):
    out = set()

    def walk(o):
        if isinstance(o, dict):
            if isinstance(o.get("m_path"), str) and o["m_path"]:
                out.add((o["m_path"], o.get("m_name", "")))
            for v in o.values():
                walk(v)
        elif isinstance(o, list):
            for v in o:
                walk(v)
    for d in docs:
        walk(d)
    return out


def set_bone_lists(package, bone_lists):
    def walk(o):
        if isinstance(o, dict):
            res = o.get("m_mesh_res")
            if isinstance(res, dict) and res.get("m_name") in bone_lists:
                o["m_bone_list"] = bone_lists[res["m_name"]]
            for v in o.values():
                walk(v)
        elif isinstance(o, list):
            for v in o:
                walk(v)
    walk(package)


def stub(name):
    doc = {"name": name, "components": [{"type": "Zorvik.AssetReferenceStub",
                                         "fields": {"assetRef": {"resource": "Avatar/Meshes/Base/" + name}}}]}
    return (json.dumps(doc, indent=1) + "\n").encode()


def outputs():
    files = {}
    bone_lists = {}
    for name, (boxes, shapes) in ITEMS.items():
        data, bones = glb(name, boxes, shapes)
        files["Meshes/Base/%s.glb" % name] = data
        files["Meshes/Base_stubs/%s.json" % name] = stub(name)
        bone_lists[name] = bones
    for name, (boxes, shapes, subs) in BODY_MESHES.items():
        files["Meshes/Body/%s.glb" % name] = glb(name, boxes, shapes, subs)[0]
    package = json.loads(PACKAGE.read_text())
    set_bone_lists(package, bone_lists)
    catalogue = json.loads(CATALOGUE.read_text())
    for path, sub in sorted(named_paths(package, catalogue)):
        folder, _, leaf = path[len("Avatar/"):].rpartition("/")
        if path == "Avatar/Meshes/Base":
            if sub not in ITEMS:
                raise SystemExit("the package names mesh %s, which is not generated" % sub)
        elif folder == "Patterns":
            files["Patterns/%s.png" % leaf] = pattern(leaf)
        elif folder == "Scalps":
            files["Scalps/%s.png" % leaf] = scalp(leaf)
        elif folder == "Unique":
            files["Unique/%s.png" % leaf] = logo()
        elif folder == "Icons":
            files["Icons/%s.png" % leaf] = icon(leaf)
        else:
            raise SystemExit("no generator for %s" % path)
    return files, json.dumps(package, indent=1).encode()


def main():
    files, package = outputs()
    check = "--check" in sys.argv
    stale = []
    for rel, data in sorted(files.items()):
        path = AVATAR / rel
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(rel)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            if not path.exists() or path.read_bytes() != data:
                path.write_bytes(data)
    extra = [str(p.relative_to(AVATAR)) for d in GENERATED_DIRS if (AVATAR / d).exists()
             for p in sorted((AVATAR / d).rglob("*")) if p.is_file() and str(p.relative_to(AVATAR)) not in files]
    if check:
        if PACKAGE.read_bytes() != package:
            stale.append("Packages/BasePackage.json (bone lists)")
        if stale or extra:
            for s in stale:
                print("gen_avatar_assets: out of date: resources/Avatar/" + s, file=sys.stderr)
            for s in extra:
                print("gen_avatar_assets: not generated: resources/Avatar/" + s, file=sys.stderr)
            print("run tools/gen_avatar_assets.py", file=sys.stderr)
            return 1
        return 0
    for s in extra:
        (AVATAR / s).unlink()
    PACKAGE.write_bytes(package)
    print("gen_avatar_assets: %d files under resources/Avatar/" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
