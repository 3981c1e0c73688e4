/*
 * Runs the lake and its coral close-up, from the first entry to the healed state. Start rebuilds a
 * visit from the record's bits: it makes the sequences for the coral cut and the water, starts the
 * prisoners or the fishing gnome, and restores what has been taken last. After that, most of the
 * life comes from private steps that post one another through OnStep, while the sequences run
 * steps that return the seconds until the next one. Update handles what needs each frame: the
 * water players, the shadow's sound, the ripples and the crop that follows the sickle. Pointers to
 * objects made for one visit are registered in the constructor to be reset on release, so Start
 * has to create them anew.
 */
#include "game/scenes/scene25/cScene25.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenekit/cUVScroller.h"
#include "game/scenekit/videoTiming.h"

#include <initializer_list>

using S = cScene25;

// The area the fishing hook wanders in. It is passed on as a bare pointer without a length, so the
// number of points can't be changed here alone.
const std::array<Vec2, 8> cScene25::kHookPolygon = {{
    {-0.2473f, -0.3135f},
    {-0.2473f, -0.339f},
    {-0.2473f, -0.3676f},
    {-0.2398f, -0.3651f},
    {-0.1947f, -0.3631f},
    {-0.1752f, -0.3345f},
    {-0.1872f, -0.315f},
    {-0.2353f, -0.3135f},
}};

namespace {

// In seconds, nearly 28 hours, so a motion or timer given this length doesn't run out during a
// visit.
constexpr float kForever = 100000.0f;
constexpr int kAmbience = 105027;
constexpr int kFootsteps = 7;
constexpr int kFishA = 144;
constexpr int kFishB = 145;
constexpr int kFigure = 149;
// FollowHook measures the hook from here; with the hook exactly on this point, the line's texture
// has no offset.
const Vec2 kLineAnchor = {-0.2067f, -0.3636f};

// The prisoners' eyelids: window, close time, closed time, interval, spread, first delay.
struct sEyelid {
    int window;
    // Also the length of the opening fade.
    float close;
    float closed;
    // Counted from the moment the eye starts to open, and varied by up to spread either way.
    float interval;
    float spread;
    float first;
};
// The rows differ in their first delay, 1, 3 and 5 seconds, so the three don't begin by blinking
// together. StartPrisoners and Eyelids pass the row's index along as the param.
constexpr sEyelid kEyelids[3] = {
    {117, 0.15f, 0.05f, 3.0f, 1.5f, 1.0f},
    {122, 0.15f, 0.05f, 3.0f, 1.5f, 3.0f},
    {123, 0.15f, 0.05f, 3.0f, 1.5f, 5.0f},
};

// The prisoners' hands rock for ever: window, pivot, from and to angle, easing.
struct sHandSway {
    int window;
    Vec2 pivot;
    float from;
    float to;
    int easing;
};
constexpr sHandSway kHands[5] = {
    {119, {-0.0624f, 0.1752f}, 0.25f, -0.15f, 102}, {120, {0.2353f, 0.1691f}, -0.23f, 0.15f, 102},
    {121, {0.2579f, 0.1737f}, 0.3f, 0.1f, 102},     {126, {-0.1631f, 0.1616f}, 0.1f, -0.5f, 101},
    {127, {-0.121f, 0.1601f}, 0.16f, -0.23f, 101},
};

cSoundEngine& Sound()
{
    return cSoundEngine::Instance();
}

// The healed lake without its prisoners; the gnomes' spot once they are back; the tulip taken;
// the coral cut, its stump in the close-up and in the lake.
constexpr sRestore kRestore[] = {
    {S::kBitLakeHealed, S::kLake, 116, 0},
    {S::kBitLakeHealed, S::kLake, 117, 0},
    {S::kBitLakeHealed, S::kLake, 118, 0},
    {S::kBitLakeHealed, S::kLake, 119, 0},
    {S::kBitLakeHealed, S::kLake, 120, 0},
    {S::kBitLakeHealed, S::kLake, 121, 0},
    {S::kBitLakeHealed, S::kLake, 122, 0},
    {S::kBitLakeHealed, S::kLake, 123, 0},
    {S::kBitLakeHealed, S::kLake, 124, 0},
    {S::kBitLakeHealed, S::kLake, 125, 0},
    {S::kBitLakeHealed, S::kLake, 126, 0},
    {S::kBitLakeHealed, S::kLake, 127, 0},
    {S::kBitLakeHealed, S::kLake, 128, 0},
    {S::kBitLakeHealed, S::kLake, 108, 1},
    {S::kBitLakeHealed, S::kLake, 147, 1},
    {S::kBitLakeHealed, S::kLake, 148, 1},
    {S::kBitGnomesBack, S::kLake, S::kGnomeSpot, -1, 1},
    {S::kBitTulipTaken, S::kCoral, S::kTulip, 0, 0},
    {S::kBitCoralCut, S::kCoral, S::kSocketSpot, -1, 0},
    {S::kBitCoralCut, S::kCoral, S::kCutUpper, 0},
    {S::kBitCoralCut, S::kCoral, S::kCoralPicture, 0},
    {S::kBitCoralCut, S::kCoral, 202, 1},
    {S::kBitCoralCut, S::kLake, 113, 0},
    {S::kBitCoralCut, S::kLake, 114, 0},
    {S::kBitCoralCut, S::kLake, 112, 1},
};

// The rod and the worms, once in the bag, are gone from the gnome's side.
constexpr sPickUp kPickUps[] = {
    {S::kFishingRod, S::kLake, S::kFishingRod, -1, true},
    {S::kCanOfWorms, S::kLake, S::kCanOfWorms, -1, true},
};

} // namespace

