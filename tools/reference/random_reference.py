#!/usr/bin/env python3
"""Reference numbers for the game's random generator.

A plain, slow model of the generator on Python integers: every word is kept
as a signed 32-bit value, right shifts copy the sign bit, the odd test is a
signed remainder (C semantics: truncating, sign of the dividend). It is kept
apart from the C++ code so the unit tests compare two independent
computations. Run it and paste its output into the tests when the expected
numbers are in question:

    python3 tools/reference/random_reference.py
"""

N = 624
M = 397


def s32(v):
    """Wrap an integer to a signed 32-bit value."""
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


def sar(v, n):
    """Arithmetic shift right of a signed 32-bit value (Python's >> floors)."""
    return s32(v) >> n


def shl(v, n):
    return s32(v << n)


def c_rem(a, b):
    """C's remainder: truncating division, sign follows the dividend."""
    r = abs(a) % abs(b)
    return -r if a < 0 else r


class Generator:
    def __init__(self):
        self.state = [0] * N
        self.index = 0

    def seed(self, s):
        self.state[0] = s32(s)
        for i in range(1, N):
            p = self.state[i - 1]
            self.state[i] = s32((p ^ sar(p, 30)) * 1812433253 + i)
        self.index = 0

    def twist(self):
        st = self.state
        for i in range(N):
            y = s32((st[i] & 0x80000000) | (st[(i + 1) % N] & 0x7FFFFFFF))
            st[i] = s32(st[(i + M) % N] ^ sar(y, 1))
            if c_rem(y, 2) == 1:
                st[i] = s32(st[i] ^ 0x9908B0DF)

    def next(self):
        if self.index == 0:
            self.twist()
        y = self.state[self.index]
        self.index = (self.index + 1) % N
        y = s32(y ^ sar(y, 11))
        y = s32(y ^ (shl(y, 7) & 0x9D2C5680))
        y = s32(y ^ (shl(y, 15) & 0xEFC60000))
        return s32(y ^ sar(y, 18))


def float_bits(k):
    """k * 2^-31 rounded to the nearest single, as its bit pattern.

    The double product is exact; struct packing rounds to nearest even."""
    import struct
    return struct.unpack('<I', struct.pack('<f', k / 2147483648.0))[0]


def main():
    seeds = [0, 1, 5489, 12345, -1, -2147483648, 0x9E3779B9 - (1 << 32), 2147483647]
    print("// seed: state[1] after seeding; draws 1-5; draws 624-626; draw 1000")
    for s in seeds:
        g = Generator()
        g.seed(s)
        state1 = g.state[1]
        draws = [g.next() for _ in range(1000)]
        picked = draws[:5] + draws[623:626] + [draws[999]]
        print("{%d, %d, {%s}}," % (s32(s), state1, ", ".join(str(v) for v in picked)))
    print("// NextFloat bit patterns of the first three draws of seed 12345")
    g = Generator()
    g.seed(12345)
    print(", ".join("0x%08X" % float_bits(g.next() & 0x7FFFFFFF) for _ in range(3)))
    print("// unseeded: first draw")
    print(Generator().next())


if __name__ == "__main__":
    main()
