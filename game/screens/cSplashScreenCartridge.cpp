/*
 * Runs the opening pictures as a chain of queue events: OnEvent starts fades whose end events lead
 * to the next step, and a hold is a delayed post of the picture's out event. Init builds the
 * windows and picks the pictures, Start posts the first event, and Skip posts the current out
 * event early. The handlers share m_pictureState (0 first picture, 1 logo, 2 second picture, 3
 * warning, -1 nothing to skip) and m_pictureCount, which steers the chain to the logo. Init must
 * run before Start, since the fades look up their windows in its group.
 */
#include "game/screens/cSplashScreenCartridge.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cFileReader.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cRetiredResources.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/state/cStreamingConfig.h"

namespace {
constexpr const char* kSource = "cSplashScreenCartridge";
constexpr int kLineBadPictureCount = 324;
constexpr const wchar_t* kDevLogo = L"data/branding/devlogo.png";
constexpr int kPicture1 = 0;
constexpr int kLogo = 1;
constexpr int kPicture2 = 2;
constexpr int kWarningBack = 3;
constexpr int kClickArea = 4;
constexpr int kWarningText = 5;
constexpr float kFadeStep = 0.025f;
// The warning stays longer than a picture: it has to be read.
constexpr float kWarningHoldFactor = 2.25f;
constexpr int kLogoOutEasing = 121;
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;

cEventQueue& Queue()
{
    return cEventQueue::Instance();
}

bool SoundActive()
{
    return cSoundEngine::Instance().IsActive();
}
} // namespace

cSplashScreenCartridge::~cSplashScreenCartridge() = default;

iGUIComponent* cSplashScreenCartridge::Window(int id) const
{
    return m_group && m_group->HasComponent(id) ? m_group->GetComponent(id) : nullptr;
}

// The order matters: BuildGroup looks up the logo texture, so that is loaded first, and
// ChoosePictures puts textures on windows BuildGroup has added. The sound test stored here decides
// later whether the warning follows the logo.
void cSplashScreenCartridge::Init()
{
    m_texts.LoadWithNewline(L"data/Text/ui.txt", L'^');
    m_textures.Load(kDevLogo, plat::PixelFormat::A8R8G8B8);
    BuildGroup();
    BuildCurtain();
    ChoosePictures();
    m_noSound = !SoundActive();
}

void cSplashScreenCartridge::BuildGroup()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    m_group = gui->AddGroup(kGroup);
    const Vec2 pictureTopLeft = pixelToWorld(-128, 0);
    const Vec2 pictureSize = pixelSizeToWorld(2048, 1024);
    for (int id : {kPicture1, kPicture2, kWarningBack}) {
        if (cWindow* picture = gui->AddWindow(kGroup)) {
            picture->Init(0, id, &GetNullTexture(), pictureTopLeft, pictureSize);
            picture->SetVisible(false);
        }
    }

    cFont* font = resourceManager::Instance().CreateFont();
    font->Create(kFontId, 23, L"Times New Roman", false);
    if (cText* warning = gui->AddText(kGroup)) {
        // Init takes the top left corner and world y grows upward, so half the width (0.4) is
        // subtracted and half the height (0.3) added to centre the box on pixel (512, 384).
        const Vec2 size{0.8f, 0.6f};
        const Vec2 centre = pixelToWorld(512, 384);
        warning->Init(0, kWarningText, font, 21, Vec2{centre.x - size.x / 2, centre.y + size.y / 2}, size, L"notext");
        warning->SetColourBytes(255, 108, 0);
        // Transparent rather than hidden, because the warning handler fades this text in without
        // making it visible first.
        warning->SetAlpha(0.0f);
        warning->SetText(m_texts.Get(L"audiowarning"));
    }

    if (cWindow* logo = gui->AddWindow(kGroup)) {
        cTexture* texture = m_textures.Find(kDevLogo);
        logo->Init(0, kLogo, texture, pixelToWorld(0, 0), textureWorldSize(texture));
        logo->SetCentre(pixelToWorld(512, 352));
        logo->SetVisible(false);
    }
    if (cHotlink* clickArea = gui->AddHotlink(kGroup)) {
        clickArea->Init(0, kClickArea, pictureTopLeft, pixelSizeToWorld(1280, 768));
        clickArea->SetVisible(false);
    }
}

// Does nothing when the group already exists, so a second Init adds no second curtain.
void cSplashScreenCartridge::BuildCurtain()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || gui->FindGroup(kCurtainGroup))
        return;
    gui->AddGroup(kCurtainGroup);
    if (cWindow* black = gui->AddWindow(kCurtainGroup)) {
        black->Init(0, 0, &GetNullTexture(), pixelToWorld(-128, 0), pixelSizeToWorld(1280, 768));
        black->SetColourBytes(0, 0, 0);
    }
}

