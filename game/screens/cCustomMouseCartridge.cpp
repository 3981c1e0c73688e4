/*
 * Draws the mouse pointer with two sprites, a still idle one and an animated one; m_current points
 * at the one in use. A cursor event goes through FindShape to OnShape, which rebuilds the animated
 * sprite for that row of the shape table and puts the row's tag on it. Update counts the tag down,
 * so without a fresh event the pointer falls back to the idle sprite. Along the way the system
 * pointer's picture and visibility are kept in step. Init has to run first, since the rest uses
 * the textures, cursors and sprites it makes.
 */
#include "game/screens/cCustomMouseCartridge.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cAnimatedWindow.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/screens/maskBars.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "platform/os/SystemCursor.h"

#include <array>
#include <initializer_list>
#include <string>

namespace {
constexpr const char* kSource = "cCustomMouseCartridge";
constexpr int kLineCursorNotLoaded = 212;
constexpr int kSpriteLayer = 10000;
constexpr int kAnimatedLayer = 10030;
// The animated sprite is saved with this pass, so Rebuild sets a duration just for a shape that
// differs, such as the zoom with 2 s.
constexpr float kPassSeconds = 0.75f;
// How far above the top of the logical screen the mouse must be to count as outside.
constexpr float kTopEdgeMargin = 0.0015f;
// The alpha multiplier the system-cursor mode puts on the sprites.
constexpr int kSystemCursorKey = 0;
constexpr const wchar_t* kIdleTexture = L"data/common/cursor_idle.png";

// A picture named in the shape table must be listed here too: Init loads this list and afterwards
// merely looks the frames up.
constexpr const wchar_t* kTextures[] = {
    kIdleTexture,
    L"data/common/south0.png", L"data/common/south1.png", L"data/common/south2.png", L"data/common/south3.png",
    L"data/common/north0.png", L"data/common/north1.png", L"data/common/north2.png", L"data/common/north3.png",
    L"data/common/bar.jpg",
    L"data/common/west0.png", L"data/common/west1.png", L"data/common/west2.png", L"data/common/west3.png",
    L"data/common/northwest0.png", L"data/common/northwest1.png", L"data/common/northwest2.png",
    L"data/common/northwest3.png",
    L"data/common/east0.png", L"data/common/east1.png", L"data/common/east2.png", L"data/common/east3.png",
    L"data/common/northeast0.png", L"data/common/northeast1.png", L"data/common/northeast2.png",
    L"data/common/northeast3.png",
    L"data/common/zoom0.png", L"data/common/zoom1.png", L"data/common/zoom2.png", L"data/common/zoom3.png",
    L"data/common/hand0.png", L"data/common/hand1.png", L"data/common/hand0_v2.png",
    L"data/common/hand0_v2_close.png",
    L"data/common/gears0.png", L"data/common/gears1.png", L"data/common/gears2.png", L"data/common/gears3.png",
    L"data/common/talk0.png", L"data/common/talk1.png", L"data/common/talk2.png",
    L"data/common/dust_particle.png",
};
// Adding or removing a picture means changing this count as well.
static_assert(std::size(kTextures) == 42);

// Joins string literals at compile time, so the name must itself be a literal; COMMON("zoom0")
// gives L"data/common/zoom0.png".
#define COMMON(name) L"data/common/" name ".png"
} // namespace

// One row of the shape table: the event that picks the shape, how the animated sprite shows it and
// which system pointer matches it.
struct cCustomMouseCartridge::sShape {
    int eventId;
    // Must equal the row's position, because Update uses it to index the table while OnShape and
    // Rebuild work the position out from the row's address.
    int index;
    // 33 plus the index, which keeps it inside the range IsShapeTag accepts.
    int tag;
    // The zoom fills all ten places and leaves no null, so loops over the frames must also stop at
    // the array's size.
    std::array<const wchar_t*, 10> frames; // up to the first null
    float pass;
    const wchar_t* cursorFile;
    // Compared with m_systemCursorKind to skip setting the same pointer twice. -1 is taken by the
    // arrow and -2 is the value before any pointer was set.
    int kind;
    int offsetX; // logical pixels from the pointer to the sprite's centre, right
    int offsetY; // and down
    // Gives the sprite its size, whichever frame comes first: the north shape starts with north1
    // but is sized by north0.
    const wchar_t* sizeFile;
    bool mirrored;
    bool talkStyle; // smaller, linear filtering, a little darker
};

