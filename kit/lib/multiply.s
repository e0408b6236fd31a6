; 16 x 16 -> 32-bit products, which sdcc's code calls for (long)a * b.
; In: HL and DE. Out: the product in HL (high word) and DE (low word).
; Uses A, BC and IY.
;
; They replace the compiler's own library routines of the same names, which
; in the compiler release Debian ships take the sign of each factor from its
; low byte: (long)1234 * 1000 comes out as -145173424. This library is linked
; before the compiler's, so these are the ones used.

        .module multiply
        .area   _CODE

; Unsigned: the product shifts left through HL:IY, one bit of the multiplier
; (HL, from its top) a step, adding DE where the bit is 1.
___muluint2ulong::
        ld      iy, #0
        ld      b, #16
multiply_bit:
        add     iy, iy
        adc     hl, hl
        jr      nc, multiply_next
        add     iy, de
        jr      nc, multiply_next
        inc     hl
multiply_next:
        djnz    multiply_bit
        push    iy
        pop     de
        ret

; Signed: the magnitudes multiplied, the product negated when the signs differ.
___mulsint2slong::
        ld      a, h
        xor     a, d
        push    af                      ; S: the product's sign
        bit     7, h
        call    nz, negate_hl
        ex      de, hl
        bit     7, h
        call    nz, negate_hl
        ex      de, hl
        call    ___muluint2ulong
        pop     af
        ret     p
        xor     a, a
        sub     a, e
        ld      e, a
        ld      a, #0
        sbc     a, d
        ld      d, a
        ld      a, #0
        sbc     a, l
        ld      l, a
        ld      a, #0
        sbc     a, h
        ld      h, a
        ret

negate_hl:
        xor     a, a
        sub     a, l
        ld      l, a
        sbc     a, a
        sub     a, h
        ld      h, a
        ret
