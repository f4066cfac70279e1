// Runs the demo of examples/z80 (demo.asm or its packed forms, assembled)
// on libz80ex, on a model of the Pentagon 1024 SL, and checks the screen
// it leaves, pixel by pixel:
//
//   z80_run_demo [--packed] PROGRAM SHEET.inc PREVIEW.bmp DEMO.asm BACK.screen BACK.bmp [EXPECTED.ppm]
//
// The machine: ROM at #0000, RAM page 5 at #4000, page 2 at #8000, and at
// #c000 the page that port #7FFD chooses (bits 0-2, and 5-7 as page bits
// 8-63 while #EFF7's bit 2 is clear; the model has pages 0 to 7); #7FFD is
// the port whose address bits under #C002 are #4000, #EFF7 the one whose
// bits under #F008 are #E000. The 16-colour screen is pages 5 and 4 (the
// first screen; 7 and 6 when #7FFD's bit 3 is set): block #c000 at page
// 4's offset 0, #e000 at its #2000, #4000 and #6000 at page 5's, each block
// in the Spectrum's line order. The program is loaded at #8000 and started
// there, BACK.screen in pages 0 and 1 (its first 16384 bytes in page 0);
// it must reach HALT within a step limit with the mode on (#EFF7's bit 0),
// and write nothing but the screen's blocks, page 5's bytes between them
// (a buffer of show_screen), its own bytes and its stack page, the 256
// bytes below #c000.
//
// With --packed, the program holds its background packed and unpacks it
// itself (demo_zx0.asm, demo_zx0_frames.asm): pages 0 and 1 are loaded
// with zeros, not BACK.screen, so that a program that never unpacks the
// background cannot show it; its stack page is the one below #a000, and it
// may write #a000-#bfff and page 0 too, the buffers that the screen and the
// sheet are unpacked to.
//
// Its screen is then compared, all 256 x 192 pixels, with what it must
// show: the background as the previewer pictured BACK.screen (BACK.bmp),
// and over it, for each place in DEMO.asm's list (demo_main.asm: the DW
// lines between demo_places: and demo_places_end:, x, y, frame, clipped),
// the stored frame that x asks for (copy (x mod 8) * SHIFTS / 8 of the
// frame, from SHEET.inc's frame table: the listing of the sheet as written
// unpacked) as the previewer pictured it (PREVIEW.bmp: the stored frames
// side by side, pink where the background shows through), its left edge
// at x rounded down to a multiple of 8, only what is on the screen.
// EXPECTED.ppm, when named, gets that picture (binary PPM).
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
#include <string_view>
#include <vector>

#include "bitmap_fixture.h"
#include "bmp_header.h"

