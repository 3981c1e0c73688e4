/*
 * Runs a scene in which three figures are laid as offerings, after which hidden object rounds can
 * be played for two rewards. Start builds the spark effects and picks the mode from the profile's
 * used flags, which are also what every later check of the offerings reads. A click on an offering
 * area leads to LayOffering; once all three are used, a posted event starts the closing animation,
 * the delayed sparks and the hum. RefreshOfferings brings spots, areas and pictures into line with
 * that state and is called after each change. Init has to run before Start, because the effects
 * are given the texture it loads.
 */
#include "game/scenes/scene57/cScene57.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundSet.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/sceneIds.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {

constexpr const char* kFolder = "data/Scene57/";
constexpr const char* kSparkleTexture = "tolv_sparkle.png";
constexpr int kCurveRate = 120;
constexpr float kBurstStopDelay = 1.5f;
constexpr float kHumDelay = 5.0f;
constexpr float kHumFadeIn = 1.0f;

// One offering: its spot, the area that is its own (-1: only the shared one), the area's
// click, the sparkle point on the spot, what laying it plays and where its hint points.
struct sOffering {
    // The row is found by this inventory id, so each item may appear only once in the table.
    int item;
    int spot;
    int area;
    int click;
    int sparkleX;
    int sparkleY;
    int sound;
    int action;
    // The hint point is kept apart from the sparkle point: for kFigure1 they are (722, 622) and
    // (772, 619).
    int hintX;
    int hintY;
};

constexpr sOffering kOfferings[] = {
    {cScene57::kFigure3, cScene57::kSpotFigure3, -1, -1, 644, 167, cScene57::kFigure3Sound, cScene57::kFigure3Action,
     644, 169},
    {cScene57::kFigure1, cScene57::kSpotFigure1, cScene57::kAreaFigure1, cScene57::kAreaFigure1Click, 772, 619,
     cScene57::kFigure1Sound, cScene57::kFigure1Action, 722, 622},
    {cScene57::kFigure2, cScene57::kSpotFigure2, cScene57::kAreaFigure2, cScene57::kAreaFigure2Click, 519, 618,
     cScene57::kFigure2Sound, cScene57::kFigure2Action, 520, 622},
};

const sOffering* OfferingOf(int item)
{
    for (const sOffering& o : kOfferings)
        if (o.item == item)
            return &o;
    return nullptr;
}

// The hints ask in this order, which is not the refresh's.
// What stops at the scene: its files' events it answers and the hum's start.
constexpr int kOwnEvents[] = {cScene57::kAreaFigure1Click, cScene57::kAreaFigure2Click, cScene57::kAreaAnyClick,
                              cScene57::kRefresh,          cScene57::kHideSetOne,       cScene57::kOfferingsLaid,
                              cScene57::kHumStart};
// The first of these found in the bag decides the hint. With kFigure1 and kFigure2 both carried,
// the hint points at kFigure2's place, (520, 622).
constexpr int kHintOrder[] = {cScene57::kFigure3, cScene57::kFigure2, cScene57::kFigure1};

// The spark curves (world units) and colours of objects 6000 and 7000-7003.
struct sCurveEffect {
    int id;
    Vec2 curve[4];
    int from[3];
    // Equal to the first colour in each row but 7001, which goes from (133, 146, 44) to (194, 171,
    // 103).
    int to[3];
    // Seconds between the offerings being laid and this effect's start event.
    float delay;
};

// The row number is also the effect's slot in m_effects, and slot 5 belongs to the burst. A
// further row would collide with it, and GetEffect needs kEffectIds to keep the same order.
constexpr sCurveEffect kCurveEffects[] = {
    {6000, {{0.3902f, 0.0489f}, {0.0038f, 0.4774f}, {-0.515f, 0.0579f}, {0.0038f, -0.0383f}}, {133, 146, 44},
     {133, 146, 44}, 0.0f},
    {7000, {{0.0008f, 0.3195f}, {-0.515f, 0.0398f}, {-0.2789f, -0.4428f}, {0.0053f, -0.0413f}}, {120, 23, 9},
     {120, 23, 9}, 0.5f},
    {7001, {{-0.3811f, 0.0519f}, {-0.2774f, -0.4458f}, {0.2067f, -0.4653f}, {0.0038f, -0.0353f}}, {133, 146, 44},
     {194, 171, 103}, 0.3f},
    {7002, {{-0.1887f, -0.3481f}, {0.2969f, -0.4608f}, {0.4879f, -0.0459f}, {0.0068f, -0.0308f}}, {29, 41, 80},
     {29, 41, 80}, 0.8f},
    {7003, {{0.1992f, -0.3601f}, {0.536f, 0.0353f}, {0.0113f, 0.4488f}, {0.0038f, -0.0338f}}, {97, 126, 177},
     {97, 126, 177}, 0.6f},
};
constexpr float kBurstDelay = 2.8f;

