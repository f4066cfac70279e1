// Runs the ZX0 unpacker of examples/z80 (unpack_zx0.asm, assembled at
// #0010 by tests/z80/unpack_at_10h.asm) on libz80ex:
//
//   z80_run_unpack PROGRAM VECTORS_FOLDER
//
// On every vector of the folder (NAME.bin, with the reference compressor's
// NAME.zx0), both the reference's stream and quadrelle's packer's; then on
// thousands of inputs of every kind packed by quadrelle's packer: random
// bytes, runs, repeated patterns, few byte values, sprite-like lines,
// 1-byte inputs. Each run starts at #0010 with HL at the stream, DE at
// #0100, and returns to a HALT at #0000. The unpacked bytes must equal the
// input; HL must end just after the stream and DE just after the bytes;
// IY and the alternate BC', DE', HL' must be kept; and nothing may be
// written but the output and the stack (#ffc0-#ffff). The stream ends at
// #ffc0, so on the largest vectors its start lies under the output's end
// and is overwritten after it was read.
//
// It prints the T-states per unpacked byte of each vector, and exits with
// 0 when every run is right, 1 otherwise (saying which), 2 on bad arguments.

#include <z80ex/z80ex.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "zx0_pack.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t entry = 0x0010;
constexpr std::uint16_t output_at = 0x0100;
constexpr std::uint32_t stack_floor = 0xFFC0;
constexpr std::uint32_t stream_end = stack_floor;
constexpr long step_limit = 100'000'000;

struct Machine {
    std::array<std::uint8_t, 65536> memory{};
    std::uint32_t output_end = 0;
    long stray_writes = 0;
    std::uint16_t first_stray = 0;
};

Z80EX_BYTE read_memory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* machine) {
    return static_cast<Machine*>(machine)->memory[address];
}

void write_memory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* data) {
    auto* machine = static_cast<Machine*>(data);
    machine->memory[address] = value;
    if ((address < output_at || address >= machine->output_end) && address < stack_floor) {
        if (machine->stray_writes++ == 0) {
            machine->first_stray = address;
        }
    }
}

Z80EX_BYTE read_port(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
void write_port(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE interrupt_vector(Z80EX_CONTEXT*, void*) { return 0xFF; }

Bytes read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

// Unpacks `stream` on the Z80 and checks it gives `input`. T-states in
// `t_states`. False, having said why, when anything is wrong.
bool run(const Bytes& program, const Bytes& stream, const Bytes& input, const std::string& name, long& t_states) {
    if (stream.empty() || input.empty() || stream.size() > stream_end - output_at ||
        input.size() > stack_floor - output_at) {
        std::printf("z80_run_unpack: %s: %zu bytes packed in %zu do not fit\n", name.c_str(), input.size(),
                    stream.size());
        return false;
    }
    Machine machine;
    machine.memory[0] = 0x76;  // HALT, where the routine returns to
    std::copy(program.begin(), program.end(), machine.memory.begin() + entry);
    const std::uint32_t stream_at = stream_end - static_cast<std::uint32_t>(stream.size());
    std::copy(stream.begin(), stream.end(), machine.memory.begin() + stream_at);
    machine.output_end = output_at + static_cast<std::uint32_t>(input.size());
    Z80EX_CONTEXT* cpu = z80ex_create(read_memory, &machine, write_memory, &machine, read_port, nullptr, write_port,
                                      nullptr, interrupt_vector, nullptr);
    z80ex_set_reg(cpu, regPC, entry);
    z80ex_set_reg(cpu, regSP, 0xFFFE);  // the return address there: #0000
    z80ex_set_reg(cpu, regHL, stream_at);
    z80ex_set_reg(cpu, regDE, output_at);
    z80ex_set_reg(cpu, regIY, 0x1234);
    z80ex_set_reg(cpu, regBC_, 0x5678);
    z80ex_set_reg(cpu, regDE_, 0x9ABC);
    z80ex_set_reg(cpu, regHL_, 0xDEF0);
    t_states = 0;
    long steps = 0;
    for (; !z80ex_doing_halt(cpu) && steps < step_limit; ++steps) {
        t_states += z80ex_step(cpu);
    }
    const bool halted = z80ex_doing_halt(cpu) != 0;
    const unsigned hl = z80ex_get_reg(cpu, regHL), de = z80ex_get_reg(cpu, regDE), sp = z80ex_get_reg(cpu, regSP);
    const bool kept = z80ex_get_reg(cpu, regIY) == 0x1234 && z80ex_get_reg(cpu, regBC_) == 0x5678 &&
                      z80ex_get_reg(cpu, regDE_) == 0x9ABC && z80ex_get_reg(cpu, regHL_) == 0xDEF0;
    z80ex_destroy(cpu);
    const char* fault = nullptr;
    if (!halted) {
        fault = "it did not return";
    } else if (machine.stray_writes != 0) {
        std::printf("z80_run_unpack: %s: %ld writes outside the output and the stack, the first at #%04X\n",
                    name.c_str(), machine.stray_writes, machine.first_stray);
        return false;
    } else if (!std::equal(input.begin(), input.end(), machine.memory.begin() + output_at)) {
        fault = "the unpacked bytes differ from the input";
    } else if (hl != stream_end || de != machine.output_end || sp != 0x0000) {
        std::printf("z80_run_unpack: %s: HL #%04X, DE #%04X, SP #%04X at the end (not #%04X, #%04X, #0000)\n",
                    name.c_str(), hl, de, sp, stream_end, machine.output_end);
        return false;
    } else if (!kept) {
        fault = "IY or an alternate register pair changed";
    }
    if (fault != nullptr) {
        std::printf("z80_run_unpack: %s (%zu bytes, %zu packed): %s\n", name.c_str(), input.size(), stream.size(),
                    fault);
        return false;
    }
    return true;
}

bool pack(const Bytes& input, Bytes& stream) {
    ByteBuffer packed;
    if (!zx0_pack({input.data(), input.size()}, packed)) {
        return false;
    }
    stream.assign(packed.data.get(), packed.data.get() + packed.size);
    return true;
}

// Inputs of every kind, of 1 to about 3000 bytes.
Bytes random_input(std::mt19937& random, int kind) {
    const std::size_t n = kind == 0 ? 1 : 1 + random() % 3000;
    Bytes input(n);
    switch (kind) {
    case 0:  // one byte
    case 1:  // random bytes
        for (std::uint8_t& byte : input) {
            byte = static_cast<std::uint8_t>(random());
        }
        break;
    case 2: {  // runs of one value, of 1 to 300 bytes
        std::size_t at = 0;
        while (at < n) {
            const std::uint8_t value = static_cast<std::uint8_t>(random() % 4 == 0 ? 0 : random());
            for (std::size_t run = 1 + random() % 300; run > 0 && at < n; --run) {
                input[at++] = value;
            }
        }
        break;
    }
    case 3: {  // a pattern of 1 to 40 bytes repeated, now and then changed
        Bytes pattern(1 + random() % 40);
        for (std::uint8_t& byte : pattern) {
            byte = static_cast<std::uint8_t>(random());
        }
        for (std::size_t at = 0; at < n; ++at) {
            input[at] = random() % 50 == 0 ? static_cast<std::uint8_t>(random()) : pattern[at % pattern.size()];
        }
        break;
    }
    case 4: {  // 2 to 5 byte values
        const unsigned values = 2 + random() % 4;
        for (std::uint8_t& byte : input) {
            byte = static_cast<std::uint8_t>(0x11 * (random() % values));
        }
        break;
    }
    default: {  // sprite-like: lines of 8 to 64 bytes, a background of 0,
                // strokes of one colour pair, each line much like the last
        const std::size_t line = 8 * (1 + random() % 8);
        for (std::size_t at = 0; at < n; ++at) {
            if (at >= line && random() % 4 != 0) {
                input[at] = input[at - line];
            } else if (random() % 3 == 0) {
                input[at] = static_cast<std::uint8_t>(0x11 * (random() % 16));
            }
        }
        break;
    }
    }
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: z80_run_unpack PROGRAM VECTORS_FOLDER\n");
        return 2;
    }
    const Bytes program = read_file(argv[1]);
    const std::string folder = std::string(argv[2]) + "/";
    std::ifstream table(folder + "vectors.txt");
    if (program.empty() || program.size() > output_at - entry || !table) {
        std::fprintf(stderr, "z80_run_unpack: no program in %s, or no vectors.txt in %s\n", argv[1], argv[2]);
        return 2;
    }
    bool right = true;
    int vectors = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] < '0' || line[0] > '9') {
            continue;
        }
        const std::string name = line.substr(0, line.find(' '));
        const Bytes input = read_file(folder + name + ".bin");
        Bytes stream;
        long reference_t = 0, t = 0;
        if (!pack(input, stream)) {
            std::printf("z80_run_unpack: %s: out of memory\n", name.c_str());
            return 1;
        }
        const bool both =
            run(program, read_file(folder + name + ".zx0"), input, name + " (reference stream)", reference_t) &
            run(program, stream, input, name, t);
        right = right && both;
        std::printf("%-30s %6zu bytes  %6zu packed  %9ld T-states  %5.1f T-states a byte\n", name.c_str(), input.size(),
                    stream.size(), t, static_cast<double>(t) / static_cast<double>(input.size()));
        ++vectors;
    }
    if (vectors == 0) {
        std::printf("z80_run_unpack: no vectors in %s\n", argv[2]);
        return 1;
    }
    std::mt19937 random(2024);
    int wrong = 0;
    for (int round = 0; round < 3000 && wrong < 5; ++round) {
        const Bytes input = random_input(random, round % 6);
        Bytes stream;
        long t = 0;
        if (!pack(input, stream)) {
            std::printf("z80_run_unpack: out of memory\n");
            return 1;
        }
        if (!run(program, stream, input,
                 "random input " + std::to_string(round) + " of kind " + std::to_string(round % 6), t)) {
            ++wrong;
        }
    }
    if (wrong != 0 || !right) {
        return 1;
    }
    std::printf("z80_run_unpack: %d vectors and 3000 packed inputs unpacked exactly\n", vectors);
    return 0;
}
