/*
 * Vector helpers and 4 x 4 matrix builders for a left-handed space with row vectors. Translation
 * sits in row 3, and in a product the left matrix acts first. The builders fill in only the cells
 * that differ from a default Matrix, which they take to be the identity. Angles are in radians,
 * and both projections map depth to 0..1.
 */
#include "platform/gfx/Math.h"

#include <cmath>
#include <utility>

namespace plat {

float Vec2Length(Vec2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float Vec3Length(Vec3 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float Vec3Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Vec3Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Vec3Normalize(Vec3 v)
{
    float len = Vec3Length(v);
    // A zero vector comes back as zero instead of dividing by zero; MatrixRotationAxis and
    // MatrixLookAtLH pass that on.
    if (len == 0.0f)
        return {};
    return v * (1.0f / len);
}

Vec2 Vec2Lerp(Vec2 a, Vec2 b, float s)
{
    // s is not clamped, so values outside 0..1 extrapolate.
    return a + (b - a) * s;
}

Vec3 Vec3Lerp(Vec3 a, Vec3 b, float s)
{
    return a + (b - a) * s;
}

namespace {

// The curve runs from p1 at s = 0 to p2 at s = 1; p0 and p3 only shape the slopes, (p2 - p0) / 2
// at the start and (p3 - p1) / 2 at the end. For 0, 0, 10, 10 and s = 0.25 it gives 2.03, where a
// straight line gives 2.5.
float CatmullRom(float p0, float p1, float p2, float p3, float s)
{
    float s2 = s * s;
    float s3 = s2 * s;
    return 0.5f * (2.0f * p1 + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s2
                   + (3.0f * p1 - p0 - 3.0f * p2 + p3) * s3);
}

} // namespace

Vec2 Vec2CatmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float s)
{
    return {CatmullRom(p0.x, p1.x, p2.x, p3.x, s), CatmullRom(p0.y, p1.y, p2.y, p3.y, s)};
}

Vec3 Vec3CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float s)
{
    return {CatmullRom(p0.x, p1.x, p2.x, p3.x, s), CatmullRom(p0.y, p1.y, p2.y, p3.y, s),
            CatmullRom(p0.z, p1.z, p2.z, p3.z, s)};
}

Matrix MatrixIdentity()
{
    return Matrix{};
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b)
{
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j]
                        + a.m[i][3] * b.m[3][j];
    return r;
}

Matrix MatrixTranspose(const Matrix& m)
{
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m.m[j][i];
    return r;
}

bool MatrixInverse(const Matrix& in, Matrix& out, float* determinant)
{
    // Gauss-Jordan with partial pivoting, in double for headroom.
    double a[4][8];
    // The input is copied in full beside an identity, so in and out may be the same matrix. Row
    // steps that turn the left half into the identity turn the right half into the inverse.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = in.m[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    double det = 1.0;
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        // The limit is absolute, not relative to the matrix: a uniform scale of 1e-13 counts as
        // singular. The output is then the default matrix and the determinant 0.
        if (std::fabs(a[pivot][c]) < 1e-12) {
            out = Matrix{};
            if (determinant)
                *determinant = 0.0f;
            return false;
        }
        if (pivot != c) {
            for (int j = 0; j < 8; ++j)
                std::swap(a[c][j], a[pivot][j]);
            // Swapping two rows flips the sign; the determinant is the product of the pivots
            // before they are scaled to 1.
            det = -det;
        }
        det *= a[c][c];
        double inv = 1.0 / a[c][c];
        for (int j = 0; j < 8; ++j)
            a[c][j] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == c)
                continue;
            // Saved first, because the loop overwrites a[r][c] when j reaches c.
            double f = a[r][c];
            for (int j = 0; j < 8; ++j)
                a[r][j] -= f * a[c][j];
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.m[i][j] = static_cast<float>(a[i][j + 4]);
    if (determinant)
        *determinant = static_cast<float>(det);
    return true;
}

