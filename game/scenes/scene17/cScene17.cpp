/*
 * Runs a hall whose state is worked out from scene-record bits, the items found and whether scene
 * 64's board is solved. Start replays the looks of what is already done, then RefreshLocation sets
 * the hotspots, sparkles and map interests. Hall clicks reach OnSharedEvent, which opens one of
 * four crystal close-ups or the chamber. Those close-ups change the bits or the bag first and then
 * call RefreshLocation on their owner, so the hall follows at once. The constant tables tie
 * hotspots, events, bits and actions together, and several loops depend on their order.
 */
#include "game/scenes/scene17/cScene17.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/cSOEarthQuake.h"
#include "game/scenekit/videoTiming.h"
#include "game/scenes/scene64/cScene64.h"

namespace {

constexpr int kGuid = cScene17::kGuid;

// Events of the scene's files and of the hall's own hotspots.
constexpr int kHiddenFigure = 16015;
constexpr int kRefreshIfIdle = 16016;
constexpr int kRefresh = 16017;
constexpr int kOpenChamberAction = 16018;
// First of four consecutive ids, 16027 to 16030, one for each crystal close-up. OnSharedEvent
// turns the id into an index by subtraction, so the run must stay unbroken and in the order of
// m_zoomers.
constexpr int kOpenZoomer1 = 16027;
constexpr int kOpenChamber = 16031;
constexpr int kSpot185 = 16032;
constexpr int kSpot186 = 16033;
constexpr int kSpot187 = 16034;
constexpr int kCloseIfActive = 16038;
constexpr int kFigure1Click = 172300;
constexpr int kFigure2Click = 172301;

// Hall components.
constexpr int kBoardWay = 154;
constexpr int kChamberSpot = 189;
constexpr int kChamberDoor = 111;
constexpr int kCrownGlimpse = 188;
constexpr int kBoardPieces[] = {153, 152, 151, 150, 149, 148};

// Chamber components.
constexpr int kRivetPicture = 193;
constexpr int kCrownPicture = 195;
constexpr int kCrownSpot = 196;
constexpr int kRivetSpot = 197;
constexpr int kTakeCrown = 16035;
constexpr int kTakeRivet = 16036;

// A crystal close-up's hotspot in the hall, in the order of the close-ups 17000, 17100,
// 17200, 17300.
struct sHallSpot {
    int hotspot;
    int click;
    int bit;
    int sparkleX;
    int sparkleY;
    int interest;
    int hintX;
    int hintY;
};
// The order is that of the close-ups, which is not the order of hotspot ids or bits: the third row
// uses bit 3 and the fourth bit 2. Use the named bits, never the row index, to reach the record.
constexpr sHallSpot kHallSpots[] = {
    {155, 16027, cScene17::kBitCrystal1, 513, 509, 0, 515, 519},
    {158, 16028, cScene17::kBitCrystal2, 883, 424, 1, 883, 421},
    {157, 16029, cScene17::kBitCrystal3, 246, 392, 2, 237, 391},
    {156, 16030, cScene17::kBitCrystal4, 1088, 441, 3, 1087, 433},
};

// The hint points inside the crystal close-ups, in the same order.
struct sPoint {
    int x;
    int y;
};
constexpr sPoint kCloseUpHints[] = {{598, 405}, {692, 388}, {617, 400}, {634, 410}};

// The crystals shown as already set when a visit starts: the bit, the action that shows it
// (only if idle) and its loop.
struct sSetCrystal {
    int bit;
    int shown;
    int loop;
};
constexpr sSetCrystal kSetCrystals[] = {
    {cScene17::kBitCrystal1, 110, 1001},
    {cScene17::kBitCrystal2, 111, 1002},
    {cScene17::kBitCrystal3, 112, 1000},
    {cScene17::kBitCrystal4, 113, 1003},
};

// The click ids here cannot be computed from the index, as the third row has 16022 and the fourth
// 16021. They are handled by CrystalZoomer::OnEvent, apart from the hall clicks that open the
// close-ups.
constexpr cScene17::sCrystalZoomer kZoomerRows[] = {
    {17000, 181, 16019, cScene17::kBitCrystal1, 294, 1001, 104, 198, 601, 404},
    {17100, 182, 16020, cScene17::kBitCrystal2, 291, 105, 1002, 199, 688, 387},
    {17200, 183, 16022, cScene17::kBitCrystal3, 292, 106, 1000, 200, 610, 400},
    {17300, 184, 16021, cScene17::kBitCrystal4, 293, 107, 1003, 201, 645, 400},
};

// The collectible figures: click event, bit, window, the window hidden while it waits
// (-1: none) and the picture flown to the book.
struct sFigure {
    int event;
    int bit;
    int window;
    int hidden;
    const char* picture;
};
constexpr sFigure kFigures[] = {
    {kFigure1Click, cScene17::kBitFigure1, 211, -1, "1_f.png"},
    {kFigure2Click, cScene17::kBitFigure2, 212, 213, "2_f.png"},
};

} // namespace

