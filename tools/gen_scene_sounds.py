#!/usr/bin/env python3
"""Generates the places' own sounds under resources/Audio/Scenes/: the Arctic's
wind, ice creaks, gull cries and steps in the snow, the Library's fire, clock
and pages, the Gallery's drone, pulse and exhibit chime, and the shimmer of
the Arctic's sky show.

Every clip is made from tones and seeded noise, so the same files come out on
every machine: 16-bit WAV, mono at 22050 Hz, except the Gallery's pulse, which
the beat sequencer reads as 48 kHz stereo bars. The clips are quiet and the
scenes play them quieter still, under the voices of the people in the room.

    tools/gen_scene_sounds.py            write the clips
    tools/gen_scene_sounds.py --check    exit 1 when they differ from what would be written
"""

import io
import math
import pathlib
import struct
import sys
import wave

ROOT = pathlib.Path(__file__).resolve().parent.parent
CLIPS = ROOT / "resources/Audio/Scenes"
RATE = 22050


class Noise:
    """A small linear congruential generator: the same numbers in every Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def lowpass(samples, k):
    out, y = [], 0.0
    for s in samples:
        y += k * (s - y)
        out.append(y)
    return out


def normalise(samples, peak):
    top = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / top for s in samples]


def loopable(samples, fade):
    """Cross-fades the tail into the head so the clip loops without a click."""
    n = len(samples) - fade
    out = samples[:n]
    for i in range(fade):
        t = i / fade
        out[i] = samples[n + i] * (1 - t) + samples[i] * t
    return out


def wind(seconds):
    noise = Noise(11)
    raw = [noise.next() for _ in range(int(RATE * (seconds + 0.5)))]
    body = lowpass(lowpass(raw, 0.02), 0.05)
    gust = [0.6 + 0.4 * math.sin(2 * math.pi * i / (RATE * seconds)) for i in range(len(body))]
    return normalise(loopable([b * g for b, g in zip(body, gust)], int(RATE * 0.5)), 0.3)


def burst(seconds, seed, smooth, decay):
    noise = Noise(seed)
    n = int(RATE * seconds)
    raw = lowpass([noise.next() for _ in range(n)], smooth)
    return normalise([s * math.exp(-decay * i / n) * min(1.0, i / (RATE * 0.002)) for i, s in enumerate(raw)], 0.3)


def crackle(seconds):
    noise = Noise(23)
    n = int(RATE * (seconds + 0.5))
    bed = lowpass([noise.next() for _ in range(n)], 0.03)
    pops = [0.0] * n
    for i in range(n):
        if noise.next() > 0.9985:
            for j in range(min(200, n - i)):
                pops[i + j] += math.exp(-j / 25) * noise.next()
    return normalise(loopable([b + 2 * p for b, p in zip(bed, pops)], int(RATE * 0.5)), 0.3)


def chirp(seconds, f0, f1, vibrato):
    n = int(RATE * seconds)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        f = f0 + (f1 - f0) * t + vibrato * math.sin(2 * math.pi * 9 * i / RATE)
        phase += 2 * math.pi * f / RATE
        out.append(0.3 * math.sin(phase) * min(1.0, i / (RATE * 0.01)) * (1 - t) ** 2)
    return out


def hum(seconds, f):
    n = int(RATE * seconds)
    cycles = max(1, round(f * seconds))
    f = cycles / seconds  # a whole number of cycles: the loop joins
    return [0.2 * math.sin(2 * math.pi * f * i / RATE) + 0.06 * math.sin(4 * math.pi * f * i / RATE)
            for i in range(n)]


def bell(seconds, f):
    n = int(RATE * seconds)
    return [0.3 * math.exp(-5 * i / n) * (math.sin(2 * math.pi * f * i / RATE) +
                                          0.4 * math.sin(2 * math.pi * 2.76 * f * i / RATE))
            for i in range(n)]


def pulse_bar():
    """One bar (1.2 s) of the beat sequencer: a soft low thump, 48 kHz stereo.
    The sequencer plays its bars at full level, so the bar itself is quiet."""
    rate, n = 48000, 57600
    frames = []
    for i in range(n):
        s = 0.004 * math.exp(-8 * i / n) * math.sin(2 * math.pi * 70 * i / rate)
        frames += [s, s]
    return frames, 2, rate


# The sound toolkit's sequences play their sets at the bus's level (full
# scale), whatever their sources' volume: their clips are made quiet here.
TOOLKIT_PEAK = 0.02


def quiet(make):
    return lambda: (normalise(make(), TOOLKIT_PEAK), 1, RATE)


SOUNDS = {
    "ArcticWind": lambda: (wind(4.0), 1, RATE),
    "IceCreak0": lambda: (burst(0.3, 31, 0.3, 12), 1, RATE),
    "IceCreak1": lambda: (burst(0.4, 37, 0.2, 9), 1, RATE),
    "Gull0": quiet(lambda: chirp(0.6, 1300, 900, 40)),
    "Gull1": quiet(lambda: chirp(0.5, 1500, 1000, 60)),
    "SnowStep0": quiet(lambda: burst(0.25, 41, 0.5, 8)),
    "SnowStep1": quiet(lambda: burst(0.22, 43, 0.45, 9)),
    "FireCrackle": quiet(lambda: crackle(3.0)),
    "ClockTick": quiet(lambda: burst(0.05, 53, 0.8, 20)),
    "PageTurn0": quiet(lambda: burst(0.4, 59, 0.15, 4)),
    "PageTurn1": quiet(lambda: burst(0.35, 61, 0.12, 5)),
    "DroneHum": lambda: (hum(2.0, 180), 1, RATE),
    "ExhibitChime": lambda: (bell(0.8, 1046.5), 1, RATE),
    "AuroraShimmer": lambda: (normalise([a + b for a, b in zip(bell(2.0, 1567.98), bell(2.0, 2093.0))], 0.3), 1, RATE),
    "GalleryPulse": pulse_bar,
}


def encode(samples, channels, rate):
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples))
    return out.getvalue()


def main():
    check = "--check" in sys.argv
    stale = []
    for name, make in sorted(SOUNDS.items()):
        path = CLIPS / (name + ".wav")
        data = encode(*make())
        if path.exists() and path.read_bytes() == data:
            continue
        if check:
            stale.append(str(path))
        else:
            CLIPS.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    known = {name + ".wav" for name in SOUNDS}
    extra = [str(p) for p in sorted(CLIPS.glob("*.wav")) if p.name not in known] if CLIPS.exists() else []
    if check and (stale or extra):
        print("scene sounds out of date (run tools/gen_scene_sounds.py): " + ", ".join(stale + extra))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
