// Pictures saved by pixel editors, run through the program as a process:
// GIMP 2.10 (tests/data/gimp/, made by make_fixtures.sh there), mtPaint and
// GrafX2 (tests/data/editors/, made as its README says). Each report must
// match its golden text in the folder's expected/. Each sprite's preview
// must show, pixel for pixel, the screen colour the picture it was saved
// from is matched to; and where that picture is drawn in the screen
// colours, the sprite must be the one it gives when it is built here, from
// its .ppm, as a plain 4-bit bitmap in the screen palette. The true-colour
// BMPs of GIMP and ImageMagick must give the sprite (and, by alpha, the
// mask) of the picture they were saved from, built the same way.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "bitmap_fixture.h"
#include "bmp_header.h"
#include "palette_match.h"
#include "preview.h"
#include "process.h"

namespace {

const std::string data = source_path("tests/data/");

struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<PaletteColor> pixels;  // top line first
};

// A plain-text PPM (P3), or PGM (P2), where grey g is the colour (g, g, g).
Picture read_ppm(const std::string& path) {
    std::istringstream in(read_text(path));
    std::string magic;
    unsigned max = 0;
    Picture p;
    in >> magic >> p.width >> p.height >> max;
    for (std::uint32_t i = 0; i < p.width * p.height; ++i) {
        unsigned r = 0, g = 0, b = 0;
        in >> r;
        if (magic == "P2") {
            g = b = r;
        } else {
            in >> g >> b;
        }
        p.pixels.push_back({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)});
    }
    return p;
}

// The colour of every pixel of an uncompressed 8-bit BMP, from its own
// palette, read here byte by byte.
Picture read_bmp8(const Bytes& bmp) {
    Picture p;
    p.width = get_u32(bmp, bmp_field::width);
    const std::int32_t height = static_cast<std::int32_t>(get_u32(bmp, bmp_field::height));
    p.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
    const std::size_t palette = 14 + get_u32(bmp, bmp_field::info_header_size);
    const std::size_t row = (p.width + 3) / 4 * 4;
    for (std::uint32_t y = 0; y < p.height; ++y) {
        const std::uint32_t stored = height < 0 ? y : p.height - 1 - y;
        for (std::uint32_t x = 0; x < p.width; ++x) {
            const std::size_t entry = palette + 4 * bmp.at(get_u32(bmp, bmp_field::data_offset) + stored * row + x);
            p.pixels.push_back({bmp.at(entry + 2), bmp.at(entry + 1), bmp.at(entry)});
        }
    }
    return p;
}

bool same(PaletteColor a, PaletteColor b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// The screen colour a colour is matched to, at its levels.
PaletteColor matched(PaletteColor c) {
    const ScreenColorInfo& s = screen_colors[classify_palette_entry(c.blue, c.green, c.red)];
    return {s.red, s.green, s.blue};
}

// The sprite of a picture drawn in the screen colours, built as a 4-bit
// bitmap of screen_palette(), whose index i is screen colour i.
Bytes sprite_of_picture(const Picture& picture, const std::string& mode) {
    const auto palette = screen_palette();
    Bytes rows(picture.width / 2 * picture.height, 0);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        unsigned index = 0;
        while (index < 15 && !same(palette[index], picture.pixels[i])) {
            ++index;
        }
        EXPECT_LT(index, 15u) << "pixel " << i << " is no screen colour";
        rows[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? index << 4 : index);
    }
    TempDir dir;
    write_file(dir.file("built.bmp"), make_bmp4(picture.width, picture.height, rows));
    EXPECT_EQ(run_quadrelle(dir.path, {"built.bmp", mode}).status, 0);
    return read_file(dir.file("built.spr"));
}

// The colour of pixel (x, y), y from the top, of the previewer's bottom-up
// 4-bit BMP.
PaletteColor preview_pixel(const Bytes& bmp, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t width = get_u32(bmp, bmp_field::width), height = get_u32(bmp, bmp_field::height);
    const std::size_t row = ((width + 1) / 2 + 3) / 4 * 4;
    const std::uint8_t byte = bmp.at(get_u32(bmp, bmp_field::data_offset) + (height - 1 - y) * row + x / 2);
    const std::size_t entry =
        14 + get_u32(bmp, bmp_field::info_header_size) + 4 * (x % 2 == 0 ? byte >> 4 : byte & 0x0F);
    return {bmp.at(entry + 2), bmp.at(entry + 1), bmp.at(entry)};
}