void cSplashScreenCartridge::ChoosePictures()
{
    m_pictureCount = 0;
    std::wstring paths[3] = {getLocalizedPath(L"data/screenbranding/splash1.jpg"),
                             getLocalizedPath(L"data/screenbranding/splash2.jpg"),
                             getLocalizedPath(L"data/screenbranding/audiosplash.jpg")};

    // A streamed run may bring pictures of its own for the branding ones.
    const cStreamingConfig& streaming = cStreamingConfig::Instance();
    if (streaming.enabled) {
        // The first two slots that are set replace the branding paths in order: with slot 0 unset
        // and slot 1 set, slot 1 becomes path 0. If no other is set, path 1 keeps splash2.
        int next = 0;
        for (int i = 0; i < cStreamingConfig::kSplashSlots && next < 2; ++i)
            if (streaming.SplashScreenSet[i])
                paths[next++] = getLocalizedPath(streaming.SplashScreens[i]);
    }

    auto put = [this](int windowId, const std::wstring& path) {
        m_textures.Load(path.c_str(), plat::PixelFormat::R5G6B5);
        if (cWindow* window = Window(windowId) ? Window(windowId)->AsWindow() : nullptr)
            window->SetTexture(m_textures.Find(path.c_str()));
    };
    // The count must end as 1 or 2 for EVT_SPLASH_NEXT. A lone second file moves into the first
    // window, and with neither file that window shows the logo texture, so the count is 1 in both
    // cases.
    if (cFileReader::Exists(paths[0].c_str())) {
        put(kPicture1, paths[0]);
        m_pictureCount = 1;
        if (cFileReader::Exists(paths[1].c_str())) {
            put(kPicture2, paths[1]);
            m_pictureCount = 2;
        }
    } else {
        if (cFileReader::Exists(paths[1].c_str()))
            put(kPicture1, paths[1]);
        else if (cWindow* window = Window(kPicture1) ? Window(kPicture1)->AsWindow() : nullptr)
            window->SetTexture(m_textures.Find(kDevLogo));
        m_pictureCount = 1;
    }
    if (cFileReader::Exists(paths[2].c_str()))
        put(kWarningBack, paths[2]);
}

void cSplashScreenCartridge::Start()
{
    m_pictureState = 0;
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(kGroup, false, false);
    Queue().Post(EVT_SPLASH_SHOW_FIRST, nullptr, -1);
    Queue().Post(EVT_CURSOR_ALPHA_2, nullptr, 0);
    m_skipGuardTimer.Reset();
}

void cSplashScreenCartridge::Stop()
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(kGroup);
}

void cSplashScreenCartridge::Update()
{
    // Start resets the timer and it runs only until the guard is over. Its elapsed time then stays
    // at or above the limit, so Skip goes on accepting input.
    if (m_skipGuardTimer.GetElapsed() < m_skipGuard)
        m_skipGuardTimer.Update();
}

void cSplashScreenCartridge::Release()
{
    // The group goes before the textures its windows draw, and m_group is cleared with it so that
    // Window answers null from then on.
    if (cGUIManager* gui = cGUIManager::Instance())
        if (gui->FindGroup(kGroup))
            gui->RemoveGroup(kGroup);
    m_group = nullptr;
    m_texts.Clear();
    m_textures.ReleaseAll();
    // Its texts are drawn to the end of the frame.
    if (resourceManager::Exists())
        if (cFont* font = FindFontById(kFontId))
            cRetiredResources::Retire(font);
}

// Alpha is zeroed before the fade starts, so the window does not appear at an earlier alpha. The
// chain goes on through endEvent, so the id has to exist in the group.
void cSplashScreenCartridge::FadeIn(int id, int endEvent)
{
    iGUIComponent* window = Window(id);
    if (!window)
        return;
    window->SetVisible(true);
    window->SetAlpha(0.0f);
    if (cGUITransform* tween = window->GetTransform())
        tween->Fade(0.0f, 1.0f, kFadeSeconds, endEvent, 0, kFadeStep, false);
}

void cSplashScreenCartridge::FadeOut(int id, int endEvent, int easing)
{
    iGUIComponent* window = Window(id);
    if (!window)
        return;
    if (cGUITransform* tween = window->GetTransform())
        tween->Fade(-1.0f, 0.0f, kFadeSeconds, endEvent, easing, kFadeStep, false);
}

void cSplashScreenCartridge::Skip()
{
    if (m_skipGuardTimer.GetElapsed() < m_skipGuard)
        return;
    // Indexed by m_pictureState, so the order must stay first, logo, second, warning. The param 1
    // below marks a skip; the timed posts carry -1.
    static constexpr int kOutEvents[4] = {EVT_SPLASH_FIRST_OUT, EVT_SPLASH_LOGO_OUT, EVT_SPLASH_SECOND_OUT,
                                          EVT_SPLASH_WARNING_OUT};
    // The state is -1 while a picture fades out, so a click during that time cannot start the fade
    // again.
    if (m_pictureState >= 0 && m_pictureState <= 3)
        Queue().Post(kOutEvents[m_pictureState], nullptr, 1);
}

