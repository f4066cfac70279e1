#pragma once

#include <cstddef>
#include <cstdint>

// Where each field of the two headers lies in the file, for the reader, the
// writer and the tests' fixtures alike (their meaning: bmp_header.cpp).
namespace bmp_field {
inline constexpr std::size_t signature = 0;
inline constexpr std::size_t file_size = 2;
inline constexpr std::size_t data_offset = 10;
inline constexpr std::size_t info_header_size = 14;
inline constexpr std::size_t width = 18;
inline constexpr std::size_t height = 22;
inline constexpr std::size_t planes = 26;
inline constexpr std::size_t bits_per_pixel = 28;
inline constexpr std::size_t compression = 30;
inline constexpr std::size_t image_size = 34;
inline constexpr std::size_t x_resolution = 38;
inline constexpr std::size_t y_resolution = 42;
inline constexpr std::size_t colors_used = 46;
inline constexpr std::size_t colors_important = 50;
}  // namespace bmp_field

// The file header ends where the info header begins.
inline constexpr std::size_t file_header_size = bmp_field::info_header_size;
// The Windows info header (BITMAPINFOHEADER) and its longer successors
// (108-byte V4, 124-byte V5) all begin with the same 40 bytes.
inline constexpr std::uint32_t windows_info_header_size = 40;
