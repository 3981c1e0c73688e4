/*
 * Runs the travel map: opening and closing it, turning its pages, placing points for visited
 * locations, and travelling. OnEvent routes events to handlers, and two steps finish through
 * events: the end of a page scroll brings EVT_MAP_PAGE_SHOWN, which places the points, and the end
 * of the shutter move brings EVT_MAP_SHUTTERS_CLOSED, which resets the charge and posts the
 * scene's load event. Event tags carry data between steps, a scene number on a point and a load
 * event on the bottom shutter. The map pictures are loaded on opening and released on closing.
 */
#include "game/hud/cTravelMap.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/windowSourceRect.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/hudPanelAccess.h"
#include "game/hud/hudRecords.h"
#include "game/hud/sHudState.h"
#include "game/state/cMapDatabase.h"
#include "game/state/cPlayerProfile.h"

namespace {

constexpr const char* kSource = "cUICartridge";
constexpr int kBar = 103000;
constexpr int kDialogueFrame = 103290;
constexpr int kVisitedBit = 1;
constexpr float kForever = 1000000.0f;

iGUIComponent* MapPart(int id)
{
    return PanelComponent(cTravelMap::kGroup, id);
}

cWindow* MapWindow(int id)
{
    iGUIComponent* c = MapPart(id);
    return c ? c->AsWindow() : nullptr;
}

void SetButtonPictures(iGUIComponent* c, cTexture* normal, cTexture* hover, cTexture* pressed)
{
    if (cButton* b = c ? c->AsButton() : nullptr)
        b->SetTextures(normal, hover, pressed);
}

void ShowAndEnable(iGUIComponent* c, bool on)
{
    if (c) {
        c->SetVisible(on);
        c->SetEnabled(on);
    }
}

void FadeToZero(iGUIComponent* c, float seconds)
{
    if (cGUITransform* t = Tween(c))
        t->Fade(c->GetAlpha(), 0.0f, seconds, -1, 0, 0.0f, false);
}

// An endless pulse: the alpha follows (sin(10 t) + 1) / 2.
void Pulse(iGUIComponent* c)
{
    if (cGUITransform* t = Tween(c))
        t->Fade(0.0f, 1.0f, kForever, -1, 129, 0.0f, false);
}

bool Charged(const cPlayerProfile& profile)
{
    return profile.teleportChargeTime <= 0.0f;
}

} // namespace

bool cTravelMap::OnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_MAP_BUTTON_CLICK:
        OnMapButton();
        return true;
    case EVT_MAP_CLOSE:
        OnClose(data, param);
        return true;
    case EVT_MAP_PAGE_UP:
    case EVT_MAP_PAGE_DOWN:
        // The page sound plays only when the event carries a payload, so a page turn posted
        // without one is silent.
        OnPage(eventId == EVT_MAP_PAGE_UP ? 1 : -1, EventPayload<void>(data, param) != nullptr);
        return true;
    case EVT_MAP_PAGE_SHOWN:
        ShowMapPoints(m_level);
        return true;
    case EVT_MAP_POINT_CLICK:
        OnPointClick(data, param);
        return true;
    case EVT_MAP_SHUTTERS_CLOSED:
        OnShuttersClosed();
        return true;
    case EVT_MAP_AMULET_CLICK: {
        const cPlayerProfile* profile = HudProfile();
        SetNoticeText(profile && !Charged(*profile) ? L"amulet0" : L"amulet1");
        ShowNotice();
        return true;
    }
    case EVT_MAP_NOTICE_SHOW:
        ShowNotice();
        return true;
    case EVT_MAP_NOTICE_CLOSE:
        cEventQueue::Instance().Post(EVT_UI_SOUND_CLOSE, nullptr, -1);
        HideHudGroup(kNoticeGroup);
        return true;
    case EVT_MAP_BUTTON_UPDATE:
        OnMapButtonUpdate();
        return true;
    case EVT_ADVISOR_JOINS:
        OnAdvisorJoins();
        return true;
    default:
        return false;
    }
}