// Hidden once the offerings lie, in this order.
constexpr int kOfferingPictures[] = {127, 131, 132, 129, 130, 133, 128, 137, 138, 135, 136, 139, 134};

cPlayerProfile* Profile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

bool Used(int item)
{
    // Without a current profile nothing counts as used or carried, so the offerings read as
    // incomplete.
    const cPlayerProfile* profile = Profile();
    return profile && profile->IsItemUsed(item);
}

bool InBag(int item)
{
    const cPlayerProfile* profile = Profile();
    // The found flag alone is not enough: an item already laid has been found too, so the used
    // flag must rule it out.
    return profile && profile->IsItemFound(item) && !profile->IsItemUsed(item);
}

void SetParentInterest(int bit, bool on)
{
    SetSceneMapMark(cScene57::kParent, bit, on);
}

bool PlayAction(int id, bool onlyIfIdle)
{
    return Actions::ActionList::Instance().Play(id, onlyIfIdle);
}

} // namespace

cScene57::cScene57()
    : cHiddenObjectScene(57, kGuid, kParent, kFolder,
                         {{kEmblem, kRoundCount, kEmblemSet}, {kStucco, kRoundCount, kStuccoSet}})
{
    SetSceneSounds(kFigure3Sound, kHumSound);
    SetAmbience(kAmbience);
    SetParentMapInterest(kMapRoundOpen);
    SetFootstepSurface(kFootsteps);
    CancelRangeOnRelease(kFilesFirstEvent, kFilesLastEvent);
    // The hum and the effects' steps would otherwise reach the next scene or freed objects.
    CancelOnRelease(kHumStart);
    CancelRangeOnRelease(kEffectIdle, kEffectStop);
    // The objects go with the scene's objects, the texture with its textures.
    ResetOnRelease(m_effects);
    ResetOnRelease(m_sparkle);
}

void cScene57::ForgetVisit()
{
    // Clears only the visited flag; the rest of the scene's record stays as it is.
    if (cPlayerProfile* profile = Profile())
        profile->GetSceneRecord(57).visited = false;
}

bool cScene57::AreOfferingsComplete()
{
    return Used(kFigure3) && Used(kFigure1) && Used(kFigure2);
}

// --- Cartridge ---

void cScene57::Init()
{
    cHiddenObjectScene::Init();
    // MakeEffects passes this texture to all six effects, so it has to be loaded by the time Start
    // runs.
    m_sparkle = LoadSceneTexture(JoinPath(kSparkleTexture));
}

void cScene57::Start()
{
    PlaySoundSet();
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(kGuid, false, false);
    SetCurrentScene(this);
    MakeEffects();
    StartAll();

    // On a return with everything laid, the finished look and the hum are there at once, without
    // the 5 s wait and the fade used right after laying. A round is prepared only if a reward is
    // still to be found.
    if (AreOfferingsComplete()) {
        PlayAction(kDoneAction, true);
        StartHum(0.0f);
        if (Rounds().AllRewardsFound())
            SetLocationMode();
        else
            PrepareHiddenObjects();
    } else {
        SetLocationMode();
    }
    PlayAction(kEntryAction, false);
    // PrepareHiddenObjects refreshes by itself, but the location mode branches do not, so the call
    // here covers them.
    RefreshOfferings();
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParent);
}

void cScene57::PlaySoundSet()
{
    int t[8];
    // Fills eight consecutive track ids, from kSceneMusicFirstTrack to kSceneMusicFirstTrack + 7.
    for (int i = 0; i < 8; ++i)
        t[i] = kSceneMusicFirstTrack + i;
    const cSoundSet set(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], kAmbience, kSceneSoundSetKey, -1, true);
    cSoundEngine::Instance().PlaySoundSet(&set);
}

