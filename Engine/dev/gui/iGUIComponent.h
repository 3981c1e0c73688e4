#pragma once
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/gui/sWorldRect.h"
#include "platform/gfx/Math.h"

#include <memory>
#include <utility>
#include <vector>

class cGUIMenu;
class cGUITransform;
class cSpriteRenderEngine;
class cTexture;
class iResource;
struct cSpriteQuad;
class iGUIComponent;
class cMesh;
class cWindow;
class cButton;
class cText;
class cCheckbox;
class cEditbox;
class cTrackbar;
class cAnimatedWindow;
class cAnimatedWindowUV2;
class cHotlink;
class cEmitter;
class cEmitterP;
class cEmitterB;
class iParticleEmitter;

// How a component gets its tween object and lets it go again. The GUI manager installs these
// when it is built: create makes a tween object attached to the component and keeps it in the
// manager's list; detach lets it go when the component dies (the manager deletes detached
// tween objects at its next update). Without them a component has no tween object.
struct sGUITransformHooks {
    cGUITransform* (*create)(iGUIComponent* component) = nullptr;
    void (*detach)(cGUITransform* transform) = nullptr;
};

// Everything a component is, apart from its owner links: what SaveState, RestoreState and
// CopyFrom carry over as one piece.
struct sGUIComponentState {
    Vec2 position;                  // top-left corner, world units
    Vec2 size{0.1f, 0.1f};          // width, height
    bool pixelHitTest = false;      // the rectangle test also asks HitTestPixel
    float alphaThreshold = 0.0f;    // a pixel is hit when its alpha is above this
    bool visible = true;            // drawn
    bool enabled = true;            // given input
    int id = 1;
    int layer = 1;
    int hoverEvent = -1;
    int enterEvent = -1;
    int leaveEvent = -1;
    int hover = 0;                  // 1 while the pointer counts as over the component
    int clickEvent = -1;
    int rightClickEvent = -1;
    int dragOverEvent = -1;
    int pressEvent = -1;
    int rightPressEvent = -1;
    int rightHeldEvent = -1;
    int charEvent = -1;
    // A hit area that lies under everything else though its group lies over it (the HUD's back
    // area): a press it takes still goes on to the groups beneath.
    bool passesPressOn = false;
    float alpha = 1.0f;
    float multiplierValue[3] = {1.0f, 1.0f, 1.0f};
    int multiplierKey[3] = {-1, -1, -1}; // -1: free
    float colour[3] = {1.0f, 1.0f, 1.0f}; // red, blue, green: the order the game stores them in
    Vec2 offset;                    // added to the position when drawing and hit testing
    std::vector<std::pair<int, int>> keyMap; // (key, event id)
    // Corner 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right.
    Vec2 cornerUV[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    bool rotated = false;
    plat::Matrix rotationMatrix;        // about the camera's viewing axis, for drawing
    plat::Matrix inverseRotationMatrix; // about Z by minus the angle, for hit tests
    float angle = 0.0f;
    plat::Vec2 pivot;               // world units
    bool hasPivot = false;
    int eventTag = -1;
    sWorldRect hitRect;
    bool hitRectEnabled = false;
    bool hitRelative = false;       // hit rectangle and polygon are stored less the position
    int userFlags = 0;
    std::vector<Vec2> hitPolygon;
    bool invertHit = false;
    float depth = 0.0f;
    plat::Matrix transform3D;
    bool transform3DEnabled = false;
    plat::Vec3 pivot3D;
    // Copied into the draw record: true = the 3D transform carries only the quad's centre
    // around pivot3D; false = the whole quad turns.
    bool orbitOnly = true;
    Vec3 angles3D;
};

// The base of every visible element of the GUI. It holds geometry, appearance, the input
// description and the hit test; the window group that owns it draws it, asks it whether the
// pointer is over it and which event id belongs to an input, and posts that id itself.
//
// Coordinates are world units, y upward; the position is the top-left corner, so the
// component covers x from position.x to position.x + width and y from position.y - height to
// position.y. Angles are radians.
class iGUIComponent {
public:
    iGUIComponent();
    virtual ~iGUIComponent();
    iGUIComponent(const iGUIComponent&) = delete;
    iGUIComponent& operator=(const iGUIComponent&) = delete;

