; demo_main.asm: the demo's program, for the Pentagon 1024 SL's 16-colour
; screen. It turns the mode on, shows a whole-screen background, then draws
; frames of a sheet, masked, at the places of its list below: each at its x
; with the shifted copy that x asks for, across the screen's thirds and
; character rows, and clipped at all four edges; then it halts.
;
; It is assembled through one of three files, which say what it is given
; and include it:
;   demo.asm             nothing packed
;   demo_zx0.asm         the screen and the sheet each packed whole (--zx0)
;   demo_zx0_frames.asm  the screen packed whole, the sheet a frame at a
;                        time (--zx0-frames)
; Each sets DEMO_ZX0_SCREEN, DEMO_ZX0_SHEET and DEMO_ZX0_FRAMES (1 or 0).
;
; The sheet is sheet.bmp, converted in the line-by-line layout (mode 0,
; the default) with a mask, in a file of its own or inside, with its
; include for assemblers; the background is back.png (or any 256 x 192
; picture), converted as a screen:
;
;   quadrelle -f 16x16 -t 0 --asm sheet.bmp
;   quadrelle --screen back.png
;
; or, for demo_zx0.asm (for demo_zx0_frames.asm, --zx0-frames for the
; sheet), packed, the screen with its include:
;
;   quadrelle -f 16x16 -t 0 --zx0 --asm sheet.bmp
;   quadrelle --screen --zx0 --asm back.png
;
; (the sheet with --interleave, --shifts N or --dedup too, as you like),
; then, in the sheet's folder, which the includes and their INCBINs are
; looked up in:
;
;   pasmo -I DIR DIR/demo.asm demo.bin
;   z80asm -I DIR -o demo.bin DIR/demo.asm
;
; where DIR is this folder, which holds the routines. A sheet in mode 1
; stops the assembly (draw_masked.asm checks SPRITES_LAYOUT).
;
; The program is loaded and started at #8000, in page 2. Interrupts are off
; throughout. Unpacked, its stack is the 256 bytes below #c000, and the
; program and the sheet must end before #bf00. Whoever loads it puts
; back.screen in RAM pages 0 and 1: its first 16384 bytes at the start of
; page 0, the other 8192 at the start of page 1.
;
; Packed, the program holds the packed screen too, and its stack is the 256
; bytes below #a000: the program, the sheet and the screen must end before
; #9f00. show_packed_screen (screen_zx0.asm) unpacks the screen through
; #a000-#bfff and page 0, then puts its blocks in place. After it,
; #a000-#bfff is the demo's buffer: the whole sheet unpacked there, and its
; mask file after it (--zx0), or, before each frame is drawn, the one
; stored frame it needs, P_FRAME_BYTES, and its mask's after it
; (--zx0-frames). The sheet's unpacked files must fit there: the assembly
; stops, with the name sheet_too_large_for_the_buffer, when they do not.

    ORG 08000h
    jp demo

    INCLUDE "sheet.inc"
SPRITES_LAYOUT: EQU sheet_LAYOUT
    INCLUDE "screen.asm"
    INCLUDE "draw_masked.asm"
    INCLUDE "draw_clipped.asm"

DEMO_PLACE_BYTES: EQU 8

    IF DEMO_ZX0_SCREEN
DEMO_STACK: EQU 0a000h
DEMO_BUFFER: EQU 0a000h     ; to #bfff, once the screen is up
DEMO_BUFFER_BYTES: EQU 02000h
    ELSE
DEMO_STACK: EQU 0c000h
    ENDIF

; Where the frames are drawn from: the sheet's files, or the buffer they
; are unpacked to (the mask's after the sprite's).
    IF DEMO_ZX0_SHEET
DEMO_SPRITES: EQU DEMO_BUFFER
DEMO_UNPACKED: EQU sheet_BYTES
    ENDIF
    IF DEMO_ZX0_FRAMES
DEMO_SPRITES: EQU DEMO_BUFFER
DEMO_UNPACKED: EQU sheet_FRAME_BYTES
    ENDIF
    IF DEMO_ZX0_SHEET | DEMO_ZX0_FRAMES
    IF DEMO_UNPACKED * (2 - sheet_INTERLEAVED) > DEMO_BUFFER_BYTES
    DW sheet_too_large_for_the_buffer
    ENDIF
    IF sheet_INTERLEAVED
    ELSE
DEMO_MASKS: EQU DEMO_BUFFER + DEMO_UNPACKED
    ENDIF
    ELSE
DEMO_SPRITES: EQU sheet_SPRITE
    IF sheet_INTERLEAVED
    ELSE
DEMO_MASKS: EQU sheet_MASK
    ENDIF
    ENDIF

