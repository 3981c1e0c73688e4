/*
 * Holds the state and default behaviour shared by GUI components: event ids, hit testing, alpha,
 * colour, geometry, rotation and the filling of draw records. Nearly everything lives in m_base,
 * so saving, restoring and copying are single assignments. Setters change that state, and
 * FillRecord later translates it into a record that QueueRecord passes to the sprite batch. The
 * batch and the tween hooks are shared by all components and have to be installed before drawing
 * or tweening has an effect. Hit tests undo the rotation on the pointer instead of turning the
 * component's shape.
 */
#include "Engine/dev/gui/iGUIComponent.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cSpriteQuad.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransformPool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr const char* kSource = "iGUIComponent";

// Report sites.
enum : int {
    kLineAsWindow = 343,
    kLineAsMesh = 350,
    kLineAsHotlink = 357,
    kLineAsEmitter = 364,
    kLineAsEmitterP = 371,
    kLineAsEmitterB = 378,
    kLineAsParticleEmitter = 385,
    kLineAsAnimatedWindow = 392,
    kLineAsAnimatedWindowUV2 = 406,
    kLineAsButton = 413,
    kLineAsEditbox = 420,
    kLineAsText = 427,
    kLineAsTrackbar = 434,
    kLineAsCheckbox = 441,
    kLineNoGroup = 1278,
};

// Radians; a turn this small or smaller is treated as none, which spares the matrix work.
constexpr float kNoRotation = 0.00001f;
constexpr int kCirclePoints = 32;

// The static inside the function is initialised on first use, so the slot is usable whatever order
// global objects are built in.
cSpriteRenderEngine*& BatchSlot()
{
    static cSpriteRenderEngine* batch = nullptr;
    return batch;
}

sGUITransformHooks& HooksSlot()
{
    static sGUITransformHooks hooks;
    return hooks;
}

// Keeps any index inside the four-element corner array: -2 becomes 0 and 7 becomes 3.
int ClampCorner(int index)
{
    return std::clamp(index, 0, 3);
}

// T only supplies the null pointer's type. The number reported is the constant passed in, not the
// place of the call.
template <class T>
T* RefuseCast(int line)
{
    ReportErrorLine(kSource, line);
    return nullptr;
}

} // namespace

iGUIComponent::iGUIComponent()
{
    cGUITransformPool::ComponentMade();
    // A virtual call in a constructor stays in this class, so an override in a derived class does
    // not run here. When graphics exist it sets both rotation matrices to identity.
    SetRotation(0.0f);
}

iGUIComponent::~iGUIComponent()
{
    const sGUITransformHooks& hooks = HooksSlot();
    // Only a component that asked for a tween object has one to detach. The hook is read now, not
    // when the tween object was made.
    if (m_transform && hooks.detach)
        hooks.detach(m_transform);
    m_transform = nullptr;
    cGUITransformPool::ComponentGone();
}

// --- Input ---

int iGUIComponent::GetHoverEvent(float, float)
{
    return m_base.hoverEvent;
}

int iGUIComponent::OnMouseEnter(float, float)
{
    // The hover state changes even when no enter event is bound and -1 is returned.
    m_base.hover = 1;
    return m_base.enterEvent;
}

int iGUIComponent::OnMouseLeave(float, float)
{
    m_base.hover = 0;
    return m_base.leaveEvent;
}

int iGUIComponent::GetClickEvent(float, float)
{
    return m_base.clickEvent;
}

int iGUIComponent::GetDragOverEvent(float, float)
{
    return m_base.dragOverEvent;
}

bool iGUIComponent::TakesButton(bool right) const
{
    if (m_base.passesPressOn)
        return false;
    // Ids start at 1 for this test, so an event id of 0 counts as no event just as -1 does.
    return right ? m_base.rightClickEvent >= 1 || m_base.rightPressEvent >= 1
                 : m_base.clickEvent >= 1 || m_base.pressEvent >= 1;
}

int iGUIComponent::GetPressEvent(float, float)
{
    return m_base.pressEvent;
}

int iGUIComponent::GetRightClickEvent(float, float)
{
    return m_base.rightClickEvent;
}

int iGUIComponent::GetRightHeldEvent(float, float)
{
    return m_base.rightHeldEvent;
}

int iGUIComponent::GetRightPressEvent(float, float)
{
    return m_base.rightPressEvent;
}

int iGUIComponent::OnChar(wchar_t)
{
    return m_base.charEvent;
}

