#pragma once

#include <cstdint>

// A colour of the 16-colour screen mode, 0 to 15. The matcher produces 0 to
// 14 (black, seven bright colours, their six dark forms and grey); 15 exists
// only as a table entry.
using ScreenColor = std::uint8_t;