demo:
    di
    ld sp,DEMO_STACK
    call screen_on
    IF DEMO_ZX0_SCREEN
    ld hl,back_SCREEN   ; the background, unpacked through page 0
    xor a
    call show_packed_screen
    ELSE
    ld d,0              ; the background in pages 0 and 1
    ld e,1
    call show_screen
    ENDIF
    IF DEMO_ZX0_SHEET
    ld hl,sheet_SPRITE  ; the sheet, unpacked once
    ld de,DEMO_SPRITES
    call unpack_zx0
    IF sheet_INTERLEAVED
    ELSE
    ld hl,sheet_MASK
    ld de,DEMO_MASKS
    call unpack_zx0
    ENDIF
    ENDIF
    ld iy,demo_places
demo_next:
    ; The frame table's entry: frame * SHIFTS + the copy that x asks for.
    ld a,(iy+0)
    ld e,sheet_SHIFTS
    call shift_copy
    ld c,a
    ld e,(iy+4)
    ld d,0
    ld hl,0
    ld b,sheet_SHIFTS
demo_times:
    add hl,de
    djnz demo_times
    ld b,0
    add hl,bc
    add hl,hl           ; HL: the entry's word in each table
    IF DEMO_ZX0_FRAMES
    ; The stored frame's stream, and its mask's, unpacked to the buffer.
    IF sheet_INTERLEAVED
    ELSE
    push hl
    ld de,sheet_MASK_TABLE
    add hl,de
    ld c,(hl)
    inc hl
    ld b,(hl)
    ld hl,sheet_MASK
    add hl,bc
    ld de,DEMO_MASKS
    call unpack_zx0
    pop hl
    ENDIF
    ld de,sheet_FRAME_TABLE
    add hl,de
    ld c,(hl)
    inc hl
    ld b,(hl)
    ld hl,sheet_SPRITE
    add hl,bc
    ld de,DEMO_SPRITES
    call unpack_zx0
    ld bc,0             ; BC: the frame's offset in the buffer
    ELSE
    ld de,sheet_FRAME_TABLE
    add hl,de
    ld c,(hl)
    inc hl
    ld b,(hl)           ; BC: the stored frame's offset in the files
    ENDIF
    IF sheet_INTERLEAVED
    ELSE
    ld ix,DEMO_MASKS
    add ix,bc
    ENDIF
    ld hl,DEMO_SPRITES
    add hl,bc
    ld a,(iy+6)
    or a
    jr nz,demo_clipped
    ; Wholly on the screen: its address from (x, y).
    ld b,(iy+0)
    ld c,(iy+2)
    ld e,sheet_SHIFTS
    call screen_address
    IF sheet_INTERLEAVED
    call draw_interleaved
    ELSE
    call draw_masked
    ENDIF
    jr demo_drawn
demo_clipped:
    ; Anywhere: its byte column, x / 8 rounded down, and its line.
    ld b,(iy+1)
    ld a,(iy+0)
    sra b
    rra
    sra b
    rra
    sra b
    rra
    ld b,a
    ld e,(iy+2)
    ld d,(iy+3)
    IF sheet_INTERLEAVED
    call draw_interleaved_clipped
    ELSE
    call draw_masked_clipped
    ENDIF
demo_drawn:
    ld bc,DEMO_PLACE_BYTES
    add iy,bc
    push iy
    pop hl
    ld bc,demo_places_end
    or a
    sbc hl,bc
    jp nz,demo_next
    halt

; The places, one a line: x, y, the frame, and 1 to draw it clipped (0: it
; is wholly on the screen, drawn by draw_masked or draw_interleaved).
demo_places:
    DW 24, 56, 0, 0         ; across the first third's end (line 63)
    DW 101, 120, 1, 0       ; across the second's, at an odd x
    DW 13, 3, 2, 0          ; across character rows
    DW 150, 70, 3, 0
    DW 206, 176, 1, 0       ; its last line the screen's last
    DW 118, 90, 2, 1        ; clipped, though wholly on the screen
    DW 60, 90, 0, 0         ; 
    DW 66, 94, 3, 0         ; over the one before
    DW -5, 30, 1, 1         ; the left edge
    DW -14, 140, 3, 1
    DW -23, 100, 0, 1       ; wholly left of it
    DW 250, 100, 0, 1       ; the right edge
    DW 237, 20, 2, 1
    DW 255, 150, 3, 1
    DW 70, -7, 2, 1         ; the top edge
    DW 170, -15, 1, 1
    DW 150, 185, 1, 1       ; the bottom edge
    DW 91, 191, 0, 1
    DW 40, 192, 2, 1        ; wholly below it
    DW -9, -9, 0, 1         ; the four corners
    DW 251, -3, 3, 1
    DW -3, 187, 2, 1
    DW 249, 181, 1, 1
demo_places_end:
