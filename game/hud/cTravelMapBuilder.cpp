/*
 * Fills the travel map group and its notice group with their components, in a starting state that
 * the map's own code changes later. Build runs the two halves one after the other, and each leaves
 * its group alone unless it exists and is still empty. Several layers are made as empty windows
 * that only reserve an id. Clicks are not handled here: the components carry event ids, and the
 * handling sits with whoever receives those events.
 */
#include "game/hud/cTravelMapBuilder.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/hud/cHudGroupMaker.h"
#include "game/hud/cTravelMap.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/hudPanelAccess.h"
#include "game/hud/hudRecords.h"

namespace {

// The amulet's outline, fixed on the screen, in logical pixels.
constexpr float kAmuletOutline[][2] = {{92, 469}, {-19, 545}, {-14, 680}, {102, 741},
                                       {203, 706}, {247, 589}, {176, 479}};

// Carries the four edges that PxRect has converted over into the rectangle type SetHitRect takes;
// the order stays left, top, right, bottom.
sWorldRect PixelRect(float left, float top, float right, float bottom)
{
    const HudRect r = PxRect(left, top, right, bottom);
    return {r.left, r.top, r.right, r.bottom};
}

} // namespace

void cTravelMapBuilder::Build()
{
    BuildMap();
    BuildNotice();
}

void cTravelMapBuilder::BuildMap()
{
    cHudGroupMaker make(cTravelMap::kGroup, m_textures);
    // The component count is what makes a second Build harmless: a group that already holds
    // something is left as it is, so no id is added twice.
    if (!make.Group() || make.Group()->GetComponentCount() > 0)
        return;
    if (cWindow* dark = make.Cover(cTravelMap::kDark, 0, 0.8f))
        dark->SetClickEvent(EVT_MAP_CLOSE);
    if (cWindow* picture = make.Empty(cTravelMap::kPicture))
        picture->SaveState();
    make.Empty(cTravelMap::kBorder);
    // The buttons get ids 100 to 129 and wait in the top left corner with alpha 0. They all share
    // one picture for their three states until then.
    for (int i = 0; i < cTravelMap::kPointCount; ++i) {
        const wchar_t* point = L"data/map/point0.png";
        if (cButton* b = make.ButtonAtTopLeft(cTravelMap::kFirstPoint + i, point, point, point, 0.0f, 0.0f)) {
            b->SetAlpha(0.0f);
            b->SetHoverEvent(EVT_CURSOR_FINGER);
            b->SetClickEvent(EVT_MAP_POINT_CLICK);
        }
    }
    if (cWindow* here = make.WindowAtCentre(cTravelMap::kMarker, L"data/map/here.png", 845.0f, 645.0f))
        here->SetFilter(2);
    make.Frame(954, 686, 12232, 512.0f, 384.0f, EVT_MAP_CLOSE);
    make.Empty(cTravelMap::kAmuletBase);
    if (cWindow* glow = make.Empty(cTravelMap::kAmuletGlow))
        glow->SetFilter(2);
    if (cWindow* pulse = make.Empty(cTravelMap::kAmuletPulse)) {
        pulse->SetBlendMode(false, true, false, false);
        pulse->SetFilter(2);
    }
    if (cWindow* amulet = make.Empty(cTravelMap::kAmulet)) {
        // The amulet window has no picture of its own, so these seven corners give it its
        // clickable outline.
        for (const auto& p : kAmuletOutline)
            amulet->AddHitPoint(Px(p[0], p[1]), false);
        amulet->SetHoverEvent(EVT_CURSOR_ZOOM);
        amulet->SetClickEvent(EVT_MAP_AMULET_CLICK);
    }
    if (cWindow* charged = make.Empty(cTravelMap::kAmuletCharged))
        charged->SetAlpha(0.0f);
    make.Empty(cTravelMap::kAmuletTop);
    if (cButton* up = make.ButtonAtCentre(cTravelMap::kPageUp, L"data/map/up0.png", L"data/map/up1.png",
                                          L"data/map/up2.png", 917.0f, 104.0f)) {
        up->SetHitRect(PixelRect(882, 71, 947, 126), false);
        up->SetClickEvent(EVT_MAP_PAGE_UP);
    }
    if (cButton* down = make.ButtonAtCentre(cTravelMap::kPageDown, L"data/map/down0.png", L"data/map/down1.png",
                                            L"data/map/down2.png", 918.0f, 167.0f)) {
        down->SetHitRect(PixelRect(879, 142, 953, 199), false);
        down->SetClickEvent(EVT_MAP_PAGE_DOWN);
    }
    make.WindowAtCentre(cTravelMap::kLegend, L"data/map/legend.png", 845.0f, 645.0f);
    for (int id : {cTravelMap::kShutterTop, cTravelMap::kShutterBottom}) {
        cWindow* shutter = make.Cover(id, 0, 1.0f);
        if (!shutter)
            continue;
        shutter->RemoveAlphaMultiplier(0);
        shutter->SetSize(PxSize(1280.0f, 384.0f));
        // Both shutters rest just outside the 768 pixel high screen: the top one spans -384 to 0,
        // the bottom one 768 to 1152. Each is half the screen high, so together they cover it when
        // closed. The state is saved only after size, place and alpha are set.
        shutter->SetPosition(Px(-128.0f, id == cTravelMap::kShutterTop ? -384.0f : 768.0f));
        shutter->SetAlpha(0.0f);
        shutter->SaveState();
    }
}

void cTravelMapBuilder::BuildNotice()
{
    cHudGroupMaker make(cTravelMap::kNoticeGroup, m_textures);
    if (!make.Group() || make.Group()->GetComponentCount() > 0)
        return;
    make.Notice(0.6f, 385.0f, 417.0f, EVT_MAP_NOTICE_CLOSE, 311.6f, 285.3f, 399.0f, 133.0f, 101007, L"razavomissing",
                468, 238, 12232);
}