// Sets up what holds for any visit: restore rows, pick-ups, hints and the list of members to reset
// on release. Nothing that belongs to a single visit is made here; that is Start's work.
cScene25::cScene25() : cHandBuiltScene(25, L"data/scene25/")
{
    SetFootstepSurface(kFootsteps);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    OwnEventTimer(&m_lineTimer);
    OwnCallbacks(&m_hook);
    // The builder loaded the talking heads' voices; they go with the visit too.
    for (int id : {kEntryDialogue, kFeyDialogue})
        UnloadSoundOnRelease(id);
    // Update tests these player pointers for null before using them, so they have to be cleared
    // when the visit's objects go.
    ResetOnRelease(m_water);
    ResetOnRelease(m_waterWindow, {-1, -1});
    ResetOnRelease(m_longShadow);
    for (cUVScroller** crop : {&m_coralCrop, &m_upperCrop, &m_sickleCrop})
        ResetOnRelease(*crop);
    for (cSequencePlayer** sequence : {&m_cutSequence, &m_playSequence, &m_stopSequence})
        ResetOnRelease(*sequence);
    ResetOnRelease(m_lakeBuilder);
    ResetOnRelease(m_coralBuilder);
    for (cSparkleInfo& s : m_sparkles)
        s = {1.0f, 0.0f, 0.0f, 0, nullptr, nullptr, 0.9f, 1.0f};

    // The rows capture these helpers by value and keep copies, since the locals are gone when a
    // hint is asked for.
    auto found = [this](int item) { return IsItemFound(item); };
    auto sickleWaits = [this] { return IsItemFound(kSickle) && !IsItemUsed(kSickle); };
    auto gnomesBack = [this] { return GetBit(kBitGnomesBack); };
    // The gnome's two items come first, and just once the gnomes are back. In the lake, both the
    // tulip and an unused sickle point to the coral, where the close-up's own rows tell them
    // apart.
    SetHints({
        {kLake, [=] { return gnomesBack() && !found(kFishingRod); }, sHintReply::World(-0.3857f, -0.2714f)},
        {kLake, [=] { return gnomesBack() && !found(kCanOfWorms); }, sHintReply::World(-0.5871f, -0.2984f)},
        {kLake, [=] { return sickleWaits() || !found(kTulip); }, sHintReply::Keep(0.0849f, -0.2849f)},
        {kCoral, [=] { return !found(kTulip); }, sHintReply::World(-0.2969f, -0.0759f)},
        {kCoral, sickleWaits, sHintReply::World(-0.0744f, 0.1812f)},
    });
}

cScene25::~cScene25() = default;

// --- Helpers ---

void cScene25::Fade(int k, int id, float from, float to, float seconds, int easing)
{
    FadeComponent(Component(k, id), from, to, seconds, -1, easing);
}

