// Replays files through the fuzz target without libFuzzer, so that every
// input that ever found a fault runs as an ordinary test. With --expect, the
// file must also end as the index of the corpus (corpus.md) records it: the
// converter's last line for that file, or "converts".
//
//   fuzz_replay [--expect OUTCOME] FILE...
//   fuzz_replay --unindexed FILE      a corpus file the index does not list

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "convert_file.h"
#include "load_file.h"
#include "picture_limits.h"
#include "report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// What the converter ends with on this file, without options: "converts",
// or the last line of its failure message.
std::string outcome_of(const FileImage& image) {
    const Conversion conversion = convert_file(image);
    if (converted(conversion)) {
        return "converts";
    }
    std::string text = conversion_problem_text(conversion);
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text.substr(text.rfind('\n') + 1);
}

}  // namespace

int main(int argc, char* argv[]) {
    const char* expected = nullptr;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--unindexed") == 0) {
        std::fprintf(stderr, "fuzz_replay: %s is not listed in fuzz/corpus.md (run fuzz/make_index.py)\n", argv[2]);
        return 1;
    }
    if (argc > 2 && std::strcmp(argv[1], "--expect") == 0) {
        expected = argv[2];
        first = 3;
    }
    for (int i = first; i < argc; ++i) {
        FileImage image;
        if (load_file(argv[i], image, largest_input_bytes) != LoadStatus::loaded) {
            std::fprintf(stderr, "fuzz_replay: cannot read %s\n", argv[i]);
            return 1;
        }
        LLVMFuzzerTestOneInput(image.bytes.data.get(), image.length);
        if (expected != nullptr) {
            const std::string outcome = outcome_of(image);
            if (outcome != expected) {
                std::fprintf(stderr, "fuzz_replay: %s: the index says \"%s\", the converter \"%s\"\n", argv[i],
                             expected, outcome.c_str());
                return 1;
            }
        }
        std::printf("fuzz_replay: replayed %s\n", argv[i]);
    }
    return 0;
}
