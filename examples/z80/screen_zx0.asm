; screen_zx0.asm: a screen file packed whole (quadrelle --screen --zx0) on
; the 16-colour screen, through the ZX0 unpacker of unpack_zx0.asm (include
; it too). It writes #7FFD as screen.asm's routines do: the page, its other
; bits 0.
;
; show_packed_screen  a packed screen file on the screen
;   in   HL  the packed stream (the screen listing's P_SCREEN), outside
;            #a000-#ffff
;        A   a RAM page (0-7, not 2, 4 or 5) for the unpacked bytes
;   out  the picture in the four blocks, page 4 at #c000
;   changes AF, BC, DE, HL, IX and AF'; keeps IY and BC', DE', HL'
;
; ZX0 unpacks a stream whole, and its copies read back what it has just
; written, so the file's 24576 bytes go to one stretch of the address
; space, #a000-#ffff: #a000-#bfff of page 2 and the whole of page A at
; #c000, which are overwritten. Blocks 0 to 3 land at #a000, #b800, #d000
; and #e800; blocks 1 and 3 are copied to #4000 and #6000 while page A is
; still in, block 0 to #c000 with page 4 in, then block 2 to #a000 and,
; page 4 in again, to #e000. The stack must be outside #a000-#ffff and the
; screen's blocks (below #a000, say, or in #5800-#5fff); beyond the return
; address it takes 8 bytes. On the tests' background, which packs to 2268
; bytes, it takes about 1.5 million T-states, 645,000 of them the copies:
; half as long again as show_screen's copy of the file unpacked.

show_packed_screen:
    push af
    call sps_page       ; page A at #c000
    ld de,0a000h
    call unpack_zx0
    ld hl,0b800h        ; block 1
    ld de,04000h
    call sps_block
    ld hl,0e800h        ; block 3
    ld de,06000h
    call sps_block
    ld a,4
    call sps_page
    ld hl,0a000h        ; block 0
    ld de,0c000h
    call sps_block
    pop af
    call sps_page
    ld hl,0d000h        ; block 2, by way of #a000
    ld de,0a000h
    call sps_block
    ld a,4
    call sps_page
    ld hl,0a000h
    ld de,0e000h
sps_block:
    ld bc,6144
    ldir
    ret

sps_page:
    ld bc,07ffdh
    out (c),a
    ret
