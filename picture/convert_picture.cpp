#include "convert_picture.h"

#include <cstring>

#include "allocate_bytes.h"
#include "count_palette_use.h"
#include "dedup_frames.h"
#include "grey_relay.h"
#include "packed_color_relay.h"
#include "nearest_color.h"
#include "pixel_encoding.h"
#include "screen_file.h"
#include "see_through_indices.h"
#include "shift_frames.h"

namespace {

// Each decoded line into the picture's planes, and the mask's.
struct Split {
    const PlaneSet* planes;  // none without a layout: the files are size bytes alone
    PlaneSplit picture;
    const PlaneSet* mask;
    PlaneSplit see_through;

    static void take(void* context, std::uint64_t y, const std::uint8_t* line) {
        const Split& split = *static_cast<const Split*>(context);
        if (split.planes != nullptr) {
            split_line(line, y, split.picture, *split.planes);
        }
        if (split.mask != nullptr) {
            split_line(line, y, split.see_through, *split.mask);
        }
    }
};

// The value a see-through pixel of a picture of colours or of byte indices
// is sent to the split as: no screen colour (the matcher never gives 15).
constexpr ScreenColor see_through_value = 15;

// The maps of the split: `picture` from a line's 4-bit values to screen
// colours, `see_through` the values of see-through pixels. Packed indices
// are the values themselves; byte indices (through `gather`) and colours
// become screen colours on the way, or see_through_value.
struct PixelMaps {
    PaletteMap gather;
    PaletteMap picture;
    PaletteIndexSet see_through;
};

PixelMaps pixel_maps(PictureLines lines, const PaletteMap& palette_map, const PaletteIndexSet& see_through) {
    if (lines == PictureLines::packed_indices) {
        return {palette_map, palette_map, see_through};
    }
    PixelMaps maps{palette_map, {}, {}};
    for (unsigned i = 0; i < maps.gather.entries.size(); ++i) {
        if (see_through.test(i)) {
            maps.gather.entries[i] = see_through_value;
        }
    }
    for (unsigned value = 0; value < see_through_value; ++value) {
        maps.picture.entries[value] = static_cast<ScreenColor>(value);
    }
    maps.see_through.set(see_through_value);
    return maps;
}

// Between a decoder of indices and the split: the palette's use, counted on
// the decoder's own lines, and byte indices through the map into a line of
// 4-bit values, where the decoder does not map them itself.
struct IndexRelay {
    LineSink sink;
    PaletteUse* use;
    std::uint64_t width;
    unsigned bits;          // of the decoder's lines: 4 or 8
    const PaletteMap* map;  // byte indices the decoder leaves unmapped
    std::uint8_t* mapped;   // then a line of width / 2 bytes

    static void take(void* context, std::uint64_t y, const std::uint8_t* line) {
        const IndexRelay& relay = *static_cast<const IndexRelay*>(context);
        if (relay.use != nullptr) {
            count_line_use(*relay.use, y, line, relay.width, relay.bits);
        }
        if (relay.map != nullptr) {
            map_indices(relay.mapped, line, relay.width, *relay.map);
            line = relay.mapped;
        }
        relay.sink(y, line);
    }
};

// The screen colour of any red, green and blue, by the palette entries'
// rule: each channel to its level, then the table.
struct ColorMatch {
    // Each channel's level, 0, 1 (dark) or 2 (bright), times its place in
    // by_levels: red's times 9, green's times 3, blue's as it is.
    std::array<std::array<std::uint8_t, 256>, 3> level{};
    std::array<ScreenColor, 27> by_levels{};

