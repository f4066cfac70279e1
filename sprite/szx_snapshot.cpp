#include "szx_snapshot.h"

#include <cstring>

#include "allocate_bytes.h"
#include "screen_byte.h"
#include "screen_file.h"

namespace {

constexpr std::uint64_t header_bytes = 8, block_header_bytes = 8;
constexpr std::uint64_t z80r_bytes = 37, spcr_bytes = 8, ramp_bytes = 3 + szx_page_bytes;
constexpr std::array<std::uint8_t, 3> ram_pages = {snapshot_program_page, 4, 5};
constexpr std::uint64_t snapshot_bytes = header_bytes + block_header_bytes + z80r_bytes + block_header_bytes +
                                         spcr_bytes + ram_pages.size() * (block_header_bytes + ramp_bytes);

// Writes little-endian numbers and bytes one after another.
struct Writer {
    std::uint8_t* at;
    void byte(std::uint64_t value) { *at++ = static_cast<std::uint8_t>(value); }
    void word(std::uint64_t value) {
        byte(value & 0xFF);
        byte(value >> 8 & 0xFF);
    }
    void dword(std::uint64_t value) {
        word(value & 0xFFFF);
        word(value >> 16 & 0xFFFF);
    }
    void text(const char* id) {
        std::memcpy(at, id, 4);
        at += 4;
    }
    void block(const char* id, std::uint64_t length) {
        text(id);
        dword(length);
    }
};

// The processor halting at the program's first instruction: interrupts
// off, interrupt mode 1, every other register 0.
void write_registers(Writer& w) {
    w.block("Z80R", z80r_bytes);
    for (int i = 0; i < 8; ++i) {
        w.word(0);  // AF (F first), BC, DE, HL, then AF', BC', DE', HL'
    }
    w.word(0);  // IX
    w.word(0);  // IY
    w.word(snapshot_stack);
    w.word(snapshot_program_address);
    w.byte(0x3F);  // I, as the ROM leaves it
    w.byte(0);     // R
    w.byte(0);     // IFF1
    w.byte(0);     // IFF2
    w.byte(1);     // IM
    w.dword(0);    // the frame's T-states
    w.byte(0);     // T-states left in which an interrupt is taken
    w.byte(0);     // flags: not halted, no EI just before
    w.word(0);     // MEMPTR
}

void write_ports(Writer& w) {
    w.block("SPCR", spcr_bytes);
    w.byte(snapshot_border);
    w.byte(snapshot_port_7ffd);
    w.byte(snapshot_port_eff7);
    w.byte(snapshot_border);  // the last byte out to #FE
    w.dword(0);               // reserved
}

}  // namespace

bool screen_from_sheet(const Sheet& sheet, ByteBuffer& screen) {
    ByteBuffer planes;
    if (!allocate_bytes(planes, screen_file_bytes)) {
        return false;
    }
    std::memset(planes.data.get(), 0, planes.size);
    const std::uint64_t row_bytes = sheet.width / 2;
    // Plane k holds pixels 2k and 2k + 1 of each run of 8; a sheet row's
    // byte holds two pixels, the left in its high nibble.
    for (std::uint64_t y = 0; y < sheet.height && y < screen_height; ++y) {
        const std::uint8_t* row = sheet.rows.data.get() + y * row_bytes;
        for (std::uint64_t pair = 0; pair < row_bytes && pair < screen_width / 2; ++pair) {
            const std::uint8_t codes = row[pair];
            const std::uint64_t plane = pair % 4, column = pair / 4;
            planes.data[plane * screen_block_bytes + y * screen_line_bytes + column] = static_cast<std::uint8_t>(
                screen_bits_of(codes >> 4, left_pixel) | screen_bits_of(codes & 0x0F, right_pixel));
        }
    }
    return screen_from_planes(planes.data.get(), screen);
}

bool szx_snapshot(const std::uint8_t* screen, ByteBuffer& snapshot) {
    if (!allocate_bytes(snapshot, snapshot_bytes)) {
        return false;
    }
    Writer w{snapshot.data.get()};
    w.text("ZXST");
    w.byte(1);  // version 1.4
    w.byte(4);
    w.byte(szx_pentagon1024);
    w.byte(0);
    write_registers(w);
    write_ports(w);
    for (const std::uint8_t page : ram_pages) {
        w.block("RAMP", ramp_bytes);
        w.word(0);  // not compressed
        w.byte(page);
        std::uint8_t* bytes = w.at;
        std::memset(bytes, 0, szx_page_bytes);
        w.at += szx_page_bytes;
        if (page == snapshot_program_page) {
            std::memcpy(bytes, snapshot_program.data(), snapshot_program.size());
        }
        for (std::size_t k = 0; k < screen_block_addresses.size(); ++k) {
            const PagePlace place = screen_block_place(screen_block_addresses[k]);
            if (place.page == page) {
                std::memcpy(bytes + place.offset, screen + k * screen_block_bytes, screen_block_bytes);
            }
        }
    }
    return true;
}
