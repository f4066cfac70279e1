; draw_clipped.asm: draws one stored frame of a quadrelle sprite, masked,
; at any place, only its part on the 16-colour screen: whole byte columns
; at the left and right edges, whole lines at the top and bottom. The frame
; is in the line-by-line layout (mode 0), as for draw_masked.asm, which
; checks SPRITES_LAYOUT (include it too); the screen is the machine's, in
; its own line order (screen.asm's next_line and line_address).
;
; draw_masked_clipped       the mask in a file of its own
;   HL  the stored frame: its first size byte, in the sprite file
;   IX  its mask: the same offset in the mask file
;   B   the byte column of the frame's left edge, -128 to 127 (two's
;       complement): x / 8 rounded down, so -1 for x from -8 to -1
;   DE  the line of its top edge, -32768 to 32767 (two's complement)
;
; draw_interleaved_clipped  the mask inside the sprite (--interleave)
;   HL  the stored frame: its first size byte
;   B, DE as above
;
; A frame at x from -(W + 7) to 255 and y from -(H - 1) to 191 (W its
; stored width, H its height) shows its part on the screen; one wholly off
; it draws nothing. Frames of 1 to 255 lines, as quadrelle writes them.
; Both change AF, BC, DE and HL, and draw_masked_clipped IX; they keep IY
; and the alternate registers. Beyond their return address they take 6
; bytes of stack, and next_line's. They call next_line between lines, not
; after the last. Their working bytes are the dc_ ones at the end.

draw_masked_clipped:
    ld a,1              ; a byte a pixel byte
    call dc_setup
    ret c
    add ix,bc           ; the mask skips as the sprite does
dmc_line:
    push de
    call dmc_bytes      ; block #c000
    pop de
    push de
    ld a,d
    xor 080h
    ld d,a
    call dmc_bytes      ; block #4000
    pop de
    push de
    ld a,d
    or 020h
    ld d,a
    call dmc_bytes      ; block #e000
    pop de
    push de
    ld a,d
    xor 0a0h
    ld d,a
    call dmc_bytes      ; block #6000
    pop de
    ld a,(dc_lines)
    dec a
    ret z
    ld (dc_lines),a
    call next_line
    jr dmc_line

; One block's line: the bytes left of the screen skipped, those on it
; drawn, those right of it skipped; HL the sprite's, IX the mask's.
dmc_bytes:
    ld bc,(dc_left)
    add hl,bc
    add ix,bc
    ld a,(dc_count)
    ld b,a
dmc_byte:
    ld a,(de)
    and (ix+0)
    or (hl)
    ld (de),a
    inc de
    inc hl
    inc ix
    djnz dmc_byte
    ld bc,(dc_right)
    add hl,bc
    add ix,bc
    ret

draw_interleaved_clipped:
    ld a,2              ; two bytes a pixel byte: the mask's, the sprite's
    call dc_setup
    ret c
dic_line:
    push de
    call dic_bytes      ; block #c000
    pop de
    push de
    ld a,d
    xor 080h
    ld d,a
    call dic_bytes      ; block #4000
    pop de
    push de
    ld a,d
    or 020h
    ld d,a
    call dic_bytes      ; block #e000
    pop de
    push de
    ld a,d
    xor 0a0h
    ld d,a
    call dic_bytes      ; block #6000
    pop de
    ld a,(dc_lines)
    dec a
    ret z
    ld (dc_lines),a
    call next_line
    jr dic_line

dic_bytes:
    ld bc,(dc_left)
    add hl,bc
    ld a,(dc_count)
    ld b,a
dic_byte:
    ld a,(de)
    and (hl)
    inc hl
    or (hl)
    inc hl
    ld (de),a
    inc de
    djnz dic_byte
    ld bc,(dc_right)
    add hl,bc
    ret

; The part on the screen.
;   in   A  the file's bytes for one pixel byte (1, or 2 interleaved)
;        HL the frame, B its byte column, DE its line, as above
;   out  carry set: nothing on the screen. Else HL at the first line drawn
;        (its block #c000 bytes), BC what HL moved on by, DE the screen
;        address of its first byte drawn, and dc_lines, dc_count, dc_left,
;        dc_right set
;   changes AF, BC, DE, HL
dc_setup:
    ld (dc_unit),a
    ld a,b
    ld (dc_column),a
    push hl
    ld a,(hl)
    ld (dc_line_bytes),a
    inc hl
    ld a,(hl)
    ld (dc_height),a
    ; The lines: dc_skip of them above the screen, dc_lines drawn from
    ; line dc_y.
    ld a,d
    or a
    jp m,dc_above
    jp nz,dc_none       ; line 256 or below
    ld a,e
    cp 192
    jp nc,dc_none       ; below the bottom line
    ld (dc_y),a
    ld c,a
    ld a,192
    sub c
    ld c,a              ; the lines from dc_y to the bottom
    xor a
    ld (dc_skip),a
    ld a,(dc_height)
    jr dc_fewer
dc_above:
    xor a
    sub e
    ld e,a
    sbc a,a
    sub d               ; DE = -y, the lines above the screen
    jp nz,dc_none
    ld a,(dc_height)
    sub e
    jp c,dc_none
    jp z,dc_none        ; all of them above
    ld d,a              ; the lines from line 0 on
    ld a,e
    ld (dc_skip),a
    xor a
    ld (dc_y),a
    ld c,192
    ld a,d
dc_fewer:               ; dc_lines = min(A, C)
    cp c
    jr c,dc_lines_set
    ld a,c
dc_lines_set:
    ld (dc_lines),a
    ; The byte columns: C left of the screen skipped, dc_count drawn from
    ; column dc_x.
    ld a,(dc_column)
    bit 7,a
    jr z,dc_right_side
    neg
    ld c,a              ; the bytes left of column 0
    ld a,(dc_line_bytes)
    sub c
    jp c,dc_none
    jp z,dc_none        ; all of them left of it
    ld b,a              ; the bytes from column 0 on
    xor a
    ld (dc_x),a
    ld a,32
    jr dc_narrower
dc_right_side:
    cp 32
    jp nc,dc_none       ; right of column 31
    ld (dc_x),a
    ld c,a
    ld a,(dc_line_bytes)
    ld b,a
    ld a,32
    sub c               ; the columns from dc_x to the right edge
    ld c,0
dc_narrower:            ; dc_count = min(A, B)
    cp b
    jr c,dc_count_set
    ld a,b
dc_count_set:
    ld (dc_count),a
    ld b,a
    ld a,(dc_line_bytes)
    sub c
    sub b               ; the bytes right of the right edge
    ld l,a
    ld h,0
    ld a,(dc_unit)
    dec a
    jr z,dc_right_unit
    add hl,hl
dc_right_unit:
    ld (dc_right),hl
    ld l,c
    ld h,0
    or a                ; A: 0 for 1 byte a pixel byte, 1 for 2
    jr z,dc_left_unit
    add hl,hl
dc_left_unit:
    ld (dc_left),hl
    ; HL moves on by the size bytes and the lines above the screen, 4
    ; blocks of line bytes (times the unit) each.
    ld a,(dc_line_bytes)
    ld l,a
    ld h,0
    add hl,hl
    add hl,hl
    ld a,(dc_unit)
    dec a
    jr z,dc_line_unit
    add hl,hl
dc_line_unit:
    ex de,hl            ; DE: a line's bytes in the file
    ld hl,2
    ld a,(dc_skip)
    or a
    jr z,dc_skipped
    ld b,a
dc_skip_line:
    add hl,de
    djnz dc_skip_line
dc_skipped:
    ld b,h
    ld c,l
    pop hl
    add hl,bc
    push bc
    ld a,(dc_y)
    ld c,a
    ld a,(dc_x)
    call line_address
    pop bc
    or a                ; no carry: something to draw
    ret
dc_none:
    pop hl
    scf
    ret

dc_unit: DB 0
dc_column: DB 0
dc_line_bytes: DB 0
dc_height: DB 0
dc_skip: DB 0
dc_y: DB 0
dc_x: DB 0
dc_lines: DB 0
dc_count: DB 0
dc_left: DW 0
dc_right: DW 0
