; screen.asm: the 16-colour screen of the Pentagon 1024 SL as the machine
; has it, for the drawing routines (draw_masked.asm, draw_clipped.asm).
;
; The screen is 256 x 192 pixels in four blocks, #c000, #4000, #e000 and
; #6000, 6144 bytes each. Inside a block, the byte of byte column x (0-31)
; on line y (0-191) is at offset
;   ((y & #c0) << 5) | ((y & 7) << 8) | ((y & #38) << 2) | x
; (the Spectrum's line order). Page 4, at #c000, holds the #c000 block at
; offset 0 and the #e000 block at #2000; page 5, always at #4000, the
; #4000 block at 0 and the #6000 block at #2000. Port #7FFD chooses the page
; at #c000; the mode is on while bit 0 of port #EFF7 is set.
;
; The routines write #7FFD with a page number from 0 to 7 and its other
; bits 0 (ROM 0, the first screen), and #EFF7 with 1 (the mode on, the
; Pentagon's own paging: #7FFD's bits 5-7 are page bits, not a lock).

; screen_on          the 16-colour mode on, page 4 at #c000
;   out  -
;   changes AF, BC
screen_on:
    ld bc,0eff7h
    ld a,1
    out (c),a
    ld bc,07ffdh
    ld a,4
    out (c),a
    ret

; screen_address     from a pixel to its byte in block #c000
;   in   B  x (0-255), C  y (0-191)
;        E  the copies of each frame, the listing's P_SHIFTS (1 to 8)
;   out  DE the address in block #c000 of byte column x / 8 on line y
;        A  the shifted copy to draw there: (x mod 8) * E / 8
;   changes AF, DE; keeps BC, HL, IX, IY and the alternate registers
screen_address:
    ld a,b
    call shift_copy
    push af
    ld a,b
    rrca
    rrca
    rrca
    and 01fh
    call line_address
    pop af
    ret

; shift_copy         the shifted copy that stands at x
;   in   A  x, or its low 3 bits (a negative x in two's complement too)
;        E  the copies of each frame (1 to 8)
;   out  A  (x mod 8) * E / 8, rounded down
;   changes AF only
shift_copy:
    push bc
    and 7
    ld c,a
    ld b,e
    xor a
sc_times:
    add a,c
    djnz sc_times
    rrca
    rrca
    rrca
    and 01fh
    pop bc
    ret

; line_address       the address in block #c000 of a byte column on a line
;   in   A  byte column (0-31), C  line (0-191)
;   out  DE the address
;   changes AF, DE
line_address:
    ld e,a
    ld a,c
    and 038h
    rlca
    rlca
    or e
    ld e,a              ; (y & #38) << 2 | column
    ld a,c
    and 0c0h
    rrca
    rrca
    rrca
    ld d,a              ; (y & #c0) >> 3: the third
    ld a,c
    and 7
    or d
    or 0c0h
    ld d,a              ; #c0 | third | (y & 7)
    ret

; next_line          the line below, in the screen's line order: the one the
;                    drawing routines call between a frame's lines
;   in   DE an address in block #c000 on line y, from 0 to 190: the
;           routines never ask for the line below the last (191)
;   out  DE the same byte column on line y + 1
;   changes AF only
next_line:
    inc d               ; the next line of a character row: #0100 on
    ld a,d
    and 7
    ret nz
    ld a,e              ; past a row's last line: the next row's top line,
    add a,020h          ; 32 bytes on from the row's top
    ld e,a
    ret c               ; and past a third's last row: the next third
    ld a,d
    sub 8
    ld d,a
    ret

; show_screen        a screen file (quadrelle --screen) on the screen
;   in   D  the RAM page (0-7, not 4 or 5) that holds the file's first
;           16384 bytes, from its offset 0
;        E  the RAM page (0-7, not 4 or 5) that holds the other 8192,
;           from its offset 0
;   out  the picture in the four blocks, page 4 at #c000
;   changes AF, BC, HL; keeps DE, IX, IY and the alternate registers
; The file goes in 12 pieces of 2048 bytes through the bytes #5800-#5fff
; of page 5, which the 16-colour screen does not show. The stack must be
; in #8000-#bfff (or #4000-#57ff, #6000-#7fff is the screen).
show_screen:
    ld hl,ss_pieces
    ld b,12
ss_piece:
    push bc
    push de
    ld a,(hl)           ; the page: 0 for D's, 1 for E's
    inc hl
    or a
    ld a,d
    jr z,ss_page
    ld a,e
ss_page:
    ld bc,07ffdh
    out (c),a
    ld d,(hl)           ; from the page at #c000
    inc hl
    push hl
    ld h,d
    ld l,0
    ld de,05800h
    ld bc,0800h
    ldir
    pop hl
    ld bc,07ffdh
    ld a,4
    out (c),a
    ld d,(hl)           ; to its block
    inc hl
    push hl
    ld e,0
    ld hl,05800h
    ld bc,0800h
    ldir
    pop hl
    pop de
    pop bc
    djnz ss_piece
    ret

; Each piece: the page (0: D, 1: E), the high byte of its address at #c000,
; the high byte of where it goes. Blocks 0 to 3 of the file are 3 pieces
; each, to #c000, #4000, #e000 and #6000.
ss_pieces:
    DB 0, 0c0h, 0c0h,  0, 0c8h, 0c8h,  0, 0d0h, 0d0h
    DB 0, 0d8h, 040h,  0, 0e0h, 048h,  0, 0e8h, 050h
    DB 0, 0f0h, 0e0h,  0, 0f8h, 0e8h,  1, 0c0h, 0f0h
    DB 1, 0c8h, 060h,  1, 0d0h, 068h,  1, 0d8h, 070h