int iGUIComponent::GetKeyEvent(int key)
{
    for (const auto& [boundKey, eventId] : m_base.keyMap)
        if (boundKey == key)
            return eventId;
    return -1;
}

// --- Hit tests ---

Vec2 iGUIComponent::TurnedBack(float x, float y) const
{
    // x and y are this method's own copies, so turning them in place leaves the caller's point
    // alone.
    if (m_base.rotated)
        RotatePoint(x, y, true);
    return {x, y};
}

bool iGUIComponent::IsMouseOver(float x, float y)
{
    const sGUIComponentState& s = m_base;
    bool hit = false;
    if (s.hitRectEnabled) {
        sWorldRect r = s.hitRect;
        Vec2 p{x, y};
        // Only a relative area follows the component's position and rotation. An absolute one is
        // compared with the pointer as it came, though the drawing offset is still added.
        if (s.hitRelative) {
            p = TurnedBack(x, y);
            r.left += s.position.x;
            r.right += s.position.x;
            r.top += s.position.y;
            r.bottom += s.position.y;
        }
        hit = r.left + s.offset.x <= p.x && p.x <= r.right + s.offset.x && r.bottom + s.offset.y <= p.y &&
              p.y <= r.top + s.offset.y;
    } else if (!s.hitPolygon.empty()) {
        if (s.hitRelative) {
            const Vec2 p = TurnedBack(x, y);
            hit = pointInPolygonOffset(p, s.hitPolygon, {s.offset.x + s.position.x, s.offset.y + s.position.y});
        } else {
            hit = pointInPolygonOffset({x, y}, s.hitPolygon, s.offset);
        }
    } else {
        const Vec2 p = TurnedBack(x, y);
        const float left = s.offset.x + s.position.x;
        const float top = s.offset.y + s.position.y;
        hit = left <= p.x && p.x <= left + s.size.x && top - s.size.y <= p.y && p.y <= top;
        // The pixel test runs only for points inside the rectangle and receives the point already
        // turned back, so it needs no rotation of its own.
        if (hit && s.pixelHitTest)
            hit = HitTestPixel(p.x, p.y);
    }
    // Inversion comes last and covers the pixel test too: a point refused by HitTestPixel then
    // counts as a hit.
    return s.invertHit ? !hit : hit;
}

// In a class that does not override this, switching the pixel test on makes every point miss,
// before any inversion.
bool iGUIComponent::HitTestPixel(float, float)
{
    return false;
}

Vec2 iGUIComponent::TextureUVAt(float x, float y) const
{
    const Vec2 p = TurnedBack(x, y);
    return PointToTextureUV(p.x, p.y);
}

Vec3 iGUIComponent::GetPixelColour(float, float)
{
    return {1.0f, 1.0f, 1.0f};
}

// World y grows upward but v grows downward, hence the swapped subtraction. With position (0.2,
// 0.8), size (0.4, 0.1) and no offset, the point (0.3, 0.775) gives (0.25, 0.25). The size must
// not be zero, and the rotation must already be undone.
Vec2 iGUIComponent::PointToUV(float x, float y) const
{
    const sGUIComponentState& s = m_base;
    return {(x - (s.offset.x + s.position.x)) / s.size.x, ((s.offset.y + s.position.y) - y) / s.size.y};
}

Vec2 iGUIComponent::PointToTextureUV(float x, float y) const
{
    // The fraction across the rectangle, carried through the corner coordinates so that a
    // window showing part of its texture is tested against the texels it shows.
    const Vec2 f = PointToUV(x, y);
    const Vec2* c = m_base.cornerUV;
    // Interpolates along the top edge (corners 1 to 3) and the bottom edge (0 to 2), then between
    // the two. If the corners show only the left half of a texture, u running from 0 to 0.5, the
    // middle of the window reads u 0.25.
    const Vec2 top{lerp(c[1].x, c[3].x, f.x), lerp(c[1].y, c[3].y, f.x)};
    const Vec2 bottom{lerp(c[0].x, c[2].x, f.x), lerp(c[0].y, c[2].y, f.x)};
    return {lerp(top.x, bottom.x, f.y), lerp(top.y, bottom.y, f.y)};
}

// --- Drawing states ---

