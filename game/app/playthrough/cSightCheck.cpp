#include "game/app/playthrough/cSightCheck.h"

#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cDrawnPictures.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/app/cFramework.h"
#include "game/hud/cBagFlight.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

using sPicture = cDrawnPictures::sPicture;

cSpriteRenderEngine* Batch()
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui ? gui->GetSpriteBatch() : nullptr;
}

// Groups whose pictures sit at the pointer or fly past it: the cursor and the icon layer of
// the held object.
bool FollowsPointer(const cGUIMenu* group)
{
    if (!group)
        return false;
    const int id = group->GetId();
    return id == cFramework::kCursorGroup || id == cBagFlight::kGroup;
}

std::string Narrow(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
}

std::string PictureName(const sPicture& p)
{
    const wchar_t* name = p.texture ? p.texture->GetName() : nullptr;
    return name ? Narrow(name) : std::string("a flat quad");
}

std::string Name(const iGUIComponent* component, const cGUIMenu* group)
{
    if (!component)
        return group ? "group " + std::to_string(group->GetId()) : std::string("no component");
    return "component " + std::to_string(component->GetId()) + " of group "
        + (group ? std::to_string(group->GetId()) : std::string("?"));
}

std::string Describe(const sPicture& p)
{
    return "picture " + PictureName(p) + " (" + Name(p.owner, p.group) + ")";
}

std::string PointText(const Vec2& point)
{
    // worldToPixel lands half a pixel before the pixel pixelToWorld started from.
    const Vec2 pixel = worldToPixel(point);
    return "(" + std::to_string(std::lround(pixel.x + 0.5f)) + ", " + std::to_string(std::lround(pixel.y + 0.5f)) + ")";
}

// Draw order of groups: their place on the shown stack; those drawn apart from it (the pause
// overlay, the cursor) come last.
class cGroupOrder {
public:
    cGroupOrder()
    {
        if (cGUIManager* gui = cGUIManager::Instance())
            gui->GetShownGroupIds(m_ids);
    }
    int Of(const cGUIMenu* group) const
    {
        if (!group)
            return -1;
        const auto at = std::find(m_ids.begin(), m_ids.end(), group->GetId());
        return at == m_ids.end() ? static_cast<int>(m_ids.size()) : static_cast<int>(at - m_ids.begin());
    }
    const std::vector<int>& Ids() const { return m_ids; }

private:
    std::vector<int> m_ids;
};

// The groups a press at the point reaches, as the GUI manager routes it: the top one, on down
// through those that pass input through, then the always-input groups below.
std::vector<cGUIMenu*> InputGroups(const cGroupOrder& order, const Vec2& point)
{
    std::vector<cGUIMenu*> groups;
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || !gui->IsPointInInputRects(point.x, point.y))
        return groups;
    const std::vector<int>& ids = order.Ids();
    for (size_t i = ids.size(); i-- > 0;) {
        if (cGUIMenu* g = gui->FindGroup(ids[i]))
            groups.push_back(g);
        if (gui->PassesInputThrough(ids[i]))
            continue;
        for (size_t j = 0; j < i; ++j)
            if (gui->AlwaysReceivesInput(ids[j]))
                if (cGUIMenu* g = gui->FindGroup(ids[j]))
                    groups.push_back(g);
        break;
    }
    return groups;
}

// The components a press at the point reaches: enabled and under the pointer, in a group that
// takes input there.
std::vector<iGUIComponent*> PressedAt(const cGroupOrder& order, const Vec2& point)
{
    std::vector<iGUIComponent*> hits;
    const int tag = GetGUIInputTagFilter();
    for (cGUIMenu* g : InputGroups(order, point)) {
        const sWorldRect& r = g->GetRect();
        if (FollowsPointer(g) || !g->IsVisible() || !g->IsEnabled()
            || !(r.left < point.x && point.x < r.right && r.bottom < point.y && point.y < r.top))
            continue;
        for (int i = 0; i < g->GetComponentCount(); ++i) {
            iGUIComponent* c = g->GetComponentAt(i);
            if (c && c->IsEnabled() && (tag < 0 || tag == c->GetEventTag()) && c->IsMouseOver(point.x, point.y))
                hits.push_back(c);
        }
    }
    return hits;
}

// The area of the picture's box on the target (normalised device units).
float BoxArea(const sPicture& p)
{
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float x = p.clip[i].x / p.clip[i].z;
        const float y = p.clip[i].y / p.clip[i].z;
        left = i ? std::min(left, x) : x;
        right = i ? std::max(right, x) : x;
        bottom = i ? std::min(bottom, y) : y;
        top = i ? std::max(top, y) : y;
    }
    return (right - left) * (top - bottom);
}

