; demo.asm: the demo (demo_main.asm) over a sheet and a screen as quadrelle
; writes them unpacked:
;
;   quadrelle -f 16x16 -t 0 --asm sheet.bmp
;   quadrelle --screen back.png
;   pasmo -I DIR DIR/demo.asm demo.bin
;
; with DIR this folder; whoever loads the program puts back.screen in RAM
; pages 0 and 1 (demo_main.asm says how).

DEMO_ZX0_SCREEN: EQU 0
DEMO_ZX0_SHEET: EQU 0
DEMO_ZX0_FRAMES: EQU 0
    INCLUDE "demo_main.asm"
