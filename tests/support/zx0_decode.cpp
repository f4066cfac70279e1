/*
 * Unpacks a stream of alternating literal runs and copies of earlier output, driven by a
 * three-state loop. Bit bytes, literals and offset bytes share one read position, so the order of
 * reads is part of the format. Running out of input sets a sticky flag, which the loop tests
 * before it trusts a length.
 */
#include "zx0_decode.h"

namespace {

struct Reader {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t bits = 0;  // the bit byte, shifted left as its bits are used
    int left = 0;           // its bits not yet used
    bool failed = false;

    std::uint8_t byte() {
        if (at >= size) {
            failed = true;
            return 0;
        }
        return bytes[at++];
    }
    unsigned bit() {
        if (left == 0) {
            bits = byte();
            left = 8;
        }
        const unsigned value = bits >> 7;
        bits = static_cast<std::uint8_t>(bits << 1);
        --left;
        return value;
    }
    // v = 1; while the flag is 0, v = 2v + the next bit (complemented when
    // inverted). `first` is a flag already read. Past 2^31 it fails: no
    // length or offset is that large.
    std::uint64_t gamma(bool inverted, int first = -1) {
        std::uint64_t v = 1;
        unsigned flag = first >= 0 ? static_cast<unsigned>(first) : bit();
        // Past the end bit() keeps giving 0, so without the test of `failed` this might not stop
        // promptly. Bits 0, 1, 1 give v = 3: go on, append 1, stop.
        while (flag == 0 && !failed) {
            v = 2 * v + (bit() ^ (inverted ? 1u : 0u));
            if (v > (std::uint64_t{1} << 31)) {
                failed = true;
            }
            flag = bit();
        }
        return v;
    }
};

}  // namespace

bool zx0_decode(const std::uint8_t* packed, std::size_t size, std::vector<std::uint8_t>& out, std::size_t limit) {
    out.clear();
    Reader in{packed, size};
    std::uint64_t last = 1;
    enum { literals, copy_last, copy_new } block = literals;
    auto copy = [&](std::uint64_t length) {
        // out.size() never exceeds `limit`, so the subtraction cannot wrap.
        if (last > out.size() || length > limit - out.size()) {
            return false;
        }
        // Byte by byte, because source and destination may overlap: with last = 1 and length = 5
        // the final byte is repeated five times.
        for (std::uint64_t i = 0; i < length; ++i) {
            out.push_back(out[out.size() - last]);
        }
        return true;
    };
    for (;;) {
        if (block == literals) {
            const std::uint64_t length = in.gamma(false);
            if (in.failed || length > limit - out.size() || length > size - in.at) {
                return false;
            }
            for (std::uint64_t i = 0; i < length; ++i) {
                out.push_back(in.byte());
            }
            // Literals never follow literals, so one bit is enough to choose between the two
            // copies.
            block = in.bit() ? copy_new : copy_last;
        } else if (block == copy_last) {
            const std::uint64_t length = in.gamma(false);
            if (in.failed || !copy(length)) {
                return false;
            }
            block = in.bit() ? copy_new : literals;
        } else {
            const std::uint64_t high = in.gamma(true);
            if (in.failed || high > 256) {
                return false;
            }
            // 256 in place of an offset is the end marker.
            if (high == 256) {
                return in.at == size;
            }
            const std::uint8_t low = in.byte();
            // `high` is 1 to 255 here, so `last` is 1 (128 - 127) to 32640 (255 * 128), never 0.
            last = high * 128 - (low >> 1);
            // The low bit of the offset byte is the length's first flag. If it is 1, gamma gives 1
            // and the length is 2, the shortest copy of this kind.
            const std::uint64_t length = in.gamma(false, low & 1) + 1;
            if (in.failed || !copy(length)) {
                return false;
            }
            block = in.bit() ? copy_new : literals;
        }
        if (in.failed) {
            return false;
        }
    }
}
