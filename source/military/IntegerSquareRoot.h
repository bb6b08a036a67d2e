#pragma once
#include <cstdint>

// The floor of the square root by Newton's method in integers: n itself for
// n <= 1; else s starts at n / 2 and becomes (s + n / s) / 2 as long as that
// is smaller.
int32_t IntegerSquareRoot(int32_t n);
