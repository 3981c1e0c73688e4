/*
 * Runs a hidden-object round under water, with ten turtle pieces lying among bubbles, jellyfish,
 * drifting debris and light rays. Init builds the whole picture into one GUI group, Start sets it
 * moving and prepares the round, and Release takes the group down again. Update ripples three
 * meshes from a clock and ties the brightness of two of them to the rays, which fade in and out
 * through private steps that post each other. Input goes to the tutorial first, then to the hint
 * check, and the rest is routed to the shared events and steps. A clicked piece leads to the task
 * bubble, and the end of the round closes the mark on the parent scene's map.
 */
#include "game/scenes/scene52/cScene52.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundSet.h"
#include "game/scenekit/cTaskBubble.h"
#include "game/scenekit/sTutorialRow.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/uikit/uiTexts.h"

#include <cmath>
#include <string>

namespace {

constexpr const char* kSource = "cScene52";
constexpr const wchar_t* kFolder = L"data/Scene52/";
// The hidden-object hint chain's first step.
constexpr int kHintChainStart = 107497;
constexpr int kIntroTrack = 105059;
constexpr float kBubbleScale = 0.65f;
// The length of one ray fade. FadeRay posts the next step 2 to 6 seconds after starting a fade, so
// the opposite fade can begin before this one has run its full time.
constexpr float kRayFade = 5.0f;

struct sBubbleSource {
    int firstId;
    int count;
    int x; // base point, logical pixels
    int y;
    bool smallOnly; // "bubble_2.png" and a slower rise; else a random bubble_1-4
};

// Each source uses the ids from firstId to firstId + count - 1, so the first one covers 902 to
// 910. The counts add up to 159, and AddBubbles takes one element of m_bubbles for each, so
// raising a count needs room in that array as well.
constexpr sBubbleSource kSources[cScene52::kBubbleSources] = {
    {902, 9, 432, 248, false},   {1003, 10, 765, 389, false}, {1104, 10, 838, 206, false},
    {1205, 30, 609, 378, true},  {1306, 40, 969, 365, true},  {1407, 30, 425, 393, true},
    {1508, 30, 602, 174, true},
};

struct sPlaced {
    int id;
    const wchar_t* file;
    int x;
    int y;
};

// These are added right after the bubbles and lie close to the base points of the first three
// sources: mask 1609 at (415, 205) belongs near the source at (432, 248).
constexpr sPlaced kMasks[] = {
    {1609, L"bubble_mask_0.png", 415, 205},
    {1610, L"bubble_mask_1.png", 730, 354},
    {1611, L"bubble_mask_2.png", 805, 158},
};

constexpr sPlaced kFrame[] = {
    {1717, L"back_0.png", -128, 0},
    {1718, L"back_1.png", 896, 0},
    {1719, L"back_2.png", -128, 512},
    {1720, L"back_3.jpg", 896, 512},
};

constexpr sPlaced kRays[cScene52::kRayCount] = {
    {1732, L"ray_0.png", 134, -176},
    {1733, L"ray_1.png", -477, -216},
};

struct sPiece {
    int id;
    int x;
    int y;
};

// Under the frame, then over it.
constexpr sPiece kLowerPieces[] = {{1721, 607, 267}, {1722, 833, 122}, {1723, 273, 151},
                                   {1724, 532, 149}, {1727, 683, 136}, {1730, 769, 306}};
// The id also gives the picture: Init passes 1731 - id as the piece number, so 1730 is piece 1 and
// 1721 is piece 10. A new id outside 1721 to 1730 would ask for a picture number outside 1 to 10.
constexpr sPiece kUpperPieces[] = {{1725, 876, 6}, {1726, 70, -19}, {1728, 302, 476}, {1729, -61, 352}};

// The entry is the number in the jellyfish picture's file name; five jellyfish share three
// pictures.
constexpr int kJellyfishPictures[cScene52::kJellyfishCount] = {0, 1, 2, 0, 2};

// The water the jellyfish roam, world units.
const std::array<Vec2, 9>& JellyfishWater()
{
    // The conversion to world units runs once, on the first call, and not while the program's
    // static data is being set up.
    static const std::array<Vec2, 9> water = [] {
        constexpr int pixels[9][2] = {{403, 426}, {537, 460}, {972, 357}, {987, 258}, {877, 158},
                                      {627, 121}, {388, 169}, {323, 232}, {365, 386}};
        std::array<Vec2, 9> points{};
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i] = pixelToWorld(pixels[i][0], pixels[i][1]);
        return points;
    }();
    return water;
}

} // namespace

