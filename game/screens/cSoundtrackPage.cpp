/*
 * Runs the soundtrack page: a row per track with a copy button, a play switch and a label, beside
 * a framed window where promo clips play while music does. A click on a switch leads through
 * OnEvent to PlayTrack, which starts the music and posts the first clip-end event. From there the
 * clips drive themselves: EndVisibleClip fades one out, the end of that fade calls
 * StartRandomClip, and this posts the next clip end. Update must run every frame to advance the
 * videos and to notice when a track has finished. StopClips breaks the cycle, and Release gives up
 * the players and their textures.
 */
#include "game/screens/cSoundtrackPage.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cCheckbox.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/screens/extrasEventIds.h"
#include "game/screens/pageKit.h"
#include "game/uikit/PopupWindowDesc.h"
#include "game/uikit/checkedLookup.h"

#include <algorithm>
#include <string>

using namespace pagekit;

namespace {
constexpr const char* kSource = "cExtras";
constexpr int kLineSwitchWithoutData = 2548;
constexpr int kLineMissingPart = 2549;

struct sTrack {
    int sound;
    const wchar_t* file;
};
// Listed in row order, which is not the order of the sound ids: row 8 plays 105060 and row 10
// plays 105059. The id therefore has to be looked up here and can't be computed from the row.
constexpr sTrack kTracks[cSoundtrackPage::kRows] = {
    {105051, L"1 - Into the Dream.mp3"},      {105052, L"2 - World of Miracles.mp3"},
    {105053, L"3 - Dawn of Ages.mp3"},        {105054, L"4 - Dream Dance.mp3"},
    {105055, L"5 - Enter the Fairytale.mp3"}, {105056, L"6 - The Time Keepers.mp3"},
    {105057, L"7 - The Ancient Forest.mp3"},  {105058, L"8 - Sleepy Lands.mp3"},
    {105060, L"9 - A Frozen Past.mp3"},       {105061, L"10 - Season's Change.mp3"},
    {105059, L"11 - The Light in You.mp3"},
};
// Both ends are included when ResetTracks stops music, so 105050 is stopped too although no row
// plays it.
constexpr int kFirstMusic = 105050;
constexpr int kLastMusic = 105061;
constexpr int kSwitchSound = 80;
constexpr float kRowTop = 110.9f;
constexpr float kRowStep = 43.0f;
constexpr float kClipFadeSeconds = 0.5f;
constexpr float kClipStopSeconds = 0.25f;
constexpr float kClipEndMargin = 0.6f;

cEventQueue& Queue()
{
    return cEventQueue::Instance();
}

iGUIComponent* Part(int id)
{
    return FindGroupComponent(cSoundtrackPage::kGroup, id, kSource, kLineMissingPart);
}

// A null component or one without a transform is skipped, so callers can pass the result of Part
// unchecked. An endEvent of -1 stands for no event.
void Fade(iGUIComponent* c, float to, float seconds, int endEvent = -1)
{
    if (cGUITransform* tween = c ? c->GetTransform() : nullptr)
        tween->Fade(-1.0f, to, seconds, endEvent, 0, 0.0f, false);
}

std::wstring Numbered(const wchar_t* prefix, int n, const wchar_t* suffix = L"")
{
    return prefix + std::to_wstring(n) + suffix;
}

// The label's event tag doubles as the row's state, 0 for playing and -1 for idle. PlayTrack reads
// it to recognise a click on the row that is already playing.
void SetRowLook(int row, bool playing)
{
    SetChecked(cSoundtrackPage::kGroup, cSoundtrackPage::kFirstSwitch + row, playing);
    if (iGUIComponent* label = Part(cSoundtrackPage::kFirstLabel + row)) {
        if (playing)
            label->SetColourBytes(225, 201, 149);
        else
            label->SetColourBytes(167, 152, 122);
        label->SetEventTag(playing ? 0 : -1);
    }
}
} // namespace