// A neighbour's picture over a component's own reads as a part of it (a symbol on a tile, a
// fill over a button) up to this many times its size; larger, it is a layer over the scene (a
// shadow, an overlay, a video) that hides the component.
constexpr float kPartOfItsLook = 4.0f;
// The screen's area as BoxArea measures it (normalised device units), less a hair.
constexpr float kScreenArea = 3.99f;

bool HidesOwnPicture(const cDrawnPictures& drawn, int own, const sPicture& cover)
{
    return own >= 0 && BoxArea(cover) > kPartOfItsLook * BoxArea(drawn.Get(own));
}

// The target's own picture that hides the point, drawn below index; -1 when none.
int OwnPictureBelow(const cDrawnPictures& drawn, const iGUIComponent* target, int below, const Vec2& point)
{
    for (int i = below; i-- > 0;)
        if (drawn.Get(i).owner == target && drawn.HidingAt(i, point) >= cSightCheck::kHiding)
            return i;
    return -1;
}

// Where the component comes in its group's drawing order; -1 when it is not there.
int DrawIndex(const cGUIMenu* group, const iGUIComponent* component)
{
    for (int i = 0; group && component && i < group->GetComponentCount(); ++i)
        if (group->GetComponentAt(i) == component)
            return i;
    return -1;
}

// The area of what a player aims at on a component without a picture there (its hit polygon's
// box, else its hit rectangle, else its size), on the target as BoxArea measures it.
float AimArea(const cDrawnPictures& drawn, iGUIComponent& c)
{
    float width = c.GetSize()->x;
    float height = c.GetSize()->y;
    if (c.HasHitPolygon()) {
        const std::vector<Vec2>& points = c.GetHitPolygon();
        float left = points[0].x, right = left, bottom = points[0].y, top = bottom;
        for (const Vec2& p : points) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
        width = right - left;
        height = top - bottom;
    } else if (c.IsHitRectEnabled()) {
        const sWorldRect& r = *c.GetHitRect();
        width = r.right - r.left;
        height = r.top - r.bottom;
    }
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    if (!drawn.Place({0.0f, 0.0f}, x0, y0) || !drawn.Place({width, height}, x1, y1))
        return 0.0f;
    return std::fabs((x1 - x0) * (y1 - y0));
}

// Whether a neighbour of the component in its group, on top at the point, is a layer over it:
// drawn over its picture there, or (without one there, a hot spot) drawn after it, and many
// times its size. Drawn before a hot spot, it is what the spot lies on.
bool LayerOver(const cDrawnPictures& drawn, iGUIComponent& c, int top, const Vec2& point)
{
    const sPicture& cover = drawn.Get(top);
    const int own = OwnPictureBelow(drawn, &c, top, point);
    if (own >= 0)
        return HidesOwnPicture(drawn, own, cover);
    const int at = DrawIndex(c.GetGroup(), &c);
    return at >= 0 && DrawIndex(c.GetGroup(), cover.owner) > at && BoxArea(cover) > kPartOfItsLook * AimArea(drawn, c);
}

bool ReactsToPress(const iGUIComponent& c)
{
    const sGUIComponentState& state = c.GetState();
    return state.clickEvent >= 1 || state.pressEvent >= 1;
}

// A visible text of the group whose box holds the point: the words a player aims at (a row's
// label beside its picture).
bool GroupTextAt(cGUIMenu* group, const Vec2& point)
{
    for (int i = 0; group && i < group->GetComponentCount(); ++i) {
        iGUIComponent* c = group->GetComponentAt(i);
        if (!c || !c->IsVisible() || c->GetAlpha() < cSightCheck::kHiding || !dynamic_cast<cText*>(c))
            continue;
        const Vec2 at{c->GetPosition()->x + c->GetOffset()->x, c->GetPosition()->y + c->GetOffset()->y};
        const Vec2& size = *c->GetSize();
        if (at.x <= point.x && point.x <= at.x + size.x && at.y - size.y <= point.y && point.y <= at.y)
            return true;
    }
    return false;
}

bool DrawsAPicture(const cDrawnPictures& drawn, const iGUIComponent* target)
{
    for (int i = 0; i < drawn.GetCount(); ++i)
        if (drawn.Get(i).owner == target && (drawn.Get(i).colour >> 24) >= 128)
            return true;
    return false;
}

