#!/usr/bin/env python3
"""Generates the interface sounds under resources/Audio/UI/ and the catalogue
object of the system menu template (resources/System/UISFX.json).

Each sound is a short tone sweep with a soft attack and decay (16-bit mono
WAV, 22050 Hz); lists get two or three variants a few semitones apart. All
play through the group "SFX" of the system mixer.

    tools/gen_ui_sounds.py            write the clips and the template
    tools/gen_ui_sounds.py --check    exit 1 when they differ from what would be written
"""

import io
import json
import math
import pathlib
import struct
import sys
import wave

ROOT = pathlib.Path(__file__).resolve().parent.parent
CLIPS = ROOT / "resources/Audio/UI"
TEMPLATE = ROOT / "resources/System/UISFX.json"
RATE = 22050
MIXER = {"mixer": "Mixers/Library", "group": "SFX"}

# field: (count or None for a single record, start Hz, end Hz, seconds, volume)
SOUNDS = {
    "bubbleExpand": (None, 520, 880, 0.12, 0.8),
    "bubbleContract": (None, 880, 520, 0.12, 0.8),
    "select": (3, 660, 700, 0.06, 0.7),
    "selectMajor": (None, 700, 1050, 0.15, 0.8),
    "success": (None, 660, 990, 0.25, 0.9),
    "failure": (None, 330, 220, 0.3, 0.9),
    "alert": (None, 990, 990, 0.2, 0.9),
    "friendrequest": (None, 740, 1110, 0.2, 0.8),
    "notify": (3, 880, 1320, 0.15, 0.8),
    "waiting": (None, 440, 460, 0.5, 0.5),
    "boxExpand": (2, 500, 800, 0.1, 0.7),
    "welcome": (None, 392, 784, 0.4, 0.8),
    "back": (None, 600, 400, 0.1, 0.7),
    "forward": (2, 400, 600, 0.1, 0.7),
    "carousel": (2, 300, 340, 0.05, 0.6),
    "tap": (3, 1000, 1000, 0.03, 0.6),
    "keypositive": (2, 800, 900, 0.04, 0.6),
    "keynegative": (2, 500, 420, 0.04, 0.6),
    "endstop": (2, 250, 250, 0.05, 0.6),
    "keyhighlight": (None, 1200, 1200, 0.02, 0.4),
    "selfiephoto": (None, 2000, 1500, 0.08, 0.8),
    "photo": (None, 1800, 1300, 0.08, 0.8),
    "resIn": (None, 200, 800, 0.35, 0.7),
    "resOut": (None, 800, 200, 0.35, 0.7),
    "tombolas": (3, 450, 480, 0.05, 0.6),
    "Parlo": (2, 700, 1050, 0.12, 0.7),
    "recordCountdownPings": (None, 1000, 1000, 0.1, 0.8),
    "recordStart": (None, 1000, 1500, 0.2, 0.8),
    "recordStop": (None, 1500, 1000, 0.2, 0.8),
}


def tone(f0, f1, seconds, step):
    scale = 2 ** (step * 3 / 12)
    n = int(RATE * seconds)
    frames = bytearray()
    phase = 0.0
    for i in range(n):
        t = i / n
        f = (f0 + (f1 - f0) * t) * scale
        phase += 2 * math.pi * f / RATE
        envelope = min(1.0, i / (RATE * 0.004)) * (1 - t) ** 2
        frames += struct.pack("<h", int(round(0.5 * 32767 * envelope * math.sin(phase))))
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))
    return out.getvalue()


def build():
    files = {}
    fields = {}
    for name, (count, f0, f1, seconds, volume) in SOUNDS.items():
        records = []
        for step in range(count or 1):
            clip = f"{name}{step + 1}" if count else name
            files[CLIPS / f"{clip}.wav"] = tone(f0, f1, seconds, step)
            records.append({"audio": {"resource": f"Audio/UI/{clip}"}, "mixer": MIXER, "volume": volume,
                            "bypassReverb": True})
        fields[name] = records if count else records[0]
    template = {"name": "UISFX", "components": [{"type": "Zorvik.UISFX", "fields": fields}]}
    files[TEMPLATE] = (json.dumps(template, indent=2) + "\n").encode()
    return files


def main():
    files = build()
    if "--check" in sys.argv:
        stale = [p for p, data in files.items() if not p.exists() or p.read_bytes() != data]
        for p in stale:
            print(f"out of date: {p.relative_to(ROOT)}")
        return 1 if stale else 0
    CLIPS.mkdir(parents=True, exist_ok=True)
    for p, data in files.items():
        p.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