// A row outside the table gives -1, the same value m_playingTrack uses for no track.
int cSoundtrackPage::GetTrackSound(int row)
{
    return row >= 0 && row < kRows ? kTracks[row].sound : -1;
}

const wchar_t* cSoundtrackPage::GetTrackFileName(int row)
{
    return row >= 0 && row < kRows ? kTracks[row].file : nullptr;
}

cLibtheoraPlayer* cSoundtrackPage::GetPlayer(int clip) const
{
    return clip >= 0 && clip < kClips ? m_players[clip] : nullptr;
}

void cSoundtrackPage::Build(const cStringTable& bonusTexts)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || gui->FindGroup(kGroup))
        return;
    gui->AddGroup(kGroup);
    for (int i = 0; i < kRows; ++i) {
        // Row 0 lies at 110.9 and row 10 at 110.9 + 43 * 10 = 540.9.
        const float top = kRowTop + kRowStep * i;
        cTexture* download = FindTexture(L"data/ce/extras/download0.png");
        // The button's id is the row number itself. OnEvent does not handle EVT_OST_COPY and
        // returns false for it, which leaves the copying to the caller.
        if (cButton* copy = gui->AddButton(kGroup)) {
            copy->Init(0, i, download, FindTexture(L"data/ce/extras/download1.png"),
                       FindTexture(L"data/ce/extras/download2.png"), pixelToWorldF(278.8f, top),
                       textureWorldSize(download));
            copy->SetClickEvent(EVT_OST_COPY);
            copy->SetHitRectScaled(Vec2{0.6f, 0.6f}, false);
        }
        cTexture* unchecked = FindTexture(L"data/ce/extras/control0.png");
        if (cCheckbox* play = gui->AddCheckbox(kGroup)) {
            const Vec2 topLeft = pixelToWorldF(326.8f, top);
            play->Init(0, kFirstSwitch + i, FindTexture(L"data/ce/extras/control1.png"), unchecked, topLeft,
                       textureWorldSize(unchecked));
            play->SetPixelHitTest(true, 0.0f);
            play->SetClickEvent(EVT_OST_PLAY_SWITCH);
            // The rectangle is in world units, where y falls towards the bottom of the page. It
            // starts 0.02 right of and 0.025 below the switch's corner and is 0.48 wide and 0.045
            // high.
            play->SetHitRect({topLeft.x + 0.02f, topLeft.y - 0.025f, topLeft.x + 0.5f, topLeft.y - 0.07f}, false);
            play->SetChecked(false);
        }
        const std::wstring key = Numbered(L"ost", i);
        if (cText* label = gui->AddText(kGroup)) {
            label->Init(0, kFirstLabel + i, FindFontById(101003), 20, pixelToWorldF(390.8f, top), Vec2{0.8f, 0.1f},
                        bonusTexts.Get(key.c_str()));
            label->SetColourBytes(167, 152, 122);
            label->SetShadow(0.55f, Vec2{kPixel, kPixel}, 0xFF000000u, Vec2{1.0f, 1.0f});
            label->SetEventTag(-1);
        }
    }
    for (int k = 0; k < kClips; ++k) {
        const std::wstring name = Numbered(L"promo", k);
        // The texture has to exist before Load, which is given it as the clip's target.
        m_clipTextures.AddEmpty(name.c_str());
        cTexture* texture = m_clipTextures.Find(name.c_str());
        m_players[k] = resourceManager::Instance().CreateVideo();
        const std::wstring clip = Numbered(L"data/ce/extras/", k, L".ogv");
        m_players[k]->Load(clip.c_str(), texture, false);
        m_players[k]->SetAutoRestart(false);
        m_players[k]->Pause();
        if (cWindow* window = gui->AddWindow(kGroup)) {
            window->Init(0, kFirstClip + k, texture, Vec2{}, pixelSizeToWorldF(256.0f, 256.0f));
            // The clip shares its centre, 800 by 260, with the frame below, whose 280 pixels leave
            // 12 around the 256 of the window. Move both together.
            window->SetCentre(pixelToWorldF(800.0f, 260.0f));
            window->SetAlpha(0.0f);
        }
    }
    PopupWindowDesc frame;
    frame.w = 280;
    frame.h = 280;
    frame.group = kGroup;
    frame.start_id = kFirstFramePiece;
    frame.centreX = 800;
    frame.centreY = 260;
    frame.closeButton = 0;
    frame.on_close = -1;
    frame.decorTopLeft = 1;
    frame.decorBottomRight = 1;
    // The descriptor is a local and the loop below looks for the frame's pieces at once, so this
    // step counts on the popup being built within the Post call.
    Queue().Post(EVT_SHOW_POPUP, &frame, -1);
    // Invisible until a clip plays.
    if (cGUIMenu* group = gui->FindGroup(kGroup))
        for (int i = 0; i < group->GetComponentCount(); ++i)
            if (iGUIComponent* c = group->GetComponentAt(i); c->GetId() >= kFirstFramePiece)
                c->SetAlpha(0.0f);
}

