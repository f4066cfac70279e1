#include "preview.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "allocate_bytes.h"
#include "bmp_writer.h"
#include "frame_table_reader.h"
#include "load_file.h"
#include "name_text.h"
#include "picture_limits.h"
#include "png_writer.h"
#include "preview_command_line.h"
#include "replace_file.h"
#include "same_file.h"
#include "screen_file.h"
#include "sprite_decode.h"
#include "sprite_file.h"
#include "sprite_sheet.h"
#include "szx_snapshot.h"
#include "version.h"

namespace {

constexpr const char* program = "quadrelle-preview";
// How a see-through pixel shows: pink, none of the 15 screen colours.
constexpr PaletteColor see_through_color{255, 128, 192};

static_assert(largest_preview_pixels <= largest_preview_side * largest_preview_side);
static_assert(largest_preview_pixels / 2 + 1024 < (std::uint64_t{1} << 32), "the largest picture fits a BMP's fields");

// Everything the previewer says once the command line is understood.
enum class PreviewMessage {
    none,                // nothing to say: the run goes on
    written,             // the picture file is written
    snapshot_written,    // the snapshot is written
    size_recovered,      // a note: the size is the length's, not the size bytes'
    sprite_too_large,    // larger than any sprite
    sprite_unreadable,   // cannot be read
    out_of_memory,       // not enough memory
    not_interleaved,     // with --interleave: no whole number of sprites with their masks
    mask_unreadable,     // the --mask file cannot be read
    mask_length,         // the --mask file is not as long as the sprite
    table_unreadable,    // the --table file cannot be read
    no_table,            // the --table file holds no frame table
    table_misfit,        // an offset of the table is no stored frame of the sprite
    not_a_screen,        // with --screen: not the length of a screen file
    too_short,           // shorter than the two size bytes
    no_picture,          // the two size bytes alone
    no_fit,              // no sprite size gives the length
    ambiguous,           // several sprite sizes give the length
    frames_misfit,       // with -f: no whole number of frames
    copies_misfit,       // with --shifts: no whole number of frames of N copies
    picture_too_large,   // larger than the largest picture written
    larger_than_screen,  // for a snapshot: larger than the screen
    output_is_sprite,    // the picture's path names the sprite
    output_not_replaceable,
    cannot_write_output,
    cannot_write_picture_to_standard_output,
    cannot_write_standard_output,  // the help, version or the line naming the picture
};

// The sprite file as read, with its mask, as plain sprite bytes: an
// interleaved file is split.
struct LoadedSprite {
    FileImage file, mask_file;
    ByteBuffer plain, plain_mask;
    // With --table: the frames and copies in the table's order, repeats
    // included, as a sheet stored without --dedup would hold them.
    std::vector<std::uint32_t> table;
    std::uint64_t table_frame_bytes = 0;
    ByteBuffer placed, placed_mask;
    std::uint64_t bad_offset = 0;  // for table_misfit
    const std::uint8_t* bytes = nullptr;
    std::size_t length = 0;
    SpriteLayout layout = SpriteLayout::per_line;  // of `bytes`: a screen is read as whole blocks
    const std::uint8_t* mask = nullptr;            // nullptr: no mask
};

// The picture to write: the frames' size and number, and how they stand.
struct SheetGeometry {
    SpriteSize frame;
    std::uint64_t frames = 1;
    std::uint64_t columns = 1;
    std::uint64_t width = 0, height = 0;  // in pixels, enlarged
};

// What the messages name.
struct PreviewFacts {
    const char* sprite = nullptr;
    const char* mask = nullptr;
    const char* table = nullptr;
    std::uint64_t bad_offset = 0;  // for table_misfit
    std::string output;
    const std::uint8_t* size_bytes = nullptr;  // the sprite's first two bytes
    std::uint64_t length = 0;                  // the file's, as read
    unsigned shifts = 1;
    SheetGeometry geometry;
};

// Every message of the previewer past its command line: the picture written
// goes to `out`, the rest to `err`. (One case a message: its length is the
// messages', each a few lines.)
void print_message(std::FILE* out, std::FILE* err, PreviewMessage message, const PreviewFacts& facts) {
    // Every name as shown_name shows it: a name never drives the terminal.
    const std::string sprite_text = shown_name(facts.sprite != nullptr ? facts.sprite : "");
    const std::string mask_text = shown_name(facts.mask != nullptr ? facts.mask : "");
    const std::string table_text = shown_name(facts.table != nullptr ? facts.table : "");
    const std::string output_text = shown_name(facts.output);
    const char* const sprite = sprite_text.c_str();
    const char* const output = output_text.c_str();
    const auto sprite_says = [&](const char* what) { std::fprintf(err, "%s: %s: %s\n", program, sprite, what); };
    const auto mask_says = [&](const char* what) {
        std::fprintf(err, "%s: %s: %s\n", program, mask_text.c_str(), what);
    };
    const auto pixels = [](std::uint64_t n) { return static_cast<unsigned long long>(n); };
    const SheetGeometry& g = facts.geometry;
    switch (message) {
    case PreviewMessage::none:
        return;
    case PreviewMessage::written:
        std::fprintf(out, "%s: wrote %s, %llu x %llu pixels\n", program, output, pixels(g.width), pixels(g.height));
        return;
    case PreviewMessage::snapshot_written:
        std::fprintf(out,
                     "%s: wrote %s, a Pentagon 1024 SL snapshot with %llu x %llu pixels at the screen's top left\n",
                     program, output, pixels(g.width), pixels(g.height));
        return;
    case PreviewMessage::size_recovered:
        std::fprintf(err, "%s: %s: the size bytes say %u x %u; the length gives %llu x %llu\n", program, sprite,
                     facts.size_bytes[0] * 8u, static_cast<unsigned>(facts.size_bytes[1]),
                     pixels(g.frame.line_bytes * 8), pixels(g.frame.height));
        return;
    case PreviewMessage::sprite_too_large:
        return sprite_says("is larger than any sprite");
    case PreviewMessage::sprite_unreadable:
        return sprite_says("cannot be read");
    case PreviewMessage::out_of_memory:
        return sprite_says("not enough memory");
    case PreviewMessage::not_interleaved:
        return sprite_says("has a length that is no whole number of sprites with their masks inside");
    case PreviewMessage::mask_unreadable:
        return mask_says("cannot be read");
    case PreviewMessage::mask_length:
        return mask_says("is not as long as the sprite, so it is not its mask");
    case PreviewMessage::table_unreadable:
        std::fprintf(err, "%s: %s: cannot be read\n", program, table_text.c_str());
        return;
    case PreviewMessage::no_table:
        std::fprintf(err, "%s: %s: holds no frame table (quadrelle --asm or --c writes one)\n", program,
                     table_text.c_str());
        return;
    case PreviewMessage::table_misfit:
        std::fprintf(err, "%s: %s: the frame table's offset %llu is no stored frame of %s\n", program,
                     table_text.c_str(), pixels(facts.bad_offset), sprite);
        return;
    case PreviewMessage::not_a_screen:
        std::fprintf(err, "%s: %s: is %llu bytes, not the %llu of a screen (quadrelle --screen)\n", program, sprite,
                     pixels(facts.length), pixels(screen_file_bytes));
        return;
    case PreviewMessage::too_short:
        return sprite_says("is shorter than the two size bytes of a sprite");
    case PreviewMessage::no_picture:
        return sprite_says("holds the two size bytes and no picture");
    case PreviewMessage::no_fit:
        return sprite_says("has a length that no sprite size gives: cut short, or not a sprite");
    case PreviewMessage::ambiguous:
        return sprite_says("has size bytes that do not match its length, and several sizes would fit");
    case PreviewMessage::frames_misfit:
        return sprite_says(
            "has a length that is no whole number of frames of that size (a sheet stored with --dedup needs --table)");
    case PreviewMessage::copies_misfit:
        std::fprintf(err,
                     "%s: %s: has a length that is no whole number of frames with %u shifted copies each (a sheet "
                     "stored with --dedup needs --table)\n",
                     program, sprite, facts.shifts);
        return;
    case PreviewMessage::picture_too_large:
        std::fprintf(err,
                     "%s: %s: the picture would be %llu x %llu pixels; the largest written is %llu pixels a side "
                     "and %llu in all (a smaller -s, or other --columns, may fit)\n",
                     program, sprite, pixels(g.width), pixels(g.height), pixels(largest_preview_side),
                     pixels(largest_preview_pixels));
        return;
    case PreviewMessage::larger_than_screen:
        std::fprintf(err,
                     "%s: %s: the picture would be %llu x %llu pixels, larger than the %llu x %llu screen a snapshot "
                     "shows (a smaller -s, or other --columns, may fit)\n",
                     program, sprite, pixels(g.width), pixels(g.height), pixels(screen_width), pixels(screen_height));
        return;
    case PreviewMessage::output_is_sprite:
        return sprite_says("is the file to write the preview to; choose another with -o");
    case PreviewMessage::output_not_replaceable:
        std::fprintf(err, "%s: %s: is not a regular file, so it is not replaced; choose another with -o\n", program,
                     output);
        return;
    case PreviewMessage::cannot_write_output:
        std::fprintf(err, "%s: cannot write %s\n", program, output);
        return;
    case PreviewMessage::cannot_write_picture_to_standard_output:
        std::fprintf(err, "%s: cannot write the picture to standard output\n", program);
        return;
    case PreviewMessage::cannot_write_standard_output:
        std::fprintf(err, "%s: cannot write to standard output\n", program);
        return;
    }
}

PreviewMessage load_message(LoadStatus status, PreviewMessage cannot_open, PreviewMessage too_large) {
    switch (status) {
    case LoadStatus::loaded:
        return PreviewMessage::none;
    case LoadStatus::cannot_open:
        return cannot_open;
    case LoadStatus::too_large:
        return too_large;
    case LoadStatus::out_of_memory:
        return PreviewMessage::out_of_memory;
    }
    return cannot_open;
}

// The size of a stored frame by -f: one byte column wider with --shifts.
SpriteSize stored_size_of(const PreviewOptions& options) {
    SpriteShape shape;
    shape.frame = frame_size(*options.frame);
    shape.shifts = options.shifts;
    return stored_size(shape);
}

// With --shifts and no -f, the size that the first stored frame's size bytes
// give, when the file is a whole number of frames of that many copies of
// that size (`interleave`: each with its mask inside). None when they do not
// fit: the file is then the one frame's copies.
std::optional<SpriteSize> stated_size(const PreviewOptions& options, const std::uint8_t* bytes, std::uint64_t length,
                                      bool interleave) {
    if (length < frame_header_bytes) {
        return std::nullopt;
    }
    const SpriteSize stated{bytes[0], bytes[1]};
    const std::uint64_t frame_bytes = stored_frame_bytes(stated, options.layout, interleave);
    if (stated.line_bytes == 0 || stated.height == 0 || length % (options.shifts * frame_bytes) != 0) {
        return std::nullopt;
    }
    return stated;
}

// The bytes of one stored frame in the file as it stands, with its mask
// inside: by -f; with --shifts, by the size bytes or as the file's share of
// one of the copies; otherwise the whole file is one sprite.
std::uint64_t interleaved_frame_bytes(const PreviewOptions& options, const std::uint8_t* bytes, std::uint64_t length) {
    if (options.frame) {
        return stored_frame_bytes(stored_size_of(options), options.layout, true);
    }
    if (options.shifts > 1) {
        const std::optional<SpriteSize> stated = stated_size(options, bytes, length, true);
        return stated ? stored_frame_bytes(*stated, options.layout, true) : length / options.shifts;
    }
    return length;
}

// The table's frames and copies of `file`, stored frames of
// `frame_bytes` each, one after another in `placed`.
PreviewMessage place_by_table(const LoadedSprite& loaded, const std::uint8_t* file, std::uint64_t length,
                              ByteBuffer& placed, std::uint64_t& bad_offset) {
    const std::uint64_t frame_bytes = loaded.table_frame_bytes;
    if (loaded.table.size() > largest_sprite_bytes / frame_bytes) {
        return PreviewMessage::sprite_too_large;
    }
    if (!allocate_bytes(placed, loaded.table.size() * frame_bytes)) {
        return PreviewMessage::out_of_memory;
    }
    for (std::size_t k = 0; k < loaded.table.size(); ++k) {
        const std::uint64_t offset = loaded.table[k];
        if (offset % frame_bytes != 0 || offset + frame_bytes > length) {
            bad_offset = offset;
            return PreviewMessage::table_misfit;
        }
        std::memcpy(placed.data.get() + k * frame_bytes, file + offset, static_cast<std::size_t>(frame_bytes));
    }
    return PreviewMessage::none;
}

// Reads the frame table of --table, and the bytes of a stored frame: by -f,
// else by the first frame's size bytes.
PreviewMessage read_table(const PreviewOptions& options, LoadedSprite& loaded) {
    FileImage listing;
    PreviewMessage message = load_message(load_file(options.table->c_str(), listing, largest_sprite_bytes),
                                          PreviewMessage::table_unreadable, PreviewMessage::table_unreadable);
    if (message != PreviewMessage::none) {
        return message;
    }
    const std::string_view text(reinterpret_cast<const char*>(listing.bytes.data.get()), listing.length);
    if (!read_frame_table(text, loaded.table)) {
        return PreviewMessage::no_table;
    }
    if (loaded.table.size() % options.shifts != 0) {
        return PreviewMessage::copies_misfit;
    }
    const SpriteSize size = options.frame                         ? stored_size_of(options)
                            : loaded.length >= frame_header_bytes ? SpriteSize{loaded.bytes[0], loaded.bytes[1]}
                                                                  : SpriteSize{};
    if (size.line_bytes == 0 || size.height == 0) {
        return PreviewMessage::frames_misfit;
    }
    loaded.table_frame_bytes = stored_frame_bytes(size, options.layout, options.interleave);
    return PreviewMessage::none;
}

// Reads the mask file of --mask, as long as the sprite file, its frames
// placed as the sprite's by --table.
PreviewMessage load_mask(const PreviewOptions& options, LoadedSprite& loaded) {
    // A mask longer than any sprite is no sprite's mask: it cannot be read as one.
    const PreviewMessage message =
        load_message(load_file(options.mask->c_str(), loaded.mask_file, largest_sprite_bytes),
                     PreviewMessage::mask_unreadable, PreviewMessage::mask_unreadable);
    if (message != PreviewMessage::none) {
        return message;
    }
    if (loaded.mask_file.length != loaded.file.length) {
        return PreviewMessage::mask_length;
    }
    loaded.mask = loaded.mask_file.bytes.data.get();
    if (!options.table) {
        return PreviewMessage::none;
    }
    const PreviewMessage placed =
        place_by_table(loaded, loaded.mask, loaded.mask_file.length, loaded.placed_mask, loaded.bad_offset);
    loaded.mask = loaded.placed_mask.data.get();
    return placed;
}

// Reads the sprite and its mask, and splits a sprite with its mask inside,
// each stored frame its size bytes and pairs. With --table, the frames and
// copies are first put in the table's order, repeats included.
PreviewMessage load_sprite(const PreviewCommandLine& line, LoadedSprite& loaded) {
    const PreviewOptions& options = line.options;
    PreviewMessage message = load_message(load_file(line.sprite, loaded.file, largest_sprite_bytes),
                                          PreviewMessage::sprite_unreadable, PreviewMessage::sprite_too_large);
    if (message != PreviewMessage::none) {
        return message;
    }
    loaded.bytes = loaded.file.bytes.data.get();
    loaded.length = loaded.file.length;
    loaded.layout = options.layout;
    if (options.table) {
        message = read_table(options, loaded);
        if (message == PreviewMessage::none) {
            message = place_by_table(loaded, loaded.bytes, loaded.length, loaded.placed, loaded.bad_offset);
        }
        if (message != PreviewMessage::none) {
            return message;
        }
        loaded.bytes = loaded.placed.data.get();
        loaded.length = loaded.placed.size;
    }
    if (options.screen) {
        // A screen reads as the sprite of whole blocks it was made from.
        if (loaded.length != screen_file_bytes) {
            return PreviewMessage::not_a_screen;
        }
        if (!sprite_from_screen(loaded.bytes, loaded.plain)) {
            return PreviewMessage::out_of_memory;
        }
        loaded.bytes = loaded.plain.data.get();
        loaded.length = loaded.plain.size;
        loaded.layout = SpriteLayout::whole_sprite;
        return PreviewMessage::none;
    }
    if (options.interleave) {
        const std::uint64_t frame_bytes = interleaved_frame_bytes(options, loaded.bytes, loaded.length);
        if (!deinterleave(loaded.bytes, loaded.length, static_cast<std::size_t>(frame_bytes), loaded.plain,
                          loaded.plain_mask)) {
            return PreviewMessage::not_interleaved;
        }
        loaded.bytes = loaded.plain.data.get();
        loaded.length = loaded.plain.size;
        loaded.mask = loaded.plain_mask.data.get();
    }
    return options.mask ? load_mask(options, loaded) : PreviewMessage::none;
}

PreviewMessage size_message(SpriteSizeProblem problem) {
    switch (problem) {
    case SpriteSizeProblem::none:
        return PreviewMessage::none;
    case SpriteSizeProblem::too_short:
        return PreviewMessage::too_short;
    case SpriteSizeProblem::no_picture:
        return PreviewMessage::no_picture;
    case SpriteSizeProblem::no_fit:
        return PreviewMessage::no_fit;
    case SpriteSizeProblem::ambiguous:
        return PreviewMessage::ambiguous;
    }
    return PreviewMessage::no_fit;
}

// The stored frames' size and number (from -f, or the sprite's own size
// bytes), and the sheet they make: `columns` frames a row, as many rows as
// they need. By default the frames stand in one row, and with --shifts each
// frame's copies make a row. size_recovered goes on: it is a note.
PreviewMessage sheet_geometry(const PreviewOptions& options, const LoadedSprite& loaded, SheetGeometry& geometry) {
    PreviewMessage message = PreviewMessage::none;
    const PreviewMessage misfit = options.shifts > 1 ? PreviewMessage::copies_misfit : PreviewMessage::frames_misfit;
    // The stored frames' size, when -f or the size bytes give it.
    std::optional<SpriteSize> stored;
    if (options.frame) {
        stored = stored_size_of(options);
        const std::uint64_t frame_bytes = stored_frame_bytes(*stored, options.layout, false);
        if (loaded.length == 0 || loaded.length % (options.shifts * frame_bytes) != 0) {
            return misfit;
        }
    } else if (options.screen) {
        stored = screen_size;
    } else if (options.shifts > 1) {
        stored = stated_size(options, loaded.bytes, loaded.length, false);
    }
    if (stored) {
        geometry.frame = *stored;
        geometry.frames = loaded.length / stored_frame_bytes(*stored, options.layout, false);
    } else {
        // One frame: the whole file, or with --shifts its copies, each a
        // sprite whose size the first one's size bytes and length give.
        // Each copy has its own size bytes: a file that holds a sprite's
        // but not each copy's is no whole number of copies.
        if (loaded.length % options.shifts != 0 ||
            (loaded.length >= frame_header_bytes && loaded.length / options.shifts < frame_header_bytes)) {
            return misfit;
        }
        const SpriteSizeResult found = sprite_size(loaded.bytes, loaded.length / options.shifts);
        if (found.problem != SpriteSizeProblem::none) {
            return size_message(found.problem);
        }
        geometry.frame = found.size;
        geometry.frames = options.shifts;
        message = found.recovered ? PreviewMessage::size_recovered : PreviewMessage::none;
    }
    geometry.columns = options.columns != 0 ? options.columns : options.shifts > 1 ? options.shifts : geometry.frames;
    const std::uint64_t across = geometry.frames < geometry.columns ? geometry.frames : geometry.columns;
    const std::uint64_t down = (geometry.frames + geometry.columns - 1) / geometry.columns;
    // At most 2^23 frames (largest_sprite_bytes / 6) of at most 2^27 pixels a
    // side, enlarged at most 64 times: neither product wraps, and the area is
    // taken only of sides within the bound.
    geometry.width = across * geometry.frame.line_bytes * 8 * options.scale;
    geometry.height = down * geometry.frame.height * options.scale;
    if (geometry.width > largest_preview_side || geometry.height > largest_preview_side ||
        geometry.width * geometry.height > largest_preview_pixels) {
        return PreviewMessage::picture_too_large;
    }
    return message;
}

std::string default_output(std::string_view sprite) {
    for (const std::string_view extension : {std::string_view(".spr"), std::string_view(".screen")}) {
        if (sprite.size() > extension.size() && sprite.substr(sprite.size() - extension.size()) == extension) {
            sprite.remove_suffix(extension.size());
            break;
        }
    }
    return std::string(sprite) + "-preview.bmp";
}

// Whether the output's name ends in `extension` (".png", ".szx"), in any
// case. Everything else, standard output included, is a BMP.
bool names_extension(std::string_view output, std::string_view extension) {
    if (output.size() <= extension.size()) {
        return false;
    }
    return same_but_ascii_case(output.substr(output.size() - extension.size()), extension);
}

bool names_png(std::string_view output) { return names_extension(output, ".png"); }
bool names_snapshot(std::string_view output) { return names_extension(output, ".szx"); }

// The bytes of a snapshot of the Pentagon 1024 SL with the sheet, no
// larger than the screen, at the screen's top left. False when out of memory.
bool encode_snapshot(const Sheet& sheet, ByteBuffer& snapshot) {
    ByteBuffer screen;
    return screen_from_sheet(sheet, screen) && szx_snapshot(screen.data.get(), snapshot);
}

// Draws the sheet and writes it to `output`, or to `out` for "-": a 4-bit
// palette picture, a PNG for a name in .png, else a BMP, with one palette
// entry for each pixel code (the 15 screen colours, and see-through pixels
// in pink when there is a mask); for a name in .szx, a snapshot that shows
// it on the machine.
PreviewMessage write_preview(const PreviewCommandLine& line, const LoadedSprite& loaded, const SheetGeometry& geometry,
                             const std::string& output, std::FILE* out) {
    const PreviewOptions& options = line.options;
    const bool snapshot = names_snapshot(output);
    if (snapshot && (geometry.width > screen_width || geometry.height > screen_height)) {
        return PreviewMessage::larger_than_screen;
    }
    // The see-through code in pink: a mask's pixels, and the cells of a last
    // row that no frame fills (black is a screen colour, pink none).
    std::array<PaletteColor, 16> palette = pixel_code_palette();
    const bool empty_cells = geometry.frames > geometry.columns && geometry.frames % geometry.columns != 0;
    if (loaded.mask != nullptr || empty_cells) {
        palette[see_through_code] = see_through_color;
    }
    Sheet sheet;
    if (!frames_to_sheet(loaded.bytes, loaded.mask, geometry.frame, geometry.frames, geometry.columns, loaded.layout,
                         options.scale, sheet)) {
        return PreviewMessage::out_of_memory;
    }
    const auto width = static_cast<std::uint32_t>(sheet.width), height = static_cast<std::uint32_t>(sheet.height);
    ByteBuffer picture;
    const bool encoded = snapshot            ? encode_snapshot(sheet, picture)
                         : names_png(output) ? encode_png4(width, height, palette, sheet.rows.data.get(), picture)
                                             : encode_bmp4(width, height, palette, sheet.rows.data.get(), picture);
    if (!encoded) {
        return PreviewMessage::out_of_memory;
    }
    if (output == "-") {
        // For a pipe: the picture alone on standard output.
        if (std::fwrite(picture.data.get(), 1, picture.size, out) != picture.size || std::fflush(out) != 0) {
            return PreviewMessage::cannot_write_picture_to_standard_output;
        }
        return PreviewMessage::none;
    }
    if (same_file(output, line.sprite)) {
        return PreviewMessage::output_is_sprite;
    }
    switch (replace_file(output, {ByteSpan{picture.data.get(), picture.size}}).status) {
    case ReplaceStatus::replaced:
        break;
    case ReplaceStatus::not_replaceable:
        return PreviewMessage::output_not_replaceable;
    case ReplaceStatus::cannot_write:
        return PreviewMessage::cannot_write_output;
    }
    return snapshot ? PreviewMessage::snapshot_written : PreviewMessage::written;
}

int preview(int argc, const char* const argv[], std::FILE* out, std::FILE* err) {
    const PreviewCommandLine line = parse_preview_command_line(argc, argv);
    if (!line.error.empty()) {
        std::fprintf(err, "%s: %s\nTry '%s --help'.\n", program, line.error.c_str(), program);
        return 2;
    }
    if (line.options.help) {
        std::fputs(preview_help().c_str(), out);
        return 0;
    }
    if (line.options.version) {
        std::fprintf(out, "%s %s\n", program, quadrelle_version);
        return 0;
    }

    PreviewFacts facts;
    facts.sprite = line.sprite;
    facts.mask = line.options.mask ? line.options.mask->c_str() : nullptr;
    facts.table = line.options.table ? line.options.table->c_str() : nullptr;
    facts.shifts = line.options.shifts;
    facts.output = line.options.output.value_or(default_output(line.sprite));
    LoadedSprite loaded;
    PreviewMessage message = load_sprite(line, loaded);
    facts.length = loaded.file.length;
    facts.bad_offset = loaded.bad_offset;
    if (message == PreviewMessage::none) {
        facts.size_bytes = loaded.bytes;
        message = sheet_geometry(line.options, loaded, facts.geometry);
        if (message == PreviewMessage::size_recovered) {
            print_message(out, err, message, facts);
            message = PreviewMessage::none;
        }
    }
    if (message == PreviewMessage::none) {
        message = write_preview(line, loaded, facts.geometry, facts.output, out);
    }
    print_message(out, err, message, facts);
    return message == PreviewMessage::none || message == PreviewMessage::written ||
                   message == PreviewMessage::snapshot_written
               ? 0
               : 1;
}

}  // namespace

int run_preview(int argc, const char* const argv[], std::FILE* out, std::FILE* err) {
    const int status = preview(argc, argv, out, err);
    // A picture or a text that could not be written to standard output (a
    // closed or full one) is a failed run, as for the converter.
    if (std::fflush(out) != 0 || std::ferror(out) != 0) {
        if (status == 0) {
            print_message(out, err, PreviewMessage::cannot_write_standard_output, {});
        }
        return status == 0 ? 1 : status;
    }
    return status;
}
