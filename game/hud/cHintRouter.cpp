/*
 * Turns a scene's answer to a hint request into a marker, an arrow towards another scene or the
 * "nothing to show" text. A scene with a target leads to ShowTarget; one without starts a search
 * that asks linked scenes in turn through EVT_HINT_ASK_SCENE. The asked scene replies with the
 * same events as an ordinary request, and m_origin and m_asked tell the handlers that a search is
 * running. The search reads the reply right after Post returns, so these events have to be handled
 * inside Post.
 */
#include "game/hud/cHintRouter.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/hud/cHintMarker.h"
#include "game/hud/sHudState.h"
#include "game/state/cHintTarget.h"
#include "game/state/cMapDatabase.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

namespace {

constexpr const char* kSource = "cUICartridge";
constexpr int kLineSceneBelowZero = 1845;
constexpr int kLineSceneAboveRange = 1850;
constexpr int kLineNotInPath = 1895;
constexpr int kNoHintMode = 3;

cPlayerProfile* Profile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

// Gives 0 without a profile, which is below kNoHintMode and so lets a search start.
int Difficulty()
{
    const cPlayerProfile* profile = Profile();
    return profile ? profile->GetDifficulty() : 0;
}

void Post(int id, void* data, int param)
{
    cEventQueue::Instance().Post(id, data, param);
}

} // namespace

cHintRouter::cHintRouter(sHudState& state)
    : m_state(state)
{
    m_stack.reserve(kSceneCount);
    m_links.reserve(kSceneCount);
}

Vec2 cHintRouter::DefaultPointer()
{
    return pixelToWorld(516, 637);
}

// A map set in m_map takes precedence over the shared database.
const cMapDatabase& cHintRouter::Map() const
{
    return m_map ? *m_map : cMapDatabase::Instance();
}

bool cHintRouter::OnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_HINT_SHOW_POS:
        if (auto* target = EventPayload<cHintTarget>(data, param))
            ShowTarget(target);
        else
            ShowNothing();
        return true;
    case EVT_HINT_SHOW_POS_KEEP:
        // Set before the event goes on, because the marker reads it when shown. With no target,
        // kNothingText puts it back to true.
        m_state.hintConsume = false;
        Post(EVT_HINT_SHOW_POS, EventPayload<cHintTarget>(data, param), -1);
        return true;
    case kNothingText:
        Post(EVT_SHOW_TEXT, const_cast<wchar_t*>(FindStringInAllTables(L"nohinttoshowtip0")), 0);
        // No marker will be shown to reset these two flags, so they are reset here.
        m_state.hintConsume = true;
        m_state.hintRedirect = false;
        return true;
    case EVT_HINT_NONE:
        if (Difficulty() >= kNoHintMode)
            Post(EVT_HINT_SHOW_POS, nullptr, -1);
        else
            Post(kSearch, nullptr, param);
        return true;
    case EVT_HINT_NONE_REDIRECT:
        // The flag is up only while the event is handled; PointAtExit then ignores the map's exit
        // and uses the bottom arrow.
        m_state.hintRedirect = true;
        Post(EVT_HINT_NONE, data, param);
        m_state.hintRedirect = false;
        return true;
    case kSearch:
        StartSearch(param);
        return true;
    case kExitArrow:
        PointAtExit(EventPayload<cHintTarget>(data, param));
        return true;
    case EVT_HO_HINT_RETRY:
        Post(EVT_HINT_REQUEST, data, param);
        return true;
    default:
        return false;
    }
}

void cHintRouter::ShowTarget(cHintTarget* target)
{
    // While the search asks a scene, this turns the scene's point into the way there.
    Post(kExitArrow, target, -1);
    // Tells FindHintScene that the scene it has just asked had a target.
    if (m_asked >= 0)
        m_hintFound = true;
    m_state.markerTimeUnit = kSceneTimeUnit;
    m_sceneHint.first = {target->x, target->y};
    m_sceneHint.second = {target->x2, target->y2};
    m_sceneHint.arrow = target->last;
    m_sceneHint.pointCount = target->kind;
    // The record is a member, so the pointer stays valid after this method returns. The time unit
    // is set before this because the marker's fades use it.
    Post(cHintMarker::kShow, &m_sceneHint, -1);
}

void cHintRouter::ShowNothing()
{
    m_state.markerTimeUnit = cHintMarker::kDefaultTimeUnit;
    Post(kNothingText, nullptr, -1);
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(kNothingSound, 0.0f);
    sound.PlaySfx(kNothingSound, 1.0f, 0.0f, 0.0f, 0, false);
}