// The resource manager may already be gone, in which case the pointers are just cleared. Players
// are released before the textures they were loaded with.
void cSoundtrackPage::Release()
{
    for (cLibtheoraPlayer*& player : m_players) {
        if (player && resourceManager::Exists())
            resourceManager::Instance().Release(player);
        player = nullptr;
    }
    m_clipTextures.ReleaseAll();
    m_playingTrack = -1;
}

// Clearing m_playingTrack keeps Update from taking the music stopped here for a track that has
// ended by itself.
void cSoundtrackPage::ResetTracks()
{
    for (int i = 0; i < kRows; ++i)
        SetRowLook(i, false);
    m_playingTrack = -1;
    cSoundEngine& sound = cSoundEngine::Instance();
    for (int id = kFirstMusic; id <= kLastMusic; ++id)
        sound.StopMusic(id, 0.0f);
}

// Frame pieces are recognised by id alone, so any component added to this group with an id of
// kFirstFramePiece or more would fade with them.
void cSoundtrackPage::FadeFrame(float to, float seconds)
{
    cGUIMenu* group = cGUIManager::Instance() ? cGUIManager::Instance()->FindGroup(kGroup) : nullptr;
    if (!group)
        return;
    for (int i = 0; i < group->GetComponentCount(); ++i)
        if (iGUIComponent* c = group->GetComponentAt(i); c->GetId() >= kFirstFramePiece)
            Fade(c, to, seconds);
}

void cSoundtrackPage::StopClips()
{
    // Waiting events are cancelled first, since a clip end that still arrived would start the
    // cycle again. The fades below carry no end event for the same reason.
    Queue().CancelPending(EVT_CLIP_END);
    Queue().CancelPending(EVT_CLIP_FADED_OUT);
    Queue().CancelPending(EVT_CLIP_UNUSED);
    for (cLibtheoraPlayer* player : m_players)
        if (player)
            player->Pause();
    for (int k = 0; k < kClips; ++k)
        Fade(Part(kFirstClip + k), 0.0f, kClipStopSeconds);
    FadeFrame(0.0f, kClipStopSeconds);
}

void cSoundtrackPage::PlayTrack(int row)
{
    if (row < 0 || row >= kRows)
        return;
    iGUIComponent* label = Part(kFirstLabel + row);
    // The tag must be read before ResetTracks, which sets every row to idle. A click on the
    // playing row then stops music and clips, while a click on another row goes on to start that
    // one.
    const bool wasPlaying = label && label->GetEventTag() == 0;
    ResetTracks();
    if (wasPlaying) {
        StopClips();
        return;
    }
    // If a clip end is already waiting, the running cycle continues across the change of track
    // instead of getting a second event.
    if (!Queue().IsPending(EVT_CLIP_END))
        Queue().Post(EVT_CLIP_END, nullptr, 0);
    SetRowLook(row, true);
    cSoundEngine::Instance().PlayMusic(kTracks[row].sound, 1.0f, 0.0f, 0.0f, 0, false);
    m_playingTrack = kTracks[row].sound;
}

