; draw_masked.asm: draws one stored frame of a quadrelle sprite over the
; 16-colour screen, masked: each screen byte becomes
; (screen AND mask) OR sprite. The frame is in the line-by-line layout
; (mode 0): its two size bytes (width / 8, height), then for each line its
; width / 8 bytes of block #c000, then those of #4000, #e000 and #6000.
;
; Every sprite these routines draw is converted in mode 0 (quadrelle's
; default). The program says so before it includes this file, with the
; OR of the P_LAYOUT of every such sprite's listing:
;   SPRITES_LAYOUT: EQU hero_LAYOUT | enemy_LAYOUT
; A sprite in another layout (mode 1) stops the assembly here, with the
; name sprite_not_in_the_line_by_line_layout, which nothing defines.
;
; draw_masked        the mask in a file of its own (quadrelle -t)
;   HL  the stored frame: its first size byte, in the sprite file
;   IX  its mask: the same offset in the mask file
;   DE  the screen position: the address, in block #c000, of the byte under
;       the frame's top-left pixels
;
; draw_interleaved   the mask inside the sprite (quadrelle -t --interleave):
;                    each pixel byte is a pair, the mask's byte first
;   HL  the stored frame: its first size byte
;   DE  the screen position, as above
;
; Both change AF, BC, DE and HL, and draw_masked IX; they keep IY and the
; alternate registers. Beyond their return address they take 6 bytes of
; stack, and next_line's.
; A size byte of 0 stands for 256, as in the file.
;
; They do not clip: the frame's byte column plus its bytes a line (the
; listing's P_LINE_BYTES) must be at most 32, or each line runs on into the
; screen's next byte row (for a 16-pixel frame's shifted copies, 3 bytes a
; line, the column at most 29); and its last line must be on the screen.
; draw_clipped.asm draws a frame anywhere, only what is on the screen.
;
; The other three blocks are at the same place in theirs: from an address
; in #c000-#dfff, XOR #80 gives #4000, OR #20 gives #e000, XOR #a0 #6000.
; All four must be in the address space at once: whatever memory pages hold
; them are switched in before the call.
;
; next_line is the PROGRAM's: the order of the screen's lines is the
; machine's (screen.asm has it) or the program's own buffer's, not the
; sprite's. The routines call it between a frame's lines, never after its
; last one.
;   in   DE  an address in block #c000, the byte under the frame's left
;            edge on one line
;   out  DE  the address of the same byte column on the line below
;   it may change AF and BC; it keeps every other register, HL, IX, IY and
;   the alternate registers too (an EXX or EX AF,AF' inside is undone
;   before it returns).

    IF SPRITES_LAYOUT
    DW sprite_not_in_the_line_by_line_layout
    ENDIF

draw_masked:
    ld c,(hl)           ; the bytes of a line in each block
    inc hl
    ld b,(hl)           ; the lines
    inc hl
    inc ix              ; the mask's size bytes too
    inc ix
dm_line:
    push bc
    push de
    call dm_bytes       ; block #c000
    pop de
    push de
    ld a,d
    xor 080h
    ld d,a
    call dm_bytes       ; block #4000
    pop de
    push de
    ld a,d
    or 020h
    ld d,a
    call dm_bytes       ; block #e000
    pop de
    push de
    ld a,d
    xor 0a0h
    ld d,a
    call dm_bytes       ; block #6000
    pop de
    pop bc
    dec b
    ret z               ; the last line: no line below to ask for
    push bc
    call next_line
    pop bc
    jr dm_line

; C bytes of one block's line: HL the sprite's, IX the mask's, DE the screen's.
dm_bytes:
    ld b,c
dm_byte:
    ld a,(de)
    and (ix+0)
    or (hl)
    ld (de),a
    inc de
    inc hl
    inc ix
    djnz dm_byte
    ret

draw_interleaved:
    ld c,(hl)           ; the bytes of a line in each block
    inc hl
    ld b,(hl)           ; the lines
    inc hl
di_line:
    push bc
    push de
    call di_bytes       ; block #c000
    pop de
    push de
    ld a,d
    xor 080h
    ld d,a
    call di_bytes       ; block #4000
    pop de
    push de
    ld a,d
    or 020h
    ld d,a
    call di_bytes       ; block #e000
    pop de
    push de
    ld a,d
    xor 0a0h
    ld d,a
    call di_bytes       ; block #6000
    pop de
    pop bc
    dec b
    ret z               ; the last line: no line below to ask for
    push bc
    call next_line
    pop bc
    jr di_line

; C pairs of one block's line: HL at the mask's byte, the sprite's next;
; DE the screen's.
di_bytes:
    ld b,c
di_byte:
    ld a,(de)
    and (hl)
    inc hl
    or (hl)
    inc hl
    ld (de),a
    inc de
    djnz di_byte
    ret
