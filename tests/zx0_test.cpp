// The ZX0 packer (pack/zx0_pack.h) against the reference compressor's sizes
// on the vectors of tests/data/zx0, against an exhaustive search on small
// inputs, and through a decoder of the tests' own (support/zx0_decode.h) on
// inputs of every kind; and that decoder on the reference's streams and on
// broken ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "zx0_decode.h"
#include "zx0_pack.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string vectors = std::string(QUADRELLE_SOURCE_DIR) + "/tests/data/zx0/";

Bytes read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

Bytes pack(const Bytes& input) {
    ByteBuffer packed;
    EXPECT_TRUE(zx0_pack({input.data(), input.size()}, packed));
    return Bytes(packed.data.get(), packed.data.get() + packed.size);
}

// The vectors' names, from vectors.txt's table.
std::vector<std::string> vector_names() {
    std::ifstream table(vectors + "vectors.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(table, line);) {
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
            names.push_back(line.substr(0, line.find(' ')));
        }
    }
    return names;
}

TEST(Zx0Vectors, EachPacksNoLargerThanTheReferenceAndDecodesBack) {
    const std::vector<std::string> names = vector_names();
    ASSERT_EQ(names.size(), 34u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Bytes input = read_file(vectors + name + ".bin");
        const Bytes reference = read_file(vectors + name + ".zx0");
        ASSERT_FALSE(input.empty());
        ASSERT_FALSE(reference.empty());
        const Bytes packed = pack(input);
        EXPECT_LE(packed.size(), reference.size());
        Bytes out;
        EXPECT_TRUE(zx0_decode(packed.data(), packed.size(), out));
        EXPECT_TRUE(out == input);
    }
}

// The decoder reads the reference compressor's streams: it reads the format
// as the reference writes it, not only as the packer does.
TEST(Zx0Vectors, TheDecoderGivesBackEveryReferenceStream) {
    for (const std::string& name : vector_names()) {
        SCOPED_TRACE(name);
        const Bytes reference = read_file(vectors + name + ".zx0");
        Bytes out;
        EXPECT_TRUE(zx0_decode(reference.data(), reference.size(), out));
        EXPECT_TRUE(out == read_file(vectors + name + ".bin"));
    }
}

// The format notes' worked example, bit for bit: literals, a new offset
// (4), one literal, a copy from the last offset, offset 1, the end marker.
TEST(Zx0Pack, TheWorkedExample) {
    const std::string text = "ABCxABCyABCyyyy";
    const Bytes input(text.begin(), text.end());
    const Bytes stream = {0x0E, 0x41, 0x42, 0x43, 0x78, 0xF8, 0xA0, 0x79, 0xED, 0xFE, 0x55, 0x56};
    EXPECT_EQ(pack(input), stream);
    Bytes out;
    EXPECT_TRUE(zx0_decode(stream.data(), stream.size(), out));
    EXPECT_EQ(out, input);
}

TEST(Zx0Pack, AnEmptyInputGivesAnEmptyStream) {
    ByteBuffer packed;
    const std::uint8_t none = 0;
    EXPECT_TRUE(zx0_pack({&none, 0}, packed));
    EXPECT_EQ(packed.size, 0u);
}

// One byte: 4 bytes whatever its value (literals of 1, the end marker).
TEST(Zx0Pack, EveryOneByteInput) {
    for (int value = 0; value < 256; ++value) {
        const Bytes input = {static_cast<std::uint8_t>(value)};
        const Bytes packed = pack(input);
        EXPECT_EQ(packed.size(), 4u);
        Bytes out;
        EXPECT_TRUE(zx0_decode(packed.data(), packed.size(), out));
        EXPECT_EQ(out, input);
    }
}