// AddObject is called without arguments, so each close-up needs a type of its own whose default
// constructor picks its row. The row number must match the slot filled in CreateObjects.
cScene17::Zoomer1::Zoomer1() : CrystalZoomer(kZoomerRows[0]) {}
cScene17::Zoomer2::Zoomer2() : CrystalZoomer(kZoomerRows[1]) {}
cScene17::Zoomer3::Zoomer3() : CrystalZoomer(kZoomerRows[2]) {}
cScene17::Zoomer4::Zoomer4() : CrystalZoomer(kZoomerRows[3]) {}

cScene17::cScene17() : cDataDrivenScene(17, kGuid, 15, "data/Scene17/")
{
    SetSceneSounds(291, 296);
    SetAmbience(105046);
    AddDust({kGuid, 190001, 5, 0, 400, 0.1f, 0.15f, 24.0f, 30.0f, 0.25f, -1, -1});
    AddDust({kGuid, 190101, 50, 0, 600, 0.03f, 0.05f, 70.0f, 100.0f, 0.45f, 119, -1});
    AddDust({kGuid, 190201, 70, 0, 200, 0.013f, 0.028f, 150.0f, 200.0f, 0.4f, 102, -1});
    SetFootstepSurface(0);
    // The object events of its files and the board's late sound.
    CancelRangeOnRelease(16014, 16039);
    CancelOnRelease(kBoardReadyEvent);
    // Its talking head goes with the visit, so a dialogue cut short ends there.
    StopDialogueOnRelease(kDialogue);
    ResetOnRelease(m_timesChime);
    SetHintRows();
}

void cScene17::Init()
{
    cDataDrivenScene::Init();
    // The chime's file is named after the scene, not after its number.
    LoadSceneSound(kDialogueChime, "17.ogg");
}

void cScene17::CreateObjects()
{
    // Slot k must hold the close-up of row k, since both the click events and GetZoomer select by
    // this index.
    m_zoomers[0] = AddObject<Zoomer1>();
    m_zoomers[1] = AddObject<Zoomer2>();
    m_zoomers[2] = AddObject<Zoomer3>();
    m_zoomers[3] = AddObject<Zoomer4>();
    m_king = AddObject<King>();
    AddObject<cSOEarthQuake>();
}

