/*
 * Schedules a short sparkle animation on scene objects. Add registers a window and hides it behind
 * a zero alpha multiplier; Update drops dead entries, ages the rest by the frame time and posts a
 * pop event for at most one that is due. Pop reveals the window and grows it, and PopEnd hides it
 * again when the growth ends. Entries hold raw pointers they do not own, so Update checks group
 * membership before it uses them.
 */
#include "game/hud/cSparkleList.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/frameTime.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/sHudState.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

#include <algorithm>

namespace {
int Difficulty()
{
    const cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    return profile ? profile->GetDifficulty() : 0;
}
} // namespace

cSparkleList::cSparkleList(sHudState& state, cHudTextureSource& textures)
    : m_state(state)
    , m_textures(textures)
{
    m_entries.reserve(kCapacity);
    m_shownIds.reserve(64);
    m_shownActive.reserve(64);
}

HudSparkle* cSparkleList::Add(iGUIComponent* sparkleWindow, iGUIComponent* watchedWindow, int kind, float x, float y,
                              float period, float scale)
{
    if (!sparkleWindow || !watchedWindow)
        return nullptr;
    scale = std::max(scale, 0.9f);
    // A second Add for a listed window returns the existing entry unchanged and ignores the new
    // kind, place and period.
    for (HudSparkle& e : m_entries)
        if (e.sparkleWindow == sparkleWindow)
            return &e;

    const int difficulty = Difficulty();
    HudSparkle entry;
    cGUIMenu* group = sparkleWindow->GetGroup();
    entry.groupId = group ? group->GetId() : -1;
    entry.componentId = sparkleWindow->GetId();
    entry.kind = kind;
    // Outside mode 1 a period of 4 s becomes 6.4 s.
    entry.period = difficulty == 1 ? period : period * 1.6f;
    entry.sparkleWindow = sparkleWindow;
    entry.watchedWindow = watchedWindow;
    // The random phase spreads out the first pops of entries added together.
    entry.phase = randomFloat(0.0f, period);
    cGUIMenu* watchedGroup = watchedWindow->GetGroup();
    entry.watchedGroupId = watchedGroup ? watchedGroup->GetId() : -1;
    m_entries.push_back(entry);

    cTexture* texture = m_textures.Get(L"data/UI/tolv_sparkle.png");
    if (cWindow* w = sparkleWindow->AsWindow())
        w->SetTexture(texture);
    const Vec2 size = textureWorldSize(texture);
    sparkleWindow->SetSize({size.x * scale, size.y * scale});
    sparkleWindow->SetRenderStates(3, 5, 2, 4, 2, 0);
    sparkleWindow->SetCentre({x, y});
    sparkleWindow->SetAlpha(1.0f);
    // Hard modes keep the sparkle off screen.
    if (difficulty >= 2)
        sparkleWindow->AddOffset(pixelSizeToWorld(2048, 2048));
    sparkleWindow->AddAlphaMultiplier(0.0f, 0);
    sparkleWindow->SetFilter(2);
    // The pointer goes into the vector, so it holds only until entries are added, erased or moved.
    return &m_entries.back();
}

bool cSparkleList::Lives(const HudSparkle& e) const
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(e.groupId) : nullptr;
    if (!group || !e.sparkleWindow || !group->Contains(e.sparkleWindow))
        return false;
    // The watched window may belong to another group; it must still be there to be read.
    cGUIMenu* watchedGroup = gui->FindGroup(e.watchedGroupId);
    // Only after this check are the watched window's members called, since the stored pointer may
    // outlive the window.
    if (!watchedGroup || !watchedGroup->Contains(e.watchedWindow))
        return false;
    const bool visible = e.watchedWindow->IsVisible();
    const bool enabled = e.watchedWindow->IsEnabled();
    switch (e.kind) {
    case 0:
        return visible;
    case 1:
        return enabled;
    case 2:
        return visible || enabled;
    default:
        return true;
    }
}

void cSparkleList::Update()
{
    std::erase_if(m_entries, [this](const HudSparkle& e) { return !Lives(e); });

    m_spacingTimer.Update();
    bool spaced = m_spacingTimer.GetElapsed() >= m_state.sparkleSpacing;
    cGUIManager* gui = cGUIManager::Instance();
    m_shownIds.clear();
    m_shownActive.clear();
    if (spaced && gui) {
        gui->GetShownGroupIds(m_shownIds);
        // m_shownActive runs parallel to m_shownIds: the same index gives a group's id and whether
        // it is active.
        for (int id : m_shownIds)
            m_shownActive.push_back(gui->IsGroupActive(id) ? 1 : 0);
    }

    const float dt = GetFrameTime();
    int fired = -1;
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
        HudSparkle& e = m_entries[static_cast<size_t>(i)];
        // Phases grow even while the spacing holds pops back, so an overdue entry can fire as soon
        // as the spacing has passed and its group is shown and active.
        e.phase += dt;
        if (!spaced || e.phase < e.period)
            continue;
        const auto it = std::find(m_shownIds.begin(), m_shownIds.end(), e.groupId);
        if (it == m_shownIds.end() || !m_shownActive[static_cast<size_t>(it - m_shownIds.begin())])
            continue;
        // The phase is cleared before the post, because a handler may change the list and leave e
        // dangling.
        e.phase = 0.0f;
        cEventQueue::Instance().Post(EVT_SPARKLE_POP, e.sparkleWindow, -1);
        m_spacingTimer.Reset();
        spaced = false;
        fired = i;
    }
    // A handler of the pop may have changed the list; move the entry only when it is still
    // where it was.
    if (fired >= 0 && fired < static_cast<int>(m_entries.size())) {
        const auto it = m_entries.begin() + fired;
        // The popped entry goes to the back, so others that are due get their turn first: A B C
        // becomes B C A after A pops.
        std::rotate(it, it + 1, m_entries.end());
    }
}

void cSparkleList::Pop(iGUIComponent* w)
{
    if (!w)
        return;
    w->RestoreState();
    w->RemoveAlphaMultiplier(0);
    if (cGUITransform* t = w->GetTransform())
        t->Scale({0.01f, 0.01f}, {1.0f, 1.0f}, 0.5f, EVT_SPARKLE_POP_END, 106, 0.0f);
}

void cSparkleList::PopEnd(cGUITransform* transform)
{
    if (iGUIComponent* c = transform ? transform->GetComponent() : nullptr)
        c->AddAlphaMultiplier(0.0f, 0);
}

void cSparkleList::Stop(iGUIComponent* w)
{
    if (!w)
        return;
    for (HudSparkle& e : m_entries) {
        if (e.sparkleWindow != w)
            continue;
        if (cGUITransform* t = w->GetTransform())
            t->Scale({1.0f, 1.0f}, {0.01f, 0.01f}, 0.25f, EVT_SPARKLE_POP_END, 0, 0.0f);
        // Clearing the pointer instead of erasing keeps the indices of a running Update valid.
        // Lives rejects the null at the next Update, and a new Add for the window makes a fresh
        // entry.
        e.sparkleWindow = nullptr;
        return;
    }
}