void iGUIComponent::SetBlendMode(bool wrap, bool additive, bool screen, bool multiply)
{
    const int address = wrap ? 1 : 3;
    // With no flag set this is the one call made. The tests run in sequence and a later call
    // replaces an earlier one, so additive together with multiply ends with the multiply states.
    if ((additive == screen) != multiply)
        SetRenderStates(address, 5, 6, 4, 2, 0);
    if (additive)
        SetRenderStates(address, 5, 2, 4, 2, 0);
    if (screen)
        SetRenderStates(address, 10, 2, 4, 2, 0);
    if (multiply)
        SetRenderStates(address, 1, 3, 4, 2, 0);
}

void iGUIComponent::SetCornerUV(int index, const Vec2& uv)
{
    m_base.cornerUV[ClampCorner(index)] = uv;
}

const Vec2* iGUIComponent::GetCornerUV(int index)
{
    return &m_base.cornerUV[ClampCorner(index)];
}

void iGUIComponent::AddCornerUV(int index, const Vec2& delta)
{
    Vec2& uv = m_base.cornerUV[ClampCorner(index)];
    uv.x += delta.x;
    uv.y += delta.y;
}

// Both matrices go back to identity so that RotatePoint leaves a point where it is even when its
// caller has not checked the rotated flag.
void iGUIComponent::ResetRotation()
{
    m_base.rotated = false;
    m_base.rotationMatrix = plat::MatrixIdentity();
    m_base.inverseRotationMatrix = plat::MatrixIdentity();
    m_base.angle = 0.0f;
}

void iGUIComponent::SetRotation(float angle)
{
    // Drawing turns about the camera's viewing axis, so without a camera nothing can turn.
    if (!cDirect3D9Graphics::Exists())
        return;
    const plat::Matrix& view = cDirect3D9Graphics::Instance().GetViewMatrix();
    // A plain rotation is about the component's own centre, so a pivot from an earlier call is
    // dropped, even when the new angle is zero.
    m_base.hasPivot = false;
    if (std::fabs(angle) <= kNoRotation) {
        ResetRotation();
        return;
    }
    m_base.rotated = true;
    // The third column of the view matrix is the camera's viewing axis in world space. The inverse
    // below is about plain Z because hit tests work on flat x and y only.
    m_base.rotationMatrix = plat::MatrixRotationAxis({view.m[0][2], view.m[1][2], view.m[2][2]}, angle);
    m_base.inverseRotationMatrix = plat::MatrixRotationZ(-angle);
    m_base.angle = angle;
}

void iGUIComponent::SetRotationAboutPivot(float angle, const Vec2& pivot)
{
    // Has to come before the pivot is stored, since SetRotation clears hasPivot.
    SetRotation(angle);
    m_base.pivot = {pivot.x, pivot.y};
    m_base.hasPivot = true;
}

// Moves the reference point to the origin, turns, and moves back: half a turn about (0.5, 0.5)
// takes (0.7, 0.5) to (0.3, 0.5). The default centre includes the offset, but a pivot is used
// unchanged, so whoever sets one must include the offset themselves.
void iGUIComponent::RotatePoint(float& x, float& y, bool useStoredMatrix) const
{
    const sGUIComponentState& s = m_base;
    Vec2 ref{s.position.x + s.size.x / 2.0f + s.offset.x, s.position.y - s.size.y / 2.0f + s.offset.y};
    if (s.hasPivot)
        ref = {s.pivot.x, s.pivot.y};
    const plat::Matrix turn = useStoredMatrix ? s.inverseRotationMatrix : plat::MatrixRotationZ(s.angle);
    const plat::Vec3 v = plat::Vec3TransformCoord({x - ref.x, y - ref.y, 0.0f}, turn);
    x = v.x + ref.x;
    y = v.y + ref.y;
}

// --- Alpha and colour ---

void iGUIComponent::AddAlphaMultiplier(float value, int key)
{
    // A negative key would look like a free slot and could never be taken back.
    if (key < 0)
        return;
    for (int i = 0; i < 3; ++i) {
        // The search does not look for the key itself, so adding the same key twice takes two
        // slots and both values apply: 0.5 and 0.5 give 0.25.
        if (m_base.multiplierKey[i] == -1) {
            m_base.multiplierValue[i] = value;
            m_base.multiplierKey[i] = key;
            return;
        }
    }
}

void iGUIComponent::RemoveAlphaMultiplier(int key)
{
    for (int i = 0; i < 3; ++i) {
        // No early return, because one key may hold several slots. The value goes back to 1 since
        // GetDrawAlpha multiplies all three slots without looking at the keys.
        if (m_base.multiplierKey[i] == key) {
            m_base.multiplierValue[i] = 1.0f;
            m_base.multiplierKey[i] = -1;
        }
    }
}

