"""Small 4-bit BMPs for the tests' scripts: the screen's colours, and a
picture of palette indices written as an uncompressed 4-bit BMP, its lines
bottom first."""
import struct


def screen_colors(level_codes=(177, 255)):
    """The 14 screen colours with a colour bit set: the dark ones, then the
    bright ones, in the order of their three colour bits (red 2, green 4,
    blue 1), as (red, green, blue)."""
    colors = []
    for level in level_codes:
        for code in range(1, 8):
            colors.append((level if code & 2 else 0, level if code & 4 else 0, level if code & 1 else 0))
    return colors


def write_bmp4(path, pixels, colors):
    """Writes `pixels` (rows top first, each a list of palette indices, an
    even number of them) with the palette `colors` (up to 16 of
    (red, green, blue)) as a 4-bit BMP at `path`."""
    height, width = len(pixels), len(pixels[0])
    data = b"".join(bytes(pixels[y][x] << 4 | pixels[y][x + 1] for x in range(0, width, 2))
                    for y in reversed(range(height)))
    palette = b"".join(bytes((blue, green, red, 0)) for red, green, blue in colors)
    offset = 14 + 40 + len(palette)
    with open(path, "wb") as bmp:
        bmp.write(b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset))
        bmp.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(data), 2835, 2835,
                              len(colors), 0))
        bmp.write(palette + data)