void cScene25::MoveCentreBy(int k, int id, const Vec2& delta, float seconds, int easing)
{
    iGUIComponent* c = Component(k, id);
    // Starts from the centre as it is now, so later calls add up. The true given to Move goes with
    // GetCentre; the safe room's slides start from GetPosition and pass false.
    if (cGUITransform* t = TransformOf(c)) {
        const Vec2 from = c->GetCentre();
        t->Move(from, from + delta, seconds, -1, easing, true, 0.0f);
    }
}

iGUIComponent* cScene25::FishWindow(void* data)
{
    // The pointer travelled with a delayed step, so it is compared with the present windows and
    // not followed. Anything that isn't one of the two fish gives null, and that fish's chain
    // ends.
    for (int id : {kFishA, kFishB})
        if (iGUIComponent* c = Component(kLake, id); c && c == data)
            return c;
    return nullptr;
}

// --- Start ---

void cScene25::Start()
{
    StartPrologue(kAmbience, GetPrivateEvent(kBack));
    if (!GetBit(kBitFeyVideo) && GetBit(kBitLakeHealed) && GetBit(kBitGnomesBack)) {
        // Set at once and not when the video plays, because the entry dialogue and the lake line
        // below test this bit and must keep quiet on the same visit.
        SetBit(kBitFeyVideo);
        PostStep(kFeyVideo, 0.5f);
    }
    if (!GetBit(kBitLakeHealed))
        StartPrisoners();
    MakeCoralCut();
    if (GetBit(kBitCoralCut) && !IsItemFound(kCoralItem)) {
        // A cut the player left before the coral reached the bag ends now.
        PostSharedLater(EVT_COLLECT_ITEM, FindComponent(kCoral, kCoralItem), -1, 0.5f);
    }
    // The same end state that EmptyCoral brings about during play, worked out again from the bag.
    if (IsItemFound(kTulip) && IsItemFound(kCoralItem))
        ClearMapInterest(kInterestCoral);
    if (!GetBit(kBitEntryDialogue) && !GetBit(kBitFeyVideo)) {
        SetBit(kBitEntryDialogue);
        cNPCDialogs::Instance().Play(kEntryDialogue);
        PostDialogAvatar(L"scene25_video_on_entry", kEntryDialogue);
        Intro().PlayMelody(kEntryMelody);
    }
    if (GetBit(kBitLakeHealed) && !GetBit(kBitLakeLine) && !GetBit(kBitFeyVideo)) {
        Intro().PlayMelody(kLakeMelody);
        SetBit(kBitLakeLine);
        // The line is posted as a step, while its bit is already set, so it is spoken on one visit
        // and not again.
        PostStep(kLakeLine);
    }
    if (GetBit(kBitGnomesBack))
        SetUpFishingGnome();
    MakeWaterLoop();
    // The crawl runs once, on the first look at the coral. Later visits put the snail and its
    // house straight where it ended.
    if (GetBit(kBitSnailCrawled)) {
        if (iGUIComponent* snail = Component(kCoral, 210))
            snail->SetPosition({0.0808f, 0.06841f});
        if (iGUIComponent* house = Component(kCoral, 211))
            house->SetPosition({0.2085f, 0.1286f});
    }
    MakeCroppers();
    // A plain copy of the bit that Update tests each frame for the coral's ripple; UseSickle sets
    // it during play.
    m_coralCut = GetBit(kBitCoralCut);
    if (GetBit(kBitTulipTaken) && GetBit(kBitCoralCut))
        Enable(kLake, kCoralSpot, false);
    // Zero seconds: this just gives the sickle its tilt of 0.2.
    if (cGUITransform* t = TransformOf(Component(kCoral, kSickleWindow)))
        t->Rotate(0.0f, 0.2f, 0.0f, -1, 0, 0.0f);
    // Left over from an earlier cut, a true here would keep FollowSickle from moving the crop.
    m_cutDone = false;
    m_currentShadow = kShortShadow;
    PostStep(kShadowNext, 7.0f);
    // Again after the fishing gnome, which offers the rod and the worms again.
    RestoreFromRecord();
}

void cScene25::StartPrisoners()
{
    // The row index goes along as param and the eyelid's window as data, and Eyelids passes both
    // on from blink to blink.
    for (int row = 0; row < 3; ++row)
        PostStep(kEyelidsClose, kEyelids[row].first, row, Component(kLake, kEyelids[row].window));
    for (const sHandSway& h : kHands)
        if (cGUITransform* t = TransformOf(Component(kLake, h.window)))
            t->RotateAboutPivot(h.pivot, h.from, h.to, kForever, -1, h.easing, 0.0f);
}