cScene52::cScene52() : cSceneCore(kScene), m_rounds(kScene, {{kReward, kPieceCount, kPieceSet}})
{
    SetFootstepSurface(kFootsteps);
    // The ray steps keep posting one another without an end of their own, so what is still pending
    // has to be cancelled when the scene is left.
    Ledger().CancelPrivateBlockOnLeave(kScene);
    CancelOnRelease(kTutorialShow);
    CancelOnRelease(EVT_TUTORIAL_CLICK);
    // Only the scene's own effects stop calling back when it is left.
    for (cVFXBubble& bubble : m_bubbles)
        OwnCallbacks(&bubble);
    for (Jellyfish& jellyfish : m_jellyfish)
        OwnCallbacks(&jellyfish);
    for (cLoopingTexture& debris : m_debris)
        OwnCallbacks(&debris);

    cTutorialController::sStep step;
    // The controller gets the address of the member record here, while its contents are written
    // later, by FillTutorialStep at the end of Init.
    step.record = &m_tutorialStep;
    step.doneBit = kTutorialDoneBit;
    step.showEvent = kTutorialShow;
    step.groupId = kGroup;
    step.groupArea = {true, -1.0f, -1.0f, -1.0f, -1.0f};
    step.hudArea = {true, -1.0f, -1.0f, -1.0f, -1.0f};
    step.completesOnClick = true;
    Tutorial().AddStep(step);
}

// Only the scene's own members go: the GUI manager and the sound engine may be gone.
cScene52::~cScene52() = default;

// --- Building ---

cTexture* cScene52::Texture(const wchar_t* file)
{
    // Loads the picture from the scene's folder and looks it up by the same path. The result is
    // never null, because the null texture stands in for a failed lookup; AddWindow and AddMesh
    // rely on that when they ask for its size. Init also calls this just to have a picture loaded.
    const std::wstring path = std::wstring(kFolder) + file;
    m_textures.Load(path.c_str());
    cTexture* texture = FindTexture(path.c_str());
    return texture ? texture : &GetNullTexture();
}

// Returns null when the manager, the group or the component is missing, so callers can ask at any
// time but must check the result.
iGUIComponent* cScene52::Component(int id) const
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kGroup) : nullptr;
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

// The window takes its size from its picture. All windows and meshes here go into layer 0, so what
// covers what depends on the order in which Init adds them.
iGUIComponent* cScene52::AddWindow(int id, const wchar_t* file, int x, int y, bool linear)
{
    cTexture* texture = Texture(file);
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* w = gui ? gui->AddWindow(kGroup) : nullptr;
    if (!w)
        return nullptr;
    w->Init(0, id, texture, pixelToWorld(x, y), texture->GetWorldSize());
    if (linear)
        SetLinearFilter(w);
    return w;
}

iGUIComponent* cScene52::AddMesh(int id, const wchar_t* file, int x, int y, cMeshGrid32& grid)
{
    cTexture* texture = Texture(file);
    cGUIManager* gui = cGUIManager::Instance();
    cMesh* mesh = gui ? gui->AddMesh(kGroup) : nullptr;
    if (!mesh)
        return nullptr;
    mesh->Init(0, id, texture, pixelToWorld(x, y), texture->GetWorldSize(), cMeshGrid32::kSize);
    // The grid records the vertices at rest. It has to happen before the first Ripple, which
    // computes each position from these values.
    grid.Capture(mesh);
    return mesh;
}

