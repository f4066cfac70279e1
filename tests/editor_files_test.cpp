// Pictures saved by GIMP 2.10 (tests/data/gimp/, made by make_fixtures.sh
// there), run through the program as a process. Each report must match its
// golden text, and each sprite the one the same picture gives when it is
// built here, from its .ppm, as a plain 4-bit bitmap in the screen palette.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "bitmap_fixture.h"
#include "process.h"

namespace {

const std::string data = source_path("tests/data/gimp/");

// The picture of a plain-text PPM (P3) as palette indices of
// screen_palette(), two a byte, top line first.
Bytes indices_of_ppm(const std::string& path, std::uint32_t& width, std::uint32_t& height) {
    std::istringstream in(read_text(path));
    std::string magic;
    unsigned max = 0;
    in >> magic >> width >> height >> max;
    const auto palette = screen_palette();
    Bytes rows(width / 2 * height, 0);
    for (std::uint32_t i = 0; i < width * height; ++i) {
        unsigned r = 0, g = 0, b = 0;
        in >> r >> g >> b;
        unsigned index = 0;
        while (index < 15 && !(palette[index].red == r && palette[index].green == g && palette[index].blue == b)) {
            ++index;
        }
        EXPECT_LT(index, 15u) << path << ": pixel " << i << " is no screen colour";
        rows[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? index << 4 : index);
    }
    return rows;
}

Bytes sprite_of_ppm(const std::string& name, const std::string& mode) {
    std::uint32_t width = 0, height = 0;
    const Bytes rows = indices_of_ppm(data + name + ".ppm", width, height);
    TempDir dir;
    write_file(dir.file("built.bmp"), make_bmp4(width, height, rows));
    EXPECT_EQ(run_quadrelle(dir.path, {"built.bmp", mode}).status, 0);
    return read_file(dir.file("built.spr"));
}

struct EditorFile {
    const char* file;     // in tests/data/gimp/
    const char* picture;  // its .ppm, or nullptr when it does not convert
};

TEST(EditorFiles, GimpPicturesConvertToTheirSpriteWithTheirReport) {
    const EditorFile cases[] = {
        {"colours-4bit-40", "colours"}, {"colours-4bit-124", "colours"}, {"colours-rle4", "colours"},
        {"mask-1bit", "mask"},          {"gradient-8bit", nullptr},
    };
    for (const EditorFile& c : cases) {
        for (const std::string mode : {"0", "1"}) {
            TempDir dir;
            const std::string bmp = std::string(c.file) + ".bmp";
            std::filesystem::copy_file(data + bmp, dir.file(bmp));
            const ProcessResult r = run_quadrelle(dir.path, {bmp, mode});
            EXPECT_EQ(r.out, read_text(data + "expected/" + c.file + ".txt")) << c.file;
            if (c.picture == nullptr) {
                EXPECT_EQ(r.status, 1) << c.file;
                EXPECT_EQ(list_tree(dir.path), std::vector<std::string>{bmp}) << c.file;
                continue;
            }
            EXPECT_EQ(r.status, 0) << c.file;
            EXPECT_EQ(read_file(dir.file(std::string(c.file) + ".spr")), sprite_of_ppm(c.picture, mode))
                << c.file << " in mode " << mode;
        }
    }
}

}  // namespace
