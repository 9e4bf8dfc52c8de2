#!/usr/bin/env python3
"""Writes the developers' test avatar template resources/System/TestAvatar.json.

The test avatars that fill the seats locally (the avatar spawner's second
template) are the networked avatar (resources/System/NetAvatar.json) with an
animator whose talk layer is layer 4, holding the state "TalkLoud", and
whose smile layer is layer 5: the test-avatar scripts blend those two layers
by index. Every other layer keeps its name, so the avatar's own components,
which look their layers up by name, work unchanged.

    tools/gen_test_avatar.py            write the file
    tools/gen_test_avatar.py --check    exit 1 when it differs from what would be written
"""

import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = ROOT / "resources/System/NetAvatar.json"
TARGET = ROOT / "resources/System/TestAvatar.json"

LAYERS = ["Base Layer", "Gestures", "GesturesHands", "GesturesFullBody", "Talk", "Smile"]
TALK_STATE = "TalkLoud"
TALK_STATE_LENGTH = 2.0


def output():
    avatar = json.loads(SOURCE.read_text())
    avatar["name"] = "TestAvatar"

    def rename_refs(node):
        if isinstance(node, dict):
            for key, value in node.items():
                if key == "ref" and isinstance(value, str) and (value == "/NetAvatar" or value.startswith("/NetAvatar/")):
                    node[key] = "/TestAvatar" + value[len("/NetAvatar"):]
                else:
                    rename_refs(value)
        elif isinstance(node, list):
            for value in node:
                rename_refs(value)

    rename_refs(avatar)
    for component in avatar["components"]:
        if component["type"] != "Engine.Animator":
            continue
        fields = component["fields"]
        missing = set(fields["layers"]) - set(LAYERS)
        if missing:
            raise SystemExit("gen_test_avatar: the avatar's animator has layers not placed here: %s" % sorted(missing))
        fields["layers"] = LAYERS
        if TALK_STATE not in fields["states"]:
            fields["states"].append(TALK_STATE)
            fields["stateLengths"].append(TALK_STATE_LENGTH)
    return (json.dumps(avatar, indent=1) + "\n").encode()


def main():
    data = output()
    if "--check" in sys.argv:
        if not TARGET.exists() or TARGET.read_bytes() != data:
            print("gen_test_avatar: out of date: resources/System/TestAvatar.json; run tools/gen_test_avatar.py",
                  file=sys.stderr)
            return 1
        return 0
    TARGET.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
