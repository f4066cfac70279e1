// Runs the masked-draw demo (examples/z80/demo.asm, assembled) on libz80ex
// and checks the screen it leaves, pixel by pixel:
//
//   z80_run_demo PROGRAM SHEET.inc PREVIEW.bmp
//
// The program is loaded and started at #8000 in a plain 64 KiB whose four
// screen blocks (#c000, #4000, #e000, #6000: 256 lines of 32 bytes each)
// hold a background of every colour. It must reach HALT within a step
// limit, and write nothing but the screen and the stack page below #c000.
// The screen is then decoded into 256 x 256 pixels and each compared with
// what it must show: the background, and over it each entry of the
// listing's frame table at its place (the demo's order: left to right on a
// row of frames, then the next row), the stored frame the entry names as
// the previewer pictured it (PREVIEW.bmp: the stored frames side by side,
// pink where the background shows through).
//
// Exits with 0 when every pixel matches, 1 otherwise (saying where), 2 on
// bad arguments or files.

#include <z80ex/z80ex.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap_fixture.h"
#include "bmp_header.h"

namespace {

constexpr std::uint16_t load_address = 0x8000;
constexpr std::uint16_t stack_page = 0xBF00;  // the demo's stack: #bf00-#bfff
constexpr std::array<std::uint16_t, 4> block_base = {0xC000, 0x4000, 0xE000, 0x6000};
constexpr unsigned screen_side = 256;  // pixels across and lines down
constexpr unsigned line_bytes = 32;    // a line's bytes in one block
constexpr long step_limit = 50'000'000;
constexpr PaletteColor see_through_pink{0xFF, 0x80, 0xC0};

struct Machine {
    std::array<std::uint8_t, 65536> memory{};
    std::vector<std::uint16_t> stray_writes;  // outside the screen and the stack page
};

bool in_screen(std::uint16_t address) {
    for (const std::uint16_t base : block_base) {
        if (address >= base && address < base + screen_side * line_bytes) {
            return true;
        }
    }
    return false;
}

Z80EX_BYTE read_memory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* machine) {
    return static_cast<Machine*>(machine)->memory[address];
}

void write_memory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* data) {
    auto* machine = static_cast<Machine*>(data);
    machine->memory[address] = value;
    if (!in_screen(address) && (address < stack_page || address >= block_base[0])) {
        machine->stray_writes.push_back(address);
    }
}