std::string CheckTarget(const cDrawnPictures& drawn, const cGroupOrder& order, int top, const Vec2& point,
                        iGUIComponent* target)
{
    cGUIMenu* group = target->GetGroup();
    const std::string name = Name(target, group) + " pressed at " + PointText(point);
    if (top >= 0) {
        const sPicture& cover = drawn.Get(top);
        if (cover.owner == target)
            return {};
        if (cover.group == group) {
            // A neighbour in the group may be what the player aims at (a background round a
            // hot spot, a symbol on a tile), but not a layer over the component.
            if (!LayerOver(drawn, *target, top, point))
                return {};
            const bool ownPicture = OwnPictureBelow(drawn, target, top, point) >= 0;
            return name + (ownPicture ? ": its picture is covered there by " : ": covered there by ") + Describe(cover);
        }
        if (order.Of(cover.group) > order.Of(group))
            return name + ": covered there by " + Describe(cover);
    }
    if (DrawsAPicture(drawn, target) && !GroupTextAt(group, point))
        return name + ": the point is off its own picture" + (top >= 0 ? ", over " + Describe(drawn.Get(top)) : "");
    return {};
}

// what: "the press" or "the release"; hits: the components it reaches at the point.
std::string CheckPixel(const cDrawnPictures& drawn, const cGroupOrder& order, int top, const Vec2& point,
                       const std::vector<iGUIComponent*>& hits, const std::string& what)
{
    if (hits.empty() || top < 0)
        return {};
    const sPicture& cover = drawn.Get(top);
    // The picture on top is what the press is for when the press reaches its component, but
    // for one that takes no press and is the screen's size or more: a layer over the scene (a
    // shadow, an overlay) that may hide what does take it.
    const auto owner = std::find(hits.begin(), hits.end(), cover.owner);
    if (owner != hits.end() && (ReactsToPress(**owner) || BoxArea(cover) < kScreenArea))
        return {};
    // A neighbour that takes no press, drawn as a layer over one that reacts to it.
    for (iGUIComponent* c : hits)
        if (c->GetGroup() == cover.group && ReactsToPress(*c) && LayerOver(drawn, *c, top, point))
            return what + " at " + PointText(point) + " meets " + Name(c, c->GetGroup()) + ", covered there by "
                + Describe(cover);
    iGUIComponent* highest = nullptr;
    int highestOrder = -1;
    for (iGUIComponent* c : hits) {
        if (c->GetGroup() == cover.group)
            return {};
        // Named for the one in the top group that reacts to the press, if any.
        const int o = order.Of(c->GetGroup());
        if (!highest || o > highestOrder || (o == highestOrder && ReactsToPress(*c) && !ReactsToPress(*highest))) {
            highestOrder = o;
            highest = c;
        }
    }
    if (order.Of(cover.group) <= highestOrder)
        return {};
    return what + " at " + PointText(point) + " meets " + Name(highest, highest->GetGroup()) + ", covered there by "
        + Describe(cover);
}

bool SamePicture(const cTexture* a, const cTexture* b)
{
    if (a == b)
        return true;
    const wchar_t* nameA = a ? a->GetName() : nullptr;
    const wchar_t* nameB = b ? b->GetName() : nullptr;
    return nameA && nameB && std::wcscmp(nameA, nameB) == 0;
}

// The picture a component takes presses by, when it draws nothing at the point (hidden, or too
// faint to draw); null for any other component.
const cTexture* UnseenPressPicture(const cDrawnPictures& drawn, const iGUIComponent& c, const Vec2& point)
{
    if (!c.IsPixelHitTest() || c.IsHitRectEnabled() || c.HasHitPolygon())
        return nullptr;
    const cTexture* picture = c.GetPicture();
    if (!picture || !picture->GetD3DTexture())
        return nullptr;
    for (int i = 0; i < drawn.GetCount(); ++i)
        if (drawn.Get(i).owner == &c && drawn.AlphaAt(i, point) > 0.0f)
            return nullptr;
    return picture;
}

// A component of the shown groups with the picture that does not take presses by its pixels:
// the twin that shows what a hidden copy is pressed for. Copies sharing a picture nothing
// shows (a hit shape) have none. Null when there is none.
iGUIComponent* TwinOf(const cGroupOrder& order, const iGUIComponent& copy, const cTexture* picture)
{
    cGUIManager* gui = cGUIManager::Instance();
    for (const int id : order.Ids()) {
        cGUIMenu* group = gui ? gui->FindGroup(id) : nullptr;
        for (int i = 0; group && i < group->GetComponentCount(); ++i) {
            iGUIComponent* c = group->GetComponentAt(i);
            // Compared as the texture itself: a hidden component may still hold one released
            // since (a hidden-object list slot after its round), whose name is gone.
            if (c && c != &copy && !c->IsPixelHitTest() && c->GetPicture() == picture)
                return c;
        }
    }
    return nullptr;
}