void cSplashScreenCartridge::OnEvent(int eventId, void* /*data*/, int param)
{
    // For a keyboard event eventId holds the key code, so this branch returns for other keys too;
    // otherwise a code could be taken for an event id.
    if (IsKeyboardEvent(param)) {
        if (eventId == kKeyEnter || eventId == kKeyEsc)
            Skip();
        return;
    }
    switch (eventId) {
    case EVT_MOUSE_LEFT_UP:
        Skip();
        break;
    case EVT_SPLASH_SHOW_FIRST:
        // Set when the fade-in begins, so a skip can cut that short as well as the hold.
        m_pictureState = 0;
        FadeIn(kPicture1, EVT_SPLASH_FIRST_SHOWN);
        break;
    case EVT_SPLASH_FIRST_SHOWN:
        m_pictureState = 0;
        Queue().Post(EVT_SPLASH_FIRST_OUT, nullptr, -1, kHoldSeconds);
        break;
    case EVT_SPLASH_FIRST_OUT:
        // After a skip the timed post may still be waiting, and it would start this fade a second
        // time. The other out events cancel theirs for the same reason.
        Queue().CancelPending(EVT_SPLASH_FIRST_OUT);
        m_pictureState = -1;
        FadeOut(kPicture1, EVT_SPLASH_NEXT);
        break;
    case EVT_SPLASH_NEXT:
        Queue().Consume(EVT_SPLASH_NEXT);
        if (m_pictureCount == 1) {
            m_pictureState = 1;
            FadeIn(kLogo, EVT_SPLASH_LOGO_SHOWN);
        } else if (m_pictureCount == 2) {
            m_pictureState = 2;
            FadeIn(kPicture2, EVT_SPLASH_SECOND_SHOWN);
        } else {
            ReportErrorLine(kSource, kLineBadPictureCount);
        }
        break;
    case EVT_SPLASH_SECOND_SHOWN:
        m_pictureState = 2;
        Queue().Post(EVT_SPLASH_SECOND_OUT, nullptr, -1, kHoldSeconds);
        break;
    case EVT_SPLASH_SECOND_OUT:
        Queue().CancelPending(EVT_SPLASH_SECOND_OUT);
        m_pictureState = -1;
        // Makes the next EVT_SPLASH_NEXT choose the logo. With two pictures that event comes
        // twice, first with a count of 2, then with 1.
        m_pictureCount = 1;
        FadeOut(kPicture2, EVT_SPLASH_NEXT);
        break;
    case EVT_SPLASH_LOGO_SHOWN:
        m_pictureState = 1;
        Queue().Post(EVT_SPLASH_LOGO_OUT, nullptr, -1, kHoldSeconds);
        break;
    case EVT_SPLASH_LOGO_OUT:
        Queue().CancelPending(EVT_SPLASH_LOGO_OUT);
        m_pictureState = -1;
        // A hold that ran out eases the logo away; a skip takes it at once.
        FadeOut(kLogo, m_noSound ? EVT_SPLASH_SHOW_WARNING : EVT_SPLASH_END, param > 0 ? 0 : kLogoOutEasing);
        break;
    case EVT_SPLASH_SHOW_WARNING:
        Queue().Consume(EVT_SPLASH_SHOW_WARNING);
        m_pictureState = 3;
        FadeIn(kWarningBack, EVT_SPLASH_WARNING_SHOWN);
        // Asked afresh instead of using m_noSound: if sound has become active since Init, the
        // background is not blackened, the text stays transparent and the hold is shorter.
        if (!SoundActive()) {
            if (iGUIComponent* back = Window(kWarningBack))
                back->SetColourBytes(0, 0, 0);
            if (iGUIComponent* text = Window(kWarningText))
                if (cGUITransform* tween = text->GetTransform())
                    tween->Fade(0.0f, 1.0f, kFadeSeconds, -1, 0, kFadeStep, false);
        }
        break;
    case EVT_SPLASH_WARNING_SHOWN:
        m_pictureState = 3;
        // Without sound the hold is 2.1 * 2.25 = 4.725 s.
        Queue().Post(EVT_SPLASH_WARNING_OUT, nullptr, -1,
                     SoundActive() ? kHoldSeconds : kHoldSeconds * kWarningHoldFactor);
        break;
    case EVT_SPLASH_WARNING_OUT:
        Queue().CancelPending(EVT_SPLASH_WARNING_OUT);
        m_pictureState = -1;
        // Two fades run, but only the background's carries the end event, so EVT_SPLASH_END comes
        // once.
        FadeOut(kWarningBack, EVT_SPLASH_END);
        FadeOut(kWarningText, -1);
        break;
    case EVT_SPLASH_END:
        m_pictureState = -1;
        Queue().Post(EVT_SPLASH_FINISHED, nullptr, 0, 0.1f);
        break;
    default:
        break;
    }
}