Bytes preview_of(const std::string& sprite, const std::string& mode, const std::string& out) {
    const char* argv[] = {"quadrelle-preview", "-m", mode.c_str(), "-o", out.c_str(), sprite.c_str()};
    printed([&](std::FILE* to) { EXPECT_EQ(run_preview(6, argv, to, to), 0) << sprite; });
    return read_file(out);
}

struct EditorFile {
    const char* file;  // in tests/data/, without .bmp
    // The .ppm in tests/data/ it was saved from, drawn in the screen
    // colours; or nullptr for a picture of other colours, which the editor
    // approximated: then the file's own palette entries are the picture.
    const char* picture;
};

const EditorFile editor_files[] = {
    {"gimp/colours-4bit-40", "gimp/colours.ppm"},
    {"gimp/colours-4bit-124", "gimp/colours.ppm"},
    {"gimp/colours-rle4", "gimp/colours.ppm"},
    {"gimp/mask-1bit", "gimp/mask.ppm"},
    {"gimp/gradient-8bit", nullptr},
    {"gimp/screen-8bit", "editors/screen-colours.ppm"},
    {"gimp/screen-rle8", "editors/screen-colours.ppm"},
    {"editors/mtpaint-8bit", "editors/screen-colours.ppm"},
    {"editors/grafx2-8bit", "editors/screen-colours.ppm"},
};

// Runs the program on a copy of the file; returns the sprite.
Bytes convert(const std::string& file, const std::string& mode, TempDir& dir) {
    const std::filesystem::path path(file);
    const std::string bmp = path.filename().string() + ".bmp";
    std::filesystem::copy_file(data + file + ".bmp", dir.file(bmp));
    const ProcessResult r = run_quadrelle(dir.path, {bmp, mode});
    EXPECT_EQ(r.status, 0) << file;
    const std::string golden = data + path.parent_path().string() + "/expected/" + path.filename().string() + ".txt";
    EXPECT_EQ(r.out, read_text(golden)) << file;
    return read_file(dir.file(path.filename().string() + ".spr"));
}

TEST(EditorFiles, EachConvertsAndItsPreviewShowsEveryPixelsMatchedColour) {
    for (const EditorFile& c : editor_files) {
        const Picture picture =
            c.picture != nullptr ? read_ppm(data + c.picture) : read_bmp8(read_file(data + c.file + ".bmp"));
        for (const std::string mode : {"0", "1"}) {
            TempDir dir;
            const Bytes sprite = convert(c.file, mode, dir);
            write_file(dir.file("sprite.spr"), sprite);
            const Bytes view = preview_of(dir.file("sprite.spr"), mode, dir.file("view.bmp"));
            ASSERT_EQ(get_u32(view, bmp_field::width), picture.width) << c.file;
            ASSERT_EQ(get_u32(view, bmp_field::height), picture.height) << c.file;
            for (std::uint32_t y = 0; y < picture.height; ++y) {
                for (std::uint32_t x = 0; x < picture.width; ++x) {
                    ASSERT_TRUE(same(preview_pixel(view, x, y), matched(picture.pixels[y * picture.width + x])))
                        << c.file << " in mode " << mode << " at " << x << ", " << y;
                }
            }
            if (c.picture != nullptr) {
                EXPECT_EQ(sprite, sprite_of_picture(picture, mode)) << c.file << " in mode " << mode;
            }
        }
    }
}

// A PAM of RGB_ALPHA (P7, 4 bytes a pixel): the colours, and which pixels
// are transparent (alpha 0; the pictures have no other alpha but 255).
struct AlphaPicture {
    Picture picture;
    std::vector<bool> transparent;
};

