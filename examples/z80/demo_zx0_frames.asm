; demo_zx0_frames.asm: the demo (demo_main.asm) over a sheet packed a stored
; frame at a time and a screen packed whole, with its include:
;
;   quadrelle -f 16x16 -t 0 --zx0-frames --asm sheet.bmp
;   quadrelle --screen --zx0 --asm back.png
;   pasmo -I DIR DIR/demo_zx0_frames.asm demo.bin
;
; with DIR this folder. The program holds both, unpacks the screen onto the
; screen, and before it draws a frame unpacks that stored frame (and its
; mask's) into its buffer.

DEMO_ZX0_SCREEN: EQU 1
DEMO_ZX0_SHEET: EQU 0
DEMO_ZX0_FRAMES: EQU 1
    INCLUDE "demo_main.asm"
    INCLUDE "back.inc"
    INCLUDE "unpack_zx0.asm"
    INCLUDE "screen_zx0.asm"
    ; The program ends before its stack, the 256 bytes below #a000.
    IF $ > 09f00h
    DW demo_too_large_for_the_room_below_the_stack
    ENDIF
