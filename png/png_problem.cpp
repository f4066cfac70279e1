/*
 * Maps each PngProblem to a fixed sentence for the report; the texts are string literals, so a
 * caller may keep the pointer and must not free it.
 */
#include "png_problem.h"

const char* png_problem_text(PngProblem problem) {
    switch (problem) {
    case PngProblem::none:
        return "";
    case PngProblem::not_png:
        return "Sorry! This is not a PNG file: it does not start with the PNG signature!\n";
    case PngProblem::damaged_header:
        return "Sorry! The PNG header (IHDR) is damaged or invalid!\n";
    case PngProblem::unsupported_width:
        return "Sorry! The width must be a positive multiple of 8 pixels!\n";
    case PngProblem::too_large:
        return "Sorry! The PNG picture is larger than any picture this program converts!\n";
    case PngProblem::cut_short:
        return "Sorry! The PNG file is cut short: it ends before the picture does!\n";
    case PngProblem::damaged_data:
        return "Sorry! The PNG data is damaged (a bad checksum, a broken stream or a missing chunk)!\n";
    case PngProblem::unknown_critical_chunk:
        return "Sorry! The PNG file holds a critical chunk of a kind this program does not know!\n";
    case PngProblem::chunk_too_large:
        return "Sorry! The PNG file holds text, colour profile or other extra chunks this program cannot keep!\n";
    case PngProblem::out_of_memory:
        return "Sorry! Not enough memory to decode the PNG picture!\n";
    }
    // Reached only by a value outside the enumerators, such as a cast integer. The switch has no
    // default, so a compiler that warns about unhandled enumerators can point out a new one
    // without a text.
    return "";
}