float PixelDistance(const Vec2& a, const Vec2& b)
{
    const Vec2 pa = worldToPixel(a);
    const Vec2 pb = worldToPixel(b);
    return std::hypot(pa.x - pb.x, pa.y - pb.y);
}

// The twin whose picture the component takes presses for while it draws nothing at the point,
// with that picture; null when the component is no such copy.
iGUIComponent* DrawnTwin(const cDrawnPictures& drawn, const cGroupOrder& order, iGUIComponent& copy,
                         const Vec2& point, const cTexture*& picture)
{
    picture = UnseenPressPicture(drawn, copy, point);
    return picture ? TwinOf(order, copy, picture) : nullptr;
}

// A press on a hidden copy of a picture must land where a visible component draws that picture;
// lead names the press and the copy. Empty when it does, or when the component is no such copy.
std::string TwinFinding(const cDrawnPictures& drawn, const cGroupOrder& order, iGUIComponent& copy,
                        const Vec2& point, const std::string& lead)
{
    const cTexture* picture = nullptr;
    iGUIComponent* twin = DrawnTwin(drawn, order, copy, point, picture);
    if (!twin)
        return {};
    // Where each drawn twin shows the pixel of the picture the copy is pressed on.
    const Vec2 uv = copy.TextureUVAt(point.x, point.y);
    int nearest = -1;
    float distance = 0.0f;
    Vec2 nearestAt{0.0f, 0.0f};
    for (int i = 0; i < drawn.GetCount(); ++i) {
        const sPicture& p = drawn.Get(i);
        if (p.owner == &copy || !SamePicture(p.texture, picture)
            || static_cast<float>(p.colour >> 24) / 255.0f < cSightCheck::kHiding)
            continue;
        if (drawn.AlphaAt(i, point) > 0.0f)
            return {};
        Vec2 at{0.0f, 0.0f};
        if (!drawn.PointOf(i, uv, at))
            continue;
        if (const float d = PixelDistance(point, at); nearest < 0 || d < distance) {
            nearest = i;
            distance = d;
            nearestAt = at;
        }
    }
    const std::string head = lead + ": its picture " + Narrow(picture->GetName());
    if (nearest < 0)
        return head + " is not shown; " + Name(twin, twin->GetGroup()) + " has it";
    return head + " is drawn by " + Name(drawn.Get(nearest).owner, drawn.Get(nearest).group) + " with that point at "
        + PointText(nearestAt) + ", " + std::to_string(std::lround(distance)) + " px away";
}

// What the button's change reaches in a component: a press, a release or the held button.
bool TakesTheButton(const iGUIComponent& c)
{
    return ReactsToPress(c) || c.GetState().dragOverEvent >= 1;
}

// what: "the press" or "the release"; hits: the components it reaches at the point. Every
// hidden copy among them that takes the button must be met on its drawn twin.
std::string CheckHits(const cDrawnPictures& drawn, const cGroupOrder& order, const Vec2& point,
                      const std::vector<iGUIComponent*>& hits, const std::string& what)
{
    for (iGUIComponent* c : hits) {
        if (!TakesTheButton(*c))
            continue;
        const std::string lead = what + " at " + PointText(point) + " meets " + Name(c, c->GetGroup())
            + ", which draws nothing there";
        if (std::string finding = TwinFinding(drawn, order, *c, point, lead); !finding.empty())
            return finding;
    }
    return {};
}

// Whether the component has a look of its own to show: a picture or words. A hot spot's look
// is whatever its group draws there.
bool HasOwnLook(iGUIComponent& c)
{
    const cTexture* picture = c.GetPicture();
    return (picture && picture->GetD3DTexture()) || dynamic_cast<cText*>(&c);
}

// Why a player does not see the component at all, or empty: its group off the shown stack or
// hidden, or its own look hidden or too faint to draw while it is no press area (scenes press
// hidden components, enabled, in place of what they draw otherwise). A hidden copy of a picture
// that a twin draws is the twin rule's to judge.
std::string NotShown(const cDrawnPictures& drawn, const cGroupOrder& order, iGUIComponent& target,
                     const Vec2& point)
{
    cGUIMenu* group = target.GetGroup();
    const std::vector<int>& shown = order.Ids();
    if (!group || std::find(shown.begin(), shown.end(), group->GetId()) == shown.end())
        return "its group is not among the shown groups";
    if (!group->IsVisible())
        return "its group is shown but made invisible";
    if ((target.IsVisible() && !target.IsTooFaintToDraw()) || !HasOwnLook(target))
        return {};
    if (target.IsEnabled() && ReactsToPress(target))
        return {};
    const cTexture* picture = nullptr;
    if (DrawnTwin(drawn, order, target, point, picture))
        return {};
    return std::string(target.IsVisible() ? "it is fully transparent" : "it is hidden")
        + (target.IsEnabled() ? " and reacts to no press" : " and disabled");
}

