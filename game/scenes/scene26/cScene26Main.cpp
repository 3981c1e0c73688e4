// The main view and the bar close-up: the lights, the spots that open the close-ups, the book,
// the tap handle, the two figures, the cut-scene with the rolling barrel, and the hints of all
// four views.
#include "game/scenes/scene26/cScene26.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/videoTiming.h"

namespace {

constexpr float kLightStep = 2.4f;
constexpr float kLightOut = 3.6f;
constexpr float kLightOn = 0.7f;
constexpr float kToggleFade = 6.0f;
constexpr float kBarrelDelay = 6.0f;
constexpr float kHudPictureFade = 0.7f;
constexpr const wchar_t* kFeyVideoTexture = L"scene26_fey_video";

constexpr Vec2 kBarSpot = {-0.0654f, -0.2428f};
constexpr Vec2 kBookSpot = {0.0173f, -0.2263f};
constexpr Vec2 kBoxSpot = {0.5616f, -0.1436f};
constexpr Vec2 kGardenSpot = {-0.3345f, -0.2082f};

} // namespace

bool cScene26::OnMainStep(int k, void* data, int param)
{
    switch (k) {
    case kBackClick:
        GoToScene(23);
        return true;
    case kLightCycle:
        LightCycle(param);
        return true;
    case kLightToggle:
        LightToggle();
        return true;
    case kGardenClick:
        SetMapInterest(kInterestGarden);
        OpenCloseUp(kGarden);
        return true;
    case kBoxClick:
        SetMapInterest(kInterestBox);
        OpenCloseUp(kBox);
        return true;
    case kBarClick:
        SetMapInterest(kInterestBar);
        OpenCloseUp(kBar);
        return true;
    case kBookTaken:
        SetBit(kBitBookTaken);
        m_bookTakenThisVisit = true;
        CollectItem(static_cast<iGUIComponent*>(data), param);
        return true;
    case kTapHandleTaken:
        SetBit(kBitTapHandleTaken);
        ClearMapInterest(kInterestBar);
        CollectItem(static_cast<iGUIComponent*>(data), param);
        CloseCloseUp();
        Enable(kMain, 4812, false);
        return true;
    case kCommentCloth:
        ShowComment(L"hint9");
        return true;
    case kCommentTrees:
        ShowComment(L"hint11");
        return true;
    case kFirstFigure:
        FindFigure(143, 31);
        return true;
    case kSecondFigure:
        FindFigure(145, 11);
        SetBit(kBitSecondFigure);
        Enable(kMain, 145, false);
        Enable(kMain, 144, false);
        Show(kMain, 144, false);
        return true;
    case kCutScene:
        StartCutScene();
        return true;
    case kFeyTalks:
        cNPCDialogs::Instance().Play(kFeyDialogue);
        PostDialogAvatar(kFeyVideoTexture, kFeyDialogue);
        return true;
    case kFeyPictureOut:
        Intro().FadeOutHudPicture(kHudPictureFade);
        return true;
    case kBarrel1:
        BarrelStep(138, kBarrel2);
        return true;
    case kBarrel2:
        Show(kMain, 138, false);
        BarrelStep(139, kBarrel3);
        return true;
    case kBarrel3:
        Show(kMain, 139, false);
        BarrelStep(140, kBarrel4);
        return true;
    case kBarrel4:
        Show(kMain, 140, false);
        BarrelStep(141, kBarrelDone);
        return true;
    case kBarrelDone:
        Enable(kMain, 4812, true);
        PostSparkle(kSparkleBarSpot);
        LockInput(false);
        return true;
    default:
        return false;
    }
}

void cScene26::LightCycle(int light)
{
    sHandlerState& state = HandlerState();
    state.light = light;
    int fadeIn = light - 1;
    switch (light) {
    case 122:
        fadeIn = 123;
        state.nextLight = 124;
        break;
    case 124:
        fadeIn = 122;
        state.nextLight = 123;
        break;
    case 123:
        fadeIn = 125;
        state.nextLight = 125;
        break;
    case 125:
        fadeIn = 124;
        state.nextLight = 122;
        break;
    default:
        break;
    }
    FadeComponent(Component(kMain, fadeIn), -1.0f, kLightOn, kLightStep, -1, 113);
    FadeComponent(Component(kMain, light), -1.0f, 0.0f, kLightOut, -1, 113);
    PostStep(kLightCycle, kLightStep, state.nextLight);
}

void cScene26::LightToggle()
{
    const iGUIComponent* first = Component(kMain, 129);
    const float target = first && first->GetAlpha() == 0.0f ? kLightOn : 0.0f;
    for (int id = 129; id <= 136; ++id)
        FadeComponent(Component(kMain, id), -1.0f, target, kToggleFade, -1, 104);
    PostStep(kLightToggle, 15.0f + randomFloat(-3.0f, 3.0f));
}

void cScene26::StartCutScene()
{
    Intro().PlayMelody(kMelody);
    RestartSound(kFeyEffects);
    SetBit(kBitCutScenePlayed);
    cNPCDialogs& dialogs = cNPCDialogs::Instance();
    dialogs.Play(kShadowDialogue);
    PostStep(kBarrel1, kBarrelDelay);
    PostStep(kFeyTalks);
    const cNPCDialogBinding* fey = dialogs.FindBinding(kFeyDialogue);
    PostStep(kFeyPictureOut, VideoDuration(fey ? fey->video : nullptr));
    LockInput(true);
}

void cScene26::BarrelStep(int shown, int next)
{
    Show(kMain, shown, true);
    PlayAnimation(kMain, shown);
    PostStep(next, AnimationSeconds(kMain, shown));
}

void cScene26::FindFigure(int window, int lift)
{
    PostCollectibleFound(Component(kMain, window), nullptr, lift);
}