// The size of the smallest stream, by trying every block from every state
// (position, last offset, kind of the last block): small inputs only
// (the time grows as the cube of the size).
std::uint64_t smallest_size(const Bytes& input) {
    const std::size_t n = input.size();
    const auto gamma = [](std::uint64_t v) { return 2 * std::bit_width(v) - 1; };
    constexpr std::uint64_t unreached = ~std::uint64_t{0};
    // cost[p][last][kind]: kind 0 literals, 1 a copy (the start is a copy
    // with last offset 1 whose literals have no flag).
    std::vector<std::vector<std::array<std::uint64_t, 2>>> cost(
        n + 1, std::vector<std::array<std::uint64_t, 2>>(n + 1, {unreached, unreached}));
    cost[0][1][1] = 0;
    const auto reach = [&](std::size_t p, std::size_t last, int kind, std::uint64_t bits) {
        cost[p][last][kind] = std::min(cost[p][last][kind], bits);
    };
    const auto match = [&](std::size_t p, std::size_t offset) {
        std::size_t length = 0;
        while (p + length < n && input[p + length] == input[p + length - offset]) {
            ++length;
        }
        return length;
    };
    for (std::size_t p = 0; p < n; ++p) {
        // A new-offset copy costs the same after any state: it follows the
        // cheapest at p.
        std::uint64_t cheapest = unreached;
        for (std::size_t last = 1; last <= n; ++last) {
            for (int kind = 0; kind < 2; ++kind) {
                const std::uint64_t here = cost[p][last][kind];
                if (here == unreached) {
                    continue;
                }
                cheapest = std::min(cheapest, here);
                if (kind == 1) {
                    for (std::size_t k = 1; p + k <= n; ++k) {
                        reach(p + k, last, 0, here + (p == 0 ? 0 : 1) + gamma(k) + 8 * k);
                    }
                } else if (last <= p) {
                    for (std::size_t k = 1; k <= match(p, last); ++k) {
                        reach(p + k, last, 1, here + 1 + gamma(k));
                    }
                }
            }
        }
        if (p == 0 || cheapest == unreached) {
            continue;
        }
        for (std::size_t offset = 1; offset <= p; ++offset) {
            for (std::size_t k = 2; k <= match(p, offset); ++k) {
                reach(p + k, offset, 1, cheapest + 8 + gamma((offset - 1) / 128 + 1) + gamma(k - 1));
            }
        }
    }
    std::uint64_t best = unreached;
    for (std::size_t last = 1; last <= n; ++last) {
        best = std::min({best, cost[n][last][0], cost[n][last][1]});
    }
    return (best + 18 + 7) / 8;
}

// Small inputs over 2 to 4 byte values are full of short matches and
// repeats of the last offset, where a greedy or nearly optimal parse loses
// a byte.
TEST(Zx0Pack, AsSmallAsAnExhaustiveSearchOnSmallInputs) {
    std::mt19937 random(31);
    for (int round = 0; round < 3000; ++round) {
        const std::size_t n = 1 + random() % 28;
        const unsigned values = 2 + random() % 3;
        Bytes input(n);
        for (std::uint8_t& byte : input) {
            byte = static_cast<std::uint8_t>('a' + random() % values);
        }
        const Bytes packed = pack(input);
        ASSERT_EQ(packed.size(), smallest_size(input)) << std::string(input.begin(), input.end());
    }
}

// Inside a run of 16 bytes or more the packer reads the pairs inside an
// earlier run of the same value a run at a time: runs of one value, short
// and long, after a few bytes from a small set, so that earlier runs end,
// begin and line up at every place in a long one, with the same bytes
// before them or not.
TEST(Zx0Pack, AsSmallAsAnExhaustiveSearchAroundLongRuns) {
    std::mt19937 random(47);
    const std::string between[] = {"b", "bb", "c", "bc", "cb"};
    for (int round = 0; round < 6000; ++round) {
        const std::size_t n = 24 + random() % 33;
        Bytes input;
        while (input.size() < n) {
            const std::string& bytes = between[random() % 5];
            input.insert(input.end(), bytes.begin(), bytes.end());
            input.insert(input.end(), random() % 2 == 0 ? 16 + random() % 24 : 1 + random() % 6, 'a');
        }
        input.resize(n);
        const Bytes packed = pack(input);
        ASSERT_EQ(packed.size(), smallest_size(input)) << std::string(input.begin(), input.end());
        Bytes out;
        ASSERT_TRUE(zx0_decode(packed.data(), packed.size(), out));
        ASSERT_TRUE(out == input);
    }
}