namespace {
using Shape = std::array<const wchar_t*, 10>;
}

// Returns the first of kShapeCount rows, which live as long as the program, so references and
// addresses into the table stay valid.
const cCustomMouseCartridge::sShape* cCustomMouseCartridge::Shapes()
{
    static const sShape kShapes[kShapeCount] = {
        {EVT_CURSOR_SOUTH, 0, 33,
         Shape{COMMON("south0"), COMMON("south1"), COMMON("south2"), COMMON("south3"), COMMON("south2"),
               COMMON("south1")},
         0.75f, L"south.cur", 1, 0, 0, COMMON("south0"), false, false},
        {EVT_CURSOR_NORTH, 1, 34,
         Shape{COMMON("north1"), COMMON("north2"), COMMON("north3"), COMMON("north2"), COMMON("north1"),
               COMMON("north0")},
         0.75f, L"north.cur", 0, 0, 0, COMMON("north0"), false, false},
        {EVT_CURSOR_WEST, 2, 35,
         Shape{COMMON("west0"), COMMON("west1"), COMMON("west2"), COMMON("west3"), COMMON("west2"), COMMON("west1")},
         0.75f, L"west.cur", 2, 0, 0, COMMON("west0"), false, false},
        {EVT_CURSOR_EAST, 3, 36,
         Shape{COMMON("east0"), COMMON("east1"), COMMON("east2"), COMMON("east3"), COMMON("east2"), COMMON("east1")},
         0.75f, L"east.cur", 3, 0, 0, COMMON("east0"), false, false},
        {EVT_CURSOR_ZOOM, 4, 37,
         Shape{COMMON("zoom0"), COMMON("zoom1"), COMMON("zoom2"), COMMON("zoom1"), COMMON("zoom0"), COMMON("zoom1"),
               COMMON("zoom2"), COMMON("zoom3"), COMMON("zoom2"), COMMON("zoom1")},
         2.0f, L"zoom.cur", 6, 8, 16, COMMON("zoom0"), false, false},
        {EVT_CURSOR_HAND, 5, 38, Shape{COMMON("hand0"), COMMON("hand1")}, 0.75f, L"hand.cur", 8, 8, 21,
         COMMON("hand0"), false, false},
        {EVT_CURSOR_GEARS, 6, 39, Shape{COMMON("gears0"), COMMON("gears1"), COMMON("gears2"), COMMON("gears3")}, 0.75f,
         L"gears.cur", 7, 3, -1, COMMON("gears0"), false, false},
        {EVT_CURSOR_FINGER, 7, 40, Shape{COMMON("hand0_v2")}, 0.75f, L"finger.cur", 9, 24, 21, COMMON("hand0_v2"),
         false, false},
        {EVT_CURSOR_NORTHWEST, 8, 41,
         Shape{COMMON("northwest1"), COMMON("northwest2"), COMMON("northwest3"), COMMON("northwest2"),
               COMMON("northwest1"), COMMON("northwest0")},
         0.75f, L"northwest.cur", 4, 0, 0, COMMON("northwest0"), false, false},
        {EVT_CURSOR_NORTHEAST, 9, 42,
         Shape{COMMON("northeast1"), COMMON("northeast2"), COMMON("northeast3"), COMMON("northeast2"),
               COMMON("northeast1"), COMMON("northeast0")},
         0.75f, L"northeast.cur", 5, 0, 0, COMMON("northeast0"), false, false},
        {EVT_CURSOR_FINGER_CLOSED, 10, 43, Shape{COMMON("hand0_v2_close")}, 0.75f, L"fingerclose.cur", 10, 24, 21,
         COMMON("hand0_v2_close"), false, false},
        {EVT_CURSOR_ZOOM_FLIP, 11, 44, Shape{COMMON("zoom0"), COMMON("zoom1"), COMMON("zoom2"), COMMON("zoom1")},
         0.75f, L"zoomflip.cur", 11, 8, 16, COMMON("zoom0"), true, false},
        {EVT_CURSOR_GRAB, 12, 45, Shape{COMMON("hand1")}, 0.75f, L"hand.cur", 12, 8, 21, COMMON("hand1"), false,
         false},
        {EVT_CURSOR_TALK, 13, 46, Shape{COMMON("talk0"), COMMON("talk1"), COMMON("talk2")}, 0.75f, L"talk.cur", 13, 0,
         0, COMMON("talk0"), false, false},
        {EVT_CURSOR_TALK_2, 14, 47, Shape{COMMON("talk0"), COMMON("talk1"), COMMON("talk2")}, 0.75f, L"talk.cur", 14,
         0, 0, COMMON("talk0"), false, true},
        {EVT_CURSOR_TALK_3, 15, 48, Shape{COMMON("talk0"), COMMON("talk1"), COMMON("talk2")}, 0.75f, L"talk.cur", 15,
         0, 0, COMMON("talk0"), true, true},
    };
    return kShapes;
}

