/*
 * Builds the rotations, products and translations that place map objects; since points are rows,
 * chained operations act on a point in the order they are called.
 */
#include "mapview/Matrix4.h"

#include <cmath>

void CMatrix4::SetRotationY(float angle) {
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    *this = CMatrix4();
    m[0][0] = c;
    m[0][2] = -s;
    m[2][0] = s;
    m[2][2] = c;
}

CMatrix4 CMatrix4::Multiply(const SMatrix& other) const {
    CMatrix4 product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += m[r][k] * other.m[k][c];
            product.m[r][c] = sum;
        }
    return product;
}

void CMatrix4::Translate(float x, float y, float z) {
    // row[3] is read but never written, so the three additions don't disturb each other.
    for (auto& row : m) {
        row[0] += row[3] * x;
        row[1] += row[3] * y;
        row[2] += row[3] * z;
    }
}