Z80EX_BYTE read_port(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
void write_port(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE interrupt_vector(Z80EX_CONTEXT*, void*) { return 0xFF; }

// The background's byte at a screen address: every byte value turns up,
// so every colour on both sides of a byte, and no two neighbours alike.
std::uint8_t background_byte(std::uint16_t address) { return static_cast<std::uint8_t>((address * 2654435761u) >> 13); }

// The colour of one pixel of a screen byte: bright, green, red and blue at
// bits 6, 2, 1, 0 for the left pixel, 7, 5, 4, 3 for the right one; a set
// colour bit shows 255 when bright, 177 when not.
PaletteColor pixel_color(std::uint8_t byte, bool left) {
    const auto bit = [byte](unsigned position) { return (byte >> position & 1u) != 0; };
    const bool bright = bit(left ? 6 : 7), green = bit(left ? 2 : 5), red = bit(left ? 1 : 4), blue = bit(left ? 0 : 3);
    const std::uint8_t level = bright ? 255 : 177;
    return {static_cast<std::uint8_t>(red ? level : 0), static_cast<std::uint8_t>(green ? level : 0),
            static_cast<std::uint8_t>(blue ? level : 0)};
}

// Pixel (x, y) of a screen: byte column x / 8 holds its 8 pixels two by two
// in the blocks, in their order.
PaletteColor screen_pixel(const std::array<std::uint8_t, 65536>& memory, unsigned x, unsigned y) {
    const unsigned block = x % 8 / 2;
    return pixel_color(memory[block_base[block] + y * line_bytes + x / 8], x % 2 == 0);
}

bool operator==(PaletteColor a, PaletteColor b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

std::string color_text(PaletteColor color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color.red, color.green, color.blue);
    return text;
}

// The listing's facts (P_NAME: EQU value, by NAME) and its frame table's
// words. The prefix P is the frame table label's, P_FRAME_TABLE:.
struct Listing {
    std::map<std::string, long> facts;
    std::vector<long> frame_table;
};

std::optional<Listing> read_listing(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream text(read_text(path));
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    const std::string table_label = "_FRAME_TABLE:";
    std::size_t table = 0;
    while (table < lines.size() && !(lines[table].ends_with(table_label) && lines[table].size() > table_label.size())) {
        ++table;
    }
    if (table == lines.size()) {
        std::fprintf(stderr, "z80_run_demo: %s has no frame table\n", path.c_str());
        return std::nullopt;
    }
    const std::string prefix = lines[table].substr(0, lines[table].size() - table_label.size() + 1);  // "P_"
    const std::regex fact("^" + prefix + R"(([A-Z_]+): EQU ([0-9]+)$)");
    const std::regex words(R"(^\s+DW\s+(.*)$)");
    Listing listing;
    std::smatch match;
    for (std::size_t at = 0; at < table; ++at) {
        if (std::regex_match(lines[at], match, fact)) {
            listing.facts[match[1].str()] = std::stol(match[2].str());
        }
    }
    for (std::size_t at = table + 1; at < lines.size() && std::regex_match(lines[at], match, words); ++at) {
        std::istringstream values(match[1].str());
        for (std::string value; std::getline(values, value, ',');) {
            listing.frame_table.push_back(std::stol(value));
        }
    }
    for (const char* name : {"LINE_BYTES", "HEIGHT", "FRAMES", "SHIFTS", "FRAME_BYTES", "STORED"}) {
        if (listing.facts.count(name) == 0) {
            std::fprintf(stderr, "z80_run_demo: %s has no %s%s\n", path.c_str(), prefix.c_str(), name);
            return std::nullopt;
        }
    }
    return listing;
}

// Runs the program to HALT, counting its steps (instructions and prefixes)
// and T-states; false (and says why) when it does not get there.
bool run_to_halt(Machine& machine, long& steps, long& t_states) {
    Z80EX_CONTEXT* cpu = z80ex_create(read_memory, &machine, write_memory, &machine, read_port, nullptr, write_port,
                                      nullptr, interrupt_vector, nullptr);
    if (cpu == nullptr) {
        std::fprintf(stderr, "z80_run_demo: no Z80\n");
        return false;
    }
    z80ex_reset(cpu);
    z80ex_set_reg(cpu, regPC, load_address);
    t_states = 0;
    for (steps = 0; !z80ex_doing_halt(cpu) && steps < step_limit; ++steps) {
        t_states += z80ex_step(cpu);
    }
    const bool halted = z80ex_doing_halt(cpu) != 0;
    const unsigned pc = z80ex_get_reg(cpu, regPC);
    z80ex_destroy(cpu);
    if (!halted) {
        std::fprintf(stderr, "z80_run_demo: no HALT after %ld steps (PC #%04X)\n", steps, pc);
    }
    return halted;
}

int check(const std::string& program_path, const std::string& listing_path, const std::string& preview_path) {
    const Bytes program = read_file(program_path);
    const std::optional<Listing> listing = read_listing(listing_path);
    const Bytes preview = read_file(preview_path);
    if (!listing) {
        return 2;
    }
    if (program.size() > stack_page - load_address) {
        std::fprintf(stderr, "z80_run_demo: the program (%zu bytes) reaches the stack page\n", program.size());
        return 2;
    }
    const long frame_line_bytes = listing->facts.at("LINE_BYTES"), height = listing->facts.at("HEIGHT"),
               frame_bytes = listing->facts.at("FRAME_BYTES"), stored = listing->facts.at("STORED");
    const long entries = listing->facts.at("FRAMES") * listing->facts.at("SHIFTS");
    if (frame_line_bytes == 0 || height == 0 || frame_bytes == 0) {
        std::fprintf(stderr, "z80_run_demo: %s describes no frame\n", listing_path.c_str());
        return 2;
    }
    if (static_cast<long>(listing->frame_table.size()) != entries) {
        std::fprintf(stderr, "z80_run_demo: the frame table has %zu words for %ld frames and copies\n",
                     listing->frame_table.size(), entries);
        return 1;
    }
    const long frame_width = frame_line_bytes * 8, across = static_cast<long>(line_bytes) / frame_line_bytes;
    if (across == 0 || (entries + across - 1) / across * height > static_cast<long>(screen_side)) {
        std::fprintf(stderr, "z80_run_demo: %ld frames of %ldx%ld do not fit the screen\n", entries, frame_width,
                     height);
        return 2;
    }
    if (preview.size() < bmp_field::bits_per_pixel + 2 || preview[bmp_field::bits_per_pixel] != 4) {
        std::fprintf(stderr, "z80_run_demo: the preview is no 4-bit BMP\n");
        return 2;
    }
    if (get_u32(preview, bmp_field::width) != static_cast<std::uint32_t>(stored * frame_width) ||
        get_u32(preview, bmp_field::height) != static_cast<std::uint32_t>(height)) {
        std::fprintf(stderr, "z80_run_demo: the preview is not %ld frames of %ldx%ld in a row\n", stored, frame_width,
                     height);
        return 2;
    }

    Machine machine;
    std::copy(program.begin(), program.end(), machine.memory.begin() + load_address);
    for (const std::uint16_t base : block_base) {
        for (unsigned at = 0; at < screen_side * line_bytes; ++at) {
            machine.memory[base + at] = background_byte(static_cast<std::uint16_t>(base + at));
        }
    }
    std::vector<PaletteColor> expected(screen_side * screen_side);
    for (unsigned y = 0; y < screen_side; ++y) {
        for (unsigned x = 0; x < screen_side; ++x) {
            expected[y * screen_side + x] = screen_pixel(machine.memory, x, y);
        }
    }
    for (long entry = 0; entry < entries; ++entry) {
        const long offset = listing->frame_table[static_cast<std::size_t>(entry)];
        if (offset % frame_bytes != 0 || offset / frame_bytes >= stored) {
            std::fprintf(stderr, "z80_run_demo: entry %ld of the frame table, %ld, is no stored frame's offset\n",
                         entry, offset);
            return 1;
        }
        const long left = entry % across * frame_width, top = entry / across * height;
        for (long y = 0; y < height; ++y) {
            for (long x = 0; x < frame_width; ++x) {
                const long preview_x = offset / frame_bytes * frame_width + x;
                const PaletteColor color =
                    bmp4_pixel(preview, static_cast<std::uint32_t>(preview_x), static_cast<std::uint32_t>(y));
                if (!(color == see_through_pink)) {
                    expected[static_cast<std::size_t>((top + y) * screen_side + left + x)] = color;
                }
            }
        }
    }

    long steps = 0, t_states = 0;
    if (!run_to_halt(machine, steps, t_states)) {
        return 1;
    }
    if (!machine.stray_writes.empty()) {
        std::fprintf(stderr, "z80_run_demo: %zu writes outside the screen and the stack, the first at #%04X\n",
                     machine.stray_writes.size(), machine.stray_writes.front());
        return 1;
    }
    long mismatches = 0;
    for (unsigned y = 0; y < screen_side; ++y) {
        for (unsigned x = 0; x < screen_side; ++x) {
            const PaletteColor got = screen_pixel(machine.memory, x, y), want = expected[y * screen_side + x];
            if (!(got == want) && ++mismatches <= 10) {
                std::fprintf(stderr, "z80_run_demo: pixel (%u, %u) is %s, not %s\n", x, y, color_text(got).c_str(),
                             color_text(want).c_str());
            }
        }
    }
    if (mismatches != 0) {
        std::fprintf(stderr, "z80_run_demo: %ld of %u pixels differ\n", mismatches, screen_side * screen_side);
        return 1;
    }
    std::printf("z80_run_demo: %ld frames and copies drawn in %ld steps, %ld T-states; all %u pixels as they must be\n",
                entries, steps, t_states, screen_side * screen_side);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: z80_run_demo PROGRAM SHEET.inc PREVIEW.bmp\n");
        return 2;
    }
    try {
        return check(argv[1], argv[2], argv[3]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "z80_run_demo: %s\n", error.what());
        return 2;
    }
}