void cScene17::Start()
{
    cDataDrivenScene::Start();
    PlayAction(101);
    PlayAction(102);

    if (iGUIComponent* c = Component(141))
        c->SetRotation(0.218166f);
    for (int id : {121, 118})
        if (iGUIComponent* c = Component(id))
            c->SetRotation(0.148353f);

    // With the board solved, the crystals' set pictures and loops are not replayed; component 117
    // goes straight to its later place and 205 and 206 are hidden.
    if (cScene64::IsBoardSolved()) {
        ClearMapInterest(5);
        if (iGUIComponent* c = Component(117))
            c->SetPosition(ToScenePoint(594, 186));
        Show(kGuid, 205, false);
        Show(kGuid, 206, false);
    } else {
        SetMapInterest(5);
        // Brings back crystals set on earlier visits. With bits 0 and 2 set, for example, it plays
        // 110 and 1001 for the first close-up, then 113 and 1003 for the fourth.
        for (const sSetCrystal& s : kSetCrystals) {
            if (!GetSceneBit(s.bit))
                continue;
            PlayAction(s.shown, s.bit == kBitCrystal1);
            PlayAction(s.loop);
        }
        PlayAction(108, true);
    }

    RefreshLocation();
    RestoreCollectibles();
    // Decided once per visit, so a dialogue that starts later does not bring in the chime. Both
    // the running action and a binding for it are required.
    m_timesChime = IsActionRunning(kDialogue) && cNPCDialogs::Instance().FindBinding(kDialogue);
}

void cScene17::Update()
{
    cDataDrivenScene::Update();
    if (!m_timesChime)
        return;
    // Looked up each frame: the dialogue player's table may move its entries.
    const cNPCDialogBinding* binding = cNPCDialogs::Instance().FindBinding(kDialogue);
    if (!binding || !binding->video)
        return;
    const float t = VideoTime(binding->video);
    cSoundEngine& sound = cSoundEngine::Instance();
    // The window lies strictly between 3 and 4 seconds of video time, so the chime starts on the
    // first frame that falls inside it, say at 3.02. The playing check keeps the following frames
    // from starting it over while it still sounds.
    if (t > 3.0f && t < 4.0f && !sound.IsSfxPlaying(kDialogueChime))
        sound.PlaySfx(kDialogueChime, 1.0f, 0.0f, 0.0f, 0, false);
}

// A figure whose bit is set is left as it is. For the others the window is shown, enabled and
// given its click event, so the click comes back to OnSharedEvent, which sets the bit and ends the
// offer for later visits.
void cScene17::RestoreCollectibles()
{
    for (const sFigure& f : kFigures) {
        if (GetSceneBit(f.bit))
            continue;
        if (f.hidden >= 0) {
            Show(kGuid, f.hidden, false);
            EnableSpot(kGuid, f.hidden, false);
        }
        Show(kGuid, f.window, true);
        EnableSpot(kGuid, f.window, true);
        if (iGUIComponent* c = Component(f.window))
            c->SetClickEvent(f.event);
    }
}

bool cScene17::HasCrystal() const
{
    for (int id : kCrystals)
        if (HasItem(id))
            return true;
    return false;
}

// One crystal not yet used is enough to make this false. It asks the item state, while
// RefreshLocation asks the four record bits.
bool cScene17::AllCrystalsUsed() const
{
    for (int id : kCrystals)
        if (!IsItemUsed(id))
            return false;
    return true;
}