// The pictures of the frame with their boxes on the target, to find the one on top at many
// points at little cost.
class cCoverMap {
public:
    explicit cCoverMap(const cDrawnPictures& drawn) : m_drawn(drawn)
    {
        m_boxes.reserve(static_cast<size_t>(drawn.GetCount()));
        for (int i = 0; i < drawn.GetCount(); ++i) {
            const sPicture& p = drawn.Get(i);
            sBox box;
            box.skip = FollowsPointer(p.group);
            for (int k = 0; k < 4 && !box.skip; ++k) {
                if (!(p.clip[k].z > 0.0f)) {
                    box.skip = true;
                    break;
                }
                const float x = p.clip[k].x / p.clip[k].z;
                const float y = p.clip[k].y / p.clip[k].z;
                box.left = k ? std::min(box.left, x) : x;
                box.right = k ? std::max(box.right, x) : x;
                box.bottom = k ? std::min(box.bottom, y) : y;
                box.top = k ? std::max(box.top, y) : y;
            }
            m_boxes.push_back(box);
        }
    }
    // As TopmostAt with the pointer's pictures left out.
    int TopAt(const Vec2& point) const
    {
        float x = 0.0f, y = 0.0f;
        if (!m_drawn.Place(point, x, y))
            return -1;
        for (int i = m_drawn.GetCount(); i-- > 0;) {
            const sBox& b = m_boxes[static_cast<size_t>(i)];
            if (!b.skip && b.left <= x && x <= b.right && b.bottom <= y && y <= b.top
                && m_drawn.HidingAt(i, point) >= cSightCheck::kHiding)
                return i;
        }
        return -1;
    }

private:
    struct sBox {
        float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
        bool skip = false;
    };
    const cDrawnPictures& m_drawn;
    std::vector<sBox> m_boxes;
};

// A box in GUI units that grows round the points put in it.
struct sGuiBox {
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    bool empty = true;
    void Add(const Vec2& p)
    {
        left = empty ? p.x : std::min(left, p.x);
        right = empty ? p.x : std::max(right, p.x);
        bottom = empty ? p.y : std::min(bottom, p.y);
        top = empty ? p.y : std::max(top, p.y);
        empty = false;
    }
};

// Where the component may take a press: its own drawn pictures, its box, its hit rectangle and
// polygon (kept fixed or relative to its place: both are taken), all moved by its offset.
sGuiBox PressBox(const cDrawnPictures& drawn, iGUIComponent& c)
{
    sGuiBox box;
    for (int i = 0; i < drawn.GetCount(); ++i) {
        const sPicture& p = drawn.Get(i);
        if (p.owner != &c)
            continue;
        for (const plat::Vec2& uv : p.uv) {
            Vec2 at{0.0f, 0.0f};
            if (drawn.PointOf(i, uv, at))
                box.Add(at);
        }
    }
    const Vec2 offset = *c.GetOffset();
    const Vec2 place = *c.GetPosition();
    auto add = [&box, &offset, &place](float x, float y) {
        box.Add({x + offset.x, y + offset.y});
        box.Add({x + offset.x + place.x, y + offset.y + place.y});
    };
    const Vec2 size = *c.GetSize();
    box.Add({place.x + offset.x, place.y + offset.y});
    box.Add({place.x + offset.x + size.x, place.y + offset.y - size.y});
    if (c.IsHitRectEnabled()) {
        const sWorldRect& r = *c.GetHitRect();
        add(r.left, r.top);
        add(r.right, r.bottom);
    }
    if (c.HasHitPolygon())
        for (const Vec2& p : c.GetHitPolygon())
            add(p.x, p.y);
    return box;
}

// Whether a press at the point reaches the component's group (and the input filter lets it
// through to the component).
bool ReachesGroupAt(const cGroupOrder& order, const iGUIComponent& c, const Vec2& point)
{
    const int tag = GetGUIInputTagFilter();
    if (tag >= 0 && tag != c.GetEventTag())
        return false;
    const cGUIMenu* group = const_cast<iGUIComponent&>(c).GetGroup();
    for (cGUIMenu* g : InputGroups(order, point))
        if (g == group) {
            const sWorldRect& r = g->GetRect();
            return r.left < point.x && point.x < r.right && r.bottom < point.y && point.y < r.top;
        }
    return false;
}

