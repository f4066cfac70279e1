#!/usr/bin/env python3
"""Writes screen-colours.ppm, the source picture of the editors' test files.

40 x 32 pixels, only screen colours, taken from include/screen_color.h:
  rows 0-23   fifteen 8 x 8 blocks, one for each colour in ScreenColor order
              (5 across, 3 down), crossed by two diagonals, x - y = 0 and
              x - y = 20, each diagonal pixel in the colour 7 places further
              on; so every row differs from its neighbours
  rows 24-31  stripes of 1 to 6 pixels in colours from a fixed pseudo-random
              sequence: short runs and lone pixels, both kinds of RLE8 line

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