// Searches the rows in order; null means the event picks no shape, and OnEvent then goes on to its
// other events.
const cCustomMouseCartridge::sShape* cCustomMouseCartridge::FindShape(int eventId)
{
    const sShape* shapes = Shapes();
    for (int i = 0; i < kShapeCount; ++i)
        if (shapes[i].eventId == eventId)
            return &shapes[i];
    return nullptr;
}

namespace {
// Every pointer fade is immediate: it lands before the next draw.
void FadeTo(iGUIComponent* sprite, float alpha, bool extraStep = false)
{
    if (!sprite)
        return;
    cGUITransform* tween = sprite->GetTransform();
    // Without a tween object the alpha is set directly, with the same end result.
    if (!tween) {
        sprite->SetAlpha(alpha);
        return;
    }
    // The duration of zero is what makes the fade immediate.
    tween->Fade(-1.0f, alpha, 0.0f, -1, 0, 0.0f, false);
    // Takes one fade step right here instead of leaving it to the sprite's next update.
    if (extraStep)
        tween->StepFade();
}

// Asks for the tween object just if it exists, so none is made merely to be stopped.
void StopTweens(iGUIComponent* sprite)
{
    if (sprite)
        if (cGUITransform* tween = sprite->GetTransformIfMade())
            tween->StopAll();
}

// Hides the sprite with a zero multiplier instead of changing its own alpha, which the fades go on
// using. Removing the key first keeps a repeated call from adding a second multiplier under it.
void MakeInvisibleBySystemCursor(iGUIComponent* sprite)
{
    if (!sprite)
        return;
    sprite->RemoveAlphaMultiplier(kSystemCursorKey);
    sprite->AddAlphaMultiplier(0.0f, kSystemCursorKey);
}

// The countdown tags 64 to 66 lie outside this range, so Update can tell a fresh shape from one it
// has already counted.
bool IsShapeTag(int tag)
{
    return tag >= 33 && tag <= 48;
}
} // namespace

cCustomMouseCartridge::~cCustomMouseCartridge() = default;

// Looks the sprite up anew on each call and gives null when the GUI, the group or the sprite is
// missing, so callers must check.
iGUIComponent* cCustomMouseCartridge::GetIdleSprite() const
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kGroup) : nullptr;
    return group && group->HasComponent(kIdleId) ? group->GetComponent(kIdleId) : nullptr;
}

cAnimatedWindow* cCustomMouseCartridge::GetAnimatedSprite() const
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kGroup) : nullptr;
    if (!group || !group->HasComponent(kAnimatedId))
        return nullptr;
    return group->GetComponent(kAnimatedId)->AsAnimatedWindow();
}