void cHintRouter::StartSearch(int scene)
{
    if (Difficulty() >= kNoHintMode) {
        Post(EVT_HINT_SHOW_POS, nullptr, -1);
        return;
    }
    // An origin of 0 or more means a search is running, so a scene's report of having nothing is
    // taken as a reply and does not start a second search.
    if (m_origin >= 0) {
        // The scene being asked has nothing; the search goes on. The origin's own report
        // comes from a request made during the search and changes nothing.
        if (scene != m_origin)
            m_answer = scene;
        return;
    }
    m_origin = scene;
    m_answer = 0;
    FindHintScene(scene);
}

// Every way out of FindHintScene must come through here; otherwise StartSearch would take the next
// request for a reply.
void cHintRouter::EndSearch()
{
    m_origin = -1;
    m_asked = -1;
}

// Searches the map from the start scene, asking all of a scene's open links before going deeper.
// The last link pushed is followed first: if scene 5 leads to 6 and 7, both are asked, then the
// links of 7 come before those of 6.
void cHintRouter::FindHintScene(int start)
{
    if (start < 0 || start >= kSceneCount) {
        ReportErrorLineAndEvents(kSource, start < 0 ? kLineSceneBelowZero : kLineSceneAboveRange);
        // Left running, the search would refuse every later request.
        EndSearch();
        return;
    }
    m_visited.fill(false);
    m_stack.clear();
    m_stack.push_back(start);
    m_path.Reset(start);
    const cPlayerProfile* profile = Profile();
    while (!m_stack.empty()) {
        const int current = m_stack.back();
        m_stack.pop_back();
        m_visited[static_cast<size_t>(current)] = true;
        m_links.clear();
        if (profile)
            profile->CollectMapLinks(current, m_links, Map());
        // Asking a scene never starts another search, so the list stays as it is meanwhile.
        for (const int next : m_links) {
            // Skipping scenes already expanded keeps loops in the map from running forever.
            if (next < 0 || next >= kSceneCount || m_visited[static_cast<size_t>(next)])
                continue;
            if (!m_path.Append(current, next)) {
                ReportErrorLineAndEvents(kSource, kLineNotInPath);
                EndSearch();
                return;
            }
            // Both replies are cleared before each scene is asked, so an earlier scene's answer
            // cannot count for this one.
            m_answer = 0;
            m_hintFound = false;
            m_asked = next;
            Post(EVT_HINT_ASK_SCENE, nullptr, next);
            m_asked = -1;
            // A scene that answers nothing at all (one not built) counts as having nothing.
            if (m_answer == 0 && m_hintFound) {
                EndSearch();
                return;
            }
            m_stack.push_back(next);
        }
    }
    // No scene had a target. The null target leads to ShowNothing, with its text and sound.
    Post(EVT_HINT_SHOW_POS_KEEP, nullptr, -1);
    EndSearch();
}

void cHintRouter::PointAtExit(cHintTarget* target)
{
    // Outside a search the target is left as it is, so a scene's own hint points at its real
    // place.
    if (m_asked < 0 || !target)
        return;
    const cHintSearchPath::sStep step = m_path.FirstStepTowards(m_asked);
    if (step.errorLine != 0) {
        ReportErrorLineAndEvents(kSource, step.errorLine);
        return;
    }
    const cMapLocation* location = Map().FindByIndex(step.scene);
    // The map's exit is used only when the first scene on the way is entered from the origin.
    // Going from 4 through 5 to 9, the arrow stands at the exit stored with 5, provided its
    // previndex is 4.
    if (location && location->previndex == m_origin && !m_state.hintRedirect) {
        const Vec2 exit = pixelToWorld(location->prevhintpos.x, location->prevhintpos.y);
        target->x = exit.x;
        target->y = exit.y;
        target->last = location->prevhintarrow;
    } else {
        // The way back, or a close-up that had nothing: the arrow at the bottom.
        const Vec2 back = DefaultPointer();
        target->x = back.x;
        target->y = back.y;
        target->last = kSouth;
    }
    target->x2 = -2.0f;
    target->y2 = -2.0f;
    // Pointing the way to another scene does not use up the stored hint. ShowTarget posts kShow
    // only after this, so the marker sees the flag.
    m_state.hintConsume = false;
    Post(EVT_ZOOM_CLOSE, nullptr, -1);
    Post(EVT_ZOOM_CLOSE, nullptr, -1);
}
