# Compares the 16-colour screen in a picture of Fuse's window with the
# expected one, pixel by pixel:
#   python3 compare_screen.py CAPTURE.ppm EXPECTED.ppm
# The capture is a binary PPM of the whole display (8 or 16 bits a channel); the screen is found by
# its magenta border (the loader's): the border's box is 320 x 240 times
# Fuse's scale, the 256 x 192 pixels 32 and 24 in from its corner. Each
# pixel is read as a colour by its channels' levels (0, the plain level,
# which is #C0 or #C6 / #C3 by Fuse's build, or bright #FF), the expected
# picture's by its own (0, 177, 255).
# Exits 0 when all match, 1 when some differ (saying how many), 2 when no
# screen is found.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from netpbm import netpbm_header  # noqa: E402


def read_ppm(path):
    data = open(path, "rb").read()
    try:
        magic, (width, height, maxval), at = netpbm_header(data)
    except ValueError:
        magic, maxval = None, None
    if magic != b"P6" or maxval not in (255, 65535):
        sys.exit("compare_screen: %s is no binary PPM of 8 or 16 bits a channel" % path)
    if maxval == 255:
        return width, height, data[at + 1:at + 1 + 3 * width * height]
    return width, height, data[at + 1:at + 1 + 6 * width * height:2]  # the high bytes


def level(value, plain_low):
    return 0 if value < 0x40 else 1 if value < plain_low else 2


capture_width, capture_height, capture = read_ppm(sys.argv[1])
width, height, expected = read_ppm(sys.argv[2])


def captured(x, y):
    at = 3 * (y * capture_width + x)
    return capture[at], capture[at + 1], capture[at + 2]


border = [(x, y) for y in range(capture_height) for x in range(capture_width)
          if (lambda r, g, b: r > 0xA0 and g < 0x40 and b > 0xA0 and abs(r - b) < 8)(*captured(x, y))]
if not border:
    print("compare_screen: no magenta border: no screen in the picture")
    sys.exit(2)
left, top = min(x for x, _ in border), min(y for _, y in border)
right = max(x for x, _ in border)
scale = (right - left + 1) // 320
if scale < 1 or (right - left + 1) % 320 != 0:
    print("compare_screen: the border is %d pixels wide, not a multiple of 320" % (right - left + 1))
    sys.exit(2)
differ = []
for y in range(height):
    for x in range(width):
        want = expected[3 * (y * width + x):3 * (y * width + x) + 3]
        got = captured(left + (32 + x) * scale, top + (24 + y) * scale)
        if [level(v, 0xE0) for v in got] != [level(v, 200) for v in want]:
            differ.append((x, y, got, tuple(want)))
if differ:
    for x, y, got, want in differ[:5]:
        print("compare_screen: pixel (%d, %d) is #%02X%02X%02X, not #%02X%02X%02X" % ((x, y) + got + want))
    print("compare_screen: %d of %d pixels differ" % (len(differ), width * height))
    sys.exit(1)
print("compare_screen: all %d pixels as they must be (Fuse's scale %d)" % (width * height, scale))
