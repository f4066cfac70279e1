/*
 * Holds the table of the files written beside the sprite and the functions that work through it. A
 * row's `asked` decides whether the file is wanted, name_extra_files stores its name through
 * `path`, and `text` makes the contents of a listing.
 */
#include "extra_files.h"

#include <utility>

#include "depfile.h"
#include "sprite_name.h"

namespace {

// The unused spans are there to fit the type of ExtraFile::text, which all listings share.
ListingText include_text(const SpriteFacts& facts, const std::vector<ByteSpan>&, const std::vector<ByteSpan>&) {
    return asm_listing_text(facts);
}

ListingText depfile_listing(const SpriteFacts& facts, const std::vector<ByteSpan>&, const std::vector<ByteSpan>&) {
    ListingPart line;
    // The rule is a single part, made from the targets and input in `facts`, which must be filled
    // in first.
    line.text = depfile_text(facts.targets, facts.input);
    ListingText text;
    text.parts.push_back(std::move(line));
    return text;
}

}  // namespace

const std::array<ExtraFile, 4> extra_files = {{
    {OutputFile::mask, "mask", ".msk",
     [](const Options& options, bool has_mask) { return has_mask && !options.interleave; }, &SpriteOutput::mask,
     "Mask written: ", nullptr, false, false},
    {OutputFile::include, "include", ".inc", [](const Options& options, bool) { return options.asm_listing; },
     &SpriteOutput::asm_listing, "Listing written: ", &include_text, true, false},
    {OutputFile::header, "C header", ".h", [](const Options& options, bool) { return options.c_listing; },
     &SpriteOutput::c_listing, "Listing written: ", &c_listing_text, true, true},
    {OutputFile::depfile, "dependency file", ".d", [](const Options& options, bool) { return options.depfile; },
     &SpriteOutput::depfile, "Dependencies written: ", &depfile_listing, false, false},
}};

const ExtraFile& extra_file(OutputFile file) {
    for (const ExtraFile& extra : extra_files) {
        if (extra.file == file) {
            return extra;
        }
    }
    // A value without a row, such as OutputFile::sprite, ends here and gets the mask's row.
    return extra_files[0];
}

void name_extra_files(SpriteOutput& output, const Options& options, bool has_mask) {
    for (const ExtraFile& extra : extra_files) {
        // Files not asked for are set to "" too, so no name from an earlier call is left behind.
        output.*extra.path = extra.asked(options, has_mask) ? companion_name(output.sprite, extra.extension) : "";
    }
}
