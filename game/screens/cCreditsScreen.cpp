/*
 * Plays the credits as a chain of queued events, where each step hands over by posting the next
 * event or attaching it to a fade or move. Opening fades a black cover in, and behind it the
 * slides and scrolling texts are set up. The end of the scroll, or the close button, brings the
 * cover back, after which the menu is asked for and the pictures are released. The end picture is
 * a second way in, and its fade-out joins the chain at the start step. Build has to run before any
 * of this, since the steps look their parts up by id.
 */
#include "game/screens/cCreditsScreen.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/screens/mainMenuEventIds.h"
#include "game/screens/pageKit.h"
#include "game/state/cSoundHolds.h"

#include <string>

using namespace pagekit;

namespace {
constexpr int kSlides = 6;
constexpr int kVeil = 2;
constexpr int kTexts[2] = {3, 4};
constexpr int kTopBand = 5;
constexpr int kBottomBand = 6;
constexpr int kCreditsLayer = 1;
constexpr int kMenuVolumeOwner = cSoundHolds::kMenuOwner;
constexpr int kLineMissingPart = 2390;

constexpr float kCoverSeconds = 0.4f;
constexpr float kSlideSeconds = 4.0f;
constexpr float kSlideOutSeconds = 1.0f;
constexpr float kSlideInSeconds = 0.7f;
constexpr float kScrollSeconds = 31.0f;
// Over 31 seconds this gives a scroll of about 70 pixels per second.
constexpr float kScrollPixels = 2160.0f;
constexpr float kCloseAfterScroll = 1.5f;
constexpr float kEndFadeSeconds = 1.0f;
constexpr float kEndHoldSeconds = 2.0f;

cEventQueue& Queue()
{
    return cEventQueue::Instance();
}

iGUIComponent* Part(int id)
{
    return Component(cCreditsScreen::kGroup, id, kLineMissingPart);
}

// A null component is skipped, so callers can pass Part straight in. No fade then runs and
// endEvent is not attached, so a step that waits for that event does not follow.
void Fade(iGUIComponent* c, float from, float to, float seconds, int endEvent = -1)
{
    if (cGUITransform* tween = c ? c->GetTransform() : nullptr)
        tween->Fade(from, to, seconds, endEvent, 0, 0.0f, false);
}

// The two windows of slide k (0-5): its left picture and, 1024 pixels further right, the rest.
int SlideWindow(int k, int half)
{
    // Slide 0 gets ids 0 and 1, slide 1 gets 100 and 101, and slide 5 gets 500 and 501. The fixed
    // ids 2 to 6 fit in the gap after slide 0.
    return 100 * k + half;
}

cWindow* AddBlank(int id, int layer, float left, float top, float w, float h)
{
    cWindow* window = cGUIManager::Instance()->AddWindow(cCreditsScreen::kGroup);
    if (window)
        window->Init(layer, id, nullptr, pixelToWorldF(left, top), pixelSizeToWorldF(w, h));
    return window;
}

cText* AddCreditText(int id, const wchar_t* key, int r, int g, int b)
{
    cText* text = AddText(cCreditsScreen::kGroup, id, key, 101003, 17, -85.5f, 677.5f, 1193.2f, 2161.6f, true);
    if (!text)
        return nullptr;
    text->SetLayer(kCreditsLayer);
    text->SetColourBytes(r, g, b);
    text->SetOutline(0.8f, 1, 0xFF161417u);
    SetBlackShadow(text, 0.75f, 2.0f);
    text->SetVisible(false);
    text->SetFilter(2);
    // Saved once the styling is complete. Start goes back to this state before it reads the text's
    // position as the beginning of the scroll.
    text->SaveState();
    return text;
}
} // namespace

