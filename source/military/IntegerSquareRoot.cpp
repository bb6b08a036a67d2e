/*
 * Integer Newton steps from above: for 10, 5, 3, then stop.
 */
#include "military/IntegerSquareRoot.h"

int32_t IntegerSquareRoot(int32_t n) {
    if (n <= 1) return n;
    int32_t s = n / 2;
    for (;;) {
        const int32_t next = (s + n / s) / 2;
        if (next >= s) return s;
        s = next;
    }
}