namespace {

constexpr std::uint16_t load_address = 0x8000;
constexpr std::size_t page_bytes = 0x4000;
constexpr unsigned pages = 8;
constexpr std::size_t screen_file_bytes = 24576;
constexpr unsigned width = 256, height = 192;
constexpr long step_limit = 50'000'000;
constexpr PaletteColor see_through_pink{0xFF, 0x80, 0xC0};

// Where the program keeps its stack, and whether it has buffers: #a000-#bfff
// and page 0, which a packed background is unpacked through.
struct Layout {
    std::uint16_t stack_page;  // the stack: these 256 bytes
    bool buffers;
};
constexpr Layout unpacked_layout{0xBF00, false}, packed_layout{0x9F00, true};

struct Machine {
    Layout layout = unpacked_layout;
    std::array<std::uint8_t, page_bytes> rom{};
    std::array<std::array<std::uint8_t, page_bytes>, pages> ram{};
    std::uint8_t port_7ffd = 0, port_eff7 = 0;
    std::size_t program_end = load_address;  // its own bytes: #8000 up to here
    std::vector<std::string> stray_writes;
    bool bad_page = false;
};

// The page at #c000 that #7FFD chooses.
unsigned top_page(const Machine& machine) {
    unsigned page = machine.port_7ffd & 7u;
    if ((machine.port_eff7 & 4u) == 0) {
        page += (machine.port_7ffd & 0xC0u) >> 3 | (machine.port_7ffd & 0x20u);
    }
    return page;
}

// The page and offset behind an address; page -1 is the ROM.
std::pair<int, std::size_t> behind(const Machine& machine, std::uint16_t address) {
    const std::size_t offset = address % page_bytes;
    switch (address / page_bytes) {
    case 0:
        return {-1, offset};
    case 1:
        return {5, offset};
    case 2:
        return {2, offset};
    default:
        return {static_cast<int>(top_page(machine)), offset};
    }
}

// A write the demo may make: the screen's blocks in pages 4 and 5, page
// 5's bytes between its blocks, its own bytes and its stack in page 2, and
// its buffers when it has them.
bool allowed(const Machine& machine, int page, std::size_t offset) {
    const std::size_t address = offset + load_address;  // in page 2
    const bool buffers = machine.layout.buffers;
    if (page == 4) {
        return offset % 0x2000 < 6144;
    }
    if (page == 5) {
        return offset < 0x3800;
    }
    if (page == 2) {
        return address < machine.program_end ||
               (address >= machine.layout.stack_page && address < machine.layout.stack_page + 0x100u) ||
               (buffers && address >= 0xA000);
    }
    return buffers && page == 0;
}

Z80EX_BYTE read_memory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* data) {
    auto* machine = static_cast<Machine*>(data);
    const auto [page, offset] = behind(*machine, address);
    if (page < 0) {
        return machine->rom[offset];
    }
    if (page >= static_cast<int>(pages)) {
        machine->bad_page = true;
        return 0xFF;
    }
    return machine->ram[static_cast<unsigned>(page)][offset];
}

void write_memory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* data) {
    auto* machine = static_cast<Machine*>(data);
    const auto [page, offset] = behind(*machine, address);
    if (page >= static_cast<int>(pages)) {
        machine->bad_page = true;
        return;
    }
    if (page >= 0) {
        machine->ram[static_cast<unsigned>(page)][offset] = value;
    }
    if (page < 0 || !allowed(*machine, page, offset)) {
        char text[48];
        std::snprintf(text, sizeof text, "#%04X (page %d, offset #%04zX)", address, page, offset);
        machine->stray_writes.emplace_back(text);
    }
}

Z80EX_BYTE read_port(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }

void write_port(Z80EX_CONTEXT*, Z80EX_WORD port, Z80EX_BYTE value, void* data) {
    auto* machine = static_cast<Machine*>(data);
    if ((port & 0xF008) == 0xE000) {
        machine->port_eff7 = value;
    } else if ((port & 0xC002) == 0x4000) {
        machine->port_7ffd = value;
    }
}

Z80EX_BYTE interrupt_vector(Z80EX_CONTEXT*, void*) { return 0xFF; }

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

// The offset in every block of byte column `column` on line y.
unsigned screen_offset(unsigned column, unsigned y) {
    return (y & 0xC0u) << 5 | (y & 7u) << 8 | (y & 0x38u) << 2 | column;
}