void cCreditsScreen::Build()
{
    cGUIManager* gui = cGUIManager::Instance();
    // An existing group is left as it is, so calling Build again adds no duplicates.
    if (!gui || gui->FindGroup(kGroup))
        return;
    cGUIMenu* group = gui->AddGroup(kGroup);
    for (int k = 0; k < kSlides; ++k)
        for (int half = 0; half < 2; ++half)
            if (cWindow* slide = AddBlank(SlideWindow(k, half), kCreditsLayer, -128.0f, 0.0f, 1280.0f, 768.0f))
                slide->SetAlpha(0.0f);
    if (cWindow* veil = AddBlank(kVeil, kCreditsLayer, -128.0f, 0.0f, 1280.0f, 768.0f)) {
        veil->SetColourBytes(0, 0, 0);
        veil->SetAlpha(0.8f);
    }
    AddCreditText(kTexts[0], L"credits0", 255, 225, 165);
    AddCreditText(kTexts[1], L"credits1", 208, 178, 119);
    if (cWindow* band = AddBlank(kTopBand, kCreditsLayer, -128.0f, 0.0f, 1280.0f, 80.0f))
        band->SetColourBytes(0, 0, 0);
    if (cWindow* band = AddBlank(kBottomBand, kCreditsLayer, -128.0f, 688.0f, 1280.0f, 80.0f))
        band->SetColourBytes(0, 0, 0);
    if (cButton* close = AddButton(kGroup, kCloseButton, L"data/mainmenu/close0.png", L"data/mainmenu/close1.png",
                                   L"data/mainmenu/close2.png", 509.9f, 725.5f, EVT_CLOSE_CREDITS)) {
        close->SetLayer(kCreditsLayer);
        close->SetVisible(false);
    }
    // Built with zero size, because ShowEndPicture takes the size from the picture once it is
    // loaded.
    AddBlank(kEndPicture, 2, 512.0f, 384.0f, 0.0f, 0.0f);
    if (cWindow* cover = AddBlank(kCover, 0, -128.0f, 0.0f, 1280.0f, 768.0f)) {
        cover->SetColourBytes(0, 0, 0);
        cover->SetAlpha(0.0f);
    }
    // Only the credits layer is hidden. The cover sits on layer 0, so Open can show the group and
    // darken the screen while the slides and texts stay out of sight until Start.
    group->SetLayerVisible(kCreditsLayer, false);
    group->SetLayerEnabled(kCreditsLayer, false);
}

void cCreditsScreen::Open()
{
    Queue().Post(EVT_UI_SOUND_OPEN);
    cSoundEngine::Instance().StopSoundSet();
    cGUIManager* gui = cGUIManager::Instance();
    // Saved before the credits group is shown and before Start hides every group, so the layout
    // kept is the one from before the credits.
    gui->SaveLayout(kSavedLayoutKey);
    gui->HideGroup(kGroup);
    gui->ShowGroup(kGroup);
    if (iGUIComponent* cover = Part(kCover)) {
        cover->SetAlpha(0.0f);
        // The start event comes from the end of this fade, so Start swaps the screen contents
        // while the cover is fully black.
        Fade(cover, 0.0f, 1.0f, kCoverSeconds, EVT_CREDITS_START);
    }
}

