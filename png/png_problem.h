#pragma once

// Everything that can stop the PNG reader, one value for each kind of
// fault. Truncated, damaged and merely unknown stay apart.
enum class PngProblem {
    none,
    not_png,                 // the file does not start with the PNG signature
    damaged_header,          // IHDR missing, cut, with a bad checksum, or with a field the format forbids
    unsupported_width,       // a width that is not a multiple of 8
    too_large,               // more pixels than picture_fits (picture_limits.h) allows
    cut_short,               // the file ends before the picture does (or before IEND)
    damaged_data,            // a bad checksum of a critical chunk, a chunk out of place or of the wrong
                             // size, a bad filter byte, a broken zlib stream, no IDAT, no PLTE for a
                             // palette picture
    unknown_critical_chunk,  // a chunk that a reader must understand, of a kind no standard names
    chunk_too_large,         // ancillary chunks (text, a colour profile, Exif) past what the reader keeps
                             // (png_reader.h: how many, how large together, how large one unpacked),
                             // or one that libspng cannot keep (an empty eXIf, sPLT or unknown chunk)
    out_of_memory,
};

// The report's texts for them: png_problem_text (app/report.h).