// GRAYSCALE_ALPHA (2 bytes a pixel) too: grey g is the colour (g, g, g).
AlphaPicture read_pam(const std::string& path) {
    const Bytes bytes = read_file(path);
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t end = text.find("ENDHDR\n");
    std::istringstream header(text.substr(0, end));
    AlphaPicture p;
    std::size_t depth = 4;
    for (std::string word; header >> word;) {
        if (word == "WIDTH") {
            header >> p.picture.width;
        } else if (word == "HEIGHT") {
            header >> p.picture.height;
        } else if (word == "DEPTH") {
            header >> depth;
        }
    }
    for (std::size_t i = 0, at = end + 7; i < std::size_t{p.picture.width} * p.picture.height; ++i, at += depth) {
        if (depth == 2) {
            p.picture.pixels.push_back({bytes.at(at), bytes.at(at), bytes.at(at)});
        } else {
            p.picture.pixels.push_back({bytes.at(at), bytes.at(at + 1), bytes.at(at + 2)});
        }
        p.transparent.push_back(bytes.at(at + depth - 1) == 0);
    }
    return p;
}

// Runs the program on a copy of the file with `args` before it; returns
// the report, and the sprite and mask (empty when not written).
struct Converted {
    ProcessResult result;
    Bytes sprite, mask;
};

Converted convert_with(const std::string& file, const std::vector<std::string>& args, const std::string& mode,
                       TempDir& dir) {
    const std::string name = std::filesystem::path(file).filename().string();
    if (file != dir.file(name)) {
        std::filesystem::copy_file(file, dir.file(name), std::filesystem::copy_options::overwrite_existing);
    }
    std::vector<std::string> line = args;
    line.push_back(name);
    line.push_back(mode);
    Converted c{run_quadrelle(dir.path, line), {}, {}};
    const std::string stem = dir.file(name.substr(0, name.find('.')));
    if (std::filesystem::exists(stem + ".spr")) {
        c.sprite = read_file(stem + ".spr");
    }
    if (std::filesystem::exists(stem + ".msk")) {
        c.mask = read_file(stem + ".msk");
    }
    return c;
}

// The sprite and mask of a picture drawn in the screen colours whose
// transparent pixels are see-through: a 4-bit bitmap of screen_palette(),
// the transparent pixels index 15, converted with -t 15.
Converted sprite_of_sprites(const AlphaPicture& p, const std::string& mode) {
    const auto palette = screen_palette();
    Bytes rows(p.picture.width / 2 * p.picture.height, 0);
    for (std::size_t i = 0; i < p.picture.pixels.size(); ++i) {
        unsigned index = 15;
        if (!p.transparent[i]) {
            index = 0;
            while (index < 15 && !same(palette[index], p.picture.pixels[i])) {
                ++index;
            }
            EXPECT_LT(index, 15u) << "pixel " << i << " is no screen colour";
        }
        rows[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? index << 4 : index);
    }
    TempDir dir;
    write_file(dir.file("built.bmp"), make_bmp4(p.picture.width, p.picture.height, rows));
    Converted c = convert_with(dir.file("built.bmp"), {"-t", "15"}, mode, dir);
    EXPECT_EQ(c.result.status, 0);
    return c;
}