    // --- Input: the event id that belongs to an input (-1: none) ---
    virtual int GetHoverEvent(float x, float y);
    virtual int OnMouseEnter(float x, float y);
    virtual int OnMouseLeave(float x, float y);
    virtual int GetClickEvent(float x, float y);
    virtual int GetDragOverEvent(float x, float y);
    virtual int GetPressEvent(float x, float y);
    virtual int GetRightClickEvent(float x, float y);
    virtual int GetRightHeldEvent(float x, float y);
    virtual int GetRightPressEvent(float x, float y);
    virtual int OnChar(wchar_t character);
    // The first binding of the key, -1 when none.
    virtual int GetKeyEvent(int key);

    virtual void Render() {}
    virtual void Update() {}

    // --- Hit tests ---
    virtual bool IsMouseOver(float x, float y);
    virtual bool HitTestPixel(float x, float y);
    // The picture the component shows at rest, whose pixels the pixel test reads; null without
    // one.
    virtual const cTexture* GetPicture() const { return nullptr; }
    // Appends every picture and font the component can draw, its saved state's too: while a
    // group that can still be drawn holds them, a screen that hands them back keeps them.
    virtual void CollectResources(std::vector<const iResource*>& out) const;
    // The texture coordinates the pixel test reads at the point.
    Vec2 TextureUVAt(float x, float y) const;
    // The picture's colour under the point as the texture gives it (blue, green, red); white
    // without a picture.
    virtual Vec3 GetPixelColour(float x, float y);

    // --- Drawing states ---
    // Address mode, source blend, destination blend, colour operation, colour arguments 1, 2.
    virtual void SetRenderStates(int addressMode, int srcBlend, int destBlend, int colourOp, int colourArg1,
                                 int colourArg2)
    {
        (void)addressMode, (void)srcBlend, (void)destBlend, (void)colourOp, (void)colourArg1, (void)colourArg2;
    }
    virtual void SetBlendMode(bool wrap, bool additive, bool screen, bool multiply);
    virtual void SetFilter(int filter) { (void)filter; }
    virtual void SetCornerUV(int index, const Vec2& uv);
    virtual const Vec2* GetCornerUV(int index);
    virtual void AddCornerUV(int index, const Vec2& delta);
    virtual void SetRotation(float angle);
    virtual void SetRotationAboutPivot(float angle, const Vec2& pivot);

    // --- Alpha and colour ---
    virtual void SetAlpha(float alpha) { m_base.alpha = alpha; }
    // Takes the first free slot; nothing when all three are taken. Owners use keys 0 or more.
    virtual void AddAlphaMultiplier(float value, int key);
    virtual void RemoveAlphaMultiplier(int key);
    // The product of the multipliers with this key; 1 when none.
    virtual float GetAlphaMultiplier(int key);
    // Values above 1 are taken as bytes 0..255.
    virtual void SetColour(float red, float green, float blue);
    virtual void SetColourBytes(int red, int green, int blue);

    // --- Geometry ---
    // move false: the offset becomes offset. move true: the component is moved by offset
    // instead (position, pivot and an absolute hit rectangle) and the offset stays.
    virtual void SetOffset(const Vec2& offset, bool move);
    virtual void AddOffset(const Vec2& delta) { SetOffset({m_base.offset.x + delta.x, m_base.offset.y + delta.y}, false); }
    virtual const Vec2* GetOffset() { return &m_base.offset; }
    virtual void SetPosition(const Vec2& position) { m_base.position = position; }
    virtual void SetSize(const Vec2& size) { m_base.size = size; }

    // --- Saved state ---
    virtual void SaveState();
    virtual void RestoreState();
    // Takes over another component's whole state (not its owner links); returns this.
    virtual iGUIComponent* CopyFrom(const iGUIComponent& other);

    // --- Hit areas ---
    // A rectangle of (sx, sy) times the size around the centre.
    virtual void SetHitRectScaled(const Vec2& scale, bool relative);
    virtual void SetHitRect(const sWorldRect& rect, bool relative);
    virtual const sWorldRect* GetHitRect() { return &m_base.hitRect; }
    virtual void ClearHitRect() { m_base.hitRectEnabled = false; }
    // The centre of the rectangle, without the offset.
    virtual Vec2 GetCentre();
    virtual void SetCentre(const Vec2& centre);