void cTravelMap::OnMapButton()
{
    const cPlayerProfile* profile = HudProfile();
    if (!profile || profile->GetDifficulty() == 3 || profile->isMapAvailable == 0)
        return;
    // A scene with no map location opens the map at page 0. Pages run from 0 to 2.
    const cMapLocation* here = cMapDatabase::Instance().FindByIndex(m_state.currentScene);
    RestartSfx(kOpenSound);
    OpenMap(L"data/map/mapse.jpg", 3, 906, 638, here ? here->level : 0, profile->chapterindex >= 1);
}

void cTravelMap::OnClose(void* data, int param)
{
    iGUIComponent* clicked = EventPayload<iGUIComponent>(data, param);
    if (!clicked) {
        CloseMap();
        return;
    }
    // The pointer is compared as well as the id, as another group may hold a component with the
    // same number.
    if (clicked->GetId() != kDark || clicked != MapPart(kDark))
        return;
    // With the mouse over the picture or the amulet the map stays open; a click on the dark part
    // elsewhere closes it.
    const Vec2 mouse = getMouseWorldPos();
    for (int id : {kPicture, kAmulet})
        if (iGUIComponent* c = MapPart(id); c && c->IsMouseOver(mouse.x, mouse.y))
            return;
    CloseMap();
}

void cTravelMap::OpenMap(const wchar_t* path, int levelCount, int width, int height, int level, bool bonusChapter)
{
    // In the bonus chapter a large offset takes the page buttons out of reach; otherwise a zero
    // offset brings them back.
    const Vec2 pageButtonsAway = bonusChapter ? PxShift(2028.0f, -2048.0f) : Vec2{0.0f, 0.0f};
    for (int id : {kPageUp, kPageDown})
        if (iGUIComponent* c = MapPart(id))
            c->SetOffset(pageButtonsAway, false);
    for (int id : {kShutterTop, kShutterBottom})
        if (iGUIComponent* c = MapPart(id))
            c->RestoreState();
    // Both range checks run before the group is shown or the level stored, so a refused call does
    // not show the map and leaves m_level as it was. With 3 pages, level 3 is refused and 2 is the
    // last.
    if (level < 0 || levelCount < 0 || width < 0 || height < 0) {
        ReportErrorLineAndEvents(kSource, 2361);
        return;
    }
    if (level >= levelCount) {
        ReportErrorLineAndEvents(kSource, 2367);
        return;
    }
    if (levelCount == 1)
        for (int id : {kPageUp, kPageDown})
            ShowAndEnable(MapPart(id), false);
    m_levelCount = levelCount;
    m_level = level;
    ShowHudGroup(kGroup);
    // Every point starts blank; ShowMapPoints gives out the ones it needs once the scroll ends.
    // Tweens stop first, or a running fade would overwrite the alpha set here.
    for (int i = 0; i < kPointCount; ++i) {
        if (iGUIComponent* point = MapPart(kFirstPoint + i)) {
            StopTweens(point);
            point->SetAlpha(0.0f);
            point->SetEventTag(-1);
            point->SetEnabled(false);
        }
    }

    m_mapTextures.Load(path);
    if (cWindow* picture = MapWindow(kPicture)) {
        cTexture* texture = m_mapTextures.Find(path);
        picture->RestoreState();
        StopTweens(picture);
        picture->SetTexture(texture);
        picture->SetSize(textureWorldSize(texture));
        // The visible part is width x height at the bottom of the picture: page 0.
        const Vec2 size = texture->GetSize();
        // The side margins are cut evenly: a 1000 pixel wide texture with width 906 loses 47 on
        // each side. With height 638, a 1914 pixel high one loses 1276 at the top.
        const int side = (static_cast<int>(size.x) - width) / 2;
        cropWindow(picture, side, static_cast<int>(size.y) - height, side, 0);
    }
    // The picture is cropped to page 0, so the level itself is the number of bands to scroll. This
    // must follow the crop, which sets the corner UVs the band height is read from. The scroll
    // takes 0 s, and its end event fills in the points.
    ScrollMapToLevel(level, 0.0f);
    if (iGUIComponent* picture = MapPart(kPicture))
        picture->SetBottomCentre(Px(514.0f, 704.0f));

    PlacePicture(kBorder, L"data/map/border.png", 512.0f, 384.0f);
    PlacePicture(kAmulet, L"data/map/amulet.png", 103.0f, 585.0f);
    PlacePicture(kAmuletBase, L"data/map/amulet0.png", 172.0f, 585.0f);
    PlacePicture(kAmuletGlow, L"data/map/amulet1.png", 175.0f, 593.0f);
    PlacePicture(kAmuletPulse, L"data/map/amulet1.png", 175.0f, 593.0f);
    const cPlayerProfile* profile = HudProfile();
    const bool charged = profile && Charged(*profile);
    if (iGUIComponent* pulse = MapPart(kAmuletPulse)) {
        Pulse(pulse);
        // A full charge needs no pulse, so the one just started is stopped.
        if (charged) {
            StopTweens(pulse);
            pulse->SetAlpha(0.0f);
        }
    }
    PlacePicture(kAmuletCharged, L"data/map/amulet2.png", 122.0f, 601.0f);
    if (iGUIComponent* full = MapPart(kAmuletCharged)) {
        full->SetAlpha(0.0f);
        if (charged) {
            // Tag 0 tells cTeleportCharge::Update that the charged look is already on, so it does
            // not play the sound and fade again.
            full->SetEventTag(0);
            full->SetAlpha(1.0f);
        }
    }
    PlacePicture(kAmuletTop, L"data/map/amulet3.png", 77.0f, 225.0f);
}

