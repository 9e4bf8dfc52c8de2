#!/usr/bin/env python3
"""Generates the emoji lookup tables (src/emoji/TextEmojiTables.h and .cpp) and
ships the emoji sprite sheet (resources/emojione.sprites2048.png with its
licence) from the EmojiOne data set, the npm package emojione 2.2.7 that
tools/deps installs from tools/emoji-data/package-lock.json.

From the package it reads emoji.json (short names, code points, emoticons) and
assets/sprites/emojione.sprites.css (each sequence's cell on the sheet). Before
writing anything it checks what it read against the facts the app relies on
(counts, the tone, flag and keycap rules, cell indices 0 to 1831, the telling
rows, the emoticon table in full) and fails naming the first difference.

It also writes the Unicode word-character ranges (letters, decimal digits,
non-spacing marks, connector punctuation) the short-name and code-point-group
matchers use, from Python's Unicode database, pinned to one Unicode version so
that every machine writes the same table.

    tools/gen_emoji_tables.py                 write the files
    tools/gen_emoji_tables.py --check         exit 1 when they differ from what would be written,
                                              or when a changed row of a copy of the data set
                                              would pass the checks
    tools/gen_emoji_tables.py --package DIR   read the data set from DIR instead
"""

import json
import pathlib
import re
import shutil
import sys
import tempfile
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parent.parent
PACKAGE = ROOT / "tools/emoji-data/node_modules/emojione"
PACKAGE_VERSION = "2.2.7"
HEADER = ROOT / "src/emoji/TextEmojiTables.h"
SOURCE = ROOT / "src/emoji/TextEmojiTables.cpp"
SHEET = ROOT / "resources/emojione.sprites2048.png"
LICENCE = ROOT / "resources/emojione.sprites2048.LICENSE.md"
PATTERN_SOURCE = ROOT / "src/emoji/TextEmoji.h"
UNICODE_VERSION = "14.0.0"

CELL = 65
PER_ROW = 43
CELLS = 1832

# The data set calls this flag by its key "rainbow_flag" and lists the app's
# name as an alias; messages and typed text use the app's name.
RENAMED = {"rainbow_flag": "gay_pride_flag"}

