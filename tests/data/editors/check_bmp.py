#!/usr/bin/env python3
"""Prints a BMP's header facts and checks its pixels against a PPM.

  tests/data/editors/check_bmp.py PICTURE.ppm FILE.bmp...

Reads 1, 4 and 8-bit pictures, uncompressed, RLE8 or RLE4, either row order,
on its own (no imaging library), and compares each pixel's palette colour
with the PPM's. Exits 1 if any file differs. For checking the test files by
hand; the program under test never runs it.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from netpbm import netpbm_header  # noqa: E402


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, (width, height, maxval), pos = netpbm_header(data)
    assert maxval == 255
    if magic == b"P6":
        raw = data[pos + 1:]
        values = list(raw[: width * height * 3])
    else:
        values = [int(t) for t in data[pos:].split()]
    assert len(values) == width * height * 3
    return width, height, [
        [tuple(values[(y * width + x) * 3:(y * width + x) * 3 + 3])
         for x in range(width)] for y in range(height)]


def read_bmp(path):
    with open(path, "rb") as f:
        d = f.read()
    assert d[:2] == b"BM"
    facts = {}
    facts["file size"] = len(d)
    facts["size field"] = struct.unpack_from("<I", d, 2)[0]
    offset = struct.unpack_from("<I", d, 10)[0]
    facts["data offset"] = offset
    header_size = struct.unpack_from("<I", d, 14)[0]
    facts["header size"] = header_size
    width, height = struct.unpack_from("<ii", d, 18)
    facts["width"], facts["height"] = width, height
    facts["planes"], bits = struct.unpack_from("<HH", d, 26)
    facts["bits per pixel"] = bits
    compression, image_size = struct.unpack_from("<II", d, 30)
    facts["compression"] = compression
    facts["image size"] = image_size
    facts["x ppm"], facts["y ppm"] = struct.unpack_from("<ii", d, 38)
    used, important = struct.unpack_from("<II", d, 46)
    facts["colors used"], facts["colors important"] = used, important
    facts["rows"] = "top-down" if height < 0 else "bottom-up"
    count = used if used else 1 << bits
    palette_at = 14 + header_size
    facts["palette entries"] = count
    palette = [tuple(reversed(d[palette_at + 4 * i:palette_at + 4 * i + 3]))
               for i in range(count)]
    facts["palette reserved bytes"] = sorted(
        set(d[palette_at + 4 * i + 3] for i in range(count)))
    facts["gap after palette"] = offset - (palette_at + 4 * count)
    rows = abs(height)
    index = [[None] * width for _ in range(rows)]
    data = d[offset:]
    if compression == 0:
        stride = (width * bits + 31) // 32 * 4
        for r in range(rows):
            line = data[r * stride:(r + 1) * stride]
            for x in range(width):
                bit = x * bits
                byte = line[bit // 8]
                shift = 8 - bits - bit % 8
                index[r][x] = (byte >> shift) & ((1 << bits) - 1)
        facts["data bytes"] = stride * rows
        facts["bytes after data"] = len(data) - stride * rows
    elif compression in (1, 2):
        assert bits == (8 if compression == 1 else 4)
        pos = 0
        x, r = 0, 0
        ended = False
        def put(value):
            nonlocal x
            if r < rows and x < width:
                index[r][x] = value
            else:
                raise ValueError("pixel outside the picture at %d,%d" % (x, r))
            x += 1
        while pos + 1 < len(data):
            n, c = data[pos], data[pos + 1]
            pos += 2
            if n:
                for i in range(n):
                    if bits == 8:
                        put(c)
                    else:
                        put(c >> 4 if i % 2 == 0 else c & 15)
            elif c == 0:
                x, r = 0, r + 1
            elif c == 1:
                ended = True
                break
            elif c == 2:
                x += data[pos]
                r += data[pos + 1]
                pos += 2
            else:
                if bits == 8:
                    for i in range(c):
                        put(data[pos + i])
                    nbytes = c
                else:
                    for i in range(c):
                        b = data[pos + i // 2]
                        put(b >> 4 if i % 2 == 0 else b & 15)
                    nbytes = (c + 1) // 2
                pos += nbytes + (nbytes & 1)
        facts["end of bitmap"] = ended
        facts["data bytes"] = pos
        facts["bytes after data"] = len(data) - pos
    else:
        raise ValueError("compression %d" % compression)
    if height > 0:
        index.reverse()
    used_indices = sorted(set(i for row in index for i in row if i is not None))
    facts["indices used"] = used_indices
    facts["unused palette entries"] = [i for i in range(count)
                                       if i not in used_indices]
    facts["palette"] = palette
    return facts, width, abs(height), index, palette


def ranges(numbers):
    """[1, 2, 3, 7] -> "1-3 7"."""
    out = []
    for n in numbers:
        if out and out[-1][1] == n - 1:
            out[-1][1] = n
        else:
            out.append([n, n])
    return " ".join(str(a) if a == b else "%d-%d" % (a, b) for a, b in out) or "none"


def palette_text(palette):
    """Entries in order, a run of equal ones as FIRST-LAST:r,g,b."""
    out = []
    i = 0
    while i < len(palette):
        j = i
        while j + 1 < len(palette) and palette[j + 1] == palette[i]:
            j += 1
        where = str(i) if i == j else "%d-%d" % (i, j)
        out.append("%s:%d,%d,%d" % ((where,) + palette[i]))
        i = j + 1
    return " ".join(out)


def main():
    width, height, want = read_ppm(sys.argv[1])
    bad = False
    for path in sys.argv[2:]:
        facts, w, h, index, palette = read_bmp(path)
        print(path)
        for key, value in facts.items():
            if key == "palette":
                value = palette_text(value)
            elif key in ("indices used", "unused palette entries"):
                value = ranges(value)
            print("  %-22s %s" % (key, value))
        if (w, h) != (width, height):
            print("  DIFFERS: size %dx%d, picture is %dx%d" % (w, h, width, height))
            bad = True
            continue
        wrong = []
        for y in range(h):
            for x in range(w):
                i = index[y][x]
                got = None if i is None else palette[i]
                if got != want[y][x]:
                    wrong.append((x, y, i, got, want[y][x]))
        if wrong:
            bad = True
            print("  DIFFERS at %d pixels, first: %s" % (len(wrong), wrong[:5]))
        else:
            print("  pixels: all %d match the picture" % (w * h))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
