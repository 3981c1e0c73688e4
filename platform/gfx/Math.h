#pragma once

// Vector and matrix maths in the conventions the engine was written for: row vectors
// (v' = v x M, so M = A x B applies A first), left-handed coordinates, angles in radians.
// m[row][col], rows and columns counted from 0 (m[3][0..2] is the translation).
namespace plat {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

struct Matrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }

float Vec2Length(Vec2 v);
float Vec3Length(Vec3 v);
float Vec3Dot(Vec3 a, Vec3 b);
Vec3 Vec3Cross(Vec3 a, Vec3 b);
// A zero vector stays zero.
Vec3 Vec3Normalize(Vec3 v);
Vec2 Vec2Lerp(Vec2 a, Vec2 b, float s);
Vec3 Vec3Lerp(Vec3 a, Vec3 b, float s);

// Inline: the sprite batch transforms every corner of every mesh cell through these.
inline Vec4 Vec4Transform(Vec4 v, const Matrix& m)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2],
            v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3]};
}

// (x, y, 0, 1) x m and (x, y, z, 1) x m, divided by the resulting w.
inline Vec2 Vec2TransformCoord(Vec2 v, const Matrix& m)
{
    const Vec4 r = Vec4Transform({v.x, v.y, 0.0f, 1.0f}, m);
    const float inv = r.w != 0.0f ? 1.0f / r.w : 0.0f;
    return {r.x * inv, r.y * inv};
}

inline Vec3 Vec3TransformCoord(Vec3 v, const Matrix& m)
{
    const Vec4 r = Vec4Transform({v.x, v.y, v.z, 1.0f}, m);
    const float inv = r.w != 0.0f ? 1.0f / r.w : 0.0f;
    return {r.x * inv, r.y * inv, r.z * inv};
}

// (x, y, z, 0) x m: directions, no translation.
inline Vec3 Vec3TransformNormal(Vec3 v, const Matrix& m)
{
    const Vec4 r = Vec4Transform({v.x, v.y, v.z, 0.0f}, m);
    return {r.x, r.y, r.z};
}

// The Catmull-Rom spline through p1 (s = 0) and p2 (s = 1).
Vec2 Vec2CatmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float s);
Vec3 Vec3CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float s);

Matrix MatrixIdentity();
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
inline Matrix operator*(const Matrix& a, const Matrix& b) { return MatrixMultiply(a, b); }
Matrix MatrixTranspose(const Matrix& m);
// False (and the identity) when m cannot be inverted.
bool MatrixInverse(const Matrix& m, Matrix& out, float* determinant = nullptr);

Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
// Roll about Z first, then pitch about X, then yaw about Y: RotationZ(roll) x RotationX(pitch)
// x RotationY(yaw).
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
// Rotation about an axis through the origin; the axis need not be of unit length.
Matrix MatrixRotationAxis(Vec3 axis, float angle);

// Left-handed perspective: fovY vertical field of view, aspect width / height; z from zn to zf
// maps to 0..1 after the divide.
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf);
Matrix MatrixLookAtLH(Vec3 eye, Vec3 at, Vec3 up);
// Left-handed orthographic projection of the box l..r, b..t, zn..zf onto -1..1, -1..1, 0..1.
Matrix MatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf);

// A 2D transformation in the xy plane: scaling about scalingCentre along axes turned by
// scalingRotation, then rotation about rotationCentre, then translation. Any pointer may be
// null (no scaling, no rotation, origin as centre, no translation).
Matrix MatrixTransformation2D(const Vec2* scalingCentre, float scalingRotation, const Vec2* scaling,
                              const Vec2* rotationCentre, float rotation, const Vec2* translation);

} // namespace plat