float iGUIComponent::GetAlphaMultiplier(int key)
{
    float product = 1.0f;
    for (int i = 0; i < 3; ++i)
        if (m_base.multiplierKey[i] == key)
            product *= m_base.multiplierValue[i];
    return product;
}

float iGUIComponent::GetEffectiveAlpha() const
{
    float a = m_base.alpha;
    for (int i = 0; i < 3; ++i)
        if (m_base.multiplierKey[i] >= 0)
            a *= m_base.multiplierValue[i];
    return a;
}

float iGUIComponent::GetDrawAlpha() const
{
    return m_base.alpha * m_base.multiplierValue[0] * m_base.multiplierValue[1] * m_base.multiplierValue[2];
}

void iGUIComponent::SetColour(float red, float green, float blue)
{
    // One component above 1 makes all three count as bytes: (255, 128, 0) becomes about (1, 0.502,
    // 0). Exactly 1 is still a fraction, meaning full strength.
    if (red > 1.0f || green > 1.0f || blue > 1.0f) {
        SetColourBytes(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue));
        return;
    }
    m_base.colour[0] = red;
    m_base.colour[1] = blue;
    m_base.colour[2] = green;
}

void iGUIComponent::SetColourBytes(int red, int green, int blue)
{
    // Bytes up to 255 give at most 1, so SetColour takes its direct branch and the two methods do
    // not keep calling each other.
    SetColour(static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f, static_cast<float>(blue) / 255.0f);
}

// --- Geometry ---

void iGUIComponent::SetOffset(const Vec2& offset, bool move)
{
    if (!move) {
        m_base.offset = offset;
        return;
    }
    // The pivot is an absolute world point and would otherwise stay behind while the component
    // moves away from it.
    m_base.pivot.x += offset.x;
    m_base.pivot.y += offset.y;
    // A hit rectangle kept relative to the position moves with it already.
    if (!m_base.hitRelative) {
        m_base.hitRect.left += offset.x;
        m_base.hitRect.top += offset.y;
        m_base.hitRect.right += offset.x;
        m_base.hitRect.bottom += offset.y;
    }
    // Goes through the virtual setter so that a class with parts of its own, such as cTrackbar,
    // can move them along.
    SetPosition({m_base.position.x + offset.x, m_base.position.y + offset.y});
}

// The position is the top edge and y grows upward, so half the height is subtracted: position
// (0.2, 0.8) with size (0.4, 0.1) gives (0.4, 0.75).
Vec2 iGUIComponent::GetCentre()
{
    return {m_base.position.x + m_base.size.x / 2.0f, m_base.position.y - m_base.size.y / 2.0f};
}

void iGUIComponent::SetCentre(const Vec2& centre)
{
    SetPosition({centre.x - m_base.size.x / 2.0f, centre.y + m_base.size.y / 2.0f});
}

void iGUIComponent::SetSizeKeepCentre(const Vec2& size)
{
    // Read before the resize, because the centre is derived from the size that is about to change.
    const Vec2 centre = GetCentre();
    SetSize(size);
    SetCentre(centre);
}

Vec3 iGUIComponent::GetCentre3D()
{
    const Vec2 c = GetCentre();
    return {c.x, c.y, m_base.depth};
}

Vec2 iGUIComponent::GetRotatedCentre()
{
    Vec2 c = GetCentre();
    // With no pivot and no offset the centre is itself the turning point and comes back unchanged;
    // a pivot elsewhere carries it along an arc.
    RotatePoint(c.x, c.y, false);
    return c;
}

void iGUIComponent::SetBottomCentre(const Vec2& point)
{
    // The top edge lies one full height above the point: (0.5, 0.1) with size (0.2, 0.3) puts the
    // position at (0.4, 0.4).
    SetPosition({point.x - m_base.size.x / 2.0f, point.y + m_base.size.y});
}

// --- Saved state ---

void iGUIComponent::SaveState()
{
    // The base class never creates the backup; a derived class must do so first, as cWindow does,
    // or nothing is saved.
    if (m_backup)
        m_backup->m_base = m_base;
}

void iGUIComponent::RestoreState()
{
    // The backup is kept, so the same saved state can be restored repeatedly.
    if (m_backup)
        m_base = m_backup->m_base;
}