void cTravelMap::PlacePicture(int id, const wchar_t* path, float x, float y)
{
    m_mapTextures.Load(path);
    cWindow* w = MapWindow(id);
    if (!w)
        return;
    cTexture* texture = m_mapTextures.Find(path);
    // A tween left from the last opening would go on changing the window, so it stops before the
    // picture is placed.
    StopTweens(w);
    w->SetTexture(texture);
    w->SetSize(textureWorldSize(texture));
    w->SetCentre(Px(x, y));
}

void cTravelMap::CloseMap()
{
    m_mapTextures.ReleaseAll();
    HideHudGroup(kGroup);
    // These are the eight windows that take a picture from m_mapTextures; the null texture keeps
    // them from pointing at a released one.
    for (int id : {kPicture, kBorder, kAmulet, kAmuletBase, kAmuletGlow, kAmuletPulse, kAmuletCharged, kAmuletTop})
        if (cWindow* w = MapWindow(id))
            w->SetTexture(&GetNullTexture());
}

void cTravelMap::OnPage(int step, bool withSound)
{
    iGUIComponent* picture = MapPart(kPicture);
    // A turn during a running scroll is ignored, because the next scroll would start between two
    // pages.
    if (cGUITransform* t = picture ? picture->GetTransformIfMade() : nullptr; t && t->IsScrolling())
        return;
    if (step > 0 ? m_level >= m_levelCount - 1 : m_level <= 0)
        return;
    // m_level changes first, since ScrollMapToLevel reads it to decide which page buttons remain.
    m_level += step;
    ScrollMapToLevel(step, 0.5f);
    if (withSound)
        RestartSfx(kPageSound);
}

// direction counts bands and is not a target page: OnPage passes 1 or -1, OpenMap the whole
// distance from page 0. The points hide before the scroll, as they belong to the page being left.
void cTravelMap::ScrollMapToLevel(int direction, float seconds)
{
    ShowAndEnable(MapPart(kPageUp), m_level < m_levelCount - 1);
    ShowAndEnable(MapPart(kPageDown), m_level > 0);
    HideMapPoints();
    iGUIComponent* picture = MapPart(kPicture);
    if (cGUITransform* t = Tween(picture)) {
        // The two corners give the height of the visible band in texture units. If it is 1/3, a
        // direction of 2 moves v by -2/3.
        const float bandHeight = picture->GetCornerUV(0)->y - picture->GetCornerUV(1)->y;
        // Texture v grows downwards: a page up shows the band above.
        t->ScrollTexture({0.0f, -static_cast<float>(direction) * bandHeight}, seconds, EVT_MAP_PAGE_SHOWN, 103, 0.0f);
    }
}

void cTravelMap::HideMapPoints()
{
    FadeToZero(MapPart(kMarker), 0.25f);
    for (int i = 0; i < kPointCount; ++i) {
        if (iGUIComponent* point = MapPart(kFirstPoint + i)) {
            FadeToZero(point, 0.25f);
            // The fade takes 0.25 s, but clicks stop at once and the scene tag is dropped.
            point->SetEventTag(-1);
            point->SetEnabled(false);
        }
    }
}

