#!/usr/bin/env python3
"""The data paths beside their anchors, side by side: three alternating rounds
of each anchored benchmark program in a Release build with benchmarks, then
each row's median and range over the rounds' ratios.

    tools/bench_rows.py BUILD_DIR [OUT_DIR]
    tools/bench_rows.py --read OUT_DIR      (the rows of a run kept in OUT_DIR)

A quiet machine gives the figures worth keeping; each program's own header
says what its anchor is.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

# Program, and the benchmarks of it the rows read.
PROGRAMS = [
    ("library_images", "TurboThumbnailFloor|TurboPrepareFloor|PrepareFlat|Thumbnail"),
    ("fetch", "BesideCurlProgram"),
    ("relay", "ClientPoll100"),
    ("engine_frame", "FrameEmptyUpdates/10000"),
    ("audio_mixer", None),
    ("relay_fleet", "RelayFleet/(1|8)/"),
    ("session_voice", None),
]


def run_round(build, out, r):
    for name, only in PROGRAMS:
        path = os.path.join(out, f"round{r}.{name}.json")
        cmd = [os.path.join(build, "bench_" + name), "--benchmark_format=json", "--benchmark_out=" + path]
        if only:
            cmd.append("--benchmark_filter=" + only)
        done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            print(f"bench_{name} failed in round {r}: {done.stderr.strip()[-400:]}", file=sys.stderr)


def read_round(out, r):
    """Every run of the round's programs (repetitions each a run of its own)."""
    results = []
    for name, _ in PROGRAMS:
        path = os.path.join(out, f"round{r}.{name}.json")
        if os.path.exists(path):
            results += [b for b in json.load(open(path))["benchmarks"] if b.get("run_type") != "aggregate"]
    return results


def rows_of(results):
    def first(prefix):
        return next((b for b in results if b["name"].startswith(prefix)), None)

    def ratio(floor, ours):
        f, o = first(floor), first(ours)
        return f["real_time"] / o["real_time"] if f and o else None

    def counter(prefix, key):
        b = first(prefix)
        return b.get(key) if b else None

    rows = {
        "thumbnail of a 12-MP JPEG, floor / ours": [ratio("BM_TurboThumbnailFloor", "BM_Thumbnail")],
        "1024 x 768 upload preparation, floor / ours": [ratio("BM_TurboPrepareFloor", "BM_PrepareFlat")],
        "fetch of 10 MiB, ours / the curl program": [counter("BM_FetchBesideCurlProgram", "x_curl_program")],
        "relay client drain, 100 packets": [counter("BM_ClientPoll100", "of_anchor")],
        "engine frame, 10,000 behaviours": [counter("BM_FrameEmptyUpdates/10000", "of_dense")],
        "mixer, 128 sources, each second": [counter("BM_MixOneSecond/128/0", "of_floor_each")],
        "mixer, 128 sources, worst second": [counter("BM_MixOneSecond/128/0", "of_floor_worst")],
        "relay fleet, 8 relays / 8 x one": [counter("BM_RelayFleet/8", "ratio_to_linear")],
    }
    # Each repetition of the voice is a value of its own.
    for b in results:
        if b["name"].startswith("BM_SessionVoicePeriod") and "of_floor" in b:
            rate = "48 kHz" if "48000" in b["name"] else "16 kHz"
            rows.setdefault(f"a session's voice work, {rate}", []).append(b["of_floor"])
    return rows


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    reading = sys.argv[1] == "--read"
    if reading and len(sys.argv) < 3:
        sys.exit(__doc__)
    out = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="zorvik-bench-rows-")
    os.makedirs(out, exist_ok=True)
    values = {}
    for r in (1, 2, 3):
        if not reading:
            run_round(sys.argv[1], out, r)
        for row, got in rows_of(read_round(out, r)).items():
            values.setdefault(row, []).extend(v for v in got if v is not None)
    for row, v in values.items():
        if v:
            print(f"{row:48s} {statistics.median(v):.3f} [{min(v):.3f}-{max(v):.3f}] ({len(v)} values)")
        else:
            print(f"{row:48s} not measured")
    print(f"results in {out}")


if __name__ == "__main__":
    main()