// Inputs of the kinds a program packs, and some it should not meet: each
// decodes back exactly.
TEST(Zx0Pack, RoundTripsOnInputsOfEveryKind) {
    std::mt19937 random(7);
    const std::vector<std::pair<const char*, std::function<std::uint8_t(std::size_t, const Bytes&)>>> kinds = {
        {"random bytes", [&](std::size_t, const Bytes&) { return static_cast<std::uint8_t>(random()); }},
        {"runs",
         [&, value = std::uint8_t{0}](std::size_t, const Bytes&) mutable {
             if (random() % 40 == 0) {
                 value = static_cast<std::uint8_t>(random());
             }
             return value;
         }},
        {"a pattern of 7, now and then broken",
         [&](std::size_t at, const Bytes& made) {
             return at >= 7 && random() % 30 != 0 ? made[at - 7] : static_cast<std::uint8_t>(random());
         }},
        {"two byte values", [&](std::size_t, const Bytes&) { return static_cast<std::uint8_t>(random() % 2 * 0xFF); }},
        {"sprite lines of 12 bytes",
         [&](std::size_t at, const Bytes& made) {
             if (at >= 12 && random() % 5 != 0) {
                 return made[at - 12];
             }
             return static_cast<std::uint8_t>(random() % 3 == 0 ? 0x11 * (random() % 16) : 0);
         }},
    };
    for (const auto& [name, next] : kinds) {
        SCOPED_TRACE(name);
        for (int round = 0; round < 400; ++round) {
            const std::size_t n = 1 + random() % 2000;
            Bytes input;
            for (std::size_t at = 0; at < n; ++at) {
                input.push_back(next(at, input));
            }
            const Bytes packed = pack(input);
            Bytes out;
            ASSERT_TRUE(zx0_decode(packed.data(), packed.size(), out));
            ASSERT_TRUE(out == input) << n << " bytes";
        }
    }
}

// Broken streams: cut short, bits flipped, or random bytes. The decoder
// stops inside the stream and the limit each time (the sanitizer build sees
// any read past the stream's own heap block), and a stream cut short never
// decodes.
TEST(Zx0Decode, StopsInsideBrokenStreams) {
    std::mt19937 random(11);
    const std::string text = "ABCxABCyABCyyyy and again ABCxABCyABCyyyy, and a run: zzzzzzzzzzzzzzzzzzzzzzzz";
    const Bytes packed = pack(Bytes(text.begin(), text.end()));
    for (std::size_t length = 0; length < packed.size(); ++length) {
        const std::unique_ptr<std::uint8_t[]> cut(new std::uint8_t[length + 1]);
        std::copy(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(length), cut.get());
        Bytes out;
        EXPECT_FALSE(zx0_decode(cut.get(), length, out)) << length;
    }
    for (int round = 0; round < 5000; ++round) {
        Bytes stream = packed;
        if (round % 2 == 0) {
            for (int flip = 0; flip < 1 + round % 4; ++flip) {
                stream[random() % stream.size()] ^= static_cast<std::uint8_t>(1u << random() % 8);
            }
        } else {
            stream.resize(1 + random() % 64);
            for (std::uint8_t& byte : stream) {
                byte = static_cast<std::uint8_t>(random());
            }
        }
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[stream.size()]);
        std::copy(stream.begin(), stream.end(), exact.get());
        Bytes out;
        zx0_decode(exact.get(), stream.size(), out, 4096);
        EXPECT_LE(out.size(), 4096u);
    }
}

}  // namespace
