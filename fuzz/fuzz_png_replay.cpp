// Replays files through the PNG fuzz target without libFuzzer: each must
// run through it without a trap, whatever the reader makes of it.
//
//   fuzz_png_replay FILE...

#include <cstdint>
#include <cstdio>

#include "load_file.h"
#include "picture_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        FileImage image;
        if (load_file(argv[i], image, largest_input_bytes) != LoadStatus::loaded) {
            std::fprintf(stderr, "fuzz_png_replay: cannot read %s\n", argv[i]);
            return 1;
        }
        LLVMFuzzerTestOneInput(image.bytes.data.get(), image.length);
    }
    std::printf("fuzz_png_replay: replayed %d files\n", argc - 1);
    return 0;
}