// Lays out the cut but doesn't start it; UseSickle does that with Advance. Each step returns the
// wait before the next: 0.5, then kSwingTime, then 1.2 - kSwingTime, 0.5 and 0.2, so the coral
// reaches the bag 2.4 seconds after the start.
void cScene25::MakeCoralCut()
{
    cSequencePlayer& cut = MakeSequencePlayer(false, -1);
    cut.AddStep({[this](int, int) { return ShowSickle(); }, 0, 0});
    cut.AddStep({[this](int, int) { return SwingSickle(); }, 0, 0});
    cut.AddStep({[this](int, int) { return FadeOutSickle(); }, 0, 0});
    cut.AddStep({[this](int, int) { return LiftCutCoral(); }, 0, 0});
    cut.AddStep({[this](int, int) { return FadeOutCoral(); }, 0, 0});
    cut.AddStep({[this](int, int) { return CollectCoral(); }, 0, 0});
    m_cutSequence = &cut;
}

// Two copies of the same clip take turns so that the loop has no seam. The play sequence repeats a
// single step, and that step switches its own arguments to the other copy on every successful run.
void cScene25::MakeWaterLoop()
{
    m_playSequence = &MakeSequencePlayer(true, -1);
    m_playSequence->AddStep({[this](int copy, int) { return PlayWaterClip(copy); }, 0, m_waterWindow[0]});
    m_stopSequence = &MakeSequencePlayer(false, -1);
    m_stopSequence->AddStep({[this](int copy, int) { return StopWaterClip(copy); }, 0, m_waterWindow[0]});
    // This runs the first clip at once, and PlayWaterClip switches copies just when both sequences
    // exist. The stop sequence therefore has to be finished before this line.
    m_playSequence->Advance(0.0f);
}

void cScene25::MakeCroppers()
{
    auto make = [this](int id) -> cUVScroller* {
        iGUIComponent* c = Component(kCoral, id);
        // A missing window gives a null cropper, which the users of these pointers test for.
        return c ? &MakeForVisit<cUVScroller>(c) : nullptr;
    };
    m_coralCrop = make(kCoralPicture);
    m_upperCrop = make(kCutUpper);
    m_sickleCrop = make(kSickleWindow);
    // The sickle position from which FollowSickle measures its travel. It is taken before the
    // sickle has moved, and x is the part that is used.
    if (iGUIComponent* sickle = Component(kCoral, kSickleWindow))
        m_cutReference = *sickle->GetPosition() - Vec2{0.112f, 0.0789f} + Vec2{pixelSizeToWorld(25, 0).x, 0.0f};
    // The position is the left end, so adding the width gives the right edge.
    if (iGUIComponent* coral = Component(kCoral, kCoralPicture))
        m_coralRightEdge = {coral->GetPosition()->x + coral->GetSize()->x, coral->GetPosition()->y};
    if (!GetBit(kBitCoralCut)) {
        // Before the cut, both pictures are cropped to the same 155-pixel width. That width is
        // also the lower limit for FollowSickle, so the crop doesn't fall below it while the
        // sickle draws back.
        const float w = pixelSizeToWorld(155, 0).x;
        if (m_coralCrop)
            m_coralCrop->CropRight(w);
        if (m_upperCrop)
            m_upperCrop->ShowRightPart(w);
        m_leastCutWidth = w;
    }
}