// Piece `number` of the turtle ("turtle_10_H.png" on the sea floor, "turtle_10.png" for its
// flight to the list).
void cScene52::AddPiece(int id, int number, int x, int y)
{
    const std::wstring name = L"turtle_" + std::to_wstring(number);
    iGUIComponent* window = AddWindow(id, (name + L"_H.png").c_str(), x, y);
    if (!window)
        return;
    m_hiddenObjects.AddObjectSimple(window, Texture((name + L".png").c_str()));
    window->SetClickEvent(EVT_HO_OBJECT_CLICKED);
    // Its click carries its id, as every hidden object's does.
    window->SetEventTag(id);
    // This one piece is hit by the pixels of its picture, not by its whole rectangle.
    if (id == kPixelHitPiece)
        window->SetPixelHitTest(true, 0.0f);
}

void cScene52::AddBubbles()
{
    // Picture n is stored at n - 1, so the small-bubble sources, which use pictures[1], get
    // bubble_2.png.
    cTexture* pictures[4];
    for (int n = 1; n <= 4; ++n)
        pictures[n - 1] = Texture((L"bubble_" + std::to_wstring(n) + L".png").c_str());
    // The index runs on across the sources, while i starts again for each: the second source
    // begins at element 9 with id 1003.
    std::size_t index = 0;
    for (const sBubbleSource& source : kSources) {
        const Vec2 base = pixelToWorld(source.x, source.y);
        for (int i = 0; i < source.count; ++i, ++index) {
            cVFXBubble& bubble = m_bubbles[index];
            // The bubbles are members and are used again on the next visit, so each starts from a
            // fresh state. Assigning in place keeps the address that the constructor registered
            // with OwnCallbacks.
            bubble = cVFXBubble{};
            bubble.SetPosition(base.x, base.y);
            // randomInt has to give 1 to 4 here; less 1, that is an index from 0 to 3.
            cTexture* picture = source.smallOnly ? pictures[1] : pictures[randomInt(1, 5) - 1];
            bubble.Init(kGroup, source.firstId + i, picture, kBubbleScale);
            if (source.smallOnly)
                bubble.SetSpeed(6.0f);
            // The first rise starts part-way up, so the bubbles of a source do not rise as one.
            bubble.Rise(false);
        }
    }
}

void cScene52::AddJellyfish()
{
    const std::array<Vec2, 9>& water = JellyfishWater();
    for (int i = 0; i < kJellyfishCount; ++i) {
        Jellyfish& jellyfish = m_jellyfish[static_cast<std::size_t>(i)];
        jellyfish.Reset();
        jellyfish.SetGroup(kGroup).SetId(kJellyfishFirst + i).SetUserValue(i);
        jellyfish.CreateWindow(
            Texture((L"jellyfish_" + std::to_wstring(kJellyfishPictures[i]) + L".png").c_str()));
        // Each jellyfish is a little larger than the one before: 0.70, 0.73 and so on up to 0.82.
        jellyfish.SetScale(0.7f + 0.03f * static_cast<float>(i));
        for (const Vec2& point : water)
            jellyfish.AddPolygonPoint(point);
        // The random place is chosen only after the water's outline has been added, as the outline
        // is what bounds it.
        jellyfish.PlaceRandomly();
        jellyfish.SetTurnStep(18.0f).SetStepLength(50.0f).SetMoveDuration(7.0f);
        jellyfish.SetFixedOrientation(false).SetPathPointCount(4).SetDebugMarkers(false, -1);
    }
}

void cScene52::FillTutorialStep()
{
    static constexpr sTutorialRow kRow{
        .panelX = 512, .panelY = 330, .bodyKey = L"tutorial6", .bodyY = 32, .bodyFont = 101008,
        .secondKey = L"tutorial6a", .secondY = -55, .anim1 = {.y = -37},
        .marker1 = {L"data/scene52/arrow0.png", 0, -230}};
    // The words come from the shared UI text table, not from the scene's own text file.
    FillTutorialParams(m_tutorialStep, kRow, GetUITextTable());
}

// --- Cartridge ---

