#!/usr/bin/env python3
"""Prints the facts of PNG and true-colour BMP files and checks their pixels.

  tests/data/editors/check_pixels.py SOURCE FILE... [SOURCE FILE...]...

A SOURCE is a picture in netpbm form (.ppm, .pgm or .pam, the last with an
alpha channel); the files after it are compared with it, until the next
SOURCE. Reads PNG (every colour type and bit depth, Adam7 or not, every
filter, PLTE and tRNS, checking each chunk's CRC) and BMP at 16, 24 and 32
bits (BI_RGB, BI_BITFIELDS, BI_ALPHABITFIELDS, either row order) on its own:
zlib and struct, no imaging library.

The rule for each pixel:
  - where the source is opaque (all of a .ppm or .pgm), the file's pixel is
    opaque (alpha 255, or no alpha at all) and has exactly the source's
    colour; 16-bit PNG samples count by their high byte, and the script
    says whether every low byte equals the high one;
  - where the source is transparent (alpha 0), the file's alpha is 0; its
    colour there can be anything, and the script lists the colours found;
  - a BMP whose colour masks have fewer than 8 bits cannot hold 177: there
    each channel, scaled to 8 bits as round(v * 255 / (2^n - 1)), must fall
    on the source's level (0 up to 171, 177 from 172 to 181, 255 above), and
    the script lists what each source value became.
  - with --opaque before a FILE, the source's alpha does not count: every
    pixel of the file is opaque and has the source's colour (for a 32-bit
    BI_RGB file, whose fourth byte is not alpha).
Exits 1 if any file differs. For checking the test files by hand; the
program under test never runs it.
"""
import struct
import sys
import zlib

from check_bmp import palette_text, ranges
from netpbm import netpbm_header  # check_bmp puts tests/support on the path


def read_netpbm(path):
    """(width, height, rows of (r, g, b, a)) of a P2, P3, P5, P6 or P7 file."""
    with open(path, "rb") as f:
        data = f.read()
    magic = data[:2]
    if magic == b"P7":
        end = data.index(b"ENDHDR\n")
        fields = dict(line.split(None, 1) for line in
                      data[3:end].decode().splitlines() if line.strip())
        width, height = int(fields["WIDTH"]), int(fields["HEIGHT"])
        depth, maxval = int(fields["DEPTH"]), int(fields["MAXVAL"])
        assert maxval == 255 and depth in (1, 2, 3, 4)
        raw = data[end + 7:]
        values = list(raw[: width * height * depth])
    else:
        _, (width, height, maxval), pos = netpbm_header(data)
        assert maxval == 255
        depth = 1 if magic in (b"P2", b"P5") else 3
        if magic in (b"P5", b"P6"):
            values = list(data[pos + 1: pos + 1 + width * height * depth])
        else:
            values = [int(t) for t in data[pos:].split()]
    assert len(values) == width * height * depth, path
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            v = values[(y * width + x) * depth:(y * width + x + 1) * depth]
            if depth == 1:
                row.append((v[0], v[0], v[0], 255))
            elif depth == 2:
                row.append((v[0], v[0], v[0], v[1]))
            elif depth == 3:
                row.append((v[0], v[1], v[2], 255))
            else:
                row.append(tuple(v))
        pixels.append(row)
    return width, height, pixels