void cScene25::SetUpFishingGnome()
{
    // Includes the two fish windows, 144 and 145, which the flashes fade in and out.
    for (int id = 145; id >= 134; --id)
        Show(kLake, id, true);
    Show(kLake, 132, true);
    Show(kLake, 133, true);
    if (cGUITransform* t = TransformOf(Component(kLake, 133)))
        t->RotateAboutPivot({-0.4563f, -0.2067f}, -0.02873f, 0.02873f, kForever, -1, 101, 0.0f);
    cEventQueue& queue = cEventQueue::Instance();
    // Offers the rod and the worms whether or not they have been taken; RestoreFromRecord at the
    // end of Start corrects that, so it has to come later.
    for (auto [item, sparkle] : {std::pair{kFishingRod, 1}, std::pair{kCanOfWorms, 2}}) {
        Enable(kLake, item, true);
        Show(kLake, item, true);
        queue.Post(EVT_SHOW_SPARKLE, &m_sparkles[static_cast<size_t>(sparkle)], -1, 0.0f);
    }
    cTexture* hook = FindTexture(L"data/Scene25/fishing_rod_end.png");
    // Stands in with the null texture if the hook's picture isn't found, so the window exists in
    // either case and FollowHook has something to follow.
    m_hook.Reset()
        .SetGroup(GetGroupId(kLake))
        .SetId(kHookWindow)
        .SetUserValue(0)
        .CreateWindow(hook ? hook : &GetNullTexture())
        .SetScale(1.0f);
    m_hook.SetPolygon(kHookPolygon.data())
        .PlaceRandomly()
        .SetTurnAngle(45.0f)
        .SetTurnStep(10.0f)
        .SetStepLength(11.0f)
        .SetMoveDuration(10.0f)
        .SetFixedOrientation(true)
        .SetPathPointCount(4);
    m_hook.Move();
    // Each fish gets its own chain, with its window as data. The first burst comes after 1.5 to
    // 5.5 seconds, drawn separately so the two don't flash in step.
    for (int id : {kFishA, kFishB})
        PostStep(kFishBurst, randomFloat(0.0f, 4.0f) + 1.5f, 0, Component(kLake, id));
    PostStepNextFrame(kLineStart);
    Show(kLake, 146, true);
}

// --- Update ---

void cScene25::Update()
{
    for (cLibtheoraPlayer* player : m_water)
        if (player)
            player->Update();
    // The sound belongs to the second between 1 and 2 of the long shadow's clip. Many frames fall
    // into that second, and IsSfxPlaying keeps them from stacking copies of it.
    if (m_longShadow) {
        const float t = VideoTime(m_longShadow);
        if (t > 1.0f && t < 2.0f && !Sound().IsSfxPlaying(kShadowSound))
            Sound().PlaySfx(kShadowSound, 1.0f, 0.0f, 0.0f, 0, false);
    }
    if (IsViewOpen(kCoral)) {
        // Just between the cut's start and the coral's arrival in the bag; outside that span the
        // sickle's position means nothing for the crop.
        if (GetBit(kBitCoralCut) && !IsItemFound(kCoralItem))
            FollowSickle();
        m_ripples[3].UpdateLongWave();
    }
    if (!m_coralCut)
        m_ripples[1].UpdateLongWave();
    m_ripples[0].UpdateLongWave();
    m_ripples[2].UpdateLongWave();
}

void cScene25::FollowSickle()
{
    iGUIComponent* sickle = Component(kCoral, kSickleWindow);
    if (!sickle)
        return;
    // The swing goes towards negative x, so d falls and v grows. With the right edge at 0.3, for
    // example, d going from -0.1 to -0.2 takes v from 0.4 to 0.5, and the crop opens along with
    // the blade.
    const float d = sickle->GetPosition()->x - m_cutReference.x;
    const float v = m_coralRightEdge.x - d;
    // Once LiftCutCoral has set m_cutDone the crop is frozen, since the pieces are moving by then
    // and the sickle no longer marks the cut.
    if (v > m_leastCutWidth && !m_cutDone) {
        if (m_coralCrop)
            m_coralCrop->CropRight(v);
        if (m_upperCrop)
            m_upperCrop->ShowRightPart(v);
    }
}

// --- The water loop ---

float cScene25::PlayWaterClip(int copy)
{
    // Without a player the step asks to be run again in a second and leaves the arguments as they
    // are, so the same copy is tried again.
    cLibtheoraPlayer* player = GetWaterPlayer(copy);
    if (!player)
        return 1.0f;
    const int window = m_waterWindow[static_cast<size_t>(copy)];
    // The new clip has to lie above the old one, because it fades in over it while the old one is
    // still playing.
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cGUIMenu* group = gui->FindGroup(GetGroupId(kLake)))
            group->RaiseComponent(window);
    Fade(kLake, window, -1.0f, 1.0f, 1.0f);
    player->Play();
    const int other = 1 - copy;
    if (m_playSequence && m_stopSequence) {
        // The play sequence gets the other copy for its next run. The stop sequence gets it too,
        // because that is the clip now being covered; on the very first run it simply hasn't
        // played yet.
        m_playSequence->SetStepArgs(other, m_waterWindow[static_cast<size_t>(other)], 0);
        m_stopSequence->SetStepArgs(other, m_waterWindow[static_cast<size_t>(other)], 0);
        m_stopSequence->Rewind();
        // A second's wait matches the fade-in, so the old clip stops when it can no longer be
        // seen.
        m_stopSequence->Advance(1.0f);
    }
    // The next run begins a second before this clip ends. A 10-second clip returns 9: the other
    // copy starts at 9 and is fully in at 10, when this one is stopped.
    return VideoDuration(player) - 1.0f;
}

