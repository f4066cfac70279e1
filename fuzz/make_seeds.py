#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus into fuzz/corpus/: small valid 1-bit,
4-bit, 8-bit, RLE4, RLE8, 16-, 24- and 32-bit bitmaps of every shape the
converter takes, and hostile variations of them.

    python3 fuzz/make_seeds.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def screen_colours():
    """The screen colours, (red, green, blue) in ScreenColor order, from the
    GIMP palette that tools/make_palettes writes from the program's table."""
    with open(os.path.join(HERE, "..", "palettes", "screen.gpl")) as gpl:
        lines = [line.split() for line in gpl.read().splitlines()[4:]]
    return [tuple(int(v) for v in line[:3]) for line in lines if line]


# The screen colours, and an orange that the converter forces to red.
PALETTE = screen_colours() + [(255, 128, 0)]


def bmp4(width, height, info_size=40, top_down=False, colors_used=16):
    row = width // 2
    rows = [bytes(((y * 7 + x) * 0x11) & 0xFF for x in range(row)) for y in range(height)]
    stored = rows if top_down else rows[::-1]
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    offset = 14 + info_size + len(palette)
    pixels = b"".join(stored)
    info = struct.pack("<IiiHHIIiiII", info_size, width, -height if top_down else height, 1, 4, 0,
                       len(pixels), 2835, 2835, colors_used, 0)
    info += b"\x5a" * (info_size - 40)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return bytearray(head + info + palette + pixels)


def true_colour(width, height, bits, compression=0, info_size=40, masks=(), top_down=False):
    """A 16-, 24- or 32-bit picture; bit fields with `masks` (red, green,
    blue and maybe alpha) from offset 54, after a 40-byte header or inside a
    longer one."""
    row = (width * bits + 31) // 32 * 4
    rows = [bytes(((y * 29 + x * 11) * 0x35) & 0xFF for x in range(row)) for y in range(height)]
    stored = rows if top_down else rows[::-1]
    packed = struct.pack("<%dI" % len(masks), *masks)
    after = packed if info_size == 40 else b""
    info = struct.pack("<IiiHHIIiiII", info_size, width, -height if top_down else height, 1, bits, compression,
                       row * height, 2835, 2835, 0, 0)
    info += (packed + b"\x5a" * (info_size - 40))[: info_size - 40] if info_size > 40 else b""
    offset = 14 + len(info) + len(after)
    pixels = b"".join(stored)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return bytearray(head + info + after + pixels)


def bmp1(width, height, top_down=False):
    row = (width + 31) // 32 * 4
    rows = [bytes(((y * 5 + x) * 0x3B) & 0xFF for x in range(row)) for y in range(height)]
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    offset = 14 + 40 + len(palette)
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, 1, 0,
                       len(pixels), 2835, 2835, 0, 0)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return bytearray(head + info + palette + pixels)


def bmp8(width, height, top_down=False, colors_used=16):
    """An 8-bit picture whose indices run past the palette's end."""
    row = (width + 3) // 4 * 4
    rows = [bytes(((y * 13 + x * 7) % 40) for x in range(row)) for y in range(height)]
    stored = rows if top_down else rows[::-1]
    count = colors_used if 1 <= colors_used <= 256 else 256
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in (PALETTE * 16)[:count])
    offset = 14 + 40 + len(palette)
    pixels = b"".join(stored)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, 8, 0,
                       len(pixels), 2835, 2835, colors_used, 0)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return bytearray(head + info + palette + pixels)


def rle(width, height, stream, bits):
    """An RLE file: RLE4 (compression 2) at 4 bits, RLE8 (1) at 8."""
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    compression = 2 if bits == 4 else 1
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(stream), 2835, 2835, 16, 0)
    head = b"BM" + struct.pack("<IHHI", offset + len(stream), 0, 0, offset)
    return bytearray(head + info + palette + stream)


def rle8(width, height, stream):
    return rle(width, height, stream, 8)


# Every RLE8 command: a run, absolute pixels (odd, padded), end of line, a
# delta, end of bitmap.
RLE8_ALL = bytes([3, 0x12, 0, 5, 4, 5, 6, 7, 30, 0, 0, 0, 0, 2, 1, 1, 4, 9, 0, 1])


# Every RLE4 command: a run, absolute pixels (odd, padded), end of line, a
# delta, end of bitmap.
RLE4_ALL = bytes([3, 0x12, 0, 5, 0x45, 0x67, 0x80, 0, 0, 0, 0, 2, 1, 1, 4, 0x9A, 0, 1])


def rle4(width, height, stream):
    return rle(width, height, stream, 4)


def patched(data, offset, fmt, value):
    data = bytearray(data)
    struct.pack_into(fmt, data, offset, value)
    return data