void cCreditsScreen::Start()
{
    if (iGUIComponent* close = Part(kCloseButton))
        close->SetEnabled(true);
    for (int id : kTexts)
        if (iGUIComponent* text = Part(id))
            text->RestoreState();
    if (iGUIComponent* end = Part(kEndPicture))
        end->SetVisible(false);
    m_slide = 0;

    cSoundEngine& sound = cSoundEngine::Instance();
    sound.LoadSound(L"data/extras/theme2_3.ogg", kMusic, false);
    sound.FadeAmbientVolumeModifier(-1.0f, 1.0f, 0.5f, kMenuVolumeOwner);
    sound.RemoveMusicVolumeModifier(kMenuVolumeOwner);

    cGUIManager* gui = cGUIManager::Instance();
    gui->HideAllGroups();
    gui->ShowGroup(kGroup);
    if (cGUIMenu* group = gui->FindGroup(kGroup)) {
        group->SetLayerVisible(kCreditsLayer, true);
        group->SetLayerEnabled(kCreditsLayer, true);
    }

    // File numbers begin at 1, so slide 0 takes 1.jpg for its left half and 1a.jpg for its right.
    // Only slide 0 starts opaque, and NextSlide fades the others in.
    for (int k = 0; k < kSlides; ++k) {
        const std::wstring left = L"data/Credits/" + std::to_wstring(k + 1) + L".jpg";
        const std::wstring right = L"data/Credits/" + std::to_wstring(k + 1) + L"a.jpg";
        m_pictures.Load(left.c_str());
        m_pictures.Load(right.c_str());
        const float alpha = k == 0 ? 1.0f : 0.0f;
        const std::wstring* paths[2] = {&left, &right};
        for (int half = 0; half < 2; ++half) {
            iGUIComponent* c = Part(SlideWindow(k, half));
            cWindow* window = c ? c->AsWindow() : nullptr;
            if (!window)
                continue;
            cTexture* picture = m_pictures.Find(paths[half]->c_str());
            window->SetTexture(picture);
            window->SetSize(textureWorldSize(picture));
            window->SetPosition(pixelToWorldF(half == 0 ? -128.0f : 896.0f, 0.0f));
            window->SetAlpha(alpha);
        }
    }

    if (iGUIComponent* cover = Part(kCover)) {
        // Set outright because the cover is not always black here: on the way from the end picture
        // it was left transparent.
        cover->SetAlpha(1.0f);
        Fade(cover, 1.0f, 0.0f, kCoverSeconds);
    }
    Queue().Post(EVT_CREDITS_NEXT_SLIDE, nullptr, -1, kSlideSeconds);

    for (int id : kTexts) {
        iGUIComponent* text = Part(id);
        cGUITransform* tween = text ? text->GetTransform() : nullptr;
        if (!tween)
            continue;
        const Vec2 from = *text->GetPosition();
        const Vec2 to{from.x, from.y + kScrollPixels * kPixel};
        // Both texts scroll for the same time, but only the second carries the end event, so the
        // close is requested once.
        tween->Move(from, to, kScrollSeconds, id == kTexts[1] ? EVT_CREDITS_TEXT_DONE : -1, 0, false, 0.0f);
    }
    sound.PlayMusic(kMusic, 0.5f, 1.0f, 0.0f, 0, true);
}

void cCreditsScreen::NextSlide()
{
    // The old slide takes 1 second to fade out while the new one fades in over 0.7 seconds, so the
    // two overlap.
    for (int half = 0; half < 2; ++half)
        Fade(Part(SlideWindow(m_slide, half)), 1.0f, 0.0f, kSlideOutSeconds);
    if (m_slide + 1 >= kSlides)
        return;
    ++m_slide;
    // The last slide posts no successor. Changes come at 4, 8, 12, 16 and 20 seconds after Start,
    // and slide 5 then stays until the credits close.
    if (m_slide < kSlides - 1)
        Queue().Post(EVT_CREDITS_NEXT_SLIDE, nullptr, -1, kSlideSeconds);
    for (int half = 0; half < 2; ++half)
        Fade(Part(SlideWindow(m_slide, half)), 0.0f, 1.0f, kSlideInSeconds);
}

void cCreditsScreen::Close()
{
    Queue().Post(EVT_UI_SOUND_CLOSE);
    // Without this, a waiting slide change would still fire while the cover is fading in.
    Queue().CancelPending(EVT_CREDITS_NEXT_SLIDE);
    Queue().CancelPendingInRange(EVT_OPEN_CREDITS, EVT_OPEN_CREDITS + 5);
    // The button may close the credits while the close after the scroll is still waiting.
    Queue().CancelPending(EVT_CLOSE_CREDITS);
    cSoundEngine::Instance().StopMusic(kMusic, 0.5f);
    if (iGUIComponent* cover = Part(kCover)) {
        cover->SetAlpha(0.0f);
        Fade(cover, 0.0f, 1.0f, kCoverSeconds, EVT_CREDITS_CLOSED);
    }
    // A scroll left running could reach its end during the closing fade and request another close.
    for (int id : kTexts)
        if (iGUIComponent* text = Part(id))
            if (cGUITransform* tween = text->GetTransformIfMade())
                tween->StopAll();
    // Keeps a second click from starting the close again during the fade. Start enables the button
    // for the next run.
    if (iGUIComponent* close = Part(kCloseButton))
        close->SetEnabled(false);
}