float cScene25::StopWaterClip(int copy)
{
    if (cLibtheoraPlayer* player = GetWaterPlayer(copy))
        player->Stop();
    // Guards the array index, as the copy number comes from the step's arguments.
    if (copy == 0 || copy == 1)
        SetComponentAlpha(kLake, m_waterWindow[static_cast<size_t>(copy)], 0.0f);
    return 0.0f;
}

// --- The coral ---

void cScene25::OpenCoral()
{
    SetMapInterest(kInterestCoral);
    OpenCloseUp(kCoral);
    if (GetBit(kBitSnailCrawled))
        return;
    // Set when the crawl starts, so a visit that ends midway still finds the snail at its goal
    // next time.
    SetBit(kBitSnailCrawled);
    cSequencePlayer& snail = MakeSequencePlayer(true, 10);
    snail.AddStep({[this](int, int) { return SnailStep(true); }, 0, 0});
    snail.AddStep({[this](int, int) { return SnailStep(false); }, 0, 0});
    snail.Advance(0.0f);
}

float cScene25::SnailStep(bool stretch)
{
    constexpr float kStretch = 1.05f;
    // This is 0.03 of 256 pixels, or 7.68. A step moves half of that, 3.84 pixels, so a stretch
    // and the shrink after it carry the snail on by 7.68.
    const float e = 0.03f * pixelSizeToWorld(256, 0).x;
    if (cGUITransform* t = TransformOf(Component(kCoral, 210)))
        t->Scale({1.0f, 1.0f}, stretch ? Vec2{kStretch, 1.0f} : Vec2{1.0f / kStretch, 1.0f}, 2.8f, -1, 0, 0.0f);
    // The house goes along with the snail but isn't scaled.
    for (int id : {210, 211})
        MoveCentreBy(kCoral, id, {-e / 2.0f, 0.0f}, 2.8f, 104);
    // As long as the motions themselves, so one step begins where the last has ended.
    return 2.8f;
}

void cScene25::UseSickle()
{
    RestartSound(kSickleSound);
    // Has to be set before the sequence runs, since Update calls FollowSickle just while this bit
    // is set and the coral isn't in the bag.
    SetBit(kBitCoralCut);
    UseHeldItem();
    if (m_cutSequence)
        m_cutSequence->Advance(0.0f);
    Enable(kCoral, kSocketSpot, false);
    // The lake changes in two stages: 113 goes now, while 114 gives way to the stump, 112, in
    // CollectCoral.
    Show(kLake, 113, false);
    m_coralCut = true;
}

float cScene25::ShowSickle()
{
    Fade(kCoral, kSickleWindow, 0.0f, 1.0f, 0.5f);
    // A short draw back to the right before the swing of 0.4 the other way.
    MoveCentreBy(kCoral, kSickleWindow, {0.04f, 0.0f}, 0.5f, 111);
    return 0.5f;
}

float cScene25::SwingSickle()
{
    MoveCentreBy(kCoral, kSickleWindow, {-0.4f, 0.0f}, 1.2f, 112);
    // The motion lasts 1.2 seconds, but the next step follows after kSwingTime, so that the sickle
    // can begin to fade while still moving. FadeOutSickle returns the rest of the 1.2.
    return kSwingTime;
}

float cScene25::FadeOutSickle()
{
    Fade(kCoral, kSickleWindow, 1.0f, 0.0f, 0.5f);
    return 1.2f - kSwingTime;
}

float cScene25::LiftCutCoral()
{
    m_cutDone = true;
    for (int id : {kCutUpper, kCoralPicture})
        MoveCentreBy(kCoral, id, {0.0f, 0.03f}, 0.7f, 0);
    // Shorter than the 0.7-second lift: the 0.2-second fade starts at 0.5, and both end together.
    return 0.5f;
}

