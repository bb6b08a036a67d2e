#pragma once
// The three matrix operations the map's objects build their placements with,
// over the engine's row-vector matrix (graphics/Matrix.h): a point is a row
// multiplied from the left and the translation stands in row 3.
#include "graphics/Matrix.h"

struct CMatrix4 : SMatrix {
    CMatrix4() = default;
    CMatrix4(const SMatrix& matrix) : SMatrix(matrix) {}  // NOLINT: a plain widening

    // Becomes the rotation about the vertical axis by the angle (radians):
    // rows (cos, 0, -sin, 0), (0, 1, 0, 0), (sin, 0, cos, 0), (0, 0, 0, 1),
    // sine and cosine taken in double precision.
    void SetRotationY(float angle);
    // This matrix first, then the other.
    CMatrix4 Multiply(const SMatrix& other) const;
    // Multiplied on the right by the translation: each row (a, b, c, d)
    // becomes (a + d x, b + d y, c + d z, d), so directions (d = 0) stay and
    // a position row (d = 1) moves by (x, y, z).
    void Translate(float x, float y, float z);
};