iGUIComponent* iGUIComponent::CopyFrom(const iGUIComponent& other)
{
    // The backup, the group and the tween object of this component stay as they were; only the
    // state is replaced.
    if (&other != this)
        m_base = other.m_base;
    return this;
}

// --- Hit areas ---

void iGUIComponent::SetHitRectScaled(const Vec2& scale, bool relative)
{
    const Vec2 c = GetCentre();
    const float halfWidth = m_base.size.x * scale.x / 2.0f;
    const float halfHeight = m_base.size.y * scale.y / 2.0f;
    // The scale applies to the full size, so (1, 1) covers the component exactly. World
    // coordinates are passed even for a relative rectangle, because SetHitRect subtracts the
    // position itself.
    SetHitRect({c.x - halfWidth, c.y + halfHeight, c.x + halfWidth, c.y - halfHeight}, relative);
}

void iGUIComponent::SetHitRect(const sWorldRect& rect, bool relative)
{
    m_base.hitRectEnabled = true;
    m_base.hitRelative = relative;
    m_base.hitRect = rect;
    // Stored less the position, which IsMouseOver adds again: a left edge at 0.3 with the
    // component at x 0.2 is kept as 0.1 and moves with the component from then on.
    if (relative) {
        m_base.hitRect.left -= m_base.position.x;
        m_base.hitRect.right -= m_base.position.x;
        m_base.hitRect.top -= m_base.position.y;
        m_base.hitRect.bottom -= m_base.position.y;
    }
    // The other kinds of hit area are switched off so that only the latest one set is in force.
    m_base.hitPolygon.clear();
    m_base.pixelHitTest = false;
    m_base.alphaThreshold = 0.0f;
}

void iGUIComponent::SetPixelHitTest(bool enable, float alphaThreshold)
{
    m_base.alphaThreshold = alphaThreshold;
    m_base.pixelHitTest = enable;
    // Switching the pixel test off restores no earlier area; whatever rectangle or polygon is set
    // at that time stays in use.
    if (enable) {
        ClearHitRect();
        m_base.hitPolygon.clear();
    }
}

void iGUIComponent::AddHitPoint(const Vec2& point, bool relative)
{
    // One flag serves the whole polygon, so the last point added decides how all of them are read.
    // Add all points of a polygon with the same setting.
    m_base.hitRelative = relative;
    Vec2 stored = point;
    if (relative) {
        stored.x -= m_base.position.x;
        stored.y -= m_base.position.y;
    }
    m_base.hitPolygon.push_back(stored);
    // IsMouseOver looks at the rectangle first, so a rectangle left enabled would hide the
    // polygon.
    ClearHitRect();
    m_base.pixelHitTest = false;
    m_base.alphaThreshold = 0.0f;
}

void iGUIComponent::SetHitTriangle(const Vec2& p0, const Vec2& p1, const Vec2& p2, bool relative)
{
    // AddHitPoint appends, so the old outline has to go first or the new corners would extend it.
    m_base.hitPolygon.clear();
    AddHitPoint(p0, relative);
    AddHitPoint(p1, relative);
    AddHitPoint(p2, relative);
}

void iGUIComponent::SetHitQuad(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, bool relative)
{
    m_base.hitPolygon.clear();
    AddHitPoint(p0, relative);
    AddHitPoint(p1, relative);
    AddHitPoint(p2, relative);
    AddHitPoint(p3, relative);
}

void iGUIComponent::SetHitCircle(const Vec2& centre, float radius, bool relative)
{
    m_base.hitPolygon.clear();
    for (int i = 0; i < kCirclePoints; ++i) {
        // Steps of pi / 16 close the circle after 32 points; i = 8 gives pi / 2, straight above
        // the centre. The straight edges between points run slightly inside the true circle.
        const double a = i * std::numbers::pi / 16.0;
        AddHitPoint({centre.x + radius * static_cast<float>(std::cos(a)),
                     centre.y + radius * static_cast<float>(std::sin(a))},
                    relative);
    }
}

// --- 3D transform ---

void iGUIComponent::SetTransformMatrix(const plat::Matrix& matrix)
{
    // The stored angles are not updated, so a later SetRotation3D or single-axis call replaces
    // this matrix with one built from the angles. The 3D pivot stays in force.
    m_base.transform3D = matrix;
    m_base.transform3DEnabled = true;
}