// The editors' true-colour BMPs (tests/data/editors/README.md): each
// converts to the sprite of the picture it holds, the 16-bit ones too,
// whose dark levels are no longer exact (181 and 178 for 177), and with
// -t alpha its transparent pixels are the mask's.
TEST(EditorFiles, TrueColourSavesGiveTheSpriteOfTheirPicture) {
    const std::string editors = data + "editors/";
    const Picture screen = read_ppm(editors + "screen-colours.ppm");
    const AlphaPicture sprites = read_pam(editors + "sprite-alpha.pam");
    for (const std::string mode : {"0", "1"}) {
        const Bytes expected = sprite_of_picture(screen, mode);
        for (const char* file : {"gimp-24bit", "gimp-24bit-40", "gimp-32bit-x", "gimp-16bit-565", "gimp-16bit-x555",
                                 "im-24bit", "im-32bit-rgb"}) {
            TempDir dir;
            const Converted c = convert_with(editors + file + ".bmp", {}, mode, dir);
            EXPECT_EQ(c.result.status, 0) << file;
            EXPECT_NE(c.result.out.find("Colours in the picture: 15\n"), std::string::npos) << file;
            EXPECT_EQ(c.sprite, expected) << file << " in mode " << mode;
        }
        const Converted want = sprite_of_sprites(sprites, mode);
        for (const char* file : {"gimp-32bit", "gimp-16bit-a555"}) {
            TempDir dir;
            const Converted c = convert_with(editors + file + ".bmp", {"-t", "alpha"}, mode, dir);
            EXPECT_EQ(c.result.status, 0) << file;
            EXPECT_EQ(c.sprite, want.sprite) << file << " in mode " << mode;
            EXPECT_EQ(c.mask, want.mask) << file << " in mode " << mode;
        }
    }
    // ImageMagick's BI_RGB file holds the alpha in its fourth byte, which
    // BI_RGB leaves unused: no alpha, the transparent pixels black.
    TempDir dir;
    const std::string rgb_alpha = editors + "im-32bit-rgb-alpha.bmp";
    EXPECT_TRUE(convert_with(rgb_alpha, {"-t", "alpha"}, "0", dir)
                    .result.out.ends_with("Sorry! The picture has no alpha, so nothing can be see-through!\n"));
    Picture black_behind = sprites.picture;
    for (std::size_t i = 0; i < black_behind.pixels.size(); ++i) {
        if (sprites.transparent[i]) {
            black_behind.pixels[i] = {0, 0, 0};
        }
    }
    EXPECT_EQ(convert_with(rgb_alpha, {}, "0", dir).sprite, sprite_of_picture(black_behind, "0"));
    // --strict: the 16-bit files' dark colours are not exact.
    const Converted strict = convert_with(editors + "gimp-16bit-565.bmp", {"--strict"}, "0", dir);
    EXPECT_EQ(strict.result.status, 1);
    EXPECT_TRUE(strict.result.out.ends_with(
        "Not a screen colour: #B5B2B5 became grey; pixels using it: 73, the first at (32, 16)\n"))
        << strict.result.out;
}

// The editors' and tools' PNGs (tests/data/editors/README.md): each gives
// the sprite of the picture it was saved from, whatever its colour type,
// depth, interlace, palette order or ancillary chunks; those of the sprite
// pictures, with -t alpha, the mask of their transparent pixels, whether by
// an alpha channel, palette alphas or a tRNS colour.
TEST(EditorFiles, PngSavesGiveTheSpriteOfTheirPictureAndAlphaItsMask) {
    const std::string editors = data + "editors/";
    const std::pair<const char*, std::vector<const char*>> opaque[] = {
        {"screen-colours.ppm",
         {"gimp-rgb", "gimp-rgb-adam7", "gimp-rgb16", "gimp-indexed", "mtpaint-indexed", "mtpaint-rgb",
          "grafx2-indexed", "grafx2-from-rgb", "im-auto", "im-rgb", "pnmtopng", "pnmtopng-adam7", "pngquant",
          "optipng"}},
        {"screen-grey.pgm", {"gimp-grey", "im-grey", "pnmtopng-grey"}},
    };
    const std::pair<const char*, std::vector<const char*>> sprites[] = {
        {"sprite-alpha.pam",
         {"gimp-rgba", "gimp-rgba16", "gimp-indexed-trns", "mtpaint-indexed-trns", "mtpaint-rgba",
          "grafx2-indexed-trns", "im-auto-alpha", "im-rgba", "im-rgb-trns", "pnmtopng-alpha", "pngquant-alpha",
          "optipng-alpha"}},
        {"sprite-grey-alpha.pam", {"gimp-grey-alpha", "im-grey-alpha", "im-grey-trns"}},
    };
    for (const std::string mode : {"0", "1"}) {
        for (const auto& [source, files] : opaque) {
            const Bytes expected = sprite_of_picture(read_ppm(editors + source), mode);
            for (const char* file : files) {
                TempDir dir;
                const Converted c = convert_with(editors + file + ".png", {}, mode, dir);
                EXPECT_EQ(c.result.status, 0) << file << ":\n" << c.result.out;
                EXPECT_EQ(c.sprite, expected) << file << " in mode " << mode;
                EXPECT_TRUE(c.mask.empty()) << file;
            }
        }
        for (const auto& [source, files] : sprites) {
            const Converted want = sprite_of_sprites(read_pam(editors + source), mode);
            for (const char* file : files) {
                TempDir dir;
                const Converted c = convert_with(editors + file + ".png", {"-t", "alpha"}, mode, dir);
                EXPECT_EQ(c.result.status, 0) << file << ":\n" << c.result.out;
                EXPECT_EQ(c.sprite, want.sprite) << file << " in mode " << mode;
                EXPECT_EQ(c.mask, want.mask) << file << " in mode " << mode;
            }
        }
    }
}