void cCustomMouseCartridge::Init()
{
    for (const wchar_t* path : kTextures)
        m_textures.Load(path, plat::PixelFormat::A8R8G8B8);

    cGUIManager* gui = cGUIManager::Instance();
    // Without a GUI m_current stays null, and Update and OnShape then return early.
    if (!gui)
        return;
    gui->AddGroup(kGroup);
    AddMaskBars(kGroup);

    cTexture* idleTexture = m_textures.Find(kIdleTexture);
    if (cWindow* idle = gui->AddWindow(kGroup)) {
        idle->Init(kSpriteLayer, kIdleId, idleTexture, pixelToWorld(0, 0), textureWorldSize(idleTexture));
        idle->SetFilter(1);
    }
    if (cAnimatedWindow* animated = gui->AddAnimatedWindow(kGroup)) {
        // The size is empty here because Rebuild sets it from the shape's own picture.
        animated->Init(kAnimatedLayer, kAnimatedId, pixelToWorld(0, 0), Vec2{0.0f, 0.0f}, kPassSeconds, 0);
        animated->SetLoop(true);
        animated->SetAlpha(0.0f);
        // Rebuild returns to this saved state, which has alpha 0, before it applies a new shape.
        animated->SaveState();
    }

    // Everything a change of shape uses, made now: the pictures of every shape, the system
    // pointers, room for the most frames and both sprites' tween objects.
    const sShape* shapes = Shapes();
    plat::SystemCursor& system = plat::GetSystemCursor();
    for (int i = 0; i < kShapeCount; ++i) {
        const sShape& shape = shapes[i];
        for (size_t k = 0; k < shape.frames.size() && shape.frames[k]; ++k)
            m_shapeFrames[i][k] = m_textures.Find(shape.frames[k]);
        m_shapeSizes[i] = m_textures.Find(shape.sizeFile);
        // A cursor that fails to load is kept as null and reported when its shape is first wanted,
        // in SetSystemCursorKind.
        m_shapeCursors[i] = system.LoadFromFile(std::wstring(L"data/common/") + shape.cursorFile);
    }
    m_arrowCursor = system.LoadArrow();
    if (cAnimatedWindow* animated = GetAnimatedSprite()) {
        animated->ReserveFrames(kMaxFrames);
        // Called for its side effect of making the tween object; the result is not needed.
        animated->GetTransform();
    }
    if (iGUIComponent* idle = GetIdleSprite())
        idle->GetTransform();

    // The idle sprite is the starting pointer, and the system pointer is hidden together with its
    // flag so that the two agree.
    m_current = GetIdleSprite();
    system.Show(false);
    m_systemCursorShown = false;
}

// Stores the kind even when the cursor is null, so a missing cursor is reported once per change of
// kind and not again on each hover event or Update.
void cCustomMouseCartridge::SetSystemCursorKind(int kind, plat::CursorHandle cursor)
{
    m_systemCursorKind = kind;
    if (cursor)
        plat::GetSystemCursor().Set(cursor);
    else
        ReportErrorLineAndEvents(kSource, kLineCursorNotLoaded);
}

// Changes the flag and the real pointer together. Callers test the flag first, so it is called
// just for a real change.
void cCustomMouseCartridge::ShowSystemCursor(bool show)
{
    m_systemCursorShown = show;
    plat::GetSystemCursor().Show(show);
}

// Swaps the sprites in one go: the old one goes to alpha 0 and the idle one to 1. If the idle
// sprite was current already, the second fade wins and it stays visible.
void cCustomMouseCartridge::BackToIdle()
{
    FadeTo(m_current, 0.0f);
    m_current = GetIdleSprite();
    FadeTo(m_current, 1.0f);
}