void iGUIComponent::RebuildTransform3D()
{
    plat::Matrix t = plat::MatrixIdentity();
    // Each new factor goes on the left, so the product is Z * Y * X. Matrix multiplication depends
    // on order, so swapping these lines can change the result once two angles are non-zero.
    t = plat::MatrixRotationX(m_base.angles3D.x) * t;
    t = plat::MatrixRotationY(m_base.angles3D.y) * t;
    t = plat::MatrixRotationZ(m_base.angles3D.z) * t;
    m_base.transform3D = t;
}

void iGUIComponent::SetRotation3D(float ax, float ay, float az, const Vec3& pivot)
{
    m_base.angles3D = {ax, ay, az};
    m_base.pivot3D = {pivot.x, pivot.y, pivot.z};
    m_base.transform3DEnabled = true;
    RebuildTransform3D();
}

void iGUIComponent::SetRotationX(float angle, const Vec3& pivot)
{
    // The other two angles come from the last call, so turns about single axes add up. The pivot
    // does not: each call replaces it for the whole transform.
    SetRotation3D(angle, m_base.angles3D.y, m_base.angles3D.z, pivot);
}

void iGUIComponent::SetRotationY(float angle, const Vec3& pivot)
{
    SetRotation3D(m_base.angles3D.x, angle, m_base.angles3D.z, pivot);
}

void iGUIComponent::SetRotationZ(float angle, const Vec3& pivot)
{
    SetRotation3D(m_base.angles3D.x, m_base.angles3D.y, angle, pivot);
}

// --- Owner links, flags, keys ---

cGUITransform* iGUIComponent::GetTransform()
{
    const sGUITransformHooks& hooks = HooksSlot();
    // Without a hook the pointer stays null and creation is tried again at the next call, so
    // asking too early does no lasting harm.
    if (!m_transform && hooks.create)
        m_transform = hooks.create(this);
    return m_transform;
}

cGUIMenu* iGUIComponent::GetGroup()
{
    if (!m_group)
        ReportErrorLine(kSource, kLineNoGroup);
    return m_group;
}

void iGUIComponent::SetUserFlag(int bit, bool on)
{
    setBit(m_base.userFlags, bit, on);
}

bool iGUIComponent::GetUserFlag(int bit) const
{
    return getBit(m_base.userFlags, bit) != 0;
}

void iGUIComponent::BindKeyEvent(int key, int eventId)
{
    // To give a key a different event, call RemoveKeyEvent first; binding it again changes
    // nothing.
    for (const auto& binding : m_base.keyMap)
        if (binding.first == key)
            return;
    m_base.keyMap.emplace_back(key, eventId);
}

void iGUIComponent::RemoveKeyEvent(int key)
{
    std::erase_if(m_base.keyMap, [key](const std::pair<int, int>& b) { return b.first == key; });
}

// --- Casts ---

cMesh* iGUIComponent::AsMesh() { return RefuseCast<cMesh>(kLineAsMesh); }
// Each refusal writes an error report, so these are for callers that already know the kind, not
// for probing it. Classes such as cWindow and cTrackbar override their own cast to return this.
cWindow* iGUIComponent::AsWindow() { return RefuseCast<cWindow>(kLineAsWindow); }
cButton* iGUIComponent::AsButton() { return RefuseCast<cButton>(kLineAsButton); }
cText* iGUIComponent::AsText() { return RefuseCast<cText>(kLineAsText); }
cCheckbox* iGUIComponent::AsCheckbox() { return RefuseCast<cCheckbox>(kLineAsCheckbox); }
cEditbox* iGUIComponent::AsEditbox() { return RefuseCast<cEditbox>(kLineAsEditbox); }
cTrackbar* iGUIComponent::AsTrackbar() { return RefuseCast<cTrackbar>(kLineAsTrackbar); }
cAnimatedWindow* iGUIComponent::AsAnimatedWindow() { return RefuseCast<cAnimatedWindow>(kLineAsAnimatedWindow); }
cAnimatedWindowUV2* iGUIComponent::AsAnimatedWindowUV2()
{
    return RefuseCast<cAnimatedWindowUV2>(kLineAsAnimatedWindowUV2);
}
cHotlink* iGUIComponent::AsHotlink() { return RefuseCast<cHotlink>(kLineAsHotlink); }
cEmitter* iGUIComponent::AsEmitter() { return RefuseCast<cEmitter>(kLineAsEmitter); }
cEmitterP* iGUIComponent::AsEmitterP() { return RefuseCast<cEmitterP>(kLineAsEmitterP); }
cEmitterB* iGUIComponent::AsEmitterB() { return RefuseCast<cEmitterB>(kLineAsEmitterB); }
iParticleEmitter* iGUIComponent::AsParticleEmitter() { return RefuseCast<iParticleEmitter>(kLineAsParticleEmitter); }