// Settles the crystal hotspots first and then the board and chamber, which may overrule them. It
// is called from Start, from events and from the close-ups, so a caller must change the record or
// the bag before calling it. The chamber's opening is the one step that writes to the record here.
void cScene17::RefreshLocation()
{
    for (const sHallSpot& s : kHallSpots) {
        if (GetSceneBit(s.bit)) {
            EnableSpot(kGuid, s.hotspot, false);
            ClearMapInterest(s.interest);
        } else {
            SetSpot(kGuid, s.hotspot, s.click, EVT_CURSOR_ZOOM);
            SparkleSpot(kGuid, s.hotspot, s.sparkleX, s.sparkleY);
            SetMapInterest(s.interest);
        }
    }

    if (cScene64::IsBoardSolved()) {
        ClearMapInterest(10);
        CancelAction(114);
        for (int id : kBoardPieces)
            Show(kGuid, id, false);
        // Must come after the loop above, which switches on the hotspot of any crystal whose bit
        // is clear. With the board solved those are turned off again, along with the way to the
        // board.
        for (int id : {kBoardWay, 185, 186, 187, 155, 157, 156, 158})
            EnableSpot(kGuid, id, false);
        // On later refreshes the door and the glimpse are placed directly in their opened
        // positions, without the opening action or its sound.
        if (GetSceneBit(kBitChamberOpen)) {
            if (iGUIComponent* door = Component(kChamberDoor))
                door->SetPosition(ToScenePoint(256, 58));
            if (iGUIComponent* glimpse = Component(kCrownGlimpse))
                glimpse->SetPosition(ToScenePoint(285, 159));
            // The crown is judged by its record bit and the rivet part by the bag. Both must be
            // true before the chamber's hotspot and map interest go; with only one taken, the
            // chamber can still be opened.
            if (GetSceneBit(kBitCrownTaken) && IsItemFound(kRivetPart)) {
                EnableSpot(kGuid, kChamberSpot, false);
                ClearMapInterest(4);
            } else {
                SetSpot(kGuid, kChamberSpot, kOpenChamber, EVT_CURSOR_ZOOM);
                SparkleSpot(kGuid, kChamberSpot, 319, 196);
                SetMapInterest(4);
            }
        } else {
            // Setting the bit makes this a single event: the first refresh after the board is
            // solved plays the opening and its sound, and the next one takes the branch above.
            SetSceneBit(kBitChamberOpen, true);
            PlayAction(103);
            RestartSound(kChamberSound);
        }
    } else {
        SetSpot(kGuid, 185, kSpot185, EVT_CURSOR_ZOOM);
        // One clear bit keeps the board closed. With three crystals set, kBoardWay stays disabled
        // and 186 and 187 still answer; with the fourth, the way to scene 64 opens and those two
        // are switched off.
        bool allSet = true;
        for (const sHallSpot& s : kHallSpots)
            allSet = allSet && GetSceneBit(s.bit);
        if (allSet) {
            SetSpot(kGuid, kBoardWay, SceneNumberToTravelEvent(64), EVT_CURSOR_ZOOM);
            SparkleSpot(kGuid, kBoardWay, 806, 484);
            EnableSpot(kGuid, 186, false);
            EnableSpot(kGuid, 187, false);
            SetMapInterest(10);
            PlayAction(114, true);
            // The sound itself is started in OnSharedEvent when this event arrives, 2.5 later. The
            // constructor has it cancelled on release, so it does not outlast the visit.
            cEventQueue::Instance().Post(kBoardReadyEvent, nullptr, -1, 2.5f);
        } else {
            EnableSpot(kGuid, kBoardWay, false);
            SetSpot(kGuid, 186, kSpot186, EVT_CURSOR_ZOOM);
            SetSpot(kGuid, 187, kSpot187, EVT_CURSOR_ZOOM);
        }
    }

    // Placed after both branches so that a found crown hides its glimpse whatever the state of the
    // board.
    if (IsItemFound(kCrown))
        Show(kGuid, kCrownGlimpse, false);
}

void cScene17::OpenCloseUp(cCloseUpObject* closeUp)
{
    if (closeUp)
        closeUp->Open();
}

