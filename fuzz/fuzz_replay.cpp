// Replays files through the fuzz target without libFuzzer, so that every
// input that ever found a fault runs as an ordinary test.
//
//   fuzz_replay FILE...

#include <cstdint>
#include <cstdio>

#include "load_file.h"
#include "picture_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        FileImage image;
        if (load_file(argv[i], image, largest_input_bytes) != LoadStatus::loaded) {
            std::fprintf(stderr, "fuzz_replay: cannot read %s\n", argv[i]);
            return 1;
        }
        LLVMFuzzerTestOneInput(image.bytes.data.get(), image.length);
        std::printf("fuzz_replay: replayed %s\n", argv[i]);
    }
    return 0;
}
