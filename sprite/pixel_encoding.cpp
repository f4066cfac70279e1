#include "pixel_encoding.h"

// A screen byte holds two horizontally adjacent pixels, each as a bright
// bit and green, red and blue bits:
//
//     bit:     7        6        5   4   3       2   1   0
//           right     left     right pixel     left pixel
//           bright   bright    G   R   B       G   R   B
//
// So the right pixel's bits are the left pixel's colour bits shifted up by 3
// together with its bright bit shifted up by 1.

const std::uint8_t left_pixel_bits[16] = {
    0x00,  //  0 black
    0x42,  //  1 red
    0x02,  //  2 red dark
    0x44,  //  3 green
    0x04,  //  4 green dark
    0x41,  //  5 blue
    0x01,  //  6 blue dark
    0x46,  //  7 yellow
    0x06,  //  8 yellow dark
    0x43,  //  9 magenta
    0x03,  // 10 magenta dark
    0x45,  // 11 cyan
    0x05,  // 12 cyan dark
    0x47,  // 13 white
    0x07,  // 14 grey
    0x00,  // 15 (never produced)
};

const std::uint8_t right_pixel_bits[16] = {
    0x00, 0x90, 0x10, 0xA0, 0x20, 0x88, 0x08, 0xB0,
    0x30, 0x98, 0x18, 0xA8, 0x28, 0xB8, 0x38, 0x00,
};

std::uint8_t encode_pixel_pair(std::uint8_t pixels, const PaletteMap& map) {
    // A ScreenColor is 0 to 15; the mask keeps any stray value in the tables.
    const ScreenColor left = map.entries[pixels >> 4] & 0x0F;
    const ScreenColor right = map.entries[pixels & 0x0F] & 0x0F;
    return static_cast<std::uint8_t>(right_pixel_bits[right] | left_pixel_bits[left]);
}

bool split_planes(const PixelBuffer& pixels, const PaletteMap& map, PlaneSet& planes) {
    planes.plane_length = pixels.size / 4;
    for (ByteBuffer& plane : planes.planes) {
        if (!allocate_bytes(plane, planes.plane_length)) {
            planes.plane_length = 0;
            return false;
        }
    }

    // Every byte value encodes the same way throughout the picture: encode
    // all 256 once.
    std::uint8_t screen_byte[256];
    for (unsigned b = 0; b < 256; ++b) {
        screen_byte[b] = encode_pixel_pair(static_cast<std::uint8_t>(b), map);
    }

    // A run of 8 pixels is 4 bytes: pixels 0-1 go to block #c000 (plane 0),
    // 2-3 to #4000 (plane 1), 4-5 to #e000 (plane 2), 6-7 to #6000 (plane 3).
    const std::uint8_t* in = pixels.data.get();
    std::uint8_t* p0 = planes.planes[0].data.get();
    std::uint8_t* p1 = planes.planes[1].data.get();
    std::uint8_t* p2 = planes.planes[2].data.get();
    std::uint8_t* p3 = planes.planes[3].data.get();
    for (std::size_t g = 0; g < planes.plane_length; ++g, in += 4) {
        p0[g] = screen_byte[in[0]];
        p1[g] = screen_byte[in[1]];
        p2[g] = screen_byte[in[2]];
        p3[g] = screen_byte[in[3]];
    }
    return true;
}