// Whether the component takes the press at the point: it is under the pointer, in a group the
// press reaches there.
bool TakesPressAt(const cGroupOrder& order, iGUIComponent& c, const Vec2& point)
{
    const int tag = GetGUIInputTagFilter();
    if ((tag >= 0 && tag != c.GetEventTag()) || !c.IsMouseOver(point.x, point.y))
        return false;
    const cGUIMenu* group = c.GetGroup();
    for (cGUIMenu* g : InputGroups(order, point))
        if (g == group) {
            const sWorldRect& r = g->GetRect();
            return r.left < point.x && point.x < r.right && r.bottom < point.y && point.y < r.top;
        }
    return false;
}

// Whether the picture on top at the point hides the component from a player there: a picture
// of a group drawn above, or a layer of its own group over it; never its own picture, nor its
// twin's when it is a hidden copy of it.
bool CoveredBy(const cDrawnPictures& drawn, const cGroupOrder& order, const cSightCheck::sBoard& board,
               iGUIComponent& c, int top, const Vec2& point)
{
    if (top < 0)
        return false;
    const sPicture& cover = drawn.Get(top);
    if (cover.owner == &c)
        return false;
    // A board's piece on one of its targets is the board's state: the target is taken.
    auto onBoard = [&board](const iGUIComponent* x) { return std::find(board.begin(), board.end(), x) != board.end(); };
    if (onBoard(cover.owner) && onBoard(&c))
        return false;
    if (const cTexture* picture = UnseenPressPicture(drawn, c, point); picture && SamePicture(cover.texture, picture))
        return false;
    // What a player sees there takes the press itself (a piece lying on a target).
    if (iGUIComponent* owner = const_cast<iGUIComponent*>(cover.owner);
        owner && owner->IsEnabled() && TakesTheButton(*owner) && TakesPressAt(order, *owner, point))
        return false;
    const cGUIMenu* group = c.GetGroup();
    if (cover.group == group)
        return LayerOver(drawn, c, top, point);
    return order.Of(cover.group) > order.Of(group);
}

// Whether the check judges the component: enabled in a shown, visible and enabled group, taking
// the button, and shown, or a press area in place of what its group draws.
bool TakesPresses(iGUIComponent& c)
{
    if (!c.IsEnabled() || !TakesTheButton(c))
        return false;
    if (dynamic_cast<cText*>(&c) && (!c.IsVisible() || c.IsTooFaintToDraw()))
        return false; // hidden words are no press area
    return true;
}

std::string Percent(int part, int whole)
{
    return std::to_string(whole > 0 ? std::lround(100.0 * part / whole) : 0) + "%";
}

constexpr float kWholeScreen = 0.95f;

// The event a press on the component sends: its click's, else its press's.
int PressEvent(const iGUIComponent& c)
{
    const sGUIComponentState& state = c.GetState();
    return state.clickEvent >= 1 ? state.clickEvent : state.pressEvent;
}

// Whether a press at the point, covered for the component, does what a press on it does there
// anyway: another of its group reached there, in sight, sends the same event (a leaf on the
// puzzle area it answers for).
bool SamePressInSight(const cDrawnPictures& drawn, const cGroupOrder& order, const cSightCheck::sBoard& board,
                      iGUIComponent& c, int top, const Vec2& point)
{
    const int click = PressEvent(c);
    cGUIMenu* group = c.GetGroup();
    for (int i = 0; click >= 1 && group && i < group->GetComponentCount(); ++i) {
        iGUIComponent* other = group->GetComponentAt(i);
        if (other && other != &c && other->IsEnabled() && PressEvent(*other) == click
            && TakesPressAt(order, *other, point) && !CoveredBy(drawn, order, board, *other, top, point))
            return true;
    }
    return false;
}