float cScene25::FadeOutCoral()
{
    for (int id : {kCutUpper, kCoralPicture})
        Fade(kCoral, id, -1.0f, 0.0f, 0.2f);
    return 0.2f;
}

float cScene25::CollectCoral()
{
    // Keeps the coral from being collected twice if it has reached the bag by another way.
    if (IsItemFound(kCoralItem))
        return 0.0f;
    CollectItem(FindComponent(kCoral, kCoralItem), -1);
    Show(kLake, 112, true);
    Show(kLake, 114, false);
    // Tulip and coral can be taken in either order. The second of them closes the close-up;
    // TakeTulip makes the same test from its side.
    if (GetBit(kBitTulipTaken))
        EmptyCoral();
    return 0.0f;
}

void cScene25::EmptyCoral()
{
    CloseCloseUp();
    ClearMapInterest(kInterestCoral);
    Enable(kLake, kCoralSpot, false);
}

void cScene25::TakeTulip(int param)
{
    SetBit(kBitTulipTaken);
    CollectItem(FindComponent(kCoral, kTulip), param);
    if (GetBit(kBitCoralCut))
        EmptyCoral();
}

// --- The fishing gnome ---

void cScene25::TakeRod(int param)
{
    CollectItem(Component(kLake, kFishingRod), param);
    SetGnomeQuad(true);
}

// One burst is a countdown. With 2 drawn, the counter flashes, waits 0.28 seconds, flashes again,
// waits, finds 0 and posts the next burst 1.5 to 5.5 seconds later. The window goes along as data,
// so both fish can run through here independently.
void cScene25::Fish(int k, void* data, int param)
{
    switch (k) {
    case kFishBurst:
        if (iGUIComponent* fish = FishWindow(data))
            PostStep(kFishCounter, 0.0f, randomInt(1, 3), fish);
        break;
    case kFishCounter:
        if (iGUIComponent* fish = FishWindow(data)) {
            if (param < 1) {
                PostStep(kFishBurst, randomFloat(0.0f, 4.0f) + 1.5f, 0, fish);
            } else {
                PostStep(kFishFlashOn, 0.0f, fish->GetId(), fish);
                PostStep(kFishCounter, 0.28f, param - 1, fish);
            }
        }
        break;
    case kFishFlashOn:
        if (param == kFishA || param == kFishB) {
            Fade(kLake, param, -1.0f, 1.0f, 0.1f);
            // Off at 0.15 and faded by 0.25 seconds, just before the counter's next flash at 0.28.
            PostStep(kFishFlashOff, 0.15f, param, Component(kLake, param));
        }
        break;
    case kFishFlashOff:
        if (param == kFishA || param == kFishB)
            Fade(kLake, param, -1.0f, 0.0f, 0.1f);
        break;
    default:
        break;
    }
}

void cScene25::FollowHook()
{
    iGUIComponent* hook = Component(kLake, kHookWindow);
    iGUIComponent* line = Component(kLake, kFishingLine);
    if (!hook || !line)
        return;
    const Vec2 c = hook->GetCentre();
    // Both offsets are 0 when the hook is on the anchor, giving u = 0 and v = 1. Moving the hook
    // then shifts the corners 0 and 2, and with them one end of the line, while the other two keep
    // their place in the texture.
    const float dx = kLineAnchor.x - c.x;
    const float dy = c.y - kLineAnchor.y;
    const float u = m_lineFactorX * dx * 1.05f;
    const float v = m_lineFactorY * dy * 1.5f + 1.0f;
    line->SetCornerUV(0, {u, v});
    line->SetCornerUV(2, {u + 1.0f, v});
}

// --- Ambience ---

void cScene25::NextShadow()
{
    // Returning without posting ends the chain for good once the lake is healed.
    if (GetBit(kBitLakeHealed))
        return;
    // Seven times in ten the other shadow comes next; otherwise the same one is repeated.
    if (randomFloat(0.0f, 1.0f) <= 0.7f)
        m_currentShadow = m_currentShadow == kLongShadow ? kShortShadow : kLongShadow;
    cNPCDialogs& dialogs = cNPCDialogs::Instance();
    const cNPCDialogBinding* binding = dialogs.FindBinding(m_currentShadow);
    const float length = binding ? VideoDuration(binding->video) : 0.0f;
    // For a 10-second clip the 1-second fade begins at 8.6, the alpha is restored at 11.6 and the
    // next shadow comes between 13 and 17. The restore has to stay ahead of the next shadow,
    // because both steps go by m_currentShadow.
    PostStep(kShadowFade, length - 1.4f);
    dialogs.Play(m_currentShadow);
    PostStep(kShadowNext, length + 5.0f + randomFloat(-2.0f, 2.0f));
}

