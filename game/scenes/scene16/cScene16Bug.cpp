/*
 * Turns a roaming creature's next path into a way out once the whistle's bit is set: BuildPath
 * overwrites the points the base has just built and raises the halt flag, which OnCallback tests
 * before it passes the end of a move on to the base.
 */
#include "game/scenes/scene16/cScene16Bug.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/utils.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene16/cScene16.h"

namespace {

// Three points off screen at the height of the screen's middle, each with its own scatter.
void LeaveBy(std::vector<Vec2>& path, const int (&x)[3])
{
    // Point 0 keeps the base's value, so the exit begins there; a shorter path fills only the
    // points it has.
    constexpr int kScatter[3] = {400, 200, 300};
    for (int i = 0; i < 3 && i + 1 < static_cast<int>(path.size()); ++i)
        path[static_cast<size_t>(i + 1)] = pixelToWorld(x[i], 400 + randomInt(-kScatter[i], kScatter[i]));
}

} // namespace

void cScene16Bug::OnCallback(int param)
{
    if (!m_halted)
        cVFXRoamingCreature::OnCallback(param);
}

cScene16Bug& cScene16Bug::Reset()
{
    cVFXRoamingCreature::Reset();
    m_halted = false;
    return *this;
}

void cScene16Bug::BuildPath()
{
    cVFXRoamingCreature::BuildPath();
    if (!SceneRecordBit(16, cScene16::kBitWhistle))
        return;
    if (m_id < kThirdFlockFirstWindow) {
        LeaveBy(m_path, {100, -300, -800});
        m_moveDuration = 4.0f;
        m_halted = true;
    }
    // Tested second, so it also overrides the left exit of the first two flocks.
    if (cScene16::FleeFlag()) {
        LeaveBy(m_path, {1300, 1600, 2100});
        m_moveDuration = 6.0f;
        m_halted = true;
        cEventQueue::Instance().Post(kBugsGoneEvent, nullptr, -1, 6.0f);
    }
}