// Runs when the closing fade has ended, so the credits layer is hidden behind a black cover.
void cCreditsScreen::Closed()
{
    if (cGUIMenu* group = cGUIManager::Instance()->FindGroup(kGroup)) {
        group->SetLayerVisible(kCreditsLayer, false);
        group->SetLayerEnabled(kCreditsLayer, false);
    }
    Queue().Post(EVT_RESTORE_MENU);
    cSoundEngine::Instance().UnloadSound(kMusic);
    // The windows still point at the pictures about to go.
    for (int k = 0; k < kSlides; ++k)
        for (int half = 0; half < 2; ++half)
            if (iGUIComponent* c = Part(SlideWindow(k, half)))
                if (cWindow* window = c->AsWindow())
                    window->SetTexture(nullptr);
    // The end picture is loaded into the same m_pictures, so its window has to let go of it too.
    if (iGUIComponent* c = Part(kEndPicture))
        if (cWindow* window = c->AsWindow())
            window->SetTexture(nullptr);
    m_pictures.ReleaseAll();
}

void cCreditsScreen::ShowEndPicture()
{
    // The cover must be transparent here, or it could hide the end picture.
    if (iGUIComponent* cover = Part(kCover))
        cover->SetAlpha(0.0f);
    cGUIManager* gui = cGUIManager::Instance();
    gui->HideGroup(kGroup);
    gui->ShowGroup(kGroup);
    constexpr const wchar_t* kPath = L"data/ui/theend.png";
    m_pictures.Load(kPath);
    iGUIComponent* c = Part(kEndPicture);
    cWindow* window = c ? c->AsWindow() : nullptr;
    if (!window)
        return;
    cTexture* picture = m_pictures.Find(kPath);
    window->SetTexture(picture);
    window->SetSize(textureWorldSize(picture));
    window->SetCentre(pixelToWorldF(512.0f, 384.0f));
    window->SetVisible(true);
    window->SetAlpha(0.0f);
    Fade(window, 0.0f, 1.0f, kEndFadeSeconds, EVT_END_PICTURE_SHOWN);
}

// Returns true for the events handled here and false for others. The early exit without a GUI
// manager is what lets the steps use its instance unchecked.
bool cCreditsScreen::OnEvent(int eventId, void*, int)
{
    if (!cGUIManager::Instance())
        return false;
    switch (eventId) {
    case EVT_OPEN_CREDITS:
        Open();
        return true;
    case EVT_CREDITS_START:
        Start();
        return true;
    case EVT_CREDITS_NEXT_SLIDE:
        NextSlide();
        return true;
    case EVT_CREDITS_TEXT_DONE:
        // The close comes about 32.5 seconds after Start: 31 for the scroll and 1.5 of waiting.
        Queue().Post(EVT_CLOSE_CREDITS, nullptr, -1, kCloseAfterScroll);
        return true;
    case EVT_CLOSE_CREDITS:
        Close();
        return true;
    case EVT_CREDITS_CLOSED:
        Closed();
        return true;
    case EVT_SHOW_END_SCREEN:
        ShowEndPicture();
        return true;
    case EVT_END_PICTURE_SHOWN:
        Queue().Post(EVT_END_PICTURE_FADE_OUT, nullptr, -1, kEndHoldSeconds);
        return true;
    case EVT_END_PICTURE_FADE_OUT:
        // With 1 second of fade-in, 2 of holding and 1 of fade-out, Start follows about 4 seconds
        // after the picture appears, without passing through Open.
        Fade(Part(kEndPicture), 1.0f, 0.0f, kEndFadeSeconds, EVT_CREDITS_START);
        return true;
    default:
        return false;
    }
}
