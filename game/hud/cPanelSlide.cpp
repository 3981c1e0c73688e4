/*
 * Moves the bottom bar by one shared value, m_state.slideOffset, which runs from -slideDistance
 * when down to 0 when up. Update picks the rule by panelLayout and panelHold, and PlaceSlideList
 * carries the offset to the listed components and the bag slots' hit areas. In layout 0 the
 * pointer and an away timer drive the bar, in layout 1 it rests at its home places, and other
 * layouts are not touched. Until LoadTextures has run, the mode picture is left as it is.
 */
#include "game/hud/cPanelSlide.h"

#include "Engine/dev/core/frameTime.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/hud/cBottomBarBuilder.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/sHudState.h"
#include "game/state/cGameSettings.h"

#include <algorithm>

namespace {
// Held bars snap at once.
constexpr float kSnapFactor = 100000.0f;
}

cPanelSlide::cPanelSlide(sHudState& state)
    : m_state(state)
{
}

void cPanelSlide::LoadTextures(cHudTextureSource& textures)
{
    // Kept rather than just looked up, because these pointers are used in later frames, when the
    // picture may not be on show.
    m_locationMode = textures.Keep(L"data/ui/mode0_idle.png");
    m_roundMode = textures.Keep(L"data/ui/mode1_idle.png");
}

void cPanelSlide::StartDown()
{
    m_state.slideOffset = -m_state.slideDistance;
    m_previousGearOffset = 0.0f;
    if (!cGameSettings::Live().lockinv)
        m_state.forcedPointer = true;
}

Vec2 cPanelSlide::SlidePointer()
{
    Vec2 p = getMouseWorldPos();
    // World y is 0 at the middle of the screen, so this catches a pointer below the bottom edge
    // and moves it further off.
    if (p.y < -0.5f * worldScreenSize().y)
        p.y = -2.0f;
    const bool locked = cGameSettings::Live().lockinv;
    if ((locked && m_state.lockCopy) || (!locked && m_state.forcedPointer))
        p = pixelToWorld(640, 800);
    // Cleared on every call, so a forced pointer lasts for one call only.
    m_state.forcedPointer = false;
    return p;
}

bool cPanelSlide::PointerOverBar(cGUIMenu& bar, const Vec2& pointer)
{
    if (!bar.HasComponent(kMask))
        return false;
    iGUIComponent* mask = bar.GetComponent(kMask);
    return mask->IsEnabled() && mask->HitTestPixel(pointer.x, pointer.y);
}

// A factor of 0 holds back only the rise. The way down does not use it.
float cPanelSlide::RiseFactor(cGUIMenu& bar) const
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!bar.IsEnabled() || !gui || !gui->IsGroupActive(bar.GetId()) || !gui->IsPointInInputRects(0.0f, 0.0f))
        return 0.0f;
    return 1.0f;
}

void cPanelSlide::SetModePicture(cGUIMenu& bar, cTexture* texture)
{
    if (!texture || !bar.HasComponent(kModePicture))
        return;
    if (cWindow* w = bar.GetComponent(kModePicture)->AsWindow())
        w->SetTexture(texture);
}

void cPanelSlide::PlaceSlideList(cGUIMenu& bar)
{
    // The snap steps overshoot by far, and this clamp turns them into an exact stop at either end.
    m_state.slideOffset = std::clamp(m_state.slideOffset, -m_state.slideDistance, 0.0f);
    // Places are worked out from home each time, so no error builds up. A factor of 0.5 at offset
    // -0.2 puts a component 0.1 below home.
    for (const sHudSlideEntry& e : m_state.slideList)
        e.component->SetCentre({e.home.x, e.home.y + e.factor * m_state.slideOffset});
    const Vec2 half = pixelSizeToWorld(m_state.bagSlotHalfWidth, m_state.bagSlotHalfHeight);
    for (int i = 0; i < m_state.bagSlotCount; ++i) {
        if (!bar.HasComponent(kFirstBagSlot + i))
            continue;
        iGUIComponent* slot = bar.GetComponent(kFirstBagSlot + i);
        const Vec2 c = slot->GetCentre();
        // The hit areas are set again from the moved centres, so clicks follow the slots.
        slot->SetHitRect({c.x - half.x, c.y + half.y, c.x + half.x, c.y - half.y}, false);
    }
}

void cPanelSlide::Update()
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* bar = gui ? gui->FindGroup(cBottomBarBuilder::kGroup) : nullptr;
    if (!bar)
        return;
    if (m_state.panelLayout == 0)
        UpdateLocation(*bar);
    else if (m_state.panelLayout == 1)
        UpdateHiddenObject(*bar);
}

void cPanelSlide::UpdateLocation(cGUIMenu& bar)
{
    const float dt = GetFrameTime();
    if (m_state.panelHold == -1) {
        const Vec2 pointer = SlidePointer();
        SetModePicture(bar, m_locationMode);
        bool moved = false;
        if (PointerOverBar(bar, pointer)) {
            if (m_state.slideOffset < 0.0f) {
                moved = true;
                m_state.slideOffset += m_state.slideSpeed * dt * RiseFactor(bar);
            }
            if (m_state.slideOffset >= 0.0f) {
                // Repeated each frame while the pointer stays over a raised bar, so the hide delay
                // counts from the moment it leaves.
                m_awayTimer.Reset();
                m_state.slideOffset = 0.0f;
            }
        } else if (m_awayTimer.GetElapsed() > m_state.hideDelay && m_state.slideOffset > -m_state.slideDistance) {
            moved = true;
            m_state.slideOffset -= m_state.slideSpeed * dt;
        }
        if (moved)
            PlaceSlideList(bar);
        m_awayTimer.Update();
    } else if (m_state.panelHold == 0) {
        SetModePicture(bar, m_locationMode);
        m_state.slideOffset += m_state.slideSpeed * kSnapFactor;
        m_awayTimer.Reset();
        PlaceSlideList(bar);
    }
}

void cPanelSlide::UpdateHiddenObject(cGUIMenu& bar)
{
    if (m_state.panelHold == -1) {
        for (const sHudSlideEntry& e : m_state.slideList)
            e.component->SetCentre(e.home);
        m_state.slideOffset = 0.0f;
        SetModePicture(bar, m_roundMode);
    } else if (m_state.panelHold == 0) {
        // The hold value that pins the bar up in layout 0 sends it fully down here.
        m_state.slideOffset -= m_state.slideSpeed * kSnapFactor;
        PlaceSlideList(bar);
    }
}
