; unpack_zx0.asm: unpacks a ZX0 stream (the format's version 2, forward),
; such as quadrelle's packed sprites, masks and screens, to memory.
; ZX0 is Einar Saukas' format: https://github.com/einar-saukas/ZX0
; This routine is quadrelle's own, written from a description of the
; format; a program that ships it says in its documentation that its data
; is compressed with ZX0 by Einar Saukas.
;
; unpack_zx0
;   in   HL  the packed stream's first byte
;        DE  where the unpacked bytes go
;   out  HL  the byte after the packed stream
;        DE  the byte after the unpacked bytes
;   It changes AF, BC, IX and AF'; it keeps IY and BC', DE', HL'. Beyond
;   its return address it takes 4 bytes of stack.
;
; 117 bytes. Speed, in T-states per unpacked byte, measured on the Z80
; emulator (tests/z80_unpack.sh prints them for every vector): 51 to 69 on
; quadrelle's sprites, 37 on a sheet cut into 16 x 16 frames, 24 on a mask;
; 21 on long runs and on incompressible bytes (LDIR's own 21 a byte, all
; but the codes); 94 to 127 on text, whose blocks are short. The codes
; cost about 40 T-states a bit pair, so a tiny stream pays some hundreds
; (784 for one byte).
;
; A block's length is counted in BC, so no block may be longer than 65535
; bytes (quadrelle's packer makes none). The unpacked bytes may overlap the
; packed ones only if the packed stream ends far enough after them (the
; format's "delta"); otherwise keep the two apart. An empty file has no
; stream: do not call the routine on one.
;
; How it reads the stream: control bits come from bit bytes, bit 7 first,
; held in A shifted left with a 1 after the last bit still to be read (so A
; is 0 after the shift that takes that 1 out, and the next bit byte is
; read). Lengths and the offset's high part are Elias gamma codes: v = 1,
; and while the next bit is 0, v = 2v + the bit after it; the high part's
; data bits are stored complemented. The last offset is kept negated in IX,
; ready to add to DE.

unpack_zx0:
    ld ix,-1                    ; the last offset: 1
    ld a,80h                    ; no bits yet
unpack_zx0_literals:
    call unpack_zx0_gamma       ; BC: how many bytes
    ldir                        ; taken from the stream as they are
    add a,a                     ; the next bit: after literals, 0 for a copy
    jr nz,unpack_zx0_after_literals  ; from the last offset, 1 for a new one
    ld a,(hl)
    inc hl
    rla
unpack_zx0_after_literals:
    jr c,unpack_zx0_new_offset
    call unpack_zx0_gamma       ; BC: how many bytes
unpack_zx0_copy:
    push hl
    push ix
    pop hl
    add hl,de                   ; from the last offset back
    ldir
    pop hl
    add a,a                     ; the next bit: after a copy, 0 for literals,
    jr nz,unpack_zx0_after_copy ; 1 for a new offset (or the end)
    ld a,(hl)
    inc hl
    rla
unpack_zx0_after_copy:
    jr nc,unpack_zx0_literals
unpack_zx0_new_offset:
    ld bc,1                     ; the offset's high part, from 1 to 255;
unpack_zx0_high_flag:           ; 256 is the end
    add a,a
    jr nz,unpack_zx0_high_flag_read
    ld a,(hl)
    inc hl
    rla
unpack_zx0_high_flag_read:
    jr c,unpack_zx0_high_done
    add a,a
    jr nz,unpack_zx0_high_bit_read
    ld a,(hl)
    inc hl
    rla
unpack_zx0_high_bit_read:
    ccf                         ; its data bits are stored complemented
    rl c
    rl b
    jr unpack_zx0_high_flag
unpack_zx0_high_done:
    inc b
    dec b
    ret nz                      ; the end marker
    ex af,af'                   ; A is free while the offset is made
    ld a,c
    neg                         ; -high, then with the low byte's 7 bits:
    scf                         ; -offset = -high * 128 + (low >> 1)
    rra
    ld b,a
    ld a,(hl)                   ; the low byte; its bit 0 is the length
    inc hl                      ; code's first bit
    rra
    ld c,a
    push bc
    pop ix                      ; the new last offset
    ld bc,1
    jr c,unpack_zx0_length_two  ; a stop flag: length - 1 is 1
    ex af,af'
    call unpack_zx0_gamma_bit   ; a flag 0: the code goes on
    inc bc                      ; the code gives length - 1
    jr unpack_zx0_copy
unpack_zx0_length_two:
    ex af,af'
    inc bc
    jr unpack_zx0_copy

; BC = an Elias gamma code from the stream; from unpack_zx0_gamma_bit, one
; whose first flag (a 0) is already read, with BC = 1.
unpack_zx0_gamma:
    ld bc,1
unpack_zx0_gamma_flag:
    add a,a
    jr nz,unpack_zx0_gamma_flag_read
    ld a,(hl)
    inc hl
    rla
unpack_zx0_gamma_flag_read:
    ret c                       ; a stop flag
unpack_zx0_gamma_bit:
    add a,a
    jr nz,unpack_zx0_gamma_bit_read
    ld a,(hl)
    inc hl
    rla
unpack_zx0_gamma_bit_read:
    rl c
    rl b
    jr unpack_zx0_gamma_flag
