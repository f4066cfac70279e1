#!/usr/bin/env python3
"""Writes fuzz/corpus.md, the index of the inputs in fuzz/corpus/ that a
fuzzing run kept under their SHA-1 names: for each, the bitmap it is, the
path of the decoder it reaches, and what the converter does with it. Every
file of the corpus also runs as a test of its own (fuzz_corpus/NAME), which
must end without a crash or a sanitizer report, and with the outcome written
here.

    python3 fuzz/make_index.py BUILD      (BUILD holds the quadrelle program)
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
COMPRESSION = {0: "uncompressed", 1: "RLE8", 2: "RLE4", 3: "bit fields", 6: "alpha bit fields"}


def u16(data, at):
    return struct.unpack_from("<H", data, at)[0] if at + 2 <= len(data) else None


def u32(data, at):
    return struct.unpack_from("<I", data, at)[0] if at + 4 <= len(data) else None


def i32(data, at):
    return struct.unpack_from("<i", data, at)[0] if at + 4 <= len(data) else None


def rle_commands(data, start, pixels_per_byte_run):
    """The kinds of commands an RLE stream holds, up to its end or the
    file's."""
    kinds = set()
    at = start
    while at + 2 <= len(data):
        count, value = data[at], data[at + 1]
        at += 2
        if count > 0:
            kinds.add("runs")
        elif value == 0:
            kinds.add("line ends")
        elif value == 1:
            return kinds | {"an end"}
        elif value == 2:
            kinds.add("deltas")
            at += 2
        else:
            kinds.add("absolute runs")
            size = (value + 1) // 2 if pixels_per_byte_run == 2 else value
            at += size + size % 2
    return kinds | {"no end"}


def describe(data):
    if data[:2] != b"BM":
        return "not a BMP"
    bits, compression = u16(data, 28), u32(data, 30)
    width, height, offset = i32(data, 18), i32(data, 22), u32(data, 10)
    if bits is None or compression is None or width is None or height is None:
        return "BMP cut inside its headers"
    kind = COMPRESSION.get(compression, "compression %d" % compression)
    text = "%d-bit %s, %d x %d%s" % (bits, kind, width, abs(height), ", top-down" if height < 0 else "")
    if compression in (1, 2) and offset is not None:
        text += ": " + ", ".join(sorted(rle_commands(data, offset, 2 if compression == 2 else 1)))
    return text


def outcome(quadrelle, path):
    work = tempfile.mkdtemp()
    try:
        shutil.copy(path, os.path.join(work, "in.bmp"))
        run = subprocess.run([quadrelle, "-o", os.path.join(work, "out.spr"), os.path.join(work, "in.bmp")],
                             capture_output=True, text=True, errors="replace")
        if run.returncode == 0:
            return "converts"
        last = run.stdout.rstrip("\n").split("\n")[-1]
        return re.sub(r"^Analizing\.\.\. ", "", last)
    finally:
        shutil.rmtree(work)


def main():
    quadrelle = os.path.join(sys.argv[1] if len(sys.argv) > 1 else "build", "quadrelle")
    corpus = os.path.join(HERE, "corpus")
    names = sorted(n for n in os.listdir(corpus) if re.fullmatch(r"[0-9a-f]{40}", n))
    lines = [
        "# The fuzzing runs' inputs",
        "",
        "What each input that a fuzzing run kept in `corpus/` under its SHA-1 name",
        "is, and what the converter does with it. Each one reached a path of the",
        "decoder that no earlier input reached; each runs as the test",
        "`fuzz_corpus/NAME`: it must end without a crash, a leak or a sanitizer",
        "report, and as its outcome below says. The named files beside them say",
        "what they are in their names (`make_seeds.py` writes most of them).",
        "Written by `make_index.py`.",
        "",
        "| file | bytes | the bitmap, and the RLE commands it holds | outcome |",
        "|---|---|---|---|",
    ]
    for name in names:
        path = os.path.join(corpus, name)
        with open(path, "rb") as f:
            data = f.read()
        lines.append("| `%s` | %d | %s | %s |" % (name[:12], len(data), describe(data),
                                                  outcome(quadrelle, path).replace("|", "\\|")))
    with open(os.path.join(HERE, "corpus.md"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