// Pixel (x, y) of the screen the machine shows: block (x mod 8) / 2 of
// #c000, #4000, #e000, #6000, byte column x / 8.
PaletteColor screen_pixel(const Machine& machine, unsigned x, unsigned y) {
    const bool second = (machine.port_7ffd & 8u) != 0;
    const unsigned block = x % 8 / 2;
    const unsigned page = block % 2 == 0 ? (second ? 7 : 4) : (second ? 6 : 5);  // #c000, #e000: 4 (7)
    const unsigned page_offset = (block >= 2 ? 0x2000u : 0u) + screen_offset(x / 8, y);
    return pixel_color(machine.ram[page][page_offset], x % 2 == 0);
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

// The demo's places: x, y, the frame, clipped or not.
struct Place {
    long x, y, frame, clipped;
};

std::optional<std::vector<Place>> read_places(const std::string& path) {
    std::istringstream text(read_text(path));
    const std::regex entry(R"(^\s+DW\s+(-?[0-9]+),\s*(-?[0-9]+),\s*([0-9]+),\s*([01])\s*(;.*)?$)");
    std::vector<Place> places;
    bool inside = false, ended = false;
    std::smatch match;
    for (std::string line; std::getline(text, line);) {
        if (line == "demo_places:") {
            inside = true;
        } else if (line == "demo_places_end:") {
            ended = inside;
            break;
        } else if (inside && std::regex_match(line, match, entry)) {
            places.push_back({std::stol(match[1].str()), std::stol(match[2].str()), std::stol(match[3].str()),
                              std::stol(match[4].str())});
        } else if (inside) {
            std::fprintf(stderr, "z80_run_demo: %s: not a place: %s\n", path.c_str(), line.c_str());
            return std::nullopt;
        }
    }
    if (!ended || places.empty()) {
        std::fprintf(stderr, "z80_run_demo: %s has no list of places\n", path.c_str());
        return std::nullopt;
    }
    return places;
}

// Runs the program to HALT, counting its steps (instructions and prefixes)
// and T-states; false (and says why) when it does not get there.
bool run_to_halt(Machine& machine, long& steps, long& t_states) {
    Z80EX_CONTEXT* cpu = z80ex_create(read_memory, &machine, write_memory, &machine, read_port, &machine, write_port,
                                      &machine, interrupt_vector, &machine);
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

bool is_4bit_bmp(const Bytes& bmp, long bmp_width, long bmp_height) {
    return bmp.size() > bmp_field::bits_per_pixel + 2 && bmp[bmp_field::bits_per_pixel] == 4 &&
           get_u32(bmp, bmp_field::width) == static_cast<std::uint32_t>(bmp_width) &&
           get_u32(bmp, bmp_field::height) == static_cast<std::uint32_t>(bmp_height);
}

int check(const std::vector<std::string>& paths, Layout layout) {
    const Bytes program = read_file(paths[0]);
    const std::optional<Listing> listing = read_listing(paths[1]);
    const Bytes preview = read_file(paths[2]);
    const std::optional<std::vector<Place>> places = read_places(paths[3]);
    const Bytes background = read_file(paths[4]);
    const Bytes background_preview = read_file(paths[5]);
    if (!listing || !places) {
        return 2;
    }
    if (program.size() > static_cast<std::size_t>(layout.stack_page - load_address)) {
        std::fprintf(stderr, "z80_run_demo: the program (%zu bytes) reaches the stack page\n", program.size());
        return 2;
    }
    if (background.size() != screen_file_bytes) {
        std::fprintf(stderr, "z80_run_demo: %s is no screen file\n", paths[4].c_str());
        return 2;
    }
    const long frame_line_bytes = listing->facts.at("LINE_BYTES"), frame_height = listing->facts.at("HEIGHT"),
               frame_bytes = listing->facts.at("FRAME_BYTES"), stored = listing->facts.at("STORED"),
               shifts = listing->facts.at("SHIFTS"), frames = listing->facts.at("FRAMES");
    if (frame_line_bytes == 0 || frame_height == 0 || frame_bytes == 0 || shifts == 0) {
        std::fprintf(stderr, "z80_run_demo: %s describes no frame\n", paths[1].c_str());
        return 2;
    }
    if (static_cast<long>(listing->frame_table.size()) != frames * shifts) {
        std::fprintf(stderr, "z80_run_demo: the frame table has %zu words for %ld frames and copies\n",
                     listing->frame_table.size(), frames * shifts);
        return 1;
    }
    const long frame_width = frame_line_bytes * 8;
    if (!is_4bit_bmp(preview, stored * frame_width, frame_height)) {
        std::fprintf(stderr, "z80_run_demo: the preview is not %ld frames of %ldx%ld in a row, as a 4-bit BMP\n",
                     stored, frame_width, frame_height);
        return 2;
    }
    if (!is_4bit_bmp(background_preview, width, height)) {
        std::fprintf(stderr, "z80_run_demo: the background's preview is no 256x192 4-bit BMP\n");
        return 2;
    }

    std::vector<PaletteColor> expected(width * height);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            expected[y * width + x] = bmp4_pixel(background_preview, x, y);
        }
    }
    for (const Place& place : *places) {
        if (place.frame >= frames) {
            std::fprintf(stderr, "z80_run_demo: a place names frame %ld of %ld\n", place.frame, frames);
            return 2;
        }
        const long copy = (place.x & 7) * shifts / 8;
        const long offset = listing->frame_table[static_cast<std::size_t>(place.frame * shifts + copy)];
        if (offset % frame_bytes != 0 || offset / frame_bytes >= stored) {
            std::fprintf(stderr, "z80_run_demo: the frame table's %ld is no stored frame's offset\n", offset);
            return 1;
        }
        const long left = place.x - (place.x & 7);
        for (long y = 0; y < frame_height; ++y) {
            for (long x = 0; x < frame_width; ++x) {
                const long screen_x = left + x, screen_y = place.y + y;
                if (screen_x < 0 || screen_x >= width || screen_y < 0 || screen_y >= height) {
                    continue;
                }
                const PaletteColor color =
                    bmp4_pixel(preview, static_cast<std::uint32_t>(offset / frame_bytes * frame_width + x),
                               static_cast<std::uint32_t>(y));
                if (!(color == see_through_pink)) {
                    expected[static_cast<std::size_t>(screen_y * width + screen_x)] = color;
                }
            }
        }
    }
    if (paths.size() > 6) {
        std::string ppm = "P6\n256 192\n255\n";
        for (const PaletteColor color : expected) {
            ppm += static_cast<char>(color.red);
            ppm += static_cast<char>(color.green);
            ppm += static_cast<char>(color.blue);
        }
        write_file(paths[6], Bytes(ppm.begin(), ppm.end()));
    }

    Machine machine;
    machine.layout = layout;
    std::copy(program.begin(), program.end(), machine.ram[2].begin());
    machine.program_end = load_address + program.size();
    if (!layout.buffers) {
        std::copy(background.begin(), background.begin() + page_bytes, machine.ram[0].begin());
        std::copy(background.begin() + page_bytes, background.end(), machine.ram[1].begin());
    }
    // The screen before the program: every byte the same, which no
    // background's byte needs to be.
    for (const unsigned page : {4u, 5u}) {
        machine.ram[page].fill(0x5A);
    }

    long steps = 0, t_states = 0;
    if (!run_to_halt(machine, steps, t_states)) {
        return 1;
    }
    if (machine.bad_page) {
        std::fprintf(stderr, "z80_run_demo: the program paged in a page above 7\n");
        return 1;
    }
    if ((machine.port_eff7 & 1u) == 0) {
        std::fprintf(stderr, "z80_run_demo: the 16-colour mode is off (#EFF7 is #%02X)\n", machine.port_eff7);
        return 1;
    }
    long mismatches = 0;
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const PaletteColor got = screen_pixel(machine, x, y), want = expected[y * width + x];
            if (!(got == want) && ++mismatches <= 10) {
                std::fprintf(stderr, "z80_run_demo: pixel (%u, %u) is %s, not %s\n", x, y, color_text(got).c_str(),
                             color_text(want).c_str());
            }
        }
    }
    if (mismatches != 0) {
        std::fprintf(stderr, "z80_run_demo: %ld of %u pixels differ\n", mismatches, width * height);
    }
    if (!machine.stray_writes.empty()) {
        std::fprintf(stderr,
                     "z80_run_demo: %zu writes outside the screen, the program and its stack, the first at %s\n",
                     machine.stray_writes.size(), machine.stray_writes.front().c_str());
    }
    if (mismatches != 0 || !machine.stray_writes.empty()) {
        return 1;
    }
    std::printf("z80_run_demo: %zu places drawn in %ld steps, %ld T-states; all %u pixels as they must be\n",
                places->size(), steps, t_states, width * height);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool packed = !arguments.empty() && arguments.front() == "--packed";
    if (packed) {
        arguments.erase(arguments.begin());
    }
    if (arguments.size() != 6 && arguments.size() != 7) {
        std::fprintf(stderr,
                     "usage: z80_run_demo [--packed] PROGRAM SHEET.inc PREVIEW.bmp DEMO.asm BACK.screen BACK.bmp "
                     "[EXPECTED.ppm]\n");
        return 2;
    }
    try {
        return check(arguments, packed ? packed_layout : unpacked_layout);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "z80_run_demo: %s\n", error.what());
        return 2;
    }
}