// Turns the animated sprite into the given shape. The shape must be a row of the table itself, not
// a copy, because its index comes from its address.
void cCustomMouseCartridge::Rebuild(const sShape& shape)
{
    cAnimatedWindow* animated = GetAnimatedSprite();
    if (!animated)
        return;
    // Mirroring, filter, colour and duration are set below just for the shapes that need them, so
    // the restore has to clear what the previous shape left.
    animated->RestoreState();
    if (shape.pass != kPassSeconds)
        animated->SetDuration(shape.pass);
    animated->ClearFrames();
    const size_t index = static_cast<size_t>(&shape - Shapes());
    Vec2 size = textureWorldSize(m_shapeSizes[index]);
    // The talk style shrinks both sides to 85 %, so a width of 40 becomes 34.
    if (shape.talkStyle)
        size = Vec2{size.x * 0.85f, size.y * 0.85f};
    animated->SetSize(size);
    for (size_t k = 0; k < shape.frames.size() && shape.frames[k]; ++k)
        animated->AddFrame(m_shapeFrames[index][k], 1);
    animated->SetLoop(true);
    // Swaps the picture's left and right: corners 0 and 1 take u = 1, corners 2 and 3 take u = 0.
    if (shape.mirrored) {
        animated->SetCornerUV(0, Vec2{1.0f, 1.0f});
        animated->SetCornerUV(1, Vec2{1.0f, 0.0f});
        animated->SetCornerUV(2, Vec2{0.0f, 1.0f});
        animated->SetCornerUV(3, Vec2{0.0f, 0.0f});
    }
    if (shape.talkStyle) {
        animated->SetFilter(2);
        animated->SetColourBytes(220, 220, 220);
    }
    // The restored state is invisible, so the alpha has to be raised last.
    animated->SetAlpha(1.0f);
}