// Point windows are handed out in scene order, one after another, so the same window can stand for
// different scenes on different pages; its tag says which.
void cTravelMap::ShowMapPoints(int level)
{
    cPlayerProfile* profile = HudProfile();
    if (!profile)
        return;
    const cMapDatabase& map = cMapDatabase::Instance();
    int next = kFirstPoint;
    for (int scene = 0; scene < cPlayerProfile::kSceneCount; ++scene) {
        const cSceneRecord& record = profile->GetSceneRecord(scene);
        if (!getBit(record.map_sceneDiscoveredFlag, kVisitedBit))
            continue;
        const cMapLocation* location = map.FindByIndex(scene);
        if (!location || location->level != level)
            continue;
        if (next >= kFirstPoint + kPointCount) {
            // The page has more visited locations than point windows: the rest stay off the
            // map rather than taking over another component.
            ReportErrorLineAndEvents(kSource, 2951);
            return;
        }
        iGUIComponent* point = MapPart(next++);
        if (!point)
            continue;
        const Vec2 at = Px(static_cast<float>(location->pos.x), static_cast<float>(location->pos.y));
        point->SetAlpha(0.0f);
        point->SetCentre(at);
        if (cGUITransform* t = Tween(point))
            t->Fade(0.0f, 1.0f, 0.35f, -1, 103, 0.0f, false);
        point->SetEventTag(scene);
        point->SetEnabled(true);
        if (scene == m_state.currentScene) {
            if (iGUIComponent* marker = MapPart(kMarker)) {
                marker->SetCentre(at);
                Pulse(marker);
            }
            // The current scene's point is marked but disabled, so the player cannot travel to
            // where they already are.
            point->SetEnabled(false);
        }
        // Pending interests pick pictures 3 to 5 and no interests 0 to 2, in the order normal,
        // hover, pressed.
        const bool pending = record.map_sceneDiscoveredInterests != 0;
        SetButtonPictures(point, FindTexture(pending ? L"data/map/point3.png" : L"data/map/point0.png"),
                          FindTexture(pending ? L"data/map/point4.png" : L"data/map/point1.png"),
                          FindTexture(pending ? L"data/map/point5.png" : L"data/map/point2.png"));
    }
}

void cTravelMap::OnPointClick(void* data, int param)
{
    cPlayerProfile* profile = HudProfile();
    if (!profile)
        return;
    // The charge is checked before the payload, so while it is short any point click gives only
    // the notice.
    if (!Charged(*profile)) {
        SetNoticeText(L"amulet2");
        ShowNotice();
        return;
    }
    iGUIComponent* point = EventPayload<iGUIComponent>(data, param);
    if (!point) {
        ReportErrorLineAndEvents(kSource, 2872);
        return;
    }
    const cMapLocation* location = cMapDatabase::Instance().FindByIndex(point->GetEventTag());
    if (!location)
        return;
    if (location->loadevent < 0) {
        ReportErrorLineAndEvents(kSource, 2900);
        return;
    }
    RestartSfx(kTravelSound);
    // Input stays locked while the shutters close; OnShuttersClosed unlocks it.
    LockHudInput();
    const float drop = PxShift(0.0f, 384.0f).y;
    for (int id : {kShutterTop, kShutterBottom}) {
        iGUIComponent* shutter = MapPart(id);
        cGUITransform* t = Tween(shutter);
        if (!t)
            continue;
        // Restoring first makes from the home position, not the place where an earlier trip left
        // the shutter.
        shutter->RestoreState();
        const Vec2 from = shutter->GetCentre();
        const Vec2 to{from.x, from.y + (id == kShutterTop ? drop : -drop)};
        t->Fade(0.0f, 1.0f, 0.65f, -1, 0, 0.0f, false);
        // Only the bottom shutter reports its end, so OnShuttersClosed runs once per trip, and its
        // tag carries the load event there.
        t->Move(from, to, 1.0f, id == kShutterBottom ? EVT_MAP_SHUTTERS_CLOSED : -1, 103, true, 0.0f);
        if (id == kShutterBottom)
            shutter->SetEventTag(location->loadevent);
    }
    FadeToZero(MapPart(kAmuletCharged), 0.5f);
    FadeToZero(MapPart(kAmuletGlow), 0.35f);
    FadeToZero(MapPart(kAmuletPulse), 0.35f);
}