void cScene52::Init()
{
    m_texts.Load((std::wstring(kFolder) + L"text.txt").c_str());
    Texture(L"arrow0.png");
    m_textures.Load(L"data/Inventory/brass_figurines_big.png");
    cGUIManager* gui = cGUIManager::Instance();
    // Without the group nothing can be built, so the rest of Init, including the tutorial record,
    // is skipped.
    if (!gui || !gui->AddGroup(kGroup))
        return;

    // From here on the order is the depth: sea floor, lower pieces, bubbles, their masks, debris,
    // jellyfish, the two light meshes, the frame, upper pieces and finally the rays. Moving a
    // block changes what hides what, and can bury a piece the player must find.
    AddMesh(kSeaFloor, L"bottom.jpg", 139, 42, m_seaFloorGrid);
    for (const sPiece& p : kLowerPieces)
        AddPiece(p.id, 1731 - p.id, p.x, p.y);
    AddBubbles();
    for (const sPlaced& mask : kMasks)
        AddWindow(mask.id, mask.file, mask.x, mask.y);
    Texture(L"debris_slow.png");
    Texture(L"debris_fast.png");
    // Each debris layer takes two ids, and the two layers differ only in picture, ids and the last
    // value.
    m_debris[0].Create(kGroup, L"data/Scene52/debris_slow.png", 1612, 1613, 150, -214, -742, 127, 200.0f);
    m_debris[1].Create(kGroup, L"data/Scene52/debris_fast.png", 1614, 1615, 150, -214, -742, 127, 91.0f);
    AddJellyfish();
    AddMesh(kSheen, L"sheen.png", 134, -19, m_sheenGrid);
    if (iGUIComponent* shine = AddMesh(kShine, L"shine.png", 154, 35, m_shineGrid)) {
        SetAdditiveBlend(shine);
        // This is only a starting value: Update sets the alpha anew on every frame.
        shine->SetAlpha(0.3f);
    }
    for (const sPlaced& tile : kFrame)
        AddWindow(tile.id, tile.file, tile.x, tile.y);
    for (const sPiece& p : kUpperPieces)
        AddPiece(p.id, 1731 - p.id, p.x, p.y);
    // The ray pictures are drawn at four times their own size, which is why they are the windows
    // that ask for the linear filter.
    for (const sPlaced& ray : kRays)
        if (iGUIComponent* w = AddWindow(ray.id, ray.file, ray.x, ray.y, true))
            w->SetSize(*w->GetSize() * 4.0f);

    FillTutorialStep();
}

void cScene52::Start()
{
    int t[8];
    // Fills the eight music slots with consecutive track numbers, counting up from the first
    // track.
    for (int i = 0; i < 8; ++i)
        t[i] = kSceneMusicFirstTrack + i;
    const cSoundSet set(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], kAmbience, kSceneSoundSetKey, kIntroTrack,
                        false);
    cSoundEngine::Instance().PlaySoundSet(&set);
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(kGroup, false, false);
    cEventQueue& queue = cEventQueue::Instance();
    // Points the back button at the parent scene for this visit.
    queue.Post(EVT_SET_BACK_TARGET_HO, nullptr, GotoSceneEvent(kParentScene));
    queue.Post(EVT_HUD_NORMAL_MODE, nullptr, -1);
    StartRays();
    for (cLoopingTexture& debris : m_debris)
        debris.Scroll();
    for (Jellyfish& jellyfish : m_jellyfish)
        jellyfish.Move();
    // With the figurines found there is no round left to play: the pieces are gone too.
    if (m_rounds.Prepare(m_hiddenObjects) < 0)
        HideAllPieces();
    queue.Post(EVT_SCENE_STATE_CHANGED, nullptr, kParentScene);
    queue.Post(EVT_TUTORIAL_CHECK, nullptr, -1);
}

void cScene52::Update()
{
    // The clock is reset on the first Update, so the time spent loading and building does not
    // count and the ripple starts near zero.
    if (!m_clockStarted) {
        m_clock.Reset();
        m_clockStarted = true;
    }
    m_clock.Update();
    const float t = m_clock.GetElapsed();
    Ripple(t);

    const iGUIComponent* ray0 = Component(kRayFirst);
    const iGUIComponent* ray1 = Component(kRayFirst + 1);
    // A missing ray counts as dark. With one ray fully lit and the other dark the mean is 0.5,
    // which gives the sheen an alpha of 0.5 and the shine 0.1 * 0.5 + 0.1 = 0.15. The shine
    // therefore stays between 0.1 and 0.2 and never goes out.
    const float mean = ((ray0 ? ray0->GetAlpha() : 0.0f) + (ray1 ? ray1->GetAlpha() : 0.0f)) / 2.0f;
    if (iGUIComponent* sheen = Component(kSheen))
        sheen->SetAlpha(mean);
    if (iGUIComponent* shine = Component(kShine))
        shine->SetAlpha(0.1f * mean + 0.1f);

    for (Jellyfish& jellyfish : m_jellyfish)
        jellyfish.FaceDirection(t);
}