void cCustomMouseCartridge::OnShape(const sShape& shape)
{
    // An item on the pointer stands in for the pointer; the next hover decides again.
    if (const cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
        if (profile->GetHeldItem())
            return;

    // Done even while the system pointer is hidden, so it already has the right picture when it
    // appears.
    if (m_systemCursorKind != shape.kind)
        SetSystemCursorKind(shape.kind, m_shapeCursors[static_cast<size_t>(&shape - Shapes())]);

    cAnimatedWindow* animated = GetAnimatedSprite();
    if (!animated || !m_current)
        return;
    if (m_current != animated) {
        FadeTo(m_current, 0.0f);
        // Read before the fade below changes it: the animation starts anew just when the sprite
        // was not visible.
        const bool wasHidden = animated->GetAlpha() < 0.01f;
        m_current = animated;
        FadeTo(m_current, 1.0f);
        if (wasHidden)
            animated->Play();
    }

    const int tag = m_current->GetEventTag();
    // The same shape was already asked for since the last Update, so its frames are in place.
    if (tag == shape.tag) {
        m_shapeIndex = shape.index;
        return;
    }
    // A confirmed tag with the same index means that Update ran once since the last event and the
    // frames are still right. Hovering on one spot thus keeps the animation running, while a
    // lingering or idle tag brings a rebuild.
    if (!(tag == kTagConfirmed && m_shapeIndex == shape.index))
        Rebuild(shape);
    // Putting the shape tag back starts the countdown in Update afresh.
    m_current->SetEventTag(shape.tag);
    m_shapeIndex = shape.index;
}

void cCustomMouseCartridge::Update()
{
    iGUIComponent* idle = GetIdleSprite();
    cAnimatedWindow* animated = GetAnimatedSprite();
    if (!idle || !animated || !m_current)
        return;

    // The countdown to idle, one step per Update. For the hand the tag goes 38, 66, 65, 64, so the
    // third Update after the last hand event brings the idle sprite back.
    const int tag = m_current->GetEventTag();
    if (IsShapeTag(tag)) {
        m_current->SetEventTag(kTagConfirmed);
    } else if (tag == kTagConfirmed) {
        m_current->SetEventTag(kTagLingering);
    } else if (tag == kTagLingering) {
        m_current->SetEventTag(kTagIdle);
        BackToIdle();
    }

    const Vec2 mouse = getMouseWorldPos();
    // Both sprites follow the mouse, the hidden one too, so a swap shows the new one in the right
    // place.
    idle->SetPosition(mouse);
    const sShape& shape = Shapes()[m_shapeIndex];
    // World y grows upwards while the offset counts downwards, hence the minus below. The hand,
    // with 8 and 21, is centred 8 pixels right of the mouse and 21 below it.
    const Vec2 offset = pixelSizeToWorld(shape.offsetX, shape.offsetY);
    animated->SetCentre(Vec2{mouse.x + offset.x, mouse.y - offset.y});

    // Once the system pointer has been chosen by event, the top edge no longer switches it on or
    // off.
    if (!m_systemCursorChosen) {
        const bool aboveTop = mouse.y > screenOriginWorld().y + kTopEdgeMargin;
        if (aboveTop && !m_systemCursorShown) {
            ShowSystemCursor(true);
            // The idle sprite is hidden on the change; the animated one gets its multiplier at the
            // end of this method.
            MakeInvisibleBySystemCursor(idle);
        } else if (!aboveTop && m_systemCursorShown) {
            ShowSystemCursor(false);
            idle->RemoveAlphaMultiplier(kSystemCursorKey);
        }
    }

    // With no shape active, a visible system pointer goes back to the arrow; the kind test keeps
    // this from being repeated on each Update.
    if (m_current == idle && m_systemCursorShown && m_systemCursorKind != -1)
        SetSystemCursorKind(-1, m_arrowCursor);

    // Removed and added again on each Update, so the multiplier follows the flag and does not pile
    // up.
    animated->RemoveAlphaMultiplier(kSystemCursorKey);
    if (m_systemCursorShown)
        animated->AddAlphaMultiplier(0.0f, kSystemCursorKey);
}

void cCustomMouseCartridge::OnEvent(int eventId, void* /*data*/, int param)
{
    if (IsKeyboardEvent(param))
        return;
    if (const sShape* shape = FindShape(eventId)) {
        OnShape(*shape);
        return;
    }
    iGUIComponent* idle = GetIdleSprite();
    cAnimatedWindow* animated = GetAnimatedSprite();
    switch (eventId) {
    // Goes straight to the idle sprite. The tweens are stopped before each alpha is set, so that a
    // running fade cannot overwrite it.
    case EVT_CURSOR_RESET:
        if (m_current) {
            m_current->SetEventTag(kTagIdle);
            StopTweens(m_current);
            m_current->SetAlpha(0.0f);
        }
        m_current = idle;
        if (m_current) {
            StopTweens(m_current);
            m_current->SetAlpha(1.0f);
        }
        break;
    // Hides the current sprite while an item is carried; OnShape ignores hover events for as long
    // as the profile holds one.
    case EVT_HELD_ITEM_SET:
        FadeTo(m_current, 0.0f);
        break;
    case EVT_HELD_ITEM_DROPPED:
    case EVT_HELD_ITEM_CONSUMED:
        FadeTo(m_current, 1.0f);
        break;
    // Acts on the idle sprite's visibility and leaves its alpha alone, so EVT_CURSOR_SHOW brings
    // it back with whatever alpha it has by then.
    case EVT_CURSOR_HIDE:
        if (idle)
            idle->SetVisible(false);
        break;
    case EVT_CURSOR_SHOW:
        if (idle)
            idle->SetVisible(true);
        break;
    // The param is a percentage: 50 gives an alpha of 0.5.
    case EVT_CURSOR_ALPHA:
    case EVT_CURSOR_ALPHA_2:
        FadeTo(m_current, static_cast<float>(param) / 100.0f, true);
        break;
    case EVT_CURSOR_OPAQUE:
        FadeTo(m_current, 1.0f, true);
        break;
    case EVT_CURSOR_CUSTOM_ON:
        if (!m_systemCursorShown)
            break;
        // Hands the decision back to the top-edge rule in Update.
        m_systemCursorChosen = false;
        ShowSystemCursor(false);
        for (iGUIComponent* sprite : {idle, static_cast<iGUIComponent*>(animated)})
            if (sprite)
                sprite->RemoveAlphaMultiplier(kSystemCursorKey);
        break;
    case EVT_CURSOR_SYSTEM_ON:
        if (m_systemCursorShown)
            break;
        // Keeps Update from hiding the system pointer again when the mouse is below the top edge.
        m_systemCursorChosen = true;
        ShowSystemCursor(true);
        MakeInvisibleBySystemCursor(idle);
        MakeInvisibleBySystemCursor(animated);
        break;
    case EVT_CURSOR_UPDATE:
        Update();
        break;
    default:
        break;
    }
}