void cScene17::OnSharedEvent(int eventId, void* data, int param)
{
    // Turns a hall click into a slot: 16027 gives 0 and 16030 gives 3. The next id, 16031, is the
    // chamber's and must stay outside this range.
    if (eventId >= kOpenZoomer1 && eventId < kOpenZoomer1 + 4) {
        OpenCloseUp(m_zoomers[eventId - kOpenZoomer1]);
        return;
    }
    switch (eventId) {
    case kHiddenFigure:
        CancelAction(200);
        SetSceneBit(kBitHiddenFigure, true);
        PostCollectibleFound(static_cast<iGUIComponent*>(data), "zodod1b.png", 40);
        break;
    case kRefreshIfIdle:
        // The event counts only with a param of 0 or -1; with any other value the hall is left
        // alone.
        if (param == 0 || param == -1)
            RefreshLocation();
        break;
    case kRefresh:
        RefreshLocation();
        break;
    case kOpenChamberAction:
        PlayAction(103);
        break;
    case kOpenChamber:
        OpenCloseUp(m_king);
        break;
    case kSpot185:
        ShowComment(L"hint2");
        break;
    case kSpot186:
        PlayAction(2019, true);
        break;
    case kSpot187:
        ShowComment(L"hint3");
        break;
    case kCloseIfActive:
        // The popup closes only if the group named in param is the active one, so an event that
        // arrives late does not close a different close-up.
        if (IsGroupActive(param))
            PostPopupClose();
        break;
    case kBoardReadyEvent:
        RestartSound(kBoardReadySound);
        break;
    case kFigure1Click:
    case kFigure2Click:
        for (const sFigure& f : kFigures) {
            if (f.event != eventId)
                continue;
            // The bit is written before the found event is posted, so RestoreCollectibles will
            // skip this figure on the next visit. The data pointer must be the clicked component.
            SetSceneBit(f.bit, true);
            if (f.hidden >= 0)
                Show(kGuid, f.window, false);
            PostCollectibleFound(static_cast<iGUIComponent*>(data), f.picture, 40);
        }
        break;
    default:
        break;
    }
}

// --- Hints ---

// The hall's rows end in one without a point: with the hall in front, no close-up's row
// answers.
void cScene17::SetHintRows()
{
    // The tables hold x with an offset of 128, which is taken off here while y passes through: the
    // first hall point (515, 519) becomes (387, 519). New points must be entered with the same
    // offset.
    const auto at = [](int x, int y) { return sHintReply::Pixel(x - 128, y); };
    std::vector<sHint> rows;
    // The conditions are stored and tested later, so a row follows the bag and the record without
    // being rebuilt. The bit is copied into the lambda, and the captured scene pointer ties the
    // rows to the life of this scene.
    for (const sHallSpot& s : kHallSpots)
        rows.push_back({kGuid, [this, bit = s.bit] { return HasCrystal() && !GetSceneBit(bit); }, at(s.hintX, s.hintY)});
    // Points at the way to the board between the last crystal being used and the board being
    // solved.
    rows.push_back({kGuid, [this] { return AllCrystalsUsed() && !cScene64::IsBoardSolved(); }, at(810, 484)});
    rows.push_back({kGuid,
                    [this] {
                        return cScene64::IsBoardSolved() && (!IsItemFound(kCrown) || !IsItemFound(kRivetPart));
                    },
                    at(315, 202)});
    rows.push_back({kGuid, nullptr, sHintReply::None()});
    for (int k = 0; k < 4; ++k)
        rows.push_back({kZoomerRows[k].group, [this, bit = kZoomerRows[k].bit] { return !GetSceneBit(bit) && HasCrystal(); },
                        at(kCloseUpHints[k].x, kCloseUpHints[k].y)});
    rows.push_back({kChamberGroup, [this] { return !IsItemFound(kCrown); }, at(632, 108)});
    rows.push_back({kChamberGroup, [this] { return !IsItemFound(kRivetPart); }, at(739, 465)});
    SetHints(std::move(rows));
}

// --- The crystal close-ups ---

void cScene17::CrystalZoomer::Refresh()
{
    if (GetSceneBit(m_row.bit)) {
        EnableSpot(m_row.hotspot, false);
        return;
    }
    SetSpot(m_row.hotspot, m_row.click, EVT_CURSOR_GEARS);
    SparkleSpot(m_row.hotspot, m_row.sparkleX, m_row.sparkleY);
}

bool cScene17::CrystalZoomer::OnEvent(int eventId, void* data, int param)
{
    // Read before the base class sees the event, because handling the close may change the open
    // state. The flag also limits the video stop to the close-up that was open, as the other three
    // can receive the same close event.
    const bool wasOpen = IsOpen();
    cCloseUpObject::OnEvent(eventId, data, param);
    if (eventId == m_row.click) {
        UseCrystal();
    } else if (eventId == EVT_ZOOM_CLOSE && wasOpen && GetSceneBit(m_row.bit)) {
        PostEvent(EVT_SOVIDEO_STOP, 0.0f, m_row.video);
    }
    return false;
}