// Empty when a player sees at least kHiding of where the component takes a press, else what
// covers it and how much.
std::string CoveredFinding(const cDrawnPictures& drawn, const cGroupOrder& order, const cCoverMap& map,
                           const cSightCheck::sBoard& board, iGUIComponent& c)
{
    sGuiBox box = PressBox(drawn, c);
    const cScreenGeometry& g = cScreenGeometry::Get();
    const Vec2 screenTopLeft = pixelToWorld(0, 0);
    const Vec2 screenBottomRight = pixelToWorld(static_cast<int>(g.displayedWidth) - 1,
                                                static_cast<int>(g.displayedHeight) - 1);
    box.left = std::max(box.left, screenTopLeft.x);
    box.right = std::min(box.right, screenBottomRight.x);
    box.top = std::min(box.top, screenTopLeft.y);
    box.bottom = std::max(box.bottom, screenBottomRight.y);
    if (box.empty || box.left >= box.right || box.bottom >= box.top)
        return {};
    // A backdrop that takes presses over the whole screen (one that closes a close-up) asks for
    // no aim: what lies over it is what it is for.
    const float screenWidth = screenBottomRight.x - screenTopLeft.x;
    const float screenHeight = screenTopLeft.y - screenBottomRight.y;
    if (box.right - box.left >= kWholeScreen * screenWidth && box.top - box.bottom >= kWholeScreen * screenHeight)
        return {};
    // A component with a picture of its own is known by that picture: a player sees it there.
    std::vector<int> own;
    for (int i = 0; i < drawn.GetCount(); ++i)
        if (drawn.Get(i).owner == &c && (drawn.Get(i).colour >> 24) >= 128)
            own.push_back(i);
    auto ownAt = [&drawn, &own](const Vec2& point) {
        return std::any_of(own.begin(), own.end(),
                           [&](int i) { return drawn.HidingAt(i, point) >= cSightCheck::kHiding; });
    };
    constexpr int kSteps = 16;
    int taken = 0;
    int covered = 0;
    std::vector<std::pair<int, int>> covers; // picture, points
    for (int iy = 0; iy < kSteps; ++iy)
        for (int ix = 0; ix < kSteps; ++ix) {
            const Vec2 point{box.left + (box.right - box.left) * (ix + 0.5f) / kSteps,
                             box.bottom + (box.top - box.bottom) * (iy + 0.5f) / kSteps};
            // Where the press does not reach (a panel in front that takes every press), the
            // component waits for the panel to go.
            if (!cSightCheck::OnScreen(point)
                || !(own.empty() ? TakesPressAt(order, c, point) : ownAt(point) && ReachesGroupAt(order, c, point)))
                continue;
            ++taken;
            const int top = map.TopAt(point);
            if (!CoveredBy(drawn, order, board, c, top, point) || SamePressInSight(drawn, order, board, c, top, point))
                continue;
            ++covered;
            const auto at = std::find_if(covers.begin(), covers.end(), [top](const auto& e) { return e.first == top; });
            if (at == covers.end())
                covers.emplace_back(top, 1);
            else
                ++at->second;
        }
    // Most of it shows: more than half.
    if (taken == 0 || static_cast<float>(taken - covered) > cSightCheck::kHiding * static_cast<float>(taken))
        return {};
    std::sort(covers.begin(), covers.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    const Vec2 topLeft = worldToPixel({box.left, box.top});
    const Vec2 bottomRight = worldToPixel({box.right, box.bottom});
    std::string text = Name(&c, c.GetGroup()) + " (within x " + std::to_string(std::lround(topLeft.x)) + "-"
        + std::to_string(std::lround(bottomRight.x)) + ", y " + std::to_string(std::lround(topLeft.y)) + "-"
        + std::to_string(std::lround(bottomRight.y)) + ") shows " + Percent(taken - covered, taken)
        + (own.empty() ? " of where it takes a press: " : " of its picture: ") + Percent(covered, taken)
        + " lies under ";
    for (size_t i = 0; i < covers.size() && i < 3; ++i)
        text += (i ? ", " : "") + Describe(drawn.Get(covers[i].first)) + " (" + Percent(covers[i].second, taken) + ")";
    return text;
}

Vec2 Place(const iGUIComponent& c)
{
    return *c.GetPosition();
}

std::string OffScreen(const Vec2& point, const std::string& what)
{
    return cSightCheck::OnScreen(point) ? std::string() : what + " at " + PointText(point) + " is off the screen";
}

} // namespace

void cSightCheck::KeepNextFrame()
{
    const auto lock = cGUIManager::Lock();
    if (cSpriteRenderEngine* batch = Batch())
        batch->KeepNextBatch();
}