// Moves the vertices of the three meshes by a travelling sine wave. Each position is the captured
// rest position plus an offset for time t, so errors do not add up from frame to frame. A mesh
// that was not made is passed over.
void cScene52::Ripple(float t)
{
    cMesh* floor = m_seaFloorGrid.GetMesh();
    cMesh* sheen = m_sheenGrid.GetMesh();
    cMesh* shine = m_shineGrid.GetMesh();
    constexpr int n = cMeshGrid32::kSize;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // The wave is strongest at j = 12, where the factor is 1. It falls to 1 - 12/19, about
            // 0.37, at j = 0 and to 0 at j = 31, so that edge stays still.
            const float fade = 1.0f - std::fabs(static_cast<float>(j - 12)) / 19.0f;
            // Adding 1 to the sine keeps the offset from going negative: before the fade it runs
            // from 0 to 0.006.
            const float o =
                (std::sin(1.23f * static_cast<float>(j) + 7.5f * t - static_cast<float>(i) / 2.5f) + 1.0f) * 0.003f *
                fade;
            if (floor) {
                const plat::Vec3& v = m_seaFloorGrid.GetVertex(i, j);
                // Two rows of the sea floor sway much further sideways than the rest, by 0.26 of
                // the offset and not 0.01.
                const float extra = (i == 22 || i == 23) ? 0.25f * o : 0.0f;
                floor->SetVertex(i, j, v.x + 0.01f * o + extra, v.y, o);
            }
            if (sheen) {
                const plat::Vec3& v = m_sheenGrid.GetVertex(i, j);
                sheen->SetVertex(i, j, v.x + 0.01f * o, v.y, v.z);
            }
            if (shine) {
                const plat::Vec3& v = m_shineGrid.GetVertex(i, j);
                // The shine's depth moves against the sea floor's and half as far again, while the
                // sheen keeps its captured depth.
                shine->SetVertex(i, j, v.x + 0.02f * o, v.y, -1.5f * o);
            }
        }
    }
}

void cScene52::Release()
{
    // No kit base stands under this round (the cartridge's own windows): this is its base's Release.
    // Input a tutorial check still holds comes back; its show event goes with the visit.
    EndRunningParts();
    m_textures.ReleaseAll();
    m_texts.Clear();
    LeaveVisit();
    // The group may be absent, as when Init could not add it, so it is looked up before removal.
    if (cGUIManager* gui = cGUIManager::Instance())
        if (gui->FindGroup(kGroup))
            gui->RemoveGroup(kGroup);
    PostFootsteps();
    // The hidden-object list refers to windows of the group just removed, so it must be empty
    // before the next visit fills it.
    m_hiddenObjects.ClearAll();
    ForgetVisitMembers();
}

// --- Events ---

void cScene52::OnEvent(int eventId, void* data, int param)
{
    // FindPiece casts the data to a component. A keyboard event's data is dropped here, so such an
    // event ends at the null check there.
    if (IsKeyboardEvent(param))
        data = nullptr;
    else if (eventId == EVT_MOUSE_LEFT_UP)
        Tutorial().OnLeftRelease();
    // The tutorial sees each event first, and one it takes reaches neither the hint check nor the
    // pieces.
    if (Tutorial().HandleEvent(eventId, data, param))
        return;
    if (eventId == EVT_HINT_REQUEST) {
        OnHintRequest();
        return;
    }
    Route(eventId, data, param);
}