// Any of the four crystals fits, and the bit set is the close-up's, not the crystal's: item 500109
// used in group 17000 sets bit 0. An empty hand gets the hint, and any other item is ignored
// without a word.
void cScene17::CrystalZoomer::UseCrystal()
{
    cScene17* scene = Owner();
    if (!scene)
        return;
    const int held = scene->HeldItemId();
    if (held < 0) {
        scene->ShowComment(L"hint0");
        return;
    }
    bool crystal = false;
    for (int id : kCrystals)
        crystal = crystal || held == id;
    if (!crystal)
        return;
    scene->RestartSound(m_row.sound);
    scene->UseHeldItem();
    // Must come before both refreshes below, which read this bit to switch off the hall hotspot
    // and the one in the close-up. If it is the fourth bit, the same RefreshLocation call opens
    // the way to the board.
    SetSceneBit(m_row.bit, true);
    scene->PlayAction(m_row.firstAction);
    scene->PlayAction(m_row.secondAction);
    scene->RefreshLocation();
    Refresh();
    // The menu is looked up by group id, and the layer change is skipped when there is no GUI
    // manager or no such group.
    if (cGUIMenu* menu = cGUIManager::Instance() ? cGUIManager::Instance()->FindGroup(GetGroupId()) : nullptr)
        for (int i = 0; i < menu->GetComponentCount(); ++i)
            menu->GetComponentAt(i)->SetLayer(2);
    StartEarthQuake(5.0f, 20.0f, 3.5f, 1, 2);
}

// --- The chamber ---

void cScene17::King::Refresh()
{
    cScene17* scene = Owner();
    if (!scene)
        return;
    if (scene->IsItemFound(kCrown)) {
        EnableSpot(kCrownSpot, false);
        Show(kCrownPicture, false);
    } else {
        SetSpot(kCrownSpot, kTakeCrown, EVT_CURSOR_HAND);
        SparkleSpot(kCrownSpot, 632, 108);
    }
    if (scene->IsItemFound(kRivetPart)) {
        EnableSpot(kRivetSpot, false);
        Show(kRivetPicture, false);
    } else {
        SetSpot(kRivetSpot, kTakeRivet, EVT_CURSOR_HAND);
        SparkleSpot(kRivetSpot, 739, 465);
    }
}

// Acts only when both items have been found: the hall is refreshed first, so its chamber hotspot
// is already off when the popup closes. With something left to take, this adds nothing.
void cScene17::King::OnBack()
{
    cScene17* scene = Owner();
    if (!scene)
        return;
    if (scene->IsItemFound(kCrown) && scene->IsItemFound(kRivetPart)) {
        scene->RefreshLocation();
        scene->PostPopupClose();
    }
}

bool cScene17::King::OnCloseUpEvent(int eventId, void*, int)
{
    cScene17* scene = Owner();
    if (!scene)
        return false;
    switch (eventId) {
    case kTakeCrown:
        // The component in the chamber carries the same id as the inventory item, so one constant
        // serves for both. The bit must be set before RefreshLocation, which tests it to decide
        // whether the chamber is emptied.
        scene->CollectItem(scene->Component(kChamberGroup, kCrown));
        SetSceneBit(kBitCrownTaken, true);
        Refresh();
        scene->RefreshLocation();
        break;
    case kTakeRivet:
        // The rivet part has no record bit of its own; both refreshes learn of it from the found
        // items, so collecting has to come first.
        scene->CollectItem(scene->Component(kChamberGroup, kRivetPart));
        Refresh();
        scene->RefreshLocation();
        break;
    default:
        break;
    }
    return false;
}