void cScene25::Eyelids(bool close, void* data, int param)
{
    // The param is an index into kEyelids, so anything outside its three rows is dropped and that
    // chain stops.
    if (param < 0 || param > 2)
        return;
    const sEyelid& row = kEyelids[param];
    if (close) {
        Fade(kLake, row.window, -1.0f, 1.0f, row.close);
        // The lid is down after 0.15 seconds and stays so for 0.05 before it opens. The next blink
        // starts 1.5 to 4.5 seconds after that.
        PostStep(kEyelidsOpen, row.close + row.closed, param, data);
    } else {
        Fade(kLake, row.window, -1.0f, 0.0f, row.close);
        PostStep(kEyelidsClose, row.interval + randomFloat(-row.spread, row.spread), param, data);
    }
}

// --- Events ---

bool cScene25::OnItemUsed(int target, int item)
{
    // True tells the caller that the item was used here. Other items on the socket fall through as
    // false, and a plain click on it shows the hint in OnStep.
    if (target != kCoralSocket || item != kSickle)
        return false;
    UseSickle();
    return true;
}

void cScene25::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kBack:
        GoToScene(23);
        break;
    case kFishFlashOn:
    case kFishFlashOff:
    case kFishCounter:
    case kFishBurst:
        Fish(k, data, param);
        break;
    case kLineStart:
        // Ticks every hundredth of a second for as long as the visit lasts, so the line keeps up
        // with the wandering hook.
        m_lineTimer.Start(kForever, 0.01f, GetPrivateEvent(kLineTick), nullptr, -1, -1);
        break;
    case kLineTick:
        FollowHook();
        break;
    case kCoralClick:
        OpenCoral();
        break;
    case kCoralSocket:
        ShowComment(L"hint0");
        break;
    case kTulipClick:
        TakeTulip(param);
        break;
    case kShadowNext:
        NextShadow();
        break;
    case kShadowFade:
        if (iGUIComponent* shadow = Component(kLake, m_currentShadow))
            FadeComponent(shadow, -1.0f, 0.0f, 1.0f, -1, 104);
        // Posted even when the window is missing. By then the clip is over, so setting the alpha
        // back isn't seen and the next showing starts fully visible.
        PostStep(kShadowRestore, 3.0f);
        break;
    case kShadowRestore:
        SetComponentAlpha(kLake, m_currentShadow, 1.0f);
        break;
    case kFeyVideo:
        cNPCDialogs::Instance().Play(kFeyDialogue);
        PostDialogAvatar(L"scene25_fey_video", kFeyDialogue);
        break;
    case kRodClick:
        TakeRod(param);
        break;
    case kWormsClick:
        CollectItem(Component(kLake, kCanOfWorms), param);
        break;
    case kLakeLine:
        cNPCDialogs::Instance().PlayLine(kLakeLineSound, L"npctext1", GetGroupId(kLake), 0, true);
        break;
    case kEyelidsClose:
    case kEyelidsOpen:
        Eyelids(k == kEyelidsClose, data, param);
        break;
    case kGnomeClick:
        ShowComment(L"hint1");
        break;
    case kFigureClick:
        PostCollectibleFound(Component(kLake, kFigure), nullptr, 8);
        break;
    default:
        break;
    }
}

void cScene25::OnSharedEvent(int eventId, void*, int param)
{
    switch (eventId) {
    case EVT_DIALOG_ENDED:
        // Whichever dialogue has ended, both melodies are checked and faded out over half a
        // second. The stop then comes back as EVT_SCENE_SOUND_STOPPED, and there the scene's music
        // returns.
        for (int melody : {kEntryMelody, kLakeMelody})
            if (Sound().IsSceneMusicPlaying(melody))
                Sound().StopSceneMusic(melody, 0.5f);
        break;
    case EVT_SCENE_SOUND_STOPPED:
        // The kit gives the music back for the melody it tracks; the other melody does it here.
        if ((param == kEntryMelody || param == kLakeMelody) && Intro().IsMusicHeld())
            Intro().ReturnMusic();
        break;
    default:
        break;
    }
}
