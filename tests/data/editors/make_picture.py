#!/usr/bin/env python3
"""Writes the source pictures of the editors' test files, beside itself.

screen-colours.ppm

40 x 32 pixels, only screen colours, taken from include/screen_color.h:
  rows 0-23   fifteen 8 x 8 blocks, one for each colour in ScreenColor order
              (5 across, 3 down), crossed by two diagonals, x - y = 0 and
              x - y = 20, each diagonal pixel in the colour 7 places further
              on; so every row differs from its neighbours
  rows 24-31  stripes of 1 to 6 pixels in colours from a fixed pseudo-random
              sequence: short runs and lone pixels, both kinds of RLE8 line

screen-grey.pgm
40 x 32, the same picture in the three grey levels 0, 177 and 255 (black,
grey, white): colour k of the picture above becomes level k % 3

sprite-alpha.pam
32 x 16, RGB_ALPHA, two 16 x 16 sprites on a transparent background: each
pixel is either opaque (alpha 255, a screen colour) or transparent (alpha
0, colour 0, 0, 0), with nothing in between
  x 0-15   a round face: black outline, yellow inside, blue eyes, a red mouth;
           its outline touches all four sides of its 16 x 16 cell
  x 16-31  a diamond: a white outline, inside bands of the other colours,
           and a 2 x 2 transparent hole in its middle
  and two lone opaque pixels in corners, (31, 0) magenta and (0, 15) cyan
All 15 screen colours are used, black among them: opaque black is not
transparent. So a palette of the 15 colours and a transparent entry fits.

sprite-grey-alpha.pam
32 x 16, GRAYSCALE_ALPHA, the same sprites in grey: where opaque, colour k
becomes level k % 3 (0, 177 or 255); transparent is grey 0, alpha 0

  tests/data/editors/make_picture.py    (run by hand; writes beside itself)
"""
import os
import re

here = os.path.dirname(os.path.abspath(__file__))
header = os.path.join(here, "..", "..", "..", "include", "screen_color.h")
with open(header) as f:
    text = f.read()
table = text[text.index("screen_colors = {{"):]
table = table[: table.index("}};")]
colours = [tuple(int(v) for v in m) for m in
           re.findall(r'\{"[^"]*",\s*(\d+),\s*(\d+),\s*(\d+)\}', table)]
assert len(colours) == 15, colours

width, height = 40, 32
pixels = [[0] * width for _ in range(height)]
for y in range(24):
    for x in range(width):
        k = (y // 8) * 5 + x // 8
        if x - y in (0, 20):
            k = (k + 7) % 15
        pixels[y][x] = k

seed = 12345
def next_random():
    global seed
    seed = (seed * 1103515245 + 12345) % 2**31
    return seed >> 16

for y in range(24, height):
    x = 0
    while x < width:
        run = 1 + next_random() % 6
        k = next_random() % 15
        for i in range(x, min(x + run, width)):
            pixels[y][i] = k
        x += run

with open(os.path.join(here, "screen-colours.ppm"), "w") as out:
    out.write("P3\n%d %d\n255\n" % (width, height))
    for row in pixels:
        out.write(" ".join("%d %d %d" % colours[k] for k in row) + "\n")

with open(os.path.join(here, "screen-grey.pgm"), "w") as out:
    levels = (0, 177, 255)
    out.write("P2\n%d %d\n255\n" % (width, height))
    for row in pixels:
        out.write(" ".join("%d" % levels[k % 3] for k in row) + "\n")

# The sprite picture: colour numbers into `colours`, None for transparent.
names = {name: k for k, name in enumerate(
    re.findall(r'\{"([^"]*)",\s*\d+,\s*\d+,\s*\d+\}', table))}
sprite_width, sprite_height = 32, 16
sprite = [[None] * sprite_width for _ in range(sprite_height)]
for y in range(sprite_height):
    for x in range(16):
        dx, dy = x - 7.5, y - 7.5
        d = (dx * dx + dy * dy) ** 0.5
        if d <= 7.6:
            k = names["black"] if d > 6.4 else names["yellow"]
            if (x, y) in ((5, 5), (10, 5), (5, 6), (10, 6)):
                k = names["blue"]
            if y == 10 and 5 <= x <= 10 or y == 11 and 6 <= x <= 9:
                k = names["red"]
            sprite[y][x] = k
    bands = ["green", "green dark", "red dark", "blue dark", "cyan dark",
             "magenta dark", "yellow dark", "grey"]
    for x in range(16, 32):
        dx, dy = abs(x - 23.5), abs(y - 7.5)
        if dx + dy <= 8:
            if dx + dy > 6.5:
                k = names["white"]
            else:
                k = names[bands[(y + x // 4) % len(bands)]]
            if dx < 1 and dy < 1:
                k = None
            sprite[y][x] = k
sprite[0][31] = names["magenta"]
sprite[15][0] = names["cyan"]
used = set(k for row in sprite for k in row if k is not None)
assert used == set(range(15)), sorted(used)

with open(os.path.join(here, "sprite-alpha.pam"), "wb") as out:
    out.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\n"
              b"TUPLTYPE RGB_ALPHA\nENDHDR\n" % (sprite_width, sprite_height))
    for row in sprite:
        out.write(bytes(v for k in row for v in
                        ((0, 0, 0, 0) if k is None else colours[k] + (255,))))

# The same sprites in grey: colour k becomes level k % 3 where opaque.
with open(os.path.join(here, "sprite-grey-alpha.pam"), "wb") as out:
    levels = (0, 177, 255)
    out.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 2\nMAXVAL 255\n"
              b"TUPLTYPE GRAYSCALE_ALPHA\nENDHDR\n" % (sprite_width, sprite_height))
    for row in sprite:
        out.write(bytes(v for k in row for v in
                        ((0, 0) if k is None else (levels[k % 3], 255))))
