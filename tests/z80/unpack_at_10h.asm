; The ZX0 unpacker at #0010, for tests/z80/z80_run_unpack.cpp.
    org 10h
    include "unpack_zx0.asm"