void cTravelMap::OnShuttersClosed()
{
    UnlockHudInput();
    // Travel spends the charge: the time goes back to its full value, and cTeleportCharge counts
    // it down again.
    if (cPlayerProfile* profile = HudProfile())
        profile->teleportChargeTime = profile->teleportChargeFullTime;
    for (int id : {kAmuletGlow, kAmuletPulse})
        if (iGUIComponent* c = MapPart(id))
            c->SetAlpha(1.0f);
    // The scene switch hides every group, the map with it; its pictures wait for the next close.
    if (iGUIComponent* shutter = MapPart(kShutterBottom))
        cEventQueue::Instance().Post(shutter->GetEventTag(), nullptr, -1);
}

void cTravelMap::SetNoticeText(const wchar_t* key)
{
    if (iGUIComponent* c = PanelComponent(kNoticeGroup, kNoticeText))
        if (cText* text = c->AsText())
            text->SetText(UIText(key));
}

void cTravelMap::ShowNotice()
{
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_UI_SOUND_OPEN, nullptr, -1);
    ShowHudGroup(kNoticeGroup);
    HudRect notice = PxRect(245.0f, 224.0f, 785.0f, 528.0f);
    queue.Post(EVT_OUTSIDE_CLICK_ARM, &notice, kNoticeGroup);
}

void cTravelMap::ApplyAvailability()
{
    const cPlayerProfile* profile = HudProfile();
    const bool available = profile && profile->isMapAvailable == 1;
    iGUIComponent* count = PanelComponent(kBar, 506);
    iGUIComponent* book = PanelComponent(kBar, 507);
    for (iGUIComponent* c : {count, book})
        if (c)
            c->SetAlpha(available ? 1.0f : 0.0f);
    if (book)
        book->SetEnabled(available);
    iGUIComponent* button = PanelComponent(kBar, 1030);
    // The bar button is not disabled without a map; it shows map3.png in all three states, so
    // hovering changes nothing, and OnMapButton ignores the click while the flag is 0.
    if (available)
        SetButtonPictures(button, FindTexture(L"data/UI/map0.png"), FindTexture(L"data/UI/map1.png"),
                          FindTexture(L"data/UI/map2.png"));
    else
        SetButtonPictures(button, FindTexture(L"data/UI/map3.png"), FindTexture(L"data/UI/map3.png"),
                          FindTexture(L"data/UI/map3.png"));
}

void cTravelMap::OnMapButtonUpdate()
{
    cPlayerProfile* profile = HudProfile();
    if (!profile)
        return;
    profile->isMapAvailable = 1;
    ApplyAvailability();
}

void cTravelMap::OnAdvisorJoins()
{
    if (iGUIComponent* speaker = PanelComponent(kDialogueFrame, 9999))
        speaker->RemoveAlphaMultiplier(2);
    cPlayerProfile* profile = HudProfile();
    if (!profile)
        return;
    iGUIComponent* video = PanelComponent(kBar, 10000);
    iGUIComponent* speaker = PanelComponent(kBar, 9999);
    iGUIComponent* decoration = PanelComponent(kBar, 9998);
    // A repeated event sets the final alphas directly; the first one sets the flag and reaches the
    // same values through 1 s fades.
    if (profile->isFeyInInventory == 1) {
        for (iGUIComponent* c : {video, speaker})
            if (c)
                c->SetAlpha(1.0f);
        if (decoration)
            decoration->SetAlpha(0.0f);
        return;
    }
    profile->isFeyInInventory = 1;
    for (iGUIComponent* c : {video, speaker})
        if (cGUITransform* t = Tween(c))
            t->Fade(0.0f, 1.0f, 1.0f, -1, 0, 0.0f, false);
    if (cGUITransform* t = Tween(decoration))
        t->Fade(1.0f, 0.0f, 1.0f, -1, 0, 0.0f, false);
}
