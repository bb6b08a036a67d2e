/*
 * Does the arithmetic behind the row-vector maths and keeps no state. Products, transforms and the
 * simple matrices are written out by hand, while the inverse, look-at and projection matrices come
 * from GLM by way of ToGlm and FromGlm. The hand-made matrices start from the identity that a new
 * SMatrix holds and set just the elements that differ.
 */
#include "graphics/Matrix.h"

#include <cmath>
#include <cstring>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace {

// The one conversion: GLM keeps a column-vector matrix column by column, the
// row-vector matrix of the same transform is its transpose kept row by row,
// so the sixteen floats are the same in the same order. Products swap their
// order: a * b here is glm(b) * glm(a).
glm::mat4 ToGlm(const SMatrix& matrix) {
    glm::mat4 out;
    // The copy below takes the size of the float array, so both types must be sixteen floats.
    static_assert(sizeof(out) == sizeof(matrix.m));
    std::memcpy(&out, matrix.m, sizeof(matrix.m));
    return out;
}

SMatrix FromGlm(const glm::mat4& matrix) {
    SMatrix out;
    std::memcpy(out.m, &matrix, sizeof(out.m));
    return out;
}

glm::vec3 ToGlm(const SVector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

SVector3 operator+(const SVector3& a, const SVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
SVector3 operator-(const SVector3& a, const SVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
SVector3 operator*(const SVector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
float Dot(const SVector3& a, const SVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

SVector3 Cross(const SVector3& a, const SVector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Length(const SVector3& v) { return std::sqrt(Dot(v, v)); }

// A NaN length fails the comparison as well and gives the zero vector.
SVector3 Normalize(const SVector3& v) {
    const float length = Length(v);
    return length > 0.0f ? v * (1.0f / length) : SVector3{};
}

SVector2 Normalize(const SVector2& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? SVector2{v.x / length, v.y / length} : SVector2{};
}

// Row r of a meets column c of b. A move by (1,0,0) times a scaling by 2 has the fourth row
// (2,0,0,1): the move comes first and is then scaled.
SMatrix operator*(const SMatrix& a, const SMatrix& b) {
    SMatrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    return out;
}

bool Inverse(const SMatrix& matrix, SMatrix& out) {
    const glm::mat4 m = ToGlm(matrix);
    const float determinant = glm::determinant(m);
    // Only an exact zero or a non-finite determinant is refused; a nearly singular matrix is still
    // inverted and can give very large elements.
    if (determinant == 0.0f || !std::isfinite(determinant)) return false;
    out = FromGlm(glm::inverse(m));
    return true;
}

SMatrix Transpose(const SMatrix& matrix) {
    SMatrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = matrix.m[c][r];
    return out;
}

SVector4 Transform(const SVector4& v, const SMatrix& m) {
    SVector4 out;
    out.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0];
    out.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1];
    out.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2];
    out.w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3];
    return out;
}

SVector3 TransformCoord(const SVector3& v, const SMatrix& m) {
    const SVector4 p = Transform({v.x, v.y, v.z, 1.0f}, m);
    // An affine matrix gives w 1 and the division changes nothing. With w 0 the result is the
    // origin instead of an infinite point.
    const float inverseW = p.w != 0.0f ? 1.0f / p.w : 0.0f;
    return {p.x * inverseW, p.y * inverseW, p.z * inverseW};
}

// The w of 0 cancels the fourth row. A scaling in the matrix changes the length of the result, so
// a caller that needs a unit vector has to normalise it.
SVector3 TransformNormal(const SVector3& v, const SMatrix& m) {
    const SVector4 p = Transform({v.x, v.y, v.z, 0.0f}, m);
    return {p.x, p.y, p.z};
}

SMatrix MatrixTranslation(float x, float y, float z) {
    SMatrix out;
    out.m[3][0] = x;
    out.m[3][1] = y;
    out.m[3][2] = z;
    return out;
}

SMatrix MatrixScaling(float x, float y, float z) {
    SMatrix out;
    out.m[0][0] = x;
    out.m[1][1] = y;
    out.m[2][2] = z;
    return out;
}

// A quarter turn takes (0,1,0) to (0,0,1).
SMatrix MatrixRotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    SMatrix out;
    out.m[1][1] = c;
    out.m[1][2] = s;
    out.m[2][1] = -s;
    out.m[2][2] = c;
    return out;
}

// A quarter turn takes (0,0,1) to (1,0,0).
SMatrix MatrixRotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    SMatrix out;
    out.m[0][0] = c;
    out.m[0][2] = -s;
    out.m[2][0] = s;
    out.m[2][2] = c;
    return out;
}

// A quarter turn takes (1,0,0) to (0,1,0).
SMatrix MatrixRotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    SMatrix out;
    out.m[0][0] = c;
    out.m[0][1] = s;
    out.m[1][0] = -s;
    out.m[1][1] = c;
    return out;
}

SMatrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    return MatrixRotationZ(roll) * MatrixRotationX(pitch) * MatrixRotationY(yaw);
}

// The eye and the target must differ, and up must not be parallel to the line between them, or the
// axes cannot be normalised.
SMatrix MatrixLookAtLH(const SVector3& eye, const SVector3& at, const SVector3& up) {
    return FromGlm(glm::lookAtLH(ToGlm(eye), ToGlm(at), ToGlm(up)));
}

SMatrix MatrixPerspectiveFovLH(float fieldOfView, float aspect, float nearPlane, float farPlane) {
    return FromGlm(glm::perspectiveLH_ZO(fieldOfView, aspect, nearPlane, farPlane));
}

// The box is centred on the view axis: a width of 20 spans x -10 to 10. Width, height and the
// distance between the planes are divisors and must not be 0.
SMatrix MatrixOrthoLH(float width, float height, float nearPlane, float farPlane) {
    return FromGlm(glm::orthoLH_ZO(-width / 2, width / 2, -height / 2, height / 2, nearPlane, farPlane));
}

SMatrix MatrixOrthoRH(float width, float height, float nearPlane, float farPlane) {
    return FromGlm(glm::orthoRH_ZO(-width / 2, width / 2, -height / 2, height / 2, nearPlane, farPlane));
}

SMatrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    return FromGlm(glm::orthoLH_ZO(left, right, bottom, top, nearPlane, farPlane));
}

// The points (0,0,2), (1,0,2) and (0,1,2) give the normal (0,0,1) and d -2, so the point (0,0,5)
// has the value 3 in PlaneDotCoord.
SPlane PlaneFromPoints(const SVector3& p1, const SVector3& p2, const SVector3& p3) {
    const SVector3 normal = Normalize(Cross(p2 - p1, p3 - p1));
    return {normal.x, normal.y, normal.z, -Dot(normal, p1)};
}

// The value is a distance in world units only when the normal has length 1, as PlaneFromPoints
// makes it.
float PlaneDotCoord(const SPlane& plane, const SVector3& point) {
    return plane.a * point.x + plane.b * point.y + plane.c * point.z + plane.d;
}