std::string cSightCheck::Check(const Vec2& point, iGUIComponent* target)
{
    if (std::string off = OffScreen(point, "the press"); !off.empty())
        return target ? Name(target, target->GetGroup()) + ": " + off : off;
    const auto lock = cGUIManager::Lock();
    cSpriteRenderEngine* batch = Batch();
    if (!batch || batch->IsKeepPending())
        return {}; // no frame was drawn since the pictures were asked for
    const cDrawnPictures& drawn = batch->GetDrawnPictures();
    const cGroupOrder order;
    const int top = drawn.TopmostAt(point, kHiding, [](const sPicture& p) { return FollowsPointer(p.group); });
    if (target)
        if (const std::string why = NotShown(drawn, order, *target, point); !why.empty())
            return Name(target, target->GetGroup()) + " pressed at " + PointText(point) + " is not shown: " + why;
    const std::vector<iGUIComponent*> hits = PressedAt(order, point);
    std::string finding = target ? CheckTarget(drawn, order, top, point, target)
                                 : CheckPixel(drawn, order, top, point, hits, "the press");
    if (finding.empty() && target)
        finding = TwinFinding(drawn, order, *target, point,
                              Name(target, target->GetGroup()) + " pressed at " + PointText(point) + " draws nothing there");
    return finding.empty() ? CheckHits(drawn, order, point, hits, "the press") : finding;
}

void cSightCheck::NotePlaces(sPlaces& places)
{
    places.clear();
    const auto lock = cGUIManager::Lock();
    const cGroupOrder order;
    cGUIManager* gui = cGUIManager::Instance();
    for (const int id : order.Ids())
        if (cGUIMenu* group = gui ? gui->FindGroup(id) : nullptr)
            for (int i = 0; i < group->GetComponentCount(); ++i)
                if (const iGUIComponent* c = group->GetComponentAt(i))
                    places.emplace_back(c, Place(*c));
}

std::string cSightCheck::CheckRelease(const Vec2& point, const sPlaces& atPress)
{
    if (std::string off = OffScreen(point, "the release"); !off.empty())
        return off;
    const auto lock = cGUIManager::Lock();
    cSpriteRenderEngine* batch = Batch();
    if (!batch || batch->IsKeepPending())
        return {};
    const cDrawnPictures& drawn = batch->GetDrawnPictures();
    const cGroupOrder order;
    const Vec2 pixel = pixelSizeToWorld(1, 1);
    auto carried = [&atPress, pixel](const iGUIComponent* c) {
        if (!c)
            return false;
        const auto at = std::find_if(atPress.begin(), atPress.end(), [c](const auto& p) { return p.first == c; });
        if (at == atPress.end())
            return false;
        const Vec2 now = Place(*c);
        return std::fabs(now.x - at->second.x) > pixel.x || std::fabs(now.y - at->second.y) > pixel.y;
    };
    const int top = drawn.TopmostAt(point, kHiding, [&carried](const sPicture& p) {
        return FollowsPointer(p.group) || carried(p.owner);
    });
    std::vector<iGUIComponent*> hits = PressedAt(order, point);
    hits.erase(std::remove_if(hits.begin(), hits.end(), carried), hits.end());
    const std::string finding = CheckPixel(drawn, order, top, point, hits, "the release");
    return finding.empty() ? CheckHits(drawn, order, point, hits, "the release") : finding;
}

std::string cSightCheck::CheckCovered(const sBoard& board)
{
    const auto lock = cGUIManager::Lock();
    cSpriteRenderEngine* batch = Batch();
    cGUIManager* gui = cGUIManager::Instance();
    if (!batch || !gui || batch->IsKeepPending())
        return {};
    const cDrawnPictures& drawn = batch->GetDrawnPictures();
    const cGroupOrder order;
    const cCoverMap map(drawn);
    std::string findings;
    for (const int id : order.Ids()) {
        cGUIMenu* group = gui->FindGroup(id);
        if (!group || FollowsPointer(group) || !group->IsVisible() || !group->IsEnabled())
            continue;
        for (int i = 0; i < group->GetComponentCount(); ++i) {
            iGUIComponent* c = group->GetComponentAt(i);
            if (!c || !TakesPresses(*c))
                continue;
            if (const std::string finding = CoveredFinding(drawn, order, map, board, *c); !finding.empty())
                findings += (findings.empty() ? "" : "\n") + finding;
        }
    }
    return findings;
}

bool cSightCheck::OnScreen(const Vec2& point)
{
    // The engine's pointer-to-world mapping for a window, undone.
    const cScreenGeometry& g = cScreenGeometry::Get();
    const long x = std::lround((point.x * g.p11 + 1.0) * g.displayedWidth / 2.0 + 0.5);
    const long y = std::lround((1.0 - point.y * g.p22) * g.displayedHeight / 2.0 + 0.5);
    return x >= 0 && x < g.displayedWidth && y >= 0 && y < g.displayedHeight;
}