void cScene52::OnHintRequest()
{
    // A request does nothing unless there is a profile with at least one hint left and an object
    // still to be found.
    const cPlayerProfile* profile = Profile();
    // The chain's first step picks the object itself: it needs no sender.
    if (profile && profile->hints > 0 && m_hiddenObjects.GetActiveCount() > 0)
        HandleHintEvent(kHintChainStart, nullptr, -1);
}

void cScene52::OnSharedEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_HO_OBJECT_DONE:
        OnObjectDone(data, param);
        break;
    case EVT_HO_OBJECT_CLICKED:
        FindPiece(data);
        break;
    case EVT_HO_ROUND_READY:
        ShowTaskBubble(param);
        break;
    default:
        break;
    }
}

// The parameter is the ray's index. Each step names the other as its successor, which keeps every
// ray going for the whole visit.
void cScene52::OnStep(int k, void*, int param)
{
    switch (k) {
    case kRayInStep:
        FadeRay(param, 1.0f, kRayOutStep);
        break;
    case kRayOutStep:
        FadeRay(param, 0.0f, kRayInStep);
        break;
    default:
        break;
    }
}

// The scene has a single group, so the location asked for makes no difference.
bool cScene52::IsViewOpen(int) const
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui && gui->FindGroup(kGroup) && gui->IsGroupActive(kGroup);
}

const wchar_t* cScene52::LookUpText(const wchar_t* key)
{
    return key ? m_texts.Get(key) : nullptr;
}

void cScene52::StartRays()
{
    for (int k = 0; k < kRayCount; ++k) {
        iGUIComponent* ray = Component(kRayFirst + k);
        // Each ray starts fully lit or fully dark at random. A lit one is next sent out and a dark
        // one in, and the separate random waits keep the two from changing together.
        const bool lit = randomInt(0, 100) > 49;
        if (ray)
            ray->SetAlpha(lit ? 1.0f : 0.0f);
        PostStep(lit ? kRayOutStep : kRayInStep, randomFloat(3.0f, 5.0f), k);
    }
}

void cScene52::FadeRay(int k, float to, int nextStep)
{
    // The index arrives as an event parameter, so it is checked before it is turned into a window
    // id.
    if (k < 0 || k >= kRayCount)
        return;
    if (iGUIComponent* ray = Component(kRayFirst + k))
        if (cGUITransform* tween = ray->GetTransform())
            tween->Fade(-1.0f, to, kRayFade, -1, 0, 0.0f, false);
    // The next step is posted even when the ray's window or transform is missing, so the chain
    // does not break.
    PostStep(nextStep, randomFloat(2.0f, 6.0f), k);
}

void cScene52::FindPiece(void* data)
{
    auto* window = static_cast<iGUIComponent*>(data);
    if (!window)
        return;
    // The id alone is not enough: the window that was clicked must be the very one the list holds
    // under that id.
    const cHiddenObject* piece = m_hiddenObjects.FindById(window->GetId());
    // Only the round's own windows are pieces.
    if (!piece || piece->window != window)
        return;
    if (FindObject(m_hiddenObjects, kScene, window, window->GetId()))
        ShowTaskBubble(1);
}

void cScene52::ShowTaskBubble(int param)
{
    // Only 0 picks the starting line; any other value, such as the 1 from FindPiece, picks the
    // line for a find. The bubble also gets the number of pieces still active.
    const int line = param == 0 ? kStartBubbleLine : kFindBubbleLine;
    cTaskBubble(kSource, m_texts).Post(m_hiddenObjects.GetActiveCount(), param, line);
}

void cScene52::OnObjectDone(void* data, int param)
{
    // A false result means the round is not over, so the map mark stays as it is.
    if (!m_rounds.EndRoundOn(m_hiddenObjects, data, param))
        return;
    // The way here on scene 1's map closes with the round, not with its first piece.
    SetSceneMapMark(kParentScene, kParentInterest, false);
}

// Init makes all the piece windows on every visit, even when the round has been won, so they are
// switched off here. Both calls are made, so a piece is neither drawn nor able to take clicks.
void cScene52::HideAllPieces()
{
    for (int id : kPieces)
        if (iGUIComponent* piece = Component(id)) {
            piece->SetVisible(false);
            piece->SetEnabled(false);
        }
}