def main():
    seeds = {
        "valid-16x2": bmp4(16, 2),
        "valid-64x8-v5": bmp4(64, 8, info_size=124),
        "valid-32x4-v4": bmp4(32, 4, info_size=108),
        "valid-16x3-topdown": bmp4(16, 3, top_down=True),
        "valid-8x0": bmp4(8, 0),
        "valid-2048x1": bmp4(2048, 1),
        "valid-8x1-2colors": bmp4(8, 1, colors_used=2),
    }
    base = bmp4(16, 2)
    hostile = {
        "width-max": (18, "<I", 0x7FFFFFFF),
        "height-max": (22, "<I", 0x7FFFFFFF),
        "height-min": (22, "<I", 0x80000000),
        "width-negative": (18, "<i", -16),
        "data-offset-max": (10, "<I", 0xFFFFFFFF),
        "info-size-max": (14, "<I", 0xFFFFFFFF),
        "info-size-12": (14, "<I", 12),
        "colors-used-max": (46, "<I", 0xFFFFFFFF),
        "bits-0": (28, "<H", 0),
        "bits-65535": (28, "<H", 65535),
        "compression-1": (30, "<I", 1),
        "compression-2": (30, "<I", 2),
        "compression-3": (30, "<I", 3),
        "compression-max": (30, "<I", 0xFFFFFFFF),
    }
    for name, (offset, fmt, value) in hostile.items():
        seeds["hostile-" + name] = patched(base, offset, fmt, value)
    seeds["hostile-wh-overflow32"] = patched(patched(base, 18, "<I", 0x10000), 22, "<I", 0x10000)
    seeds["hostile-wh-largest"] = patched(patched(base, 18, "<I", 0x7FFFFFF8), 22, "<I", 0x80000000)
    seeds["hostile-bm-only"] = bytearray(b"BM")
    seeds["hostile-cut-inside-rows"] = base[: len(base) - 3]
    seeds["valid-1bit-16x2"] = bmp1(16, 2)
    seeds["valid-1bit-40x3-topdown"] = bmp1(40, 3, top_down=True)
    # A stored row as long as a line of the pixel buffer (4 bytes).
    seeds["valid-1bit-8x3-topdown"] = bmp1(8, 3, top_down=True)
    seeds["valid-rle4-every-command"] = rle4(16, 3, RLE4_ALL)
    seeds["valid-rle4-topdown"] = rle4(16, -3, RLE4_ALL)
    seeds["rle4-delta-past-picture"] = rle4(16, 2, bytes([0, 2, 200, 0, 4, 0x11, 0, 2, 0, 9, 4, 0x22, 0, 1]))
    seeds["rle4-run-past-row"] = rle4(8, 2, bytes([255, 0x34, 0, 0, 0, 255]) + bytes(128) + bytes([0, 1]))
    seeds["rle4-many-row-skips"] = rle4(8192, 8192, bytes([0, 2, 0, 255]) * 40 + bytes([0, 1]))
    seeds["rle4-too-large"] = rle4(8192, 8193, bytes([0, 1]))
    for length in range(len(RLE4_ALL)):
        seeds["rle4-cut-%02d" % length] = rle4(16, 3, RLE4_ALL[:length])
    seeds["valid-8bit-16x3"] = bmp8(16, 3)
    seeds["valid-8bit-24x2-topdown"] = bmp8(24, 2, top_down=True)
    seeds["valid-8bit-8x2-256-colours"] = bmp8(8, 2, colors_used=0)
    seeds["valid-rle8-every-command"] = rle8(16, 3, RLE8_ALL)
    seeds["valid-rle8-topdown"] = rle8(16, -3, RLE8_ALL)
    seeds["rle8-run-past-row"] = rle8(8, 2, bytes([255, 7, 0, 0, 0, 255]) + bytes(256) + bytes([0, 1]))
    seeds["rle8-too-large"] = rle8(8192, 8193, bytes([0, 1]))
    for length in range(0, len(RLE8_ALL), 3):
        seeds["rle8-cut-%02d" % length] = rle8(16, 3, RLE8_ALL[:length])
    # The reserved bytes 6 to 9 ask the fuzz target for a see-through index
    # and frames: byte 6 odd, byte 7 the index, bytes 8 and 9 the frames
    # across and down, less one.
    def see_through(data, index, across, down):
        return data[:6] + bytes([1, index, across - 1, down - 1]) + data[10:]
    seeds["see-through-4bit-2x3-frames"] = see_through(bmp4(32, 6), 3, 2, 3)
    seeds["see-through-1bit-frames"] = see_through(bmp1(16, 4), 1, 2, 2)
    seeds["see-through-8bit-topdown"] = see_through(bmp8(24, 2, top_down=True), 5, 3, 2)
    seeds["see-through-rle4-frames"] = see_through(rle4(16, 3, RLE4_ALL), 0, 2, 3)
    seeds["see-through-rle8-frames"] = see_through(rle8(16, 3, RLE8_ALL), 2, 1, 3)
    seeds["see-through-not-in-palette"] = see_through(bmp4(16, 2, colors_used=4), 9, 1, 1)
    seeds["valid-24bit-16x3"] = true_colour(16, 3, 24)
    seeds["valid-24bit-8x2-topdown"] = true_colour(8, 2, 24, top_down=True)
    seeds["valid-32bit-16x2"] = true_colour(16, 2, 32)
    seeds["valid-16bit-x1r5g5b5-16x2"] = true_colour(16, 2, 16)
    seeds["valid-16bit-r5g6b5-16x2"] = true_colour(16, 2, 16, 3, 40, (0xF800, 0x07E0, 0x001F))
    seeds["valid-32bit-alpha-bit-fields-16x2"] = true_colour(16, 2, 32, 6, 40,
                                                             (0xFF0000, 0xFF00, 0xFF, 0xFF000000))
    seeds["valid-32bit-v5-masks-8x4"] = true_colour(8, 4, 32, 3, 124, (0xFF, 0xFF00, 0xFF0000, 0xFF000000))
    seeds["true-colour-masks-cut"] = true_colour(8, 1, 16, 6, 40, (0x7C00, 0x3E0, 0x1F, 0x8000))[:64]
    # Odd: by alpha; even: by the first colour.
    seeds["see-through-32bit-alpha-frames"] = see_through(
        true_colour(16, 4, 32, 3, 108, (0xFF0000, 0xFF00, 0xFF, 0xFF000000)), 1, 2, 2)
    seeds["see-through-24bit-colour-frames"] = see_through(true_colour(16, 3, 24), 0, 1, 3)
    os.makedirs(os.path.join(HERE, "corpus"), exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(HERE, "corpus", name + ".bmp"), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