    // --- Casts: the component itself when it is of that kind; else null with an error report ---
    virtual cMesh* AsMesh();
    virtual cWindow* AsWindow();
    virtual cButton* AsButton();
    virtual cText* AsText();
    virtual cCheckbox* AsCheckbox();
    virtual cEditbox* AsEditbox();
    virtual cTrackbar* AsTrackbar();
    virtual cAnimatedWindow* AsAnimatedWindow();
    virtual cAnimatedWindowUV2* AsAnimatedWindowUV2();
    virtual cHotlink* AsHotlink();
    virtual cEmitter* AsEmitter();
    virtual cEmitterP* AsEmitterP();
    virtual cEmitterB* AsEmitterB();
    virtual iParticleEmitter* AsParticleEmitter();

    virtual void SetDepth(float z) { m_base.depth = z; }

    // --- Non-virtual operations ---
    // The tween object, made on first use through the GUI manager's hook; null without one.
    cGUITransform* GetTransform();
    // The tween object if one was made; never makes one.
    cGUITransform* GetTransformIfMade() const { return m_transform; }

    void SetHoverEvent(int id) { m_base.hoverEvent = id; }
    void SetEnterEvent(int id) { m_base.enterEvent = id; }
    void SetLeaveEvent(int id) { m_base.leaveEvent = id; }
    void SetClickEvent(int id) { m_base.clickEvent = id; }
    void SetRightClickEvent(int id) { m_base.rightClickEvent = id; }
    void SetDragOverEvent(int id) { m_base.dragOverEvent = id; }
    void SetPressEvent(int id) { m_base.pressEvent = id; }
    void SetRightPressEvent(int id) { m_base.rightPressEvent = id; }
    void SetRightHeldEvent(int id) { m_base.rightHeldEvent = id; }
    void SetCharEvent(int id) { m_base.charEvent = id; }
    void SetPassesPressOn(bool on) { m_base.passesPressOn = on; }
    bool PassesPressOn() const { return m_base.passesPressOn; }
    // Whether a press or release of that button here is the component's: it has an event for
    // one of the two and does not pass the press on.
    bool TakesButton(bool right) const;
    int GetHover() const { return m_base.hover; }

    void SetVisible(bool visible) { m_base.visible = visible; }
    void SetEnabled(bool enabled) { m_base.enabled = enabled; }
    bool IsVisible() const { return m_base.visible; }
    bool IsEnabled() const { return m_base.enabled; }
    int GetId() const { return m_base.id; }
    void SetId(int id) { m_base.id = id; }
    int GetLayer() const { return m_base.layer; }
    void SetLayer(int layer) { m_base.layer = layer; }

    const Vec2* GetPosition() const { return &m_base.position; }
    const Vec2* GetSize() const { return &m_base.size; }
    float GetDepth() const { return m_base.depth; }
    float GetAlpha() const { return m_base.alpha; }
    // Red, green, blue.
    Vec3 GetColour() const { return {m_base.colour[0], m_base.colour[2], m_base.colour[1]}; }
    // The angle while rotated, else 0.
    float GetRotation() const { return m_base.rotated ? m_base.angle : 0.0f; }
    bool IsRotated() const { return m_base.rotated; }
    // Turns a point about the pivot (or the centre, offset included): back by the stored
    // inverse rotation when useStoredMatrix, else forward by the angle.
    void RotatePoint(float& x, float& y, bool useStoredMatrix) const;
    void SetSizeKeepCentre(const Vec2& size);
    Vec3 GetCentre3D();
    Vec2 GetRotatedCentre();
    // Places the middle of the bottom edge on the point.
    void SetBottomCentre(const Vec2& point);
    int GetEventTag() const { return m_base.eventTag; }
    void SetEventTag(int tag) { m_base.eventTag = tag; }

    // The owning group; null (with an error report) before the component was added to one.
    cGUIMenu* GetGroup();
    // Set by the group that takes the component.
    void SetGroup(cGUIMenu* group) { m_group = group; }

    void SetUserFlag(int bit, bool on);
    bool GetUserFlag(int bit) const;
    void SetUserFlags(int flags) { m_base.userFlags = flags; }
    int GetUserFlags() const { return m_base.userFlags; }

    // Keeps an earlier binding of the same key.
    void BindKeyEvent(int key, int eventId);
    void RemoveKeyEvent(int key);