void cScene57::MakeEffects()
{
    for (std::size_t i = 0; i < std::size(kCurveEffects); ++i) {
        const sCurveEffect& e = kCurveEffects[i];
        // m_effects keeps the pointers so that OnOfferingsLaid can address the start events to
        // single effects.
        m_effects[i] = Add(new Sparkles(kGuid, e.id, kCurveRate, Sparkles::kMinLifetime, e.curve, m_sparkle, e.from,
                                        e.to),
                           iSOManager::kAll);
    }
    auto* burst = new Sparkles2(kGuid, m_sparkle);
    burst->SetStopDelay(kBurstStopDelay);
    m_effects[5] = Add(burst, iSOManager::kAll);
}

iSceneObject* cScene57::GetEffect(int id) const
{
    // Ids are matched by slot, and an id that is not in kEffectIds gives null.
    for (std::size_t i = 0; i < m_effects.size(); ++i)
        if (kEffectIds[i] == id)
            return m_effects[i];
    return nullptr;
}

void cScene57::StartHum(float fadeIn)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // Stopping first keeps a second start from layering one hum over another.
    sound.StopSfx(kHumSound, 0.0f);
    sound.PlaySfx(kHumSound, 1.0f, fadeIn, 0.0f, 0, true);
}

// --- Rounds and offerings ---

void cScene57::SetLocationMode()
{
    PostLocationMode(SceneNumberToTravelEvent(kParent));
}

void cScene57::PrepareHiddenObjects()
{
    if (Rounds().AllRewardsFound()) {
        // Nothing to draw: a round without a reward could never end.
        SetLocationMode();
        RefreshOfferings();
        return;
    }
    PostEvent(EVT_SET_BACK_TARGET_HO, 0.0f, SceneNumberToTravelEvent(kParent));
    PostEvent(EVT_HUD_NORMAL_MODE);
    SetParentMark(true);
    cHiddenObjectScene::PrepareHiddenObjects();
    SetRewardObjectId(Rounds().GetReward());
    RefreshOfferings();
}

void cScene57::OnRoundPrepared(int round)
{
    // A negative round means none was prepared, and it must not be used as an index.
    if (round < 0)
        return;
    // Only one object set may show in a round, so the reward decides which range to hide: set two
    // for kStucco, set one otherwise.
    if (Rounds().GetRounds()[static_cast<std::size_t>(round)].reward == kStucco)
        HideAndDisable(kSetTwoFirst, kSetTwoLast);
    else
        HideAndDisable(kSetOneFirst, kSetOneLast);
}

// Can be called at any time, since it works everything out again from the profile. With all
// offerings laid it shuts the spots and clears the parent's map mark; otherwise it sets the mark
// and treats each offering by itself.
void cScene57::RefreshOfferings()
{
    if (AreOfferingsComplete()) {
        SetParentInterest(kMapOfferings, false);
        for (int id : {kAreaAny, kSpotFigure3, kSpotFigure1, kSpotFigure2, kAreaFigure1, kAreaFigure2})
            DisableComponent(Component(id));
        // The offering animation still shows them; its end refreshes again.
        if (Actions::ActionList::Instance().IsRunning(kLaidAction))
            return;
        for (int id : kOfferingPictures)
            HideComponent(Component(id));
        DisableComponent(Component(kAreaAny));
        // With no reward left there is no further round, so the objects of both sets are taken
        // away.
        if (Rounds().AllRewardsFound()) {
            HideAndDisable(kSetOneFirst, kSetOneLast);
            HideAndDisable(kSetTwoFirst, kSetTwoLast);
        }
        return;
    }
    SetParentInterest(kMapOfferings, true);
    SetSpot(kAreaAny, kAreaAnyClick, EVT_CURSOR_GEARS);
    for (const sOffering& o : kOfferings) {
        iGUIComponent* spot = Component(o.spot);
        iGUIComponent* area = o.area >= 0 ? Component(o.area) : nullptr;
        // A laid figure stays visible on its spot but no longer reacts, and its own area is shut.
        // The shared area stays open for the figures still to come.
        if (Used(o.item)) {
            if (spot) {
                spot->SetEnabled(false);
                spot->SetVisible(true);
            }
            DisableComponent(area);
            continue;
        }
        if (spot)
            spot->SetEnabled(true);
        SparkleSpot(o.spot, o.sparkleX, o.sparkleY);
        if (area) {
            area->SetEnabled(true);
            area->SetClickEvent(o.click);
        }
    }
}

