; demo.asm: draws every frame and copy of a sheet, in the order of its
; frame table, masked over what the screen holds, then halts.
;
; The sheet is sheet.bmp, converted in the line-by-line layout with a mask,
; in a file of its own or inside, and the include for assemblers:
;
;   quadrelle -f 16x16 -t 0 --asm sheet.bmp
;
; (with --interleave, --shifts N or --dedup too, as you like), then, in the
; sheet's folder, which the include and its INCBINs are looked up in:
;
;   pasmo -I DIR DIR/demo.asm demo.bin
;   z80asm -I DIR -o demo.bin DIR/demo.asm
;
; where DIR is this folder, which holds draw_masked.asm.
;
; The program is for a plain 64 KiB: the four blocks of the screen at
; #c000, #4000, #e000 and #6000, each 256 lines of 32 bytes, a line's
; bytes one after another and the lines one after another. It is loaded
; and started at #8000, with its stack in the 256 bytes below #c000: the
; program and the sheet must end before #bf00. The frames go left to right
; on the screen's top line, then as many lines down as a frame is high,
; and so on: they must all fit.

    ORG 08000h
    jp demo

    INCLUDE "sheet.inc"
    INCLUDE "draw_masked.asm"

    IF sheet_LAYOUT
    ; The routine reads the line-by-line layout (mode 0) alone: this name,
    ; which nothing defines, stops the assembly of a sheet in any other.
    DW sheet_not_in_the_line_by_line_layout
    ENDIF

DEMO_COPIES: EQU sheet_FRAMES * sheet_SHIFTS
DEMO_TABLE_END: EQU sheet_FRAME_TABLE + 2 * DEMO_COPIES
DEMO_ACROSS: EQU 32 / sheet_LINE_BYTES          ; frames on one row
DEMO_ROW_BYTES: EQU 32 * sheet_HEIGHT           ; one row of frames down

demo:
    di
    ld sp,0c000h
    ld iy,sheet_FRAME_TABLE
    ld de,0c000h        ; where the next frame goes, in block #c000
    ld a,DEMO_ACROSS    ; the places left on this row
demo_next:
    push af
    push de
    ld c,(iy+0)         ; the frame's offset in the files
    ld b,(iy+1)
    IF sheet_INTERLEAVED
    ld hl,sheet_SPRITE
    add hl,bc
    call draw_interleaved
    ELSE
    ld hl,sheet_MASK
    add hl,bc
    push hl
    pop ix
    ld hl,sheet_SPRITE
    add hl,bc
    call draw_masked
    ENDIF
    pop hl
    pop af
    ld bc,sheet_LINE_BYTES
    add hl,bc           ; the next place on the row
    dec a
    jr nz,demo_placed
    ld bc,DEMO_ROW_BYTES - DEMO_ACROSS * sheet_LINE_BYTES
    add hl,bc           ; or the first of the next row
    ld a,DEMO_ACROSS
demo_placed:
    ex de,hl
    inc iy
    inc iy
    push iy
    pop hl
    ld bc,DEMO_TABLE_END
    or a                ; no carry; A stays
    sbc hl,bc
    jr nz,demo_next
    halt

; The plain buffer's next line: 32 bytes on.
next_line:
    ld a,e
    add a,32
    ld e,a
    ret nc
    inc d
    ret