    ColorMatch() {
        constexpr std::uint8_t levels[3] = {0, dark_level, bright_level};
        for (unsigned v = 0; v < 256; ++v) {
            const std::uint8_t q = quantize_channel(static_cast<std::uint8_t>(v));
            const unsigned l = q == 0 ? 0 : q == dark_level ? 1 : 2;
            level[0][v] = static_cast<std::uint8_t>(9 * l);
            level[1][v] = static_cast<std::uint8_t>(3 * l);
            level[2][v] = static_cast<std::uint8_t>(l);
        }
        for (unsigned i = 0; i < 27; ++i) {
            by_levels[i] = classify_palette_entry(levels[i % 3], levels[i / 3 % 3], levels[i / 9]);
        }
    }
    ScreenColor operator()(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
        return by_levels[level[0][red] + level[1][green] + level[2][blue]];
    }
};

// How a line of colours holds its pixels: red, green, blue and alpha, or as
// a BMP stores them, blue, green, red (and a byte not used).
enum class ColorForm { rgba, bgr, bgrx };

// The keys of pixels met lately (a key: the pixel's bytes, as far as they
// tell its colour and whether it is see-through), 256 of them, each in the
// entry its hash names: its screen colour, its place in the census and the
// pixels met since they were counted last. `line` holds the keys met on the
// line being taken, each in its entry; an entry of no key met on it holds
// a key that is not of that entry, so that no pixel finds it.
struct SeenKeys {
    static constexpr std::size_t entries = 256;
    std::array<std::uint32_t, entries> line{};
    std::array<std::uint32_t, entries> key{};
    std::array<std::uint32_t, entries> place{};  // in the census, 1 + the use's place; 0 for none
    // Pixels not yet in the census, of even and odd columns: a run of one key
    // adds to two counts by turns instead of waiting on one.
    std::array<std::uint32_t, entries> pending{};
    std::array<std::uint32_t, entries> pending_odd{};
    std::array<ScreenColor, entries> screen{};
    std::array<bool, entries> held{};  // whether `key` is a key met
    std::array<bool, entries> see_through{};

    static std::size_t entry_of(std::uint32_t key) { return (key * 0x9E3779B1u) >> 24; }
    // A key no pixel of the entry can have: 0 is entry 0's own.
    static constexpr std::uint32_t none_of(std::size_t entry) { return entry == 0 ? 1 : 0; }
};

// The line of a SeenKeys before any key is met on it.
constexpr std::array<std::uint32_t, SeenKeys::entries> no_line = [] {
    std::array<std::uint32_t, SeenKeys::entries> none{};
    for (std::size_t i = 0; i < none.size(); ++i) {
        none[i] = SeenKeys::none_of(i);
    }
    return none;
}();

// Between a decoder of colours and the split: each pixel see-through or
// matched to its screen colour (by levels, or with `nearest` by distance),
// two a byte, and counted in the census. A key met before on the same line
// costs one probe of `seen`, which holds its screen colour and counts it;
// the census is searched only for a key met first (or again, after its
// entry went to another), and told of a key's first pixel on each line,
// and after each line, of the colours it is to expect.
struct ColorRelay {
    static constexpr std::uint64_t census_in_cache = 1 << 16;  // slots

    LineSink sink;
    std::uint64_t width;
    std::uint8_t* values;  // a line of width / 2 bytes
    ColorCensus* census;
    ColorMatch match;
    bool nearest = false;
    bool by_alpha = false;
    bool by_color = false;
    std::uint32_t see_through_rgb = 0;
    SeenKeys seen{};
    std::uint64_t height = 0;  // lines
    std::uint64_t lines_taken = 0;
    std::uint64_t colors_before = 0;   // in the census before the last line
    std::uint64_t brought_before = 0;  // new colours on the line before the last

    ScreenColor screen_color(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
        return nearest ? nearest_screen_color(red, green, blue) : match(red, green, blue);
    }

    // Whether a colour (red << 16 | green << 8 | blue) of this alpha is
    // see-through.
    bool see_through(std::uint32_t rgb, std::uint32_t alpha) const {
        return (by_alpha && alpha < see_through_alpha_below) || (by_color && rgb == see_through_rgb);
    }

    template <ColorForm form>
    static std::uint32_t key_at(const std::uint8_t* line, std::uint64_t x, std::uint32_t key_mask) {
        if constexpr (form == ColorForm::bgr) {
            const std::uint8_t* p = line + 3 * x;
            return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
        } else {
            std::uint32_t word;
            std::memcpy(&word, line + 4 * x, 4);
            return word & key_mask;
        }
    }

    // The colour of a key, red << 16 | green << 8 | blue.
    template <ColorForm form>
    static std::uint32_t rgb_of(std::uint32_t key) {
        if constexpr (form == ColorForm::rgba) {
            return (key & 0xFF) << 16 | (key & 0xFF00) | (key >> 16 & 0xFF);
        } else {
            return key & 0xFFFFFF;
        }
    }

    // An entry's pending pixels into the census. In a picture of many
    // colours most keys have none: their use is left alone.
    void flush(std::size_t entry) {
        const std::uint32_t pending = seen.pending[entry] + seen.pending_odd[entry];
        if (pending == 0) {
            return;
        }
        if (seen.see_through[entry]) {
            census->see_through_pixels += pending;
        } else if (seen.place[entry] != 0) {
            reinterpret_cast<ColorUse*>(census->uses.data.get())[seen.place[entry] - 1].pixels += pending;
        }
        seen.pending[entry] = 0;
        seen.pending_odd[entry] = 0;
    }

    // A key not met on this line before, at (x, row): counted with its
    // first pixel there.
    template <ColorForm form>
    void meet(std::size_t entry, std::uint32_t key, std::uint32_t x, std::uint32_t row) {
        seen.line[entry] = key;
        if (seen.held[entry] && seen.key[entry] == key) {
            // Met on another line: this line's first pixel.
            if (seen.see_through[entry]) {
                ++census->see_through_pixels;
            } else if (seen.place[entry] != 0) {
                census->moved |=
                    add_pixels(reinterpret_cast<ColorUse*>(census->uses.data.get())[seen.place[entry] - 1], 1, x, row);
            }
            return;
        }
        flush(entry);
        seen.held[entry] = true;
        seen.key[entry] = key;
        const std::uint32_t rgb = rgb_of<form>(key);
        if (see_through(rgb, form == ColorForm::rgba ? key >> 24 : 255)) {
            seen.see_through[entry] = true;
            seen.place[entry] = 0;
            seen.screen[entry] = see_through_value;
            ++census->see_through_pixels;
            return;
        }
        seen.see_through[entry] = false;
        seen.place[entry] = static_cast<std::uint32_t>(count_color(*census, rgb, x, row, 1));
        seen.screen[entry] = screen_color(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                          static_cast<std::uint8_t>(rgb));
    }

    template <ColorForm form>
    ScreenColor value_of(std::uint32_t key, std::uint32_t x, std::uint32_t row,
                         std::array<std::uint32_t, SeenKeys::entries>& pending) {
        const std::size_t entry = SeenKeys::entry_of(key);
        if (seen.line[entry] == key) [[likely]] {
            ++pending[entry];
        } else {
            meet<form>(entry, key, x, row);
        }
        return seen.screen[entry];
    }

    template <ColorForm form>
    void take_line(std::uint32_t row, const std::uint8_t* line) {
        seen.line = no_line;
        // Alpha is part of a key only where it can make a pixel see-through.
        const std::uint32_t key_mask = form == ColorForm::rgba && !by_alpha ? 0x00FFFFFFu : 0xFFFFFFFFu;
        // The width is even. A pixel of 3 bytes is read as 4 where a pixel
        // follows it: every one but the last.
        constexpr std::size_t step = form == ColorForm::bgr ? 3 : 4;
        const auto width = static_cast<std::uint32_t>(this->width);
        const auto key_of = [&](const std::uint8_t* pixel) {
            std::uint32_t word;
            std::memcpy(&word, pixel, 4);
            return form == ColorForm::bgr ? word & 0xFFFFFF : word & key_mask;
        };
        std::uint8_t* to = values;
        const std::uint8_t* pixel = line;
        std::uint32_t x = 0;
        const auto take_pair = [&] {
            const ScreenColor left = value_of<form>(key_of(pixel), x, row, seen.pending);
            const ScreenColor right = value_of<form>(key_of(pixel + step), x + 1, row, seen.pending_odd);
            *to++ = static_cast<std::uint8_t>(left << 4 | right);
        };
        // A census too large for the caches is a picture of many colours,
        // where most pixels search its table: their slots are fetched some
        // pixels ahead, every one of them before the last.
        constexpr std::uint32_t ahead = 8;
        const std::uint32_t fetched = census->capacity >= census_in_cache && width > ahead + 2 ? width - ahead - 2 : 0;
        for (; x < fetched; x += 2, pixel += 2 * step) {
            prefetch_color(*census, rgb_of<form>(key_of(pixel + ahead * step)));
            prefetch_color(*census, rgb_of<form>(key_of(pixel + (ahead + 1) * step)));
            take_pair();
        }
        for (; x + 2 < width; x += 2, pixel += 2 * step) {
            take_pair();
        }
        const ScreenColor left = value_of<form>(key_of(pixel), x, row, seen.pending);
        const ScreenColor right = value_of<form>(key_at<form>(line, x + 1, key_mask), x + 1, row, seen.pending_odd);
        *to = static_cast<std::uint8_t>(left << 4 | right);
    }

    template <ColorForm form>
    static void take(void* context, std::uint64_t y, const std::uint8_t* line) {
        ColorRelay& relay = *static_cast<ColorRelay*>(context);
        // Out of memory, the conversion has failed: the lines still to come
        // are not looked at.
        if (relay.census->out_of_memory) {
            return;
        }
        relay.take_line<form>(static_cast<std::uint32_t>(y), line);
        relay.expect_colors();
        relay.sink(y, relay.values);
    }

    // The colours found so far, and on each line to come as many more as
    // the last line brought: a picture of many colours shows it on its
    // first lines, and its census then grows in a few steps, not one at a
    // time; once two lines running have each brought a new colour for at
    // least every other pixel, in one step.
    void expect_colors() {
        ++lines_taken;
        const std::uint64_t found = census->count;
        const std::uint64_t brought = found - colors_before;
        census->expected = found + brought * (height - lines_taken);
        census->sure = std::min(brought, brought_before) >= width / 2;
        brought_before = brought;
        colors_before = found;
    }

    // Every pixel still pending into the census, once the lines are in.
    void flush_all() {
        for (std::size_t entry = 0; entry < SeenKeys::entries; ++entry) {
            flush(entry);
        }
    }
};

// The relays of lines that are not colours, a pixel each.
struct OwnRelays {
    GreyRelay grey;
    PackedColorRelay packed;
};

// The relay of the picture's lines where it is one of `own`, made ready to
// send them to `split`, each level or index matched and see-through as
// `relay` takes its colour; `colors` for lines of colours.
LineSink own_relays(const DecodedPicture& picture, const ColorRelay& relay, LineSink split, OwnRelays& own,
                    LineSink colors) {
    if (picture.lines == PictureLines::greys) {
        GreyRelay& grey = own.grey;
        grey = {};
        grey.sink = split;
        grey.width = picture.width;
        grey.values = relay.values;
        grey.by_alpha = relay.by_alpha;
        for (std::uint32_t level = 0; level < 256; ++level) {
            const auto v = static_cast<std::uint8_t>(level);
            set_grey_level(grey, level, relay.screen_color(v, v, v), relay.see_through(level * 0x010101u, 255),
                           see_through_value);
        }
        return {GreyRelay::take, &grey};
    }
    if (picture.lines == PictureLines::packed_colors) {
        PackedColorRelay& packed = own.packed;
        packed = {};
        packed.sink = split;
        packed.width = picture.width;
        packed.values = relay.values;
        for (unsigned i = 0; i < 16; ++i) {
            const PictureColor c = i < picture.palette_count ? picture.palette[i] : PictureColor{};
            const std::uint32_t rgb = std::uint32_t{c.red} << 16 | c.green << 8 | c.blue;
            const bool see_through = relay.see_through(rgb, c.alpha);
            set_packed_color(packed, i, rgb,
                             see_through ? see_through_value : relay.screen_color(c.red, c.green, c.blue), see_through);
        }
        pair_values(packed);
        return {PackedColorRelay::take, &packed};
    }
    return colors;
}

// What an own relay counted, into the census; false when it could not grow.
bool count_own_relays(const DecodedPicture& picture, const OwnRelays& own, ColorCensus& census) {
    if (picture.lines == PictureLines::greys) {
        return count_greys(own.grey, census);
    }
    if (picture.lines == PictureLines::packed_colors) {
        return count_packed_colors(own.packed, census);
    }
    return true;
}

// Whether the frames asked for cut the picture into whole frames; no frames
// asked for is the picture as its one frame.
bool frames_fit(SpriteSize picture, const std::optional<SpriteSize>& frame) {
    return !frame || (frame->line_bytes != 0 && frame->height != 0 && picture.line_bytes % frame->line_bytes == 0 &&
                      picture.height % frame->height == 0);
}

// What frames asked for that cannot be cut from the picture are: a picture
// of no lines holds no frame, and a file of no frames is nothing a program
// could use (nor a C array it could compile).
PictureProblem frames_problem(SpriteSize picture, const std::optional<SpriteSize>& frame) {
    if (!frame) {
        return PictureProblem::none;
    }
    if (!frames_fit(picture, frame)) {
        return PictureProblem::frames_misfit;
    }
    return picture.height == 0 ? PictureProblem::no_frames : PictureProblem::none;
}

// The views of the picture's planes and the mask's inside the files, as
// the shape places them.
void set_plane_views(PictureConversion& conversion) {
    const SpriteShape& shape = conversion.shape;
    conversion.planes = sprite_file_planes(shape, conversion.sprite_file, shape.interleave ? 1 : 0);
    if (conversion.mask) {
        *conversion.mask = shape.interleave ? sprite_file_planes(shape, conversion.sprite_file, 0)
                                            : sprite_file_planes(shape, conversion.mask_file);
    }
}

// A conversion stopped once the files were made keeps none of them, nor
// views into them.
void drop_files(PictureConversion& conversion) {
    conversion.sprite_file = {};
    conversion.mask_file = {};
    conversion.made_sprite.reset();
    conversion.made_mask.reset();
    conversion.planes.first = nullptr;
    if (conversion.mask) {
        conversion.mask->first = nullptr;
    }
}

// The files' shape: the picture, the frames, the layout and the mask's
// place. Frames that do not fit are decoded as the one frame of the
// picture, for the report; frames_problem then refuses them.
void set_shape(const DecodedPicture& picture, const ConversionRequest& request, PictureConversion& conversion) {
    SpriteShape& shape = conversion.shape;
    shape.picture = sprite_size_of(picture.width, picture.height);
    shape.frame = request.frame && frames_fit(shape.picture, request.frame) ? *request.frame : shape.picture;
    shape.layout = request.layout;
    shape.interleave = request.interleave && request.see_through.has_value();
}

// The sprite file, and the mask's (inside it, or its own), with their views.
bool make_files(const DecodedPicture& picture, const ConversionRequest& request, PictureConversion& conversion) {
    set_shape(picture, request, conversion);
    const SpriteShape& shape = conversion.shape;
    if (!allocate_sprite_file(shape, conversion.sprite_file)) {
        return false;
    }
    if (request.see_through) {
        conversion.mask.emplace();
    }
    if (has_mask_file(conversion) && !allocate_sprite_file(shape, conversion.mask_file)) {
        conversion.mask.reset();
        return false;
    }
    // Without a layout the files are their size bytes alone: no planes.
    if (shape.layout) {
        set_plane_views(conversion);
    }
    return true;
}

// The palette entries a see-through colour names, by alpha too.
PaletteIndexSet see_through_entries(const DecodedPicture& picture, const MatchedPalette& palette,
                                    const SeeThroughColor& color) {
    if (!color.alpha) {
        return see_through_indices(palette, color);
    }
    PaletteIndexSet indices;
    for (unsigned i = 0; i < palette.count; ++i) {
        if (picture.palette[i].alpha < see_through_alpha_below) {
            indices.set(i);
        }
    }
    return indices;
}

// The palette's entries matched to screen colours, and the see-through
// ones found: the map from a palette index to the colour its pixels are
// drawn in, black for a see-through entry (no bits) and past the palette.
PaletteMap match_entries(const DecodedPicture& picture, const ConversionRequest& request,
                         PictureConversion& conversion) {
    MatchedPalette& palette = conversion.palette.emplace();
    PaletteMap map;
    palette.count = picture.palette_count < 256 ? picture.palette_count : 256;
    for (unsigned i = 0; i < palette.count; ++i) {
        const PictureColor& c = picture.palette[i];
        palette.entries[i] = {c.blue, c.green, c.red, 0,
                              match_screen_color({c.red, c.green, c.blue}, color_matching(request))};
        map.entries[i] = palette.entries[i].color;
    }
    if (request.see_through) {
        conversion.see_through = see_through_entries(picture, palette, *request.see_through);
        for (unsigned i = 0; i < map.entries.size(); ++i) {
            if (conversion.see_through.test(i)) {
                map.entries[i] = 0;  // no bits: black
            }
        }
    }
    return map;
}

// A see-through colour a picture of indices cannot have: by alpha, in a
// picture without any; by colour or index, not in its palette.
PictureProblem see_through_problem(const DecodedPicture& picture, const ConversionRequest& request,
                                   const PictureConversion& conversion) {
    if (!request.see_through) {
        return PictureProblem::none;
    }
    if (request.see_through->alpha && !picture.has_alpha) {
        return PictureProblem::no_alpha;
    }
    if (!request.see_through->alpha && conversion.see_through.none()) {
        return PictureProblem::see_through_not_in_palette;
    }
    return PictureProblem::none;
}

// Whether the files are made while they are written (line_file.h), as the
// request lets them be: lines of 4-bit indices where the file holds them,
// and files of one frame, line by line, that no later step changes.
bool made_while_written(const DecodedPicture& picture, const ConversionRequest& request) {
    return request.made_while_written && picture.lines == PictureLines::packed_indices &&
           picture.stored_lines.first != nullptr && !request.count_palette_use &&
           request.layout == SpriteLayout::per_line && !request.frame && !request.interleave && request.shifts == 1 &&
           !request.dedup && !request.screen;
}

// The files to be made while they are written, from the picture's lines;
// their views have their sizes alone.
void plan_made_files(const DecodedPicture& picture, const ConversionRequest& request, const PixelMaps& maps,
                     PictureConversion& conversion) {
    set_shape(picture, request, conversion);
    conversion.planes.picture = conversion.planes.frame = conversion.shape.picture;
    conversion.made_sprite = LineFile{picture.stored_lines, plane_split(maps.picture)};
    if (request.see_through) {
        conversion.mask = conversion.planes;
        conversion.made_mask = LineFile{picture.stored_lines, plane_split(mask_map(maps.see_through))};
    }
}

// Every line of a picture of indices decoded into the files, the palette's
// use counted on the way where the request asks for it.
PictureProblem decode_indices(const DecodedPicture& picture, const ConversionRequest& request, const PixelMaps& maps,
                              PictureConversion& conversion, std::optional<PaletteUse>& use) {
    if (!make_files(picture, request, conversion)) {
        return PictureProblem::out_of_memory;
    }
    if (request.count_palette_use) {
        use.emplace();
    }
    const bool planes = conversion.shape.layout.has_value();
    Split split{planes ? &conversion.planes : nullptr, plane_split(maps.picture),
                planes && conversion.mask ? &*conversion.mask : nullptr, plane_split(mask_map(maps.see_through))};
    const LineSink to_split{Split::take, &split};
    const bool bytes = picture.lines == PictureLines::byte_indices;
    // The decoder maps the indices itself where it can, unless they are
    // needed as they are, to count them.
    const bool decoder_maps = bytes && picture.maps_indices && !use;
    ByteBuffer mapped;
    // A line of the width only when there are lines: one of no height
    // could be near 2^31 pixels wide.
    if (bytes && !decoder_maps && picture.height != 0 && !allocate_bytes(mapped, picture.width / 2)) {
        return PictureProblem::out_of_memory;
    }
    IndexRelay relay{to_split,
                     use ? &*use : nullptr,
                     picture.width,
                     bytes ? 8u : 4u,
                     bytes && !decoder_maps ? &maps.gather : nullptr,
                     mapped.data.get()};
    const LineRequest line_request =
        decoder_maps ? LineRequest{to_split, &maps.gather} : LineRequest{{IndexRelay::take, &relay}, nullptr};
    return picture.decode(picture.context, line_request) ? PictureProblem::none : PictureProblem::unreadable;
}

// A picture of palette indices: its palette matched, then its lines
// decoded into the files, or the files planned to be made while they are
// written (which meets no problem on the way), then the see-through colour
// checked against what was found.
void convert_indices(const DecodedPicture& picture, const ConversionRequest& request, PictureConversion& conversion) {
    const PaletteMap map = match_entries(picture, request, conversion);
    const PixelMaps maps = pixel_maps(picture.lines, map, conversion.see_through);
    if (made_while_written(picture, request)) {
        plan_made_files(picture, request, maps, conversion);
        conversion.problem = see_through_problem(picture, request, conversion);
        return;
    }
    std::optional<PaletteUse> use;
    conversion.problem = decode_indices(picture, request, maps, conversion, use);
    if (conversion.problem == PictureProblem::none) {
        conversion.problem = see_through_problem(picture, request, conversion);
    }
    if (conversion.problem == PictureProblem::none) {
        conversion.palette_use = use;
    }
}

// The see-through colour asked for, by alpha or by its colour, as the relay
// tells it.
void set_see_through(const ConversionRequest& request, ColorRelay& relay) {
    if (const auto& color = request.see_through; color && !color->index) {
        relay.by_alpha = color->alpha;
        relay.by_color = !color->alpha;
        relay.see_through_rgb =
            static_cast<std::uint32_t>(color->color.red) << 16 | color->color.green << 8 | color->color.blue;
    }
}

// What is wrong with the see-through colour asked for, once a picture of
// colours is counted: alpha in a picture with none, a palette index, or a
// colour no pixel has.
PictureProblem see_through_colors_problem(const DecodedPicture& picture, const ConversionRequest& request,
                                          const ColorCensus& census) {
    if (const auto& color = request.see_through) {
        if (color->alpha && !picture.has_alpha) {
            return PictureProblem::no_alpha;
        }
        if (color->index || (!color->alpha && census.see_through_pixels == 0)) {
            return PictureProblem::see_through_not_in_picture;
        }
    }
    return PictureProblem::none;
}

// A picture of colours.
void convert_colors(const DecodedPicture& picture, const ConversionRequest& request, PictureConversion& conversion) {
    PictureProblem& problem = conversion.problem;
    // Every screen colour is itself; see_through_value is the see-through
    // pixels'.
    const PixelMaps maps = pixel_maps(PictureLines::colors, {}, {});
    if (!make_files(picture, request, conversion)) {
        problem = PictureProblem::out_of_memory;
        return;
    }
    const bool planes = conversion.shape.layout.has_value();
    Split split{planes ? &conversion.planes : nullptr, plane_split(maps.picture),
                planes && conversion.mask ? &*conversion.mask : nullptr, plane_split(mask_map(maps.see_through))};
    ByteBuffer values;
    if (picture.height != 0 && !allocate_bytes(values, picture.width / 2)) {
        problem = PictureProblem::out_of_memory;
        return;
    }
    ColorCensus census;
    ColorRelay relay{{Split::take, &split}, picture.width, values.data.get(), &census, {}};
    relay.nearest = request.nearest;
    relay.height = picture.height;
    set_see_through(request, relay);
    // A BMP's own rows, where they can be taken as they are stored: no line
    // of red, green, blue and alpha is made of them.
    const unsigned stored = picture.stored_color_bytes;
    const auto take = stored == 3   ? ColorRelay::take<ColorForm::bgr>
                      : stored == 4 ? ColorRelay::take<ColorForm::bgrx>
                                    : ColorRelay::take<ColorForm::rgba>;
    // Grey lines and colours by 4-bit indices: relays of their own.
    OwnRelays own;
    const LineSink sink = own_relays(picture, relay, {Split::take, &split}, own, {take, &relay});
    if (!picture.decode(picture.context, {sink, nullptr, stored != 0})) {
        problem = PictureProblem::unreadable;
        return;
    }
    if (census.out_of_memory || !count_own_relays(picture, own, census)) {
        problem = PictureProblem::out_of_memory;
        return;
    }
    relay.flush_all();
    finish_census(census, picture.width, picture.height);
    // The screen colour of each colour, as its pixels became it, for the
    // report.
    if (!allocate_bytes(conversion.color_screens, census.count)) {
        problem = PictureProblem::out_of_memory;
        return;
    }
    std::uint64_t place = 0;
    for (const ColorUse& use : census) {
        const PaletteColor c = color_of(use);
        conversion.color_screens.data[place++] = relay.screen_color(c.red, c.green, c.blue);
    }
    conversion.colors = std::move(census);
    problem = see_through_colors_problem(picture, request, *conversion.colors);
}

// The files as they are stored: each frame's shifted copies in place of the
// frame, then each distinct stored frame once. Without either the files stay
// as the split made them, untouched. False when out of memory.
bool store_frames(const ConversionRequest& request, PictureConversion& conversion) {
    SpriteShape& shape = conversion.shape;
    const bool mask_file = has_mask_file(conversion);
    if (request.shifts > 1) {
        ByteBuffer sprite, mask;
        if (!shift_frames(shape, request.shifts, conversion.sprite_file, mask_file ? &conversion.mask_file : nullptr,
                          sprite, mask)) {
            return false;
        }
        conversion.sprite_file = std::move(sprite);
        conversion.mask_file = std::move(mask);
        shape.shifts = request.shifts;
        if (shape.layout) {
            set_plane_views(conversion);
        }
    }
    conversion.stored_frames = shape_copies(shape);
    if (request.dedup) {
        if (!dedup_frames(shape_frame_bytes(shape), conversion.sprite_file, mask_file ? &conversion.mask_file : nullptr,
                          conversion.stored_of, conversion.stored_frames)) {
            return false;
        }
        // The frames moved: no view describes the picture any longer.
        conversion.planes.first = nullptr;
        if (conversion.mask) {
            conversion.mask->first = nullptr;
        }
    }
    return true;
}

// A screen is converted as a sprite of whole blocks, with nothing of a
// mask or of frames.
ConversionRequest screen_request(const ConversionRequest& request) {
    ConversionRequest plain = request;
    plain.see_through.reset();
    plain.layout = SpriteLayout::whole_sprite;
    plain.frame.reset();
    plain.interleave = false;
    plain.shifts = 1;
    plain.dedup = false;
    return plain;
}

// The sprite of whole blocks as the screen file: its size bytes dropped,
// each block's lines in the screen's order. A picture of another size is
// not_a_screen, and has no files.
void store_screen(PictureConversion& conversion) {
    const SpriteSize picture = conversion.shape.picture;
    if (picture.line_bytes != screen_size.line_bytes || picture.height != screen_size.height) {
        conversion.problem = PictureProblem::not_a_screen;
        conversion.sprite_file = {};
        return;
    }
    ByteBuffer screen;
    if (!screen_from_planes(conversion.sprite_file.data.get() + frame_header_bytes, screen)) {
        conversion.problem = PictureProblem::out_of_memory;
        return;
    }
    conversion.sprite_file = std::move(screen);
    conversion.screen = true;
    conversion.planes.first = nullptr;
}

}  // namespace

PictureConversion convert_picture(const DecodedPicture& picture, const ConversionRequest& asked) {
    const ConversionRequest request = asked.screen ? screen_request(asked) : asked;
    PictureConversion conversion;
    if (picture.lines == PictureLines::colors || picture.lines == PictureLines::greys ||
        picture.lines == PictureLines::packed_colors) {
        convert_colors(picture, request, conversion);
    } else {
        convert_indices(picture, request, conversion);
    }
    if (conversion.problem == PictureProblem::none) {
        conversion.problem = frames_problem(conversion.shape.picture, request.frame);
        if (conversion.problem != PictureProblem::none) {
            // The frames as asked for, for the message.
            conversion.shape.frame = *request.frame;
            drop_files(conversion);
        }
    }
    if (conversion.problem == PictureProblem::none && !store_frames(request, conversion)) {
        conversion.problem = PictureProblem::out_of_memory;
    }
    if (conversion.problem == PictureProblem::none && request.screen) {
        store_screen(conversion);
    }
    return conversion;
}