// --- Draw records ---

bool iGUIComponent::FillRecord(cSpriteQuad& record, bool with3D) const
{
    const sGUIComponentState& s = m_base;
    const float a = GetDrawAlpha();
    // Checked before anything is written, so a refused record keeps its earlier contents.
    if (a <= kMinDrawAlpha)
        return false;
    record.layer = s.layer;
    record.left = s.position.x + s.offset.x;
    record.top = s.position.y + s.offset.y;
    record.right = s.position.x + s.size.x + s.offset.x;
    record.bottom = s.position.y - s.size.y + s.offset.y;
    for (int i = 0; i < 4; ++i)
        record.uv[i] = {s.cornerUV[i].x, s.cornerUV[i].y};
    // Without with3D these fields are left untouched and keep whatever the record held before.
    if (with3D) {
        record.z = s.depth;
        record.orbitOnly = s.orbitOnly;
        // The record receives addresses inside m_base, not copies, so it is only valid while this
        // component lives, and later state changes show through it.
        record.pivotRotation = s.transform3DEnabled ? &s.transform3D : nullptr;
        record.pivot = s.transform3DEnabled ? &s.pivot3D : nullptr;
    }
    record.ownRotation = s.rotated ? &s.rotationMatrix : nullptr;
    // Both flags are needed: SetRotationAboutPivot with a zero angle leaves hasPivot set although
    // nothing is turned.
    record.ownRotationCentre = s.rotated && s.hasPivot ? &s.pivot : nullptr;
    // Colour is stored as red, blue, green, so indices 2 and 1 are swapped to hand over green
    // before blue.
    record.colour = packColorARGB(a, s.colour[0], s.colour[2], s.colour[1]);
    return true;
}

void iGUIComponent::SetRecordTextureStates(cSpriteQuad& record)
{
    // A texture object that has no Direct3D texture behind it is treated like no picture at all.
    const bool hasPicture = record.texture && record.texture->GetD3DTexture() != 0;
    record.colourOp = hasPicture ? 4 : 3;
    if (hasPicture)
        record.colourArg1 = 2;
    record.colourArg2 = 0;
}

void iGUIComponent::SetRecordRenderStates(cSpriteQuad& record, int addressMode, int srcBlend, int destBlend,
                                          int colourOp, int colourArg1, int colourArg2)
{
    record.addressMode = addressMode;
    record.srcBlend = srcBlend;
    record.destBlend = destBlend;
    record.colourOp = colourOp;
    record.colourArg1 = colourArg1;
    record.colourArg2 = colourArg2;
}

void iGUIComponent::QueueRecord(const cSpriteQuad* record)
{
    if (cSpriteRenderEngine* batch = BatchSlot())
        batch->Queue(record);
}

void iGUIComponent::SetSpriteBatch(cSpriteRenderEngine* batch)
{
    BatchSlot() = batch;
}

cSpriteRenderEngine* iGUIComponent::GetSpriteBatch()
{
    return BatchSlot();
}

void iGUIComponent::SetTransformHooks(const sGUITransformHooks& hooks)
{
    // The hooks are copied into the shared slot and read at each use, so components made earlier
    // pick them up as well.
    HooksSlot() = hooks;
}

void AddRegionPoints(const float* first, const float* last)
{
    cGUIManager* manager = cGUIManager::Instance();
    iGUIComponent* component = manager ? manager->GetLastCreated() : nullptr;
    if (!component || !first || !last)
        return;
    // Points are stored less the component's current position, so it must be placed before this is
    // called. They are appended to any polygon it already has.
    for (; last - first >= 2; first += 2)
        component->AddHitPoint(pixelToWorldF(first[0], first[1]), true);
}

void iGUIComponent::CollectResources(std::vector<const iResource*>& out) const
{
    if (const cTexture* picture = GetPicture())
        out.push_back(picture);
    // The saved state may hold a different picture that RestoreState brings back. Nothing filters
    // repeats, so a picture found in both appears twice in the list.
    if (m_backup)
        m_backup->CollectResources(out);
}