void cScene57::LayOffering()
{
    // The clicked area plays no part: the held item alone picks the offering, so any area accepts
    // any of the three figures.
    const cPlayerProfile* profile = Profile();
    const cInventoryObject* held = profile ? profile->GetHeldItem() : nullptr;
    if (!held) {
        ShowComment(L"hint0");
        return;
    }
    const sOffering* offering = OfferingOf(held->GetId());
    // An item that is no offering, or one already laid, is ignored without a comment or sound.
    if (!offering || Used(offering->item))
        return;
    RestartSound(offering->sound);
    PostEvent(EVT_USE_HELD_ITEM);
    PlayAction(offering->action, true);
    // The test reads the used flags, so it stands after the event that uses the held item. Only
    // the last figure gets past it.
    if (AreOfferingsComplete()) {
        RestartSound(kLaidSound);
        PostEvent(kOfferingsLaid);
    }
    RefreshOfferings();
}

void cScene57::OnOfferingsLaid()
{
    PlayAction(kLaidAction, true);
    // By the table's delays the sparks start in the order 6000 at 0 s, 7001 at 0.3, 7000 at 0.5,
    // 7003 at 0.6 and 7002 at 0.8. The burst follows at 2.8 s and the hum at 5 s.
    for (std::size_t i = 0; i < std::size(kCurveEffects); ++i)
        if (m_effects[i])
            PostEvent(kEffectStart, kCurveEffects[i].delay, -1, m_effects[i]);
    if (m_effects[5])
        PostEvent(kEffectStart, kBurstDelay, -1, m_effects[5]);
    SetSceneBit(kBitOfferingsLaid, true);
    PostEvent(kHumStart, kHumDelay);
}

// Returns false in one case only: the offerings are laid and a reward is still to be found. In all
// other cases the hint is answered here, if only with the reply that there is none.
bool cScene57::ShowHint()
{
    if (AreOfferingsComplete()) {
        if (!Rounds().AllRewardsFound())
            return false;
        AnswerNoHintFromCloseUp(kParent);
        return true;
    }
    for (int item : kHintOrder) {
        if (!InBag(item))
            continue;
        // Used without a null test, so each item in kHintOrder must have a row in kOfferings.
        const sOffering* o = OfferingOf(item);
        AnswerHintAtScenePixel(o->hintX, o->hintY);
        return true;
    }
    AnswerNoHintFromCloseUp(kParent);
    return true;
}

bool cScene57::OnSceneEvent(int eventId, void* data, int param)
{
    // The hint, the HUD's back and the scene's own events stop here: the actions and the
    // framework never hear them (the framework's hint chain answers what ShowHint leaves).
    if (eventId == EVT_HINT_REQUEST)
        return ShowHint();
    // The base class handles the event before the return value stops it, so the scene's own events
    // and EVT_BACK still get their effect there.
    cHiddenObjectScene::OnSceneEvent(eventId, data, param);
    return eventId == EVT_BACK ||
           std::find(std::begin(kOwnEvents), std::end(kOwnEvents), eventId) != std::end(kOwnEvents);
}

void cScene57::OnSharedEvent(int eventId, void*, int)
{
    switch (eventId) {
    // All three clicks end in the same call, because LayOffering goes by the held item.
    case kAreaFigure1Click:
    case kAreaFigure2Click:
    case kAreaAnyClick:
        LayOffering();
        break;
    // Sets up the next round, or location mode when no reward is left, and then plays the action
    // that Start uses for a finished offering.
    case kRefresh:
        PrepareHiddenObjects();
        RefreshOfferings();
        PlayAction(kDoneAction, true);
        break;
    case kHideSetOne:
        HideAndDisable(kSetOneFirst, kSetOneLast);
        break;
    case kOfferingsLaid:
        OnOfferingsLaid();
        break;
    case kHumStart:
        // Arrives 5 s after the laying and fades in over 1 s.
        StartHum(kHumFadeIn);
        break;
    default:
        break;
    }
}