Matrix MatrixTranslation(float x, float y, float z)
{
    Matrix r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix MatrixScaling(float x, float y, float z)
{
    Matrix r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

Matrix MatrixRotationX(float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    Matrix r;
    // A positive angle turns +y towards +z; about Y it turns +z towards +x, and about Z +x towards
    // +y.
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

Matrix MatrixRotationY(float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    Matrix r;
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

Matrix MatrixRotationZ(float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    Matrix r;
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

// Equals roll about Z, then pitch about X, then yaw about Y. Row 2 is where +z ends up: a yaw of
// 90 degrees sends it to +x, a pitch of 90 degrees to -y, and roll leaves it alone.
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll)
{
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const float cr = std::cos(roll), sr = std::sin(roll);
    Matrix r;
    r.m[0][0] = cr * cy + sr * sp * sy;
    r.m[0][1] = sr * cp;
    r.m[0][2] = sr * sp * cy - cr * sy;
    r.m[1][0] = cr * sp * sy - sr * cy;
    r.m[1][1] = cr * cp;
    r.m[1][2] = sr * sy + cr * sp * cy;
    r.m[2][0] = cp * sy;
    r.m[2][1] = -sp;
    r.m[2][2] = cp * cy;
    return r;
}

Matrix MatrixRotationAxis(Vec3 axis, float angle)
{
    // The formula holds only for a unit axis. A zero axis stays zero and leaves cos(angle) on the
    // diagonal, which is no rotation.
    Vec3 n = Vec3Normalize(axis);
    float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    Matrix r;
    r.m[0][0] = t * n.x * n.x + c;
    r.m[0][1] = t * n.x * n.y + s * n.z;
    r.m[0][2] = t * n.x * n.z - s * n.y;
    r.m[1][0] = t * n.x * n.y - s * n.z;
    r.m[1][1] = t * n.y * n.y + c;
    r.m[1][2] = t * n.y * n.z + s * n.x;
    r.m[2][0] = t * n.x * n.z + s * n.y;
    r.m[2][1] = t * n.y * n.z - s * n.x;
    r.m[2][2] = t * n.z * n.z + c;
    return r;
}

Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf)
{
    float yScale = 1.0f / std::tan(fovY * 0.5f);
    float xScale = yScale / aspect;
    Matrix r;
    r.m[0][0] = xScale;
    r.m[1][1] = yScale;
    // With zn = 1 and zf = 101 these terms are 1.01 and -1.01. After the divide by w, which is the
    // view depth, z = 1 gives 0, z = 2 already gives 0.505 and z = 101 gives 1. zn and zf must
    // differ.
    r.m[2][2] = zf / (zf - zn);
    r.m[2][3] = 1.0f;
    r.m[3][2] = -zn * zf / (zf - zn);
    r.m[3][3] = 0.0f;
    return r;
}

Matrix MatrixLookAtLH(Vec3 eye, Vec3 at, Vec3 up)
{
    Vec3 zAxis = Vec3Normalize(at - eye);
    Vec3 xAxis = Vec3Normalize(Vec3Cross(up, zAxis));
    // Needs no normalizing, being the cross product of two perpendicular unit vectors. If up is
    // parallel to the view direction, xAxis and this are both zero and the matrix is singular.
    Vec3 yAxis = Vec3Cross(zAxis, xAxis);
    Matrix r;
    r.m[0][0] = xAxis.x;
    r.m[0][1] = yAxis.x;
    r.m[0][2] = zAxis.x;
    r.m[1][0] = xAxis.y;
    r.m[1][1] = yAxis.y;
    r.m[1][2] = zAxis.y;
    r.m[2][0] = xAxis.z;
    r.m[2][1] = yAxis.z;
    r.m[2][2] = zAxis.z;
    // Moves the eye to the origin. From (0, 0, -5) looking at the origin, the last term is 5, so
    // the origin lies 5 in front.
    r.m[3][0] = -Vec3Dot(xAxis, eye);
    r.m[3][1] = -Vec3Dot(yAxis, eye);
    r.m[3][2] = -Vec3Dot(zAxis, eye);
    return r;
}

Matrix MatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf)
{
    Matrix o;
    // Opposite edges must differ but may be reversed: b = 600, t = 0 maps y = 0 to 1 and y = 600
    // to -1, which suits coordinates that run downwards.
    o.m[0][0] = 2.0f / (r - l);
    o.m[1][1] = 2.0f / (t - b);
    o.m[2][2] = 1.0f / (zf - zn);
    o.m[3][0] = (l + r) / (l - r);
    o.m[3][1] = (t + b) / (b - t);
    o.m[3][2] = zn / (zn - zf);
    return o;
}

Matrix MatrixTransformation2D(const Vec2* scalingCentre, float scalingRotation, const Vec2* scaling,
                              const Vec2* rotationCentre, float rotation, const Vec2* translation)
{
    // A null centre means the origin. Without scaling, the scaling centre and scalingRotation have
    // no effect.
    Vec2 sc = scalingCentre ? *scalingCentre : Vec2{};
    Vec2 rc = rotationCentre ? *rotationCentre : Vec2{};
    Matrix m = MatrixIdentity();
    if (scaling) {
        // Into the scaling frame, scale, back out.
        m = MatrixTranslation(-sc.x, -sc.y, 0.0f) * MatrixRotationZ(-scalingRotation)
            * MatrixScaling(scaling->x, scaling->y, 1.0f) * MatrixRotationZ(scalingRotation)
            * MatrixTranslation(sc.x, sc.y, 0.0f);
    }
    // Rotation follows scaling and turns about its own centre. Translation comes last, so it is
    // neither scaled nor rotated.
    m = m * MatrixTranslation(-rc.x, -rc.y, 0.0f) * MatrixRotationZ(rotation)
        * MatrixTranslation(rc.x, rc.y, 0.0f);
    if (translation)
        m = m * MatrixTranslation(translation->x, translation->y, 0.0f);
    return m;
}

} // namespace plat
