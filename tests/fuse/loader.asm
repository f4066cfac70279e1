; loader.asm: the ROM the Pentagon 1024 SL starts in, for running a demo
; on Fuse: it copies the program (PROGRAM.bin, 15.5 KiB at most, beside
; this file) to #8000, and from RAM a screen file from the two other ROMs
; (its first 16384 bytes, ROM 0, to page 0; its other 8192, ROM 1, to page
; 1), then starts the program at #8000 with the border magenta, which
; shows where the screen is in a picture of Fuse's window.
;   pasmo loader.asm rom-3.rom
; Fuse takes it as its fourth ROM (--rom-pentagon1024-3), the two halves
; of the screen file as its first and second.

    ORG 0
    di
    ld a,3
    out (0feh),a        ; the border magenta
    ld sp,0c000h
    ld hl,program
    ld de,08000h
    ld bc,03e00h        ; up to #bdff
    ldir
    ld hl,from_ram
    ld de,0be00h
    ld bc,from_ram_end - from_ram
    ldir
    jp 0be00h

; Run at #be00: out of ROM, the TR-DOS ROM is paged out, and #7FFD's bit 4
; chooses ROM 0 or 1. Nothing here is at a fixed address.
from_ram:
    ld bc,07ffdh
    xor a
    out (c),a           ; ROM 0, page 0 at #c000
    ld hl,0
    ld de,0c000h
    ld bc,04000h
    ldir
    ld bc,07ffdh
    ld a,011h
    out (c),a           ; ROM 1, page 1 at #c000
    ld hl,0
    ld de,0c000h
    ld bc,02000h
    ldir
    ld bc,07ffdh
    xor a
    out (c),a
    jp 08000h
from_ram_end:

    DS 0100h - $
program:
    INCBIN "PROGRAM.bin"
    DS 04000h - $