COLOUR_TYPES = {0: "grey", 2: "RGB", 3: "palette", 4: "grey and alpha",
                6: "RGB and alpha"}
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
# Adam7: (first x, first y, step x, step y) of each pass.
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4),
         (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(data, pos, width, height, bits_per_pixel, filters):
    """The rows of one pass, unfiltered; the position after them."""
    stride = (width * bits_per_pixel + 7) // 8
    bpp = max(1, bits_per_pixel // 8)
    rows = []
    previous = bytearray(stride)
    for _ in range(height):
        kind = data[pos]
        filters.add(kind)
        line = bytearray(data[pos + 1:pos + 1 + stride])
        assert len(line) == stride, "image data cut short"
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 0:
                pass
            elif kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                line[i] = (line[i] + paeth(a, b, c)) & 255
            else:
                raise ValueError("filter byte %d" % kind)
        rows.append(line)
        previous = line
    return rows, pos


def samples(line, width, depth, channels):
    """The row's samples, as numbers at the file's depth."""
    count = width * channels
    if depth == 8:
        return list(line[:count])
    if depth == 16:
        return [line[2 * i] << 8 | line[2 * i + 1] for i in range(count)]
    out = []
    for i in range(count):
        bit = i * depth
        out.append((line[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1))
    return out


def read_png(path):
    with open(path, "rb") as f:
        d = f.read()
    assert d[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
    facts = {"file size": len(d)}
    pos = 8
    chunks = []
    idat = b""
    palette = []
    trns = None
    while pos < len(d):
        length, kind = struct.unpack_from(">I4s", d, pos)
        body = d[pos + 8:pos + 8 + length]
        crc = struct.unpack_from(">I", d, pos + 8 + length)[0]
        assert zlib.crc32(kind + body) == crc, "bad CRC in %s" % kind
        pos += 12 + length
        name = kind.decode()
        if not chunks or chunks[-1][0] != name:
            chunks.append([name, 0])
        chunks[-1][1] += 1
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, length, 3)]
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    facts["bytes after IEND"] = len(d) - pos
    facts["chunks"] = " ".join(n if c == 1 else "%s x%d" % (n, c) for n, c in chunks)
    facts["size"] = "%d x %d" % (width, height)
    facts["colour type"] = "%d (%s)" % (colour, COLOUR_TYPES[colour])
    facts["bit depth"] = depth
    facts["interlace"] = "%d (%s)" % (interlace, "Adam7" if interlace else "none")
    channels = CHANNELS[colour]
    raw = zlib.decompress(idat)
    filters = set()
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    grid = [[None] * width for _ in range(height)]
    pos = 0
    for x0, y0, dx, dy in passes:
        w = (width - x0 + dx - 1) // dx if width > x0 else 0
        h = (height - y0 + dy - 1) // dy if height > y0 else 0
        if w == 0 or h == 0:
            continue
        rows, pos = unfilter(raw, pos, w, h, depth * channels, filters)
        for j, line in enumerate(rows):
            s = samples(line, w, depth, channels)
            for i in range(w):
                grid[y0 + j * dy][x0 + i * dx] = tuple(s[i * channels:(i + 1) * channels])
    facts["data after the rows"] = len(raw) - pos
    facts["filters used"] = " ".join(str(k) for k in sorted(filters))
    if palette:
        facts["palette entries"] = len(palette)
    if trns is not None:
        if colour == 3:
            facts["tRNS"] = "%d alphas: %s" % (len(trns), " ".join(str(a) for a in trns))
        elif colour == 0:
            facts["tRNS"] = "grey %d" % struct.unpack(">H", trns)[0]
        else:
            facts["tRNS"] = "colour %d %d %d" % struct.unpack(">HHH", trns)
    else:
        facts["tRNS"] = "none"
    maxval = (1 << depth) - 1

    def level(v):
        if depth == 16:
            return v >> 8
        return (v * 255 + maxval // 2) // maxval

    low_bytes_equal = True
    pixels = []
    used = set()
    for row in grid:
        out = []
        for s in row:
            if depth == 16 and colour != 3:
                low_bytes_equal &= all((v >> 8) == (v & 255) for v in s)
            if colour == 3:
                i = s[0]
                used.add(i)
                r, g, b = palette[i] if i < len(palette) else (0, 0, 0)
                a = trns[i] if trns is not None and i < len(trns) else 255
            elif colour in (0, 4):
                r = g = b = level(s[0])
                a = level(s[1]) if colour == 4 else 255
                if trns is not None and s[0] == struct.unpack(">H", trns)[0]:
                    a = 0
            else:
                r, g, b = (level(v) for v in s[:3])
                a = level(s[3]) if colour == 6 else 255
                if trns is not None and tuple(s[:3]) == struct.unpack(">HHH", trns):
                    a = 0
            out.append((r, g, b, a))
        pixels.append(out)
    if colour == 3:
        facts["indices used"] = ranges(sorted(used))
        facts["palette"] = palette_text(palette)
    elif palette:
        facts["palette entries"] = "%d, a suggested palette (no pixel uses it)" % len(palette)
    if depth == 16 and colour != 3:
        facts["16-bit samples"] = ("every one is v * 257 (low byte = high byte)"
                                   if low_bytes_equal else "some low byte differs from its high byte")
    return facts, width, height, pixels, None


def trailing_zeros(mask):
    return (mask & -mask).bit_length() - 1 if mask else 0


def read_bmp(path):
    with open(path, "rb") as f:
        d = f.read()
    assert d[:2] == b"BM"
    facts = {"file size": len(d), "size field": struct.unpack_from("<I", d, 2)[0]}
    offset = struct.unpack_from("<I", d, 10)[0]
    header_size = struct.unpack_from("<I", d, 14)[0]
    width, height = struct.unpack_from("<ii", d, 18)
    bits = struct.unpack_from("<H", d, 28)[0]
    compression, image_size = struct.unpack_from("<II", d, 30)
    used = struct.unpack_from("<I", d, 46)[0]
    facts.update({"data offset": offset, "header size": header_size,
                  "size": "%d x %d" % (width, height),
                  "rows": "top-down" if height < 0 else "bottom-up",
                  "bits per pixel": bits, "compression": compression,
                  "image size": image_size, "colors used": used})
    if header_size >= 108:
        facts["colour space"] = d[70:74][::-1].decode("latin-1")
    if compression in (3, 6):
        red, green, blue = struct.unpack_from("<III", d, 54)
        if header_size >= 56 or (compression == 6 and header_size == 40):
            alpha = struct.unpack_from("<I", d, 66)[0]
        else:
            alpha = 0
        masks_at = "inside the header" if header_size >= 52 else "after the 40-byte header"
    elif compression == 0 and bits == 16:
        red, green, blue, alpha = 0x7C00, 0x03E0, 0x001F, 0
        masks_at = "none (the fixed X1R5G5B5)"
    elif compression == 0 and bits in (24, 32):
        red, green, blue, alpha = 0xFF0000, 0x00FF00, 0x0000FF, 0
        masks_at = "none (the fixed form)"
    else:
        raise ValueError("%d bits, compression %d" % (bits, compression))
    facts["masks (r g b a)"] = "%08X %08X %08X %08X, %s" % (red, green, blue, alpha, masks_at)
    # The bytes of the header past the fields read above, for the record.
    if compression == 0 and header_size >= 56:
        facts["mask fields (ignored)"] = "%08X %08X %08X %08X" % struct.unpack_from("<IIII", d, 54)
    rows = abs(height)
    stride = (width * bits + 31) // 32 * 4
    facts["bytes after data"] = len(d) - offset - stride * rows
    palette_end = 14 + header_size + (12 if compression == 3 and header_size == 40 else 0) \
        + (16 if compression == 6 and header_size == 40 else 0)
    facts["gap before data"] = offset - palette_end

    def channel(p, mask):
        if not mask:
            return 0
        n = bin(mask).count("1")
        v = (p & mask) >> trailing_zeros(mask)
        return (v * 255 * 2 + (2 ** n - 1)) // (2 * (2 ** n - 1))

    pixels = []
    reserved = set()
    for r in range(rows):
        line = d[offset + r * stride: offset + (r + 1) * stride]
        out = []
        for x in range(width):
            if bits == 16:
                p = struct.unpack_from("<H", line, 2 * x)[0]
            elif bits == 24:
                p = line[3 * x] | line[3 * x + 1] << 8 | line[3 * x + 2] << 16
            else:
                p = struct.unpack_from("<I", line, 4 * x)[0]
            unused = p & ~(red | green | blue | alpha) & ((1 << bits) - 1)
            reserved.add(unused)
            out.append((channel(p, red), channel(p, green), channel(p, blue),
                        channel(p, alpha) if alpha else 255))
        pixels.append(out)
    if height > 0:
        pixels.reverse()
    facts["bits outside the masks"] = " ".join("%X" % v for v in sorted(reserved))
    narrow = min(bin(m).count("1") for m in (red, green, blue))
    return facts, width, rows, pixels, narrow if narrow < 8 else None


def quantize(v):
    """The screen level a channel value falls on, as the converter's matcher does."""
    return 0 if v <= 171 else 177 if v <= 181 else 255


def check(source, path, opaque=False):
    width, height, want = source
    if opaque:
        want = [[p[:3] + (255,) for p in row] for row in want]
    with open(path, "rb") as f:
        head = f.read(2)
    reader = read_bmp if head == b"BM" else read_png
    facts, w, h, got, narrow = reader(path)
    print(path)
    for key, value in facts.items():
        print("  %-22s %s" % (key, value))
    if (w, h) != (width, height):
        print("  DIFFERS: size %dx%d, picture is %dx%d" % (w, h, width, height))
        return False
    wrong = []
    hidden = {}
    became = {}
    transparent = 0
    for y in range(h):
        for x in range(w):
            g, s = got[y][x], want[y][x]
            if s[3] == 0:
                transparent += 1
                hidden[g[:3]] = hidden.get(g[:3], 0) + 1
                ok = g[3] == 0
            elif narrow:
                ok = g[3] == 255 and all(quantize(a) == b for a, b in zip(g[:3], s[:3]))
                for a, b in zip(g[:3], s[:3]):
                    became.setdefault(b, set()).add(a)
            else:
                ok = g == s
            if not ok:
                wrong.append((x, y, g, s))
    if narrow:
        print("  channels of %d bits or more: %s" % (narrow, "; ".join(
            "%d became %s" % (k, " ".join(str(v) for v in sorted(vs)))
            for k, vs in sorted(became.items()))))
    if transparent:
        print("  transparent pixels: %d, colours there: %s" % (transparent, " ".join(
            "%d,%d,%d x%d" % (c + (n,)) for c, n in sorted(hidden.items()))))
    if wrong:
        print("  DIFFERS at %d pixels, first: %s" % (len(wrong), wrong[:5]))
        return False
    print("  pixels: all %d match the picture%s" % (
        w * h, " (by level)" if narrow else ""))
    return True


def main():
    source = None
    good = True
    opaque = False
    for path in sys.argv[1:]:
        if path == "--opaque":
            opaque = True
        elif path.endswith((".ppm", ".pgm", ".pam")):
            source = read_netpbm(path)
            print("source %s" % path)
        else:
            good &= check(source, path, opaque)
            opaque = False
    sys.exit(0 if good else 1)


if __name__ == "__main__":
    main()