void cScene26::OnBack()
{
    if (m_sickleTakenThisVisit) {
        m_sickleTakenThisVisit = false;
        PostStep(kLockTest);
    }
    if (m_bookTakenThisVisit && HasLockKeys()) {
        m_bookTakenThisVisit = false;
        if (!GetBit(kBitCutScenePlayed))
            PostStep(kCutScene);
    }
}

void cScene26::OnSharedEvent(int eventId, void* data, int param)
{
    (void)data;
    if (eventId == EVT_MOUSE_LEFT_UP)
        PotDropped(param);
}

void cScene26::OnHintRequest()
{
    constexpr int kViews[] = {kMain, kGarden, kBox, kBar};
    for (int view : kViews) {
        if (!IsViewOpen(view))
            continue;
        bool answered = false;
        switch (view) {
        case kMain:
            answered = HintMain();
            break;
        case kGarden:
            answered = HintGarden(false);
            break;
        case kBox:
            answered = HintBox();
            break;
        default:
            answered = HintBar();
            break;
        }
        if (!answered)
            AnswerNoHint();
        return;
    }
    AnswerNoHint();
}

namespace {

// The rules the main view and the garden share, in order; each names the garden point it hints.
struct sGardenRule {
    bool holds;
    Vec2 closeUpPoint;
};

} // namespace

bool cScene26::HintMain()
{
    auto keep = [this](const Vec2& p) {
        AnswerHintKeepWorld(p.x, p.y);
        return true;
    };
    if (GetBit(kBitCutScenePlayed) && !IsItemFound(kTapHandle))
        return keep(kBarSpot);
    if (!IsItemFound(kBook)) {
        AnswerHintAtWorld(kBookSpot.x, kBookSpot.y);
        return true;
    }
    const bool keysWaiting = (IsItemFound(kMetalTulip) && !IsItemUsed(kMetalTulip)) ||
                             (IsItemFound(kWagonKey) && !IsItemUsed(kWagonKey)) ||
                             (IsItemFound(kWoodenRose) && !IsItemUsed(kWoodenRose));
    const bool gaugeWaiting = GetBit(kBitSickleTaken) && GetBit(kBitTulipIn) && GetBit(kBitWagonKeyIn) &&
                              GetBit(kBitRoseIn) && !IsItemFound(kGauge);
    if (!IsItemFound(kSickle) || keysWaiting || gaugeWaiting)
        return keep(kBoxSpot);
    return HintGarden(true);
}

bool cScene26::HintGarden(bool fromMain)
{
    // The main view points every garden rule at the garden spot and keeps it; the close-up
    // points at the spot itself.
    auto answer = [this, fromMain](const Vec2& p) {
        if (fromMain)
            AnswerHintKeepWorld(kGardenSpot.x, kGardenSpot.y);
        else
            AnswerHintAtWorld(p.x, p.y);
        return true;
    };
    auto waiting = [this](int item) { return IsItemFound(item) && !IsItemUsed(item); };
    const sGardenRule rules[] = {
        {waiting(kCoral), {-0.0143f, 0.3556f}},
        {waiting(kBugToy), {-0.0053f, 0.0729f}},
        {IsItemUsed(kCoral) && !GetBit(kBitCoralGround), {-0.1316f, 0.3345f}},
        {GetBit(kBitCoralGround) && !IsItemFound(kCoralDust), {-0.0113f, 0.3586f}},
        {GetBit(kBitBugToy) && waiting(kRake), {0.2473f, 0.0053f}},
        {IsItemUsed(kRake) && !GetBit(kBitBugWalked), {0.1706f, 0.1255f}},
        {GetBit(kBitBugWalked) && !GetBit(kBitWingTaken), {0.0203f, -0.0534f}},
        {GetBit(kBitWingTaken) && !GetBit(kBitHoleOpen), {-0.0038f, 0.0534f}},
        {GetBit(kBitHoleOpen) && waiting(kMagicBean), {-0.0038f, 0.0534f}},
        {GetBit(kBitBeanPlanted) && GetBit(kBitCoralDustTaken) && !IsItemUsed(kCoralDust), {-0.0038f, 0.0534f}},
        {GetBit(kBitDusted) && !GetBit(kBitWatered), {-0.3466f, 0.4052f}},
        {GetBit(kBitWatered) && !GetBit(kBitFruitsTaken), {0.0203f, 0.306f}},
    };
    for (const sGardenRule& rule : rules)
        if (rule.holds)
            return answer(rule.closeUpPoint);
    return false;
}

bool cScene26::HintBox()
{
    auto at = [this](float x, float y) {
        AnswerHintAtWorld(x, y);
        return true;
    };
    if (!IsItemFound(kSickle))
        return at(-0.1421f, 0.2488f);
    if (IsItemFound(kMetalTulip) && !IsItemUsed(kMetalTulip))
        return at(0.2909f, 0.2323f);
    if (IsItemFound(kWagonKey) && !IsItemUsed(kWagonKey))
        return at(0.0654f, 0.0368f);
    if (IsItemFound(kWoodenRose) && !IsItemUsed(kWoodenRose))
        return at(0.1872f, 0.1421f);
    if (GetBit(kBitSickleTaken) && GetBit(kBitTulipIn) && GetBit(kBitWagonKeyIn) && GetBit(kBitRoseIn) &&
        !IsItemFound(kGauge))
        return at(-0.118f, 0.1496f);
    return false;
}

bool cScene26::HintBar()
{
    if (IsItemFound(kBook) && IsItemFound(kWagonKey) && !IsItemFound(kTapHandle)) {
        AnswerHintAtWorld(0.3811f, 0.124f);
        return true;
    }
    return false;
}