TONES = ["1f3fb", "1f3fc", "1f3fd", "1f3fe", "1f3ff"]
BARE_KEYCAPS = ["0023", "002a"] + [f"{0x30 + d:04x}" for d in range(10)]
KEYCAP_NAMES = ["hash", "asterisk", "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]

# (sequence, short name or None, x, y, index)
TELLING_CELLS = [
    ("1f46e-1f3fc", "cop_tone2", 0, 0, 0),
    ("0023-20e3", "hash", 65, 0, 1),
    ("0032", None, 195, 0, 3),
    ("1f1f1", "regional_indicator_l", 910, 0, 14),
    ("1f600", "grinning", 2275, 195, 164),
    ("1f604", "smile", 2275, 455, 336),
    ("270a-1f3ff", "fist_tone5", 2730, 650, 472),
    ("1f44d-1f3fb", "thumbsup_tone1", 1755, 780, 543),
    ("1f1fa-1f1f8", "flag_us", 1105, 845, 576),
    ("1f44d", "thumbsup", 1755, 1105, 758),
    ("1f468-1f468-1f466-1f466", "family_mmbb", 1820, 1235, 845),
    ("1f642", "slight_smile", 2210, 2275, 1539),
    ("2764", "heart", 390, 2730, 1812),
    ("3299", None, 1625, 2730, 1831),
]
TELLING_NAMES = {
    "grinning": "1f600", "smile": "1f604", "joy": "1f602", "slight_smile": "1f642", "heart": "2764",
    "thumbsup": "1f44d", "100": "1f4af", "1234": "1f522", "8ball": "1f3b1", "x": "274c", "o": "2b55",
    "m": "24c2", "a": "1f170", "registered": "00ae", "tm": "2122", "thumbsup_tone1": "1f44d-1f3fb",
    "thumbsup_tone5": "1f44d-1f3ff", "tone5": "1f3ff", "flag_us": "1f1fa-1f1f8", "flag_white": "1f3f3",
    "flag_black": "1f3f4", "keycap_ten": "1f51f", "couple_mm": "1f468-2764-1f468",
    "kiss_mm": "1f468-2764-1f48b-1f468", "family_mmbb": "1f468-1f468-1f466-1f466",
    "eye_in_speech_bubble": "1f441-1f5e8", "gay_pride_flag": "1f3f3-1f308", "e-mail": "1f4e7",
    "cop_tone2": "1f46e-1f3fc", "fist_tone5": "270a-1f3ff", "regional_indicator_l": "1f1f1",
}

# The emoticon table in full: code point, its emoticons in the order of the
# emoticon pattern.
EMOTICONS = [
    ("2764", ["<3"]),
    ("1f494", ["</3"]),
    ("1f602", [":')", ":'-)"]),
    ("1f603", [":D", ":-D", "=D"]),
    ("1f605", ["':)", "':-)", "'=)", "':D", "':-D", "'=D"]),
    ("1f606", [">:)", ">;)", ">:-)", ">=)"]),
    ("1f607", ["O:-)", "0:-3", "0:3", "0:-)", "0:)", "0;^)", "O:)", "O;-)", "O=)", "0;-)", "O:-3", "O:3"]),
    ("1f609", [";)", ";-)", "*-)", "*)", ";-]", ";]", ";D", ";^)"]),
    ("1f60e", ["B-)", "B)", "8)", "8-)", "B-D", "8-D"]),
    ("1f611", ["-_-", "-__-", "-___-"]),
    ("1f613", ["':(", "':-(", "'=("]),
    ("1f615", [">:\\", ">:/", ":-/", ":-.", ":/", ":\\", "=/", "=\\", ":L", "=L"]),
    ("1f618", [":*", ":-*", "=*", ":^*"]),
    ("1f61b", [":P", ":-P", "=P", ":-p", ":p", "=p", ":-\u00de", ":\u00de", ":\u00fe", ":-\u00fe", ":-b", ":b", "d:"]),
    ("1f61c", [">:P", "X-P", "x-p"]),
    ("1f61e", [">:[", ":-(", ":(", ":-[", ":[", "=("]),
    ("1f620", [">:(", ">:-(", ":@"]),
    ("1f622", [":'(", ":'-(", ";(", ";-("]),
    ("1f623", [">.<"]),
    ("1f628", ["D:"]),
    ("1f62e", [":-O", ":O", ":-o", ":o", "O_O", ">:O"]),
    ("1f633", [":$", "=$"]),
    ("1f635", ["#-)", "#)", "%-)", "%)", "X)", "X-)"]),
    ("1f636", [":-X", ":X", ":-#", ":#", "=X", "=x", ":x", ":-x", "=#"]),
    ("1f642", [":)", ":-)", "=]", "=)", ":]"]),
    ("1f646", ["*\\0/*", "\\0/", "*\\O/*", "\\O/"]),
]


class DataError(Exception):
    pass


def fail(message):
    raise DataError(message)


def index_of(x, y):
    return x // CELL + PER_ROW * (y // CELL)


def clean(sequence):
    """Lower case, at least four hex digits, no variation selector or joiner."""
    points = [p.lower() for p in sequence.split("-") if p.lower() not in ("fe0f", "200d")]
    return "-".join(f"{int(p, 16):04x}" for p in points)


def read_package(package):
    meta = json.loads((package / "package.json").read_text())
    if meta.get("version") != PACKAGE_VERSION:
        fail(f"the data set is emojione {meta.get('version')}, not {PACKAGE_VERSION} (run tools/deps)")
    emoji = json.loads((package / "emoji.json").read_text(encoding="utf-8"))
    names, emoticons = {}, {}
    for key, entry in emoji.items():
        name = RENAMED.get(key, key)
        if name in names:
            fail(f"short name {name} stands twice")
        names[name] = clean(entry["unicode"])
        for asc in entry.get("aliases_ascii", []):
            if asc in emoticons:
                fail(f"emoticon {asc} stands twice")
            emoticons[asc] = names[name]
    css = (package / "assets/sprites/emojione.sprites.css").read_text()
    cells = {}
    for seq, pos in re.findall(r"\.emojione-([0-9a-f-]+)\{background-position:([^}]*)\}", css):
        parts = pos.split()
        if len(parts) != 2 or not all(re.fullmatch(r"0|-\d+px", p) for p in parts):
            fail(f"cell {seq}: unreadable position {pos!r}")
        x, y = (-int(p[:-2]) if p != "0" else 0 for p in parts)
        seq = clean(seq)
        if seq in cells:
            fail(f"cell {seq} stands twice")
        cells[seq] = (x, y)
    return names, emoticons, cells


def pattern_forms():
    """The forms of the emoticon pattern constant of TextEmoji.h."""
    m = re.search(r'asciiEmojiRegex\s*=\s*R"\((.*?)\)";', PATTERN_SOURCE.read_text(encoding="utf-8"), re.S)
    if not m:
        fail(f"no asciiEmojiRegex in {PATTERN_SOURCE.relative_to(ROOT)}")
    forms = []
    for alt in m.group(1).split("|"):
        forms.append(re.sub(r"\\(.)", r"\1", alt))
    return forms


def check(names, emoticons, cells):
    # The telling rows first, so a changed row is named rather than a count.
    for seq, name, x, y, index in TELLING_CELLS:
        if cells.get(seq) != (x, y):
            fail(f"telling row {seq}: cell {cells.get(seq)}, expected ({x}, {y}) (index {index})")
        if index_of(x, y) != index:
            fail(f"telling row {seq}: index {index_of(x, y)}, expected {index}")
        if name is not None and names.get(name) != seq:
            fail(f"telling row {name}: {names.get(name)}, expected {seq}")
    for name, seq in TELLING_NAMES.items():
        if names.get(name) != seq:
            fail(f"telling row {name}: {names.get(name)}, expected {seq}")
    expected_emoticons = {asc: code for code, ascs in EMOTICONS for asc in ascs}
    for asc, code in expected_emoticons.items():
        if emoticons.get(asc) != code:
            fail(f"emoticon {asc}: {emoticons.get(asc)}, expected {code}")
    for asc in emoticons:
        if asc not in expected_emoticons:
            fail(f"emoticon {asc}: not expected in the table")
    forms = pattern_forms()
    if len(forms) != 145:
        fail(f"the emoticon pattern has {len(forms)} forms, expected 145")
    for asc in emoticons:
        if asc not in forms:
            fail(f"emoticon {asc}: not a form of the emoticon pattern")
    escaped = [f for f in forms if "&" in f]
    if len(escaped) != 18 or any(f in emoticons for f in escaped):
        fail("the pattern's 18 HTML-escaped forms must have no table entry")
    for code, ascs in EMOTICONS:
        order = [f for f in forms if emoticons.get(f) == code]
        if list(dict.fromkeys(order)) != ascs:
            fail(f"emoticons of {code}: pattern order {order}, expected {ascs}")

    # Sequences: format and range.
    for seq in list(names.values()) + list(cells):
        points = seq.split("-")
        if not 1 <= len(points) <= 4 or any(not re.fullmatch(r"[0-9a-f]{4,5}", p) for p in points):
            fail(f"sequence {seq}: not one to four lower-case code points")
        if any(not 0x23 <= int(p, 16) <= 0x1F9C0 for p in points):
            fail(f"sequence {seq}: a code point outside 0023 to 1f9c0")

    # Short names.
    if len(names) != 1820:
        fail(f"{len(names)} short names, expected 1820")
    for name in names:
        if not re.fullmatch(r"[a-z0-9_-]{1,31}", name):
            fail(f"short name {name}: not 1 to 31 lower-case letters, digits, _ or -")
    hyphened = sorted(n for n in names if "-" in n)
    if hyphened != ["e-mail", "fleur-de-lis", "non-potable_water"]:
        fail(f"short names with a hyphen: {hyphened}")
    by_length = [sum(1 for s in names.values() if len(s.split("-")) == k) for k in (1, 2, 3, 4)]
    if by_length != [1111, 691, 7, 11]:
        fail(f"short names by code points: {by_length}, expected [1111, 691, 7, 11]")
    seen = {}
    for name, seq in names.items():
        if seq in seen:
            fail(f"short names {seen[seq]} and {name} share {seq}")
        seen[seq] = name
    tones = [n for n in names if re.fullmatch(r".+_tone[1-5]", n)]
    bases = sorted({n.rsplit("_tone", 1)[0] for n in tones})
    if len(tones) != 420 or len(bases) != 84:
        fail(f"{len(tones)} tone names over {len(bases)} bases, expected 420 over 84")
    for base in bases:
        for k, tone in enumerate(TONES, 1):
            want = f"{names.get(base)}-{tone}"
            if names.get(f"{base}_tone{k}") != want:
                fail(f"tone name {base}_tone{k}: {names.get(f'{base}_tone{k}')}, expected {want}")
    for k, tone in enumerate(TONES, 1):
        if names.get(f"tone{k}") != tone:
            fail(f"tone{k}: {names.get(f'tone{k}')}, expected {tone}")
    flags = [n for n in names if re.fullmatch(r"flag_[a-z]{2}", n)]
    if len(flags) != 257:
        fail(f"{len(flags)} region flags, expected 257")
    regional = lambda c: f"{0x1F1E6 + ord(c) - ord('a'):x}"
    for n in flags:
        want = "-".join(regional(c) for c in n[5:])
        if names[n] != want:
            fail(f"flag {n}: {names[n]}, expected {want}")
    for c in "abcdefghijklmnopqrstuvwxyz":
        if names.get(f"regional_indicator_{c}") != regional(c):
            fail(f"regional_indicator_{c}: {names.get(f'regional_indicator_{c}')}, expected {regional(c)}")
    keycaps = [n for n, s in names.items() if s.endswith("-20e3")]
    if sorted(keycaps) != sorted(KEYCAP_NAMES):
        fail(f"keycap names {sorted(keycaps)}, expected {sorted(KEYCAP_NAMES)}")
    for n, bare in zip(KEYCAP_NAMES, BARE_KEYCAPS):
        if names[n] != f"{bare}-20e3":
            fail(f"keycap {n}: {names[n]}, expected {bare}-20e3")
    tone_set, flag_set = set(tones), set(flags)
    others = sorted(n for n, s in names.items() if len(s.split("-")) == 2
                    and n not in tone_set and n not in flag_set and n not in keycaps)
    if others != ["eye_in_speech_bubble", "gay_pride_flag"]:
        fail(f"other two-point names: {others}")

    # Cells.
    if len(cells) != CELLS:
        fail(f"{len(cells)} cells, expected {CELLS}")
    by_length = [sum(1 for s in cells if len(s.split("-")) == k) for k in (1, 2, 3, 4)]
    if by_length != [1123, 691, 7, 11]:
        fail(f"cells by code points: {by_length}, expected [1123, 691, 7, 11]")
    for seq, (x, y) in cells.items():
        if x % CELL or y % CELL or not 0 <= x <= CELL * (PER_ROW - 1) or not 0 <= y <= CELL * (PER_ROW - 1):
            fail(f"cell {seq}: position ({x}, {y}) is not on the {CELL}-pixel grid of {PER_ROW} cells")
    indices = sorted(index_of(x, y) for x, y in cells.values())
    if indices != list(range(CELLS)):
        missing = sorted(set(range(CELLS)) - set(indices))
        fail(f"cell indices are not exactly 0 to {CELLS - 1} (first missing {missing[:1]}, "
             f"{len(indices) - len(set(indices))} shared)")
    for name, seq in names.items():
        if seq not in cells:
            fail(f"short name {name}: its sequence {seq} has no cell")
    extra = sorted(set(cells) - set(names.values()))
    if extra != sorted(BARE_KEYCAPS):
        fail(f"cells no short name yields: {extra}, expected the twelve bare keycap characters")


def word_ranges():
    if unicodedata.unidata_version != UNICODE_VERSION:
        fail(f"this Python has Unicode {unicodedata.unidata_version}; the word table is written from "
             f"{UNICODE_VERSION} (Debian 12's python3)")
    ranges = []
    for cp in range(0x110000):
        if unicodedata.category(chr(cp)) in ("Lu", "Ll", "Lt", "Lm", "Lo", "Nd", "Mn", "Pc"):
            if ranges and ranges[-1][1] == cp - 1:
                ranges[-1][1] = cp
            else:
                ranges.append([cp, cp])
    return ranges


def literal(text):
    out = '"'
    for b in text.encode("utf-8"):
        c = chr(b)
        if c in '"\\':
            out += "\\" + c
        elif 0x20 <= b < 0x7F:
            out += c
        else:
            out += f"\\{b:03o}"
    return out + '"'


def render(names, emoticons, cells, ranges):
    by_bytes = lambda item: item[0].encode("utf-8")
    header = f"""#pragma once
// Written by tools/gen_emoji_tables.py from the EmojiOne data set (npm emojione
// {PACKAGE_VERSION}) and the Unicode {UNICODE_VERSION} character database; do not edit.
//
// Constant tables, each sorted by its key's bytes for a binary search:
// short names, emoticons, sprite-sheet cells by code-point sequence, and the
// code-point ranges of word characters (letters, decimal digits, non-spacing
// marks, connector punctuation).

#include <array>
#include <cstdint>
#include <string_view>

namespace Zorvik::TextEmojiTables {{

struct ShortName {{
    std::string_view name;
    std::string_view unicode;
}};
struct Emoticon {{
    std::string_view emoticon;
    std::string_view unicode;
}};
// A cell's top-left pixel on the sheet.
struct Cell {{
    std::string_view unicode;
    std::uint16_t x;
    std::uint16_t y;
}};
struct WordRange {{
    char32_t first;
    char32_t last;
}};

extern const std::array<ShortName, {len(names)}> kShortNames;
extern const std::array<Emoticon, {len(emoticons)}> kEmoticons;
extern const std::array<Cell, {len(cells)}> kCells;
extern const std::array<WordRange, {len(ranges)}> kWordRanges;

}}  // namespace Zorvik::TextEmojiTables
"""
    lines = [f"// Written by tools/gen_emoji_tables.py; do not edit.", "",
             '#include "emoji/TextEmojiTables.h"', "", "namespace Zorvik::TextEmojiTables {", "",
             f"const std::array<ShortName, {len(names)}> kShortNames = {{{{"]
    lines += [f"    {{{literal(k)}, {literal(v)}}}," for k, v in sorted(names.items(), key=by_bytes)]
    lines += ["}};", "", f"const std::array<Emoticon, {len(emoticons)}> kEmoticons = {{{{"]
    lines += [f"    {{{literal(k)}, {literal(v)}}}," for k, v in sorted(emoticons.items(), key=by_bytes)]
    lines += ["}};", "", f"const std::array<Cell, {len(cells)}> kCells = {{{{"]
    lines += [f"    {{{literal(k)}, {x}, {y}}}," for k, (x, y) in sorted(cells.items(), key=by_bytes)]
    lines += ["}};", "", f"const std::array<WordRange, {len(ranges)}> kWordRanges = {{{{"]
    lines += [f"    {{0x{a:04X}, 0x{b:04X}}}," for a, b in ranges]
    lines += ["}};", "", "}  // namespace Zorvik::TextEmojiTables", ""]
    return header, "\n".join(lines)


def outputs(package):
    names, emoticons, cells = read_package(package)
    check(names, emoticons, cells)
    header, source = render(names, emoticons, cells, word_ranges())
    sheet = (package / "assets/sprites/emojione.sprites.png").read_bytes()
    licence = ("The emoji sprite sheet emojione.sprites2048.png is the sheet of the EmojiOne emoji set\n"
               f"(npm package emojione {PACKAGE_VERSION}, assets/sprites/emojione.sprites.png), unchanged.\n"
               "Its licence, as the package gives it:\n\n" + (package / "LICENSE.md").read_text())
    return {HEADER: header.encode(), SOURCE: source.encode(), SHEET: sheet, LICENCE: licence.encode()}


def changed_copy_fails(package):
    """A copy of the data set with one telling row changed must fail, naming that row."""
    mutations = [
        ("assets/sprites/emojione.sprites.css", ".emojione-1f604{background-position:-2275px -455px}",
         ".emojione-1f604{background-position:-2210px -455px}", "1f604"),
        ("emoji.json", '"unicode":"1f604"', '"unicode":"1f603"', "smile"),
    ]
    ok = True
    for path, old, new, named in mutations:
        with tempfile.TemporaryDirectory() as tmp:
            copy = pathlib.Path(tmp)
            (copy / "assets/sprites").mkdir(parents=True)
            for rel in ("package.json", "emoji.json", "assets/sprites/emojione.sprites.css"):
                shutil.copyfile(package / rel, copy / rel)
            text = (copy / path).read_text(encoding="utf-8")
            compact = text.replace('": "', '":"')
            if old not in compact:
                print(f"gen_emoji_tables: the self-check found no {old!r} in {path}", file=sys.stderr)
                ok = False
                continue
            (copy / path).write_text(compact.replace(old, new, 1), encoding="utf-8")
            try:
                check(*read_package(copy))
                print(f"gen_emoji_tables: a copy with {new!r} passed the checks", file=sys.stderr)
                ok = False
            except DataError as e:
                if named not in str(e):
                    print(f"gen_emoji_tables: a copy with {new!r} failed without naming {named}: {e}",
                          file=sys.stderr)
                    ok = False
    return ok


def main():
    args = sys.argv[1:]
    package = PACKAGE
    if "--package" in args:
        package = pathlib.Path(args[args.index("--package") + 1]).resolve()
    if not (package / "package.json").exists():
        print(f"gen_emoji_tables: no data set at {package} (run tools/deps)", file=sys.stderr)
        return 1
    try:
        files = outputs(package)
    except DataError as e:
        print(f"gen_emoji_tables: {e}", file=sys.stderr)
        return 1
    if "--check" in args:
        stale = [p for p, data in files.items() if not p.exists() or p.read_bytes() != data]
        for p in stale:
            print(f"{p.relative_to(ROOT)} is out of date", file=sys.stderr)
        return 1 if stale or not changed_copy_fails(package) else 0
    for p, data in files.items():
        p.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