void cSoundtrackPage::EndVisibleClip(int param)
{
    iGUIComponent* visible = nullptr;
    for (int k = 0; k < kClips && !visible; ++k) {
        iGUIComponent* c = Part(kFirstClip + k);
        if (c && c->GetAlpha() > 0.01f)
            visible = c;
    }
    // At the start of a cycle no clip is visible. The first window is then faded from nothing to
    // nothing, because the end event of that fade is what starts the first clip.
    if (!visible)
        visible = Part(kFirstClip);
    if (!visible)
        return;
    Fade(visible, 0.0f, kClipFadeSeconds, EVT_CLIP_FADED_OUT);
    // The tag keeps the event's parameter on the window until StartRandomClip reads it and passes
    // it to the next clip end.
    visible->SetEventTag(param);
    FadeFrame(0.0f, kClipFadeSeconds);
}

void cSoundtrackPage::StartRandomClip(void* data, int param)
{
    // Only the tween objects of the clip windows are taken at their word.
    const void* tween = EventPayload<void>(data, param);
    const iGUIComponent* faded = nullptr;
    // The payload is compared by address with the transforms the clip windows already have. If
    // none matches, no player is paused and the tag falls back to 0, but a new clip still starts.
    for (int k = 0; tween && k < kClips && !faded; ++k)
        if (iGUIComponent* c = Part(kFirstClip + k); c && c->GetTransformIfMade() == tween)
            faded = c;
    const int tag = faded ? faded->GetEventTag() : 0;
    if (faded) {
        if (cLibtheoraPlayer* player = GetPlayer(faded->GetId() - kFirstClip)) {
            player->SetAutoRestart(false);
            player->Pause();
        }
    }
    // The clip that has just faded out may be drawn again, and Restart then takes it back to its
    // beginning.
    const int r = randomInt(0, kClips);
    Fade(Part(kFirstClip + r), 1.0f, kClipFadeSeconds);
    float hold = kMinClipHold;
    if (cLibtheoraPlayer* player = m_players[r]) {
        player->Restart();
        player->SetAutoRestart(true);
        player->Play();
        // A clip of 10 seconds is held for 9.4, so its fade of 0.5 is over 0.1 seconds before the
        // end, provided kMinClipHold is not longer. A clip shorter than its hold repeats, as auto
        // restart is on.
        hold = std::max(player->GetDuration() - kClipEndMargin, kMinClipHold);
    }
    Queue().Post(EVT_CLIP_END, nullptr, tag, hold);
    FadeFrame(1.0f, kClipFadeSeconds);
}

void cSoundtrackPage::Update()
{
    // The players are updated before the visibility test, so they also advance while the page is
    // hidden. The check for a finished track waits until the page is shown.
    for (cLibtheoraPlayer* player : m_players)
        if (player)
            player->Update();
    if (!IsGroupShown(kGroup))
        return;
    if (m_playingTrack != -1 && !cSoundEngine::Instance().IsMusicPlaying(m_playingTrack)) {
        StopClips();
        ResetTracks();
    }
}

bool cSoundtrackPage::OnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_OST_PLAY_SWITCH: {
        const iGUIComponent* clicked = EventPayload<iGUIComponent>(data, param);
        int row = -1;
        // The clicked pointer is matched against the page's own switches, so switch kFirstSwitch +
        // 3 gives row 3. A click that matches none is reported and still counts as handled.
        for (int i = 0; clicked && i < kRows && row < 0; ++i)
            if (Part(kFirstSwitch + i) == clicked)
                row = i;
        if (row < 0) {
            ReportErrorLineAndEvents(kSource, kLineSwitchWithoutData);
            return true;
        }
        PlayEffect(kSwitchSound, 1.0f);
        PlayTrack(row);
        return true;
    }
    case EVT_CLIP_END:
        EndVisibleClip(param);
        return true;
    case EVT_CLIP_FADED_OUT:
        StartRandomClip(data, param);
        return true;
    default:
        return false;
    }
}