    // Enabling also switches the hit rectangle and the hit polygon off.
    void SetPixelHitTest(bool enable, float alphaThreshold);
    bool IsPixelHitTest() const { return m_base.pixelHitTest; }
    bool IsHitRectEnabled() const { return m_base.hitRectEnabled; }
    bool HasHitPolygon() const { return !m_base.hitPolygon.empty(); }
    // Appends a point (less the position when relative); switches the hit rectangle and the
    // pixel test off.
    void AddHitPoint(const Vec2& point, bool relative);
    void SetHitTriangle(const Vec2& p0, const Vec2& p1, const Vec2& p2, bool relative);
    void SetHitQuad(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, bool relative);
    // A 32-point polygon, starting to the right of the centre, counter-clockwise.
    void SetHitCircle(const Vec2& centre, float radius, bool relative);
    void ClearHitPolygon() { m_base.hitPolygon.clear(); }
    const std::vector<Vec2>& GetHitPolygon() const { return m_base.hitPolygon; }
    // The hit test answers the opposite from now on.
    void InvertHitTest() { m_base.invertHit = true; }
    // Alpha times every taken multiplier.
    float GetEffectiveAlpha() const;
    // So faint that drawing it is left out.
    bool IsTooFaintToDraw() const { return GetDrawAlpha() <= kMinDrawAlpha; }
    // The point as texture coordinates of the unrotated rectangle (0..1 across it).
    Vec2 PointToUV(float x, float y) const;

    void SetTransformMatrix(const plat::Matrix& matrix);
    // Rotations about X, then Y, then Z through pivot, handed to the draw record.
    void SetRotation3D(float ax, float ay, float az, const Vec3& pivot);
    void SetRotationX(float angle, const Vec3& pivot);
    void SetRotationY(float angle, const Vec3& pivot);
    void SetRotationZ(float angle, const Vec3& pivot);
    bool IsTransform3DEnabled() const { return m_base.transform3DEnabled; }
    const plat::Matrix& GetTransform3D() const { return m_base.transform3D; }
    const Vec3& GetAngles3D() const { return m_base.angles3D; }
    void SetOrbitOnly(bool orbitOnly) { m_base.orbitOnly = orbitOnly; }
    bool IsOrbitOnly() const { return m_base.orbitOnly; }

    const sGUIComponentState& GetState() const { return m_base; }
    // The saved copy, null before the first SaveState of a class that keeps one.
    iGUIComponent* GetBackup() const { return m_backup.get(); }

    // Where Render queues draw records: the GUI manager's sprite batch, set when the manager
    // is built (null: nothing is queued).
    static void SetSpriteBatch(cSpriteRenderEngine* batch);
    static cSpriteRenderEngine* GetSpriteBatch();
    static void SetTransformHooks(const sGUITransformHooks& hooks);

protected:
    // alpha times the three multipliers (free ones are 1).
    float GetDrawAlpha() const;
    // Below this a component is not drawn.
    static constexpr float kMinDrawAlpha = 0.001f;
    // Fills layer, rectangle, corner texture coordinates, the own rotation and the colour of a
    // draw record; with3D also depth, orbitOnly and the 3D transform. False (and nothing
    // changed) when the component is too faint to draw.
    bool FillRecord(cSpriteQuad& record, bool with3D) const;
    static void QueueRecord(const cSpriteQuad* record);
    // Hands the record's texture state to the record as SetTexture does: modulate with a
    // picture, the diffuse colour alone without one.
    static void SetRecordTextureStates(cSpriteQuad& record);
    static void SetRecordRenderStates(cSpriteQuad& record, int addressMode, int srcBlend, int destBlend, int colourOp,
                                      int colourArg1, int colourArg2);
    // The texture coordinates of the point, through the corner texture coordinates.
    Vec2 PointToTextureUV(float x, float y) const;
    void RebuildTransform3D();

    sGUIComponentState m_base;
    // The saved state: a component of the same kind, owned.
    std::unique_ptr<iGUIComponent> m_backup;

private:
    void ResetRotation();
    Vec2 TurnedBack(float x, float y) const;

    cGUIMenu* m_group = nullptr;
    cGUITransform* m_transform = nullptr;
};

// Gives the GUI manager's most recently created component a hit polygon: the floats in
// [first, last) are (x, y) pairs in logical pixels of the 1024 x 768 screen, each added as a
// point relative to the component. A trailing odd value is ignored.
void AddRegionPoints(const float* first, const float* last);