// The other ways of naming the see-through pixels of a PNG, and --strict:
// the colour painted under the transparent pixels, or the palette's
// transparent entry, gives the same mask as their alpha; an index names
// nothing in a picture of colours; a see-through entry that is no screen
// colour is exempt from --strict.
TEST(EditorFiles, PngSeeThroughByColourOrIndexAndStrict) {
    const std::string editors = data + "editors/";
    const Converted want = sprite_of_sprites(read_pam(editors + "sprite-alpha.pam"), "0");
    const std::pair<const char*, const char*> named[] = {{"im-rgb-trns", "#FF0080"}, {"gimp-indexed-trns", "0"}};
    for (const auto& [file, colour] : named) {
        TempDir dir;
        const Converted c = convert_with(editors + file + ".png", {"-t", colour}, "0", dir);
        EXPECT_EQ(c.result.status, 0) << file << ":\n" << c.result.out;
        EXPECT_EQ(c.sprite, want.sprite) << file;
        EXPECT_EQ(c.mask, want.mask) << file;
    }
    TempDir dir;
    const Converted index = convert_with(editors + "gimp-rgb.png", {"-t", "3"}, "0", dir);
    EXPECT_EQ(index.result.status, 1);
    EXPECT_TRUE(index.result.out.ends_with("Sorry! 3 is not in the picture, so nothing can be see-through!\n"))
        << index.result.out;
    EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{"gimp-rgb.png"});

    const Converted strict = convert_with(editors + "gimp-indexed-trns.png", {"--strict"}, "0", dir);
    EXPECT_EQ(strict.result.status, 1);
    EXPECT_TRUE(strict.result.out.ends_with(
        "Not a screen colour: palette entry 0, #550000, became black; pixels using it: 190, the first at (0, 0)\n"))
        << strict.result.out;
    EXPECT_EQ(convert_with(editors + "gimp-indexed-trns.png", {"--strict", "-t", "alpha"}, "0", dir).result.status, 0);
    EXPECT_EQ(convert_with(editors + "gimp-rgb.png", {"--strict"}, "0", dir).result.status, 0);
}

// The whole report of a palette PNG with a transparent entry and of an RGB
// PNG, each against its golden text.
TEST(EditorFiles, PngReportsAreTheirGoldenTexts) {
    for (const char* file : {"gimp-indexed-trns", "gimp-rgb"}) {
        TempDir dir;
        const Converted c = convert_with(data + "editors/" + file + ".png", {}, "0", dir);
        EXPECT_EQ(c.result.status, 0) << file;
        EXPECT_EQ(c.result.out, read_text(data + "editors/expected/" + file + ".txt")) << file;
    }
}

TEST(EditorFiles, RunLengthEncodedAndPlainSavesOfAPictureGiveTheSameSprite) {
    const std::pair<const char*, const char*> pairs[] = {
        {"gimp/colours-rle4", "gimp/colours-4bit-40"},
        {"gimp/screen-rle8", "gimp/screen-8bit"},
    };
    for (const auto& [rle, plain] : pairs) {
        TempDir a, b;
        EXPECT_EQ(convert(rle, "0", a), convert(plain, "0", b)) << rle << " and " << plain;
    }
}

}  // namespace
