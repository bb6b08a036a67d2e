#pragma once
// The graphics core's vectors, planes and 4x4 matrices. Matrices follow the
// row-vector convention: a point is a row multiplied from the left, the
// translation stands in the fourth row, and A * B applies A first (a child's
// world matrix is its local matrix times its parent's world matrix). Element
// m[r][c] is row r, column c, counted from 0. Perspective and look-at
// matrices are left-handed with clip depth 0 to 1.
//
// The arithmetic lives in Matrix.cpp (on GLM, which stores the same numbers
// column by column); this header stays free of it.
#include <cstdint>

struct SVector2 {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const SVector2&) const = default;
};

struct SVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const SVector3&) const = default;
};

struct SVector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    bool operator==(const SVector4&) const = default;
};

// a x + b y + c z + d = 0; points with a positive value lie on the normal's side.
struct SPlane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    bool operator==(const SPlane&) const = default;
};

struct SMatrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static SMatrix Identity() { return {}; }
    bool operator==(const SMatrix&) const = default;
    // The fourth row as a point.
    SVector3 GetTranslation() const { return {m[3][0], m[3][1], m[3][2]}; }
    void SetTranslation(const SVector3& v) {
        m[3][0] = v.x;
        m[3][1] = v.y;
        m[3][2] = v.z;
    }
};

SVector3 operator+(const SVector3& a, const SVector3& b);
SVector3 operator-(const SVector3& a, const SVector3& b);
SVector3 operator*(const SVector3& v, float s);
float Dot(const SVector3& a, const SVector3& b);
SVector3 Cross(const SVector3& a, const SVector3& b);
float Length(const SVector3& v);
// The zero vector stays zero.
SVector3 Normalize(const SVector3& v);
SVector2 Normalize(const SVector2& v);

// Row-vector product: a first, then b.
SMatrix operator*(const SMatrix& a, const SMatrix& b);
// False (and out unchanged) when the matrix has no inverse.
bool Inverse(const SMatrix& matrix, SMatrix& out);
SMatrix Transpose(const SMatrix& matrix);

// (v, 1) x m divided by the resulting w.
SVector3 TransformCoord(const SVector3& v, const SMatrix& m);
// (v, 0) x m: directions, without the translation.
SVector3 TransformNormal(const SVector3& v, const SMatrix& m);
SVector4 Transform(const SVector4& v, const SMatrix& m);

SMatrix MatrixTranslation(float x, float y, float z);
SMatrix MatrixScaling(float x, float y, float z);
// Rotations by an angle in radians: about X the rows (1,0,0), (0,cos,sin),
// (0,-sin,cos); about Y (cos,0,-sin), (0,1,0), (sin,0,cos); about Z
// (cos,sin,0), (-sin,cos,0), (0,0,1).
SMatrix MatrixRotationX(float angle);
SMatrix MatrixRotationY(float angle);
SMatrix MatrixRotationZ(float angle);
// Roll about Z first, then pitch about X, then yaw about Y.
SMatrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
SMatrix MatrixLookAtLH(const SVector3& eye, const SVector3& at, const SVector3& up);
SMatrix MatrixPerspectiveFovLH(float fieldOfView, float aspect, float nearPlane, float farPlane);
SMatrix MatrixOrthoLH(float width, float height, float nearPlane, float farPlane);
SMatrix MatrixOrthoRH(float width, float height, float nearPlane, float farPlane);
SMatrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float nearPlane, float farPlane);

// The plane through three points with the normal cross(p2 - p1, p3 - p1),
// normalised (a plane through coincident points has the zero normal).
SPlane PlaneFromPoints(const SVector3& p1, const SVector3& p2, const SVector3& p3);
// a x + b y + c z + d.
float PlaneDotCoord(const SPlane& plane, const SVector3& point);
