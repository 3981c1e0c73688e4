/*
 * Turns dialogue events into subtitle boxes, speaker pictures and a letterbox frame. A voice event
 * starts the sound and may queue the event that shows its line; the sound's stop event later
 * removes that line. m_lines ties each speaking sound to one of five box sets, and a set is free
 * exactly when no entry names it. An exclusive dialogue raises the frame, lowers the music and
 * fades the bar out; when no other exclusive dialogue plays, a queued follow-up event undoes this.
 * The dialogue step and HUD state are references shared with the owner.
 */
#include "game/hud/cDialogueFrame.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/hud/cHudTextWindow.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/hudComponents.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/sHudState.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kSource = "cUICartridge";
constexpr int kLineFont = 101013;
constexpr int kTallLineFont = 101014;
constexpr int kTallLinePixels = 50;

// The callers pass fixed numbers, a different one for each failure, so a report leads back to a
// single place.
void Report(int line)
{
    ReportErrorLineAndEvents(kSource, line);
}

iGUIComponent* Part(int id)
{
    return HudComponent(cDialogueFrame::kGroup, id);
}

// World units of so many logical pixels.
float Px(float pixels)
{
    return pixelSizeToWorldF(pixels, 0.0f).x;
}

void Post(int id, void* data = nullptr, int param = -1)
{
    cEventQueue::Instance().Post(id, data, param);
}

// Alpha is set to zero at once so that the component cannot appear at its old alpha before the
// fade takes its first step.
void FadeIn(iGUIComponent& c, float duration)
{
    c.SetAlpha(0.0f);
    c.GetTransform()->Fade(0.0f, 1.0f, duration, -1, 0, 0.0f, false);
}

} // namespace

cDialogueFrame::cDialogueFrame(sHudState& state, int& dialogueStep, cHudTextWindow& textWindow,
                               cHudTextureSource& textures)
    : m_state(state)
    , m_dialogueStep(dialogueStep)
    , m_textWindow(textWindow)
    , m_textures(textures)
{
    // Room for five lines with a box and one without before the vector has to reallocate.
    m_lines.reserve(kBoxSets + 1);
}

// A known id counts as handled even when its handler rejects the payload, so true does not mean
// that anything changed.
bool cDialogueFrame::OnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_DIALOG_STEP:
        OnVoice(data, param);
        return true;
    // This event brings the line onto the screen; its removal waits for EVT_DIALOG_SOUND_STOPPED.
    case EVT_DIALOG_STEP_END:
        OnLineShow(data, param);
        return true;
    case EVT_DIALOG_SOUND_STOPPED:
        OnLineEnd(data, param);
        return true;
    case EVT_DIALOG_ENDED:
        OnDialogueEnded(data, param);
        return true;
    case EVT_DIALOG_EXCLUSIVE:
        OnExclusive(data, param);
        return true;
    case EVT_DIALOG_SKIP_UNLOCK:
        OnSkipUnlock();
        return true;
    case EVT_DIALOG_SKIP_LOCK:
        OnSkipLock();
        return true;
    case EVT_DIALOG_LINE_CLICK:
        OnBoxClick(data, param);
        return true;
    case EVT_DIALOG_FRAME_BUTTON:
        OnSkipClick(data, param);
        return true;
    case EVT_DIALOG_EXCLUSIVE_FOLLOWED:
        OnFrameClose();
        return true;
    case EVT_DIALOG_AVATAR:
        OnSpeaker(data, param);
        return true;
    default:
        return false;
    }
}

// With param 1 the line's show event is queued before the sound is checked, so the subtitle still
// comes up when the sound turns out not to be loaded. That failure also returns before the text
// window is dismissed.
void cDialogueFrame::OnVoice(void* data, int param)
{
    auto* voice = EventPayload<cNPCDialogVoice>(data, param);
    if (!voice) {
        Report(5461);
        return;
    }
    if (param == 1)
        Post(EVT_DIALOG_STEP_END, voice, -1);
    cSoundEngine& sound = cSoundEngine::Instance();
    if (sound.IsActive() && !sound.IsLoaded(voice->soundId)) {
        Report(5474);
        return;
    }
    sound.PlayVoice(voice->soundId, 1.0f, 0.0f, 0.0f, 0, false);
    m_textWindow.DismissTextOrDialogueLine(1);
}

cDialogueFrame::sLine* cDialogueFrame::FindLine(int soundId)
{
    auto it = std::find_if(m_lines.begin(), m_lines.end(), [&](const sLine& l) { return l.soundId == soundId; });
    return it == m_lines.end() ? nullptr : &*it;
}

// Occupancy is not stored separately but derived from m_lines. With boxes 0 and 2 in use the
// result is 1; with all five in use it is -1, which callers must not use as an index.
int cDialogueFrame::FreeBox() const
{
    for (int box = 0; box < kBoxSets; ++box)
        if (std::none_of(m_lines.begin(), m_lines.end(), [&](const sLine& l) { return l.box == box; }))
            return box;
    return -1;
}

// Set n owns the ids 10n to 10n+9, so box 3 covers 30 to 39. The background carries the click,
// hence it is disabled as well as hidden.
void cDialogueFrame::HideBox(int box)
{
    for (int i = 0; i < 10; ++i)
        if (iGUIComponent* c = Part(10 * box + i))
            c->SetVisible(false);
    if (iGUIComponent* background = Part(10 * box))
        background->SetEnabled(false);
}

// A group already shown is hidden first, because showing it anew is what puts it on top and
// applies the new passesInput. A hidden group gets shown too, so callers that must not open it
// have to check beforehand.
void cDialogueFrame::Repush(bool passesInput)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    if (gui->IsGroupShown(kGroup))
        gui->HideGroup(kGroup);
    gui->ShowGroup(kGroup, false, passesInput);
}

void cDialogueFrame::OnLineShow(void* data, int param)
{
    auto* voice = EventPayload<cNPCDialogVoice>(data, param);
    if (!voice)
        return;
    // A sound that already has a line keeps its box, so a repeated event redraws in place instead
    // of taking a second set. For a new sound FreeBox runs before the entry is added, and the
    // pointer is taken after push_back, when any reallocation is over.
    sLine* line = FindLine(voice->soundId);
    if (!line) {
        m_lines.push_back({voice->soundId, FreeBox(), voice->dialogId});
        line = &m_lines.back();
    }
    // The five sets are all in use: the line is kept (its end removes it) but drawn nowhere.
    if (line->box < 0 || line->box >= kBoxSets) {
        Report(5261);
        return;
    }
    const int box = line->box;
    // Clearing comes before the text lookup, so a line whose text is not found leaves an empty
    // place rather than the previous words. Its entry still occupies the box until the sound
    // stops.
    HideBox(box);

    cGUIManager* gui = cGUIManager::Instance();
    // Only a change of dialogue dismisses the text window here; further lines of the same dialogue
    // leave it alone. The shared step must therefore be updated after this comparison.
    if (line->dialogueId != m_dialogueStep && gui && gui->IsGroupShown(cHudTextWindow::kGroup))
        m_textWindow.DismissTextOrDialogueLine(1);
    m_dialogueStep = line->dialogueId;

    const cNPCDialogLine* current = voice->currentLine;
    if (!current)
        return;
    const wchar_t* text = FindStringInAllTables(current->textKey.c_str());
    if (!text) {
        Report(5324);
        return;
    }
    // Holds is asked before the dialogue is read, so a pointer the player does not know is never
    // dereferenced. Such a line counts as not exclusive and lets input pass.
    const bool exclusive = voice->dialog && cNPCDialogs::Instance().Holds(voice->dialog) && voice->dialog->exclusive;
    Repush(!exclusive);
    ShowBox(box, text, voice->currentSlot);
}

// Within a set, 0 is the background, 1 the words, 8 the speaker picture and 9 a text kept blank; 2
// and 3 sit at the left and right ends and 4 to 7 are one-pixel-high lines. All ten are made
// visible first, then filled and laid out around the measured words.
void cDialogueFrame::ShowBox(int box, const wchar_t* text, int picture)
{
    const int base = 10 * box;
    for (int i = 0; i < 10; ++i) {
        if (iGUIComponent* c = Part(base + i)) {
            c->SetVisible(true);
            FadeIn(*c, 0.1f);
        }
    }
    if (iGUIComponent* c = Part(base + 8))
        if (cWindow* w = c->AsWindow()) {
            if (picture >= 0) {
                const std::wstring path = L"data/ui/c" + std::to_wstring(picture) + L".png";
                w->SetTexture(m_textures.Get(path.c_str()));
            } else {
                // Without a picture number the null texture replaces whatever the previous speaker
                // left in this set.
                w->SetTexture(&GetNullTexture());
            }
        }
    if (iGUIComponent* c = Part(base + 9))
        if (cText* blank = c->AsText())
            blank->SetText(L" ");
    if (iGUIComponent* background = Part(base))
        background->SetEnabled(true);

    float textWidth = 0.0f;
    if (iGUIComponent* c = Part(base + 1))
        if (cText* words = c->AsText()) {
            words->SetText(text);
            words->SetFont(FindFontById(kLineFont));
            // The height is measured in the normal font first: 50 pixels keeps it, 51 switches to
            // the other font. The width is measured again afterwards because it depends on the
            // font finally chosen.
            if (words->MeasureText().Height() > kTallLinePixels)
                words->SetFont(FindFontById(kTallLineFont));
            textWidth = Px(static_cast<float>(words->MeasureText().Width()));
        }

    const Vec2 a = pixelToWorldF(512.0f, 40.0f);
    // The extra 0.16 is in world units, like textWidth, and not in pixels. It widens the box
    // beyond the words, which are then shifted 20 pixels right of centre while the picture sits 38
    // pixels from the left end.
    const float w = textWidth + 0.16f;
    const float left = a.x - w / 2.0f;
    auto place = [&](int i, const Vec2& centre) {
        if (iGUIComponent* c = Part(base + i))
            c->SetCentre(centre);
    };
    if (iGUIComponent* background = Part(base))
        background->SetSize({w + Px(10.0f), Px(60.0f)});
    place(0, a);
    for (int i : {4, 5, 6, 7}) {
        if (iGUIComponent* c = Part(base + i))
            c->SetSize({w - Px(14.0f), Px(1.0f)});
        // Parts 4 and 6 share one long edge and 5 and 7 the other, offset 30 and 31 pixels from
        // the centre to fit the 60-pixel background.
        place(i, {a.x, i == 4 || i == 6 ? a.y + Px(30.0f) : a.y - Px(31.0f)});
    }
    place(2, {left, a.y});
    place(3, {a.x + w / 2.0f, a.y});
    place(8, {left + Px(38.0f), a.y});
    place(1, {a.x + Px(20.0f), a.y});
    place(9, {left + Px(70.0f), a.y - Px(34.0f)});
}

void cDialogueFrame::OnLineEnd(void* data, int param)
{
    auto* voice = EventPayload<cNPCDialogVoice>(data, param);
    if (!voice) {
        Report(5188);
        return;
    }
    // The voice's sound is the key, as in OnLineShow. A line without a box has nothing to hide but
    // is erased all the same, and the box is read before erase invalidates the iterator.
    auto it = std::find_if(m_lines.begin(), m_lines.end(), [&](const sLine& l) { return l.soundId == voice->soundId; });
    if (it == m_lines.end())
        return;
    if (it->box >= 0 && it->box < kBoxSets)
        HideBox(it->box);
    m_lines.erase(it);
}

void cDialogueFrame::OnDialogueEnded(void* data, int param)
{
    auto* dialog = EventPayload<cNPCDialog>(data, param);
    cNPCDialogs& dialogs = cNPCDialogs::Instance();
    // The pointer arrived through an event, so the player must confirm that it still holds the
    // dialogue before any field is touched.
    if (!dialogs.Holds(dialog)) {
        Report(5493);
        return;
    }
    dialog->ending = true;
    if (HudGroup(dialog->group) && dialog->video) {
        dialog->video->Stop();
        const cNPCDialogBinding* binding = dialogs.FindBinding(dialog->id);
        if (!binding) {
            Report(5516);
        } else if (binding->window) {
            // Touched only while its group still holds it.
            cGUIMenu* group = HudGroup(binding->groupId);
            if (group && group->Contains(binding->window)) {
                binding->window->SetVisible(false);
                binding->window->SetEnabled(false);
            }
        }
    }
    // Param 1 ends the dialogue without its end event or follow-up. Otherwise the event is only
    // queued, while Play is called directly; negative ids mean there is none.
    if (param != 1) {
        const int onEndEvent = dialog->onEndEvent;
        const int followUp = dialog->onEndDialog;
        if (onEndEvent >= 0)
            Post(onEndEvent);
        if (followUp >= 0)
            dialogs.Play(followUp);
    }
    if (!dialog->exclusive)
        return;
    // The ended dialogue is out of the player's list by now; only others keep the frame up.
    const int others = dialogs.CountPlayingExclusive() - (dialogs.IsPlaying(dialog->id) ? 1 : 0);
    if (others < 1)
        Post(EVT_DIALOG_EXCLUSIVE_FOLLOWED);
}

void cDialogueFrame::OnExclusive(void* data, int param)
{
    auto* dialog = EventPayload<cNPCDialog>(data, param);
    if (!cNPCDialogs::Instance().Holds(dialog))
        return;
    cSoundEngine::Instance().FadeMusicVolumeModifier(-1.0f, kMusicDuringFrame, 0.5f, kMusicOwner);
    Post(EVT_BAR_FADE_OUT);
    iGUIComponent* top = Part(kTopBand);
    iGUIComponent* skip = Part(kSkipButton);
    // The frame is already up, so a second exclusive dialogue only takes over the skip button.
    // Running the rest would restart the fades and slides.
    if (top && top->IsVisible()) {
        if (skip)
            skip->SetEventTag(dialog->id);
        return;
    }
    cGUIMenu* group = HudGroup(kGroup);
    if (!group)
        return;
    for (int id : {kTopBand, kBottomBand, kSpeaker, kSkipButton}) {
        if (iGUIComponent* c = Part(id)) {
            c->RestoreState();
            FadeIn(*c, 0.25f);
        }
    }
    group->SetEnabled(true);
    // The tag holds the dialogue id that OnSkipClick later hands to Finish.
    if (skip)
        skip->SetEventTag(dialog->id);
    group->SetLayerVisible(1, true);
    group->SetLayerEnabled(1, true);
    const float drop = Px(64.0f);
    auto slide = [](iGUIComponent* c, float dy) {
        if (!c)
            return;
        // The current position is taken as the resting place, and the part starts 64 pixels away
        // from it: the top band on the positive side, the bottom band and skip button on the
        // negative side. They arrive after half a second.
        const Vec2 home = *c->GetPosition();
        c->GetTransform()->Move({home.x, home.y + dy}, home, 0.5f, -1, 111, false, 0.0f);
    };
    slide(top, drop);
    slide(Part(kBottomBand), -drop);
    slide(skip, -drop);
    Repush(false);
}

void cDialogueFrame::OnSkipLock()
{
    if (iGUIComponent* skip = Part(kSkipButton)) {
        // Removing first keeps a single multiplier under this key when locks repeat, so the one
        // removal in OnSkipUnlock is enough.
        skip->RemoveAlphaMultiplier(kSkipLockKey);
        skip->AddAlphaMultiplier(0.0f, kSkipLockKey);
        skip->SetEnabled(false);
    }
    if (cGUIMenu* group = HudGroup(kGroup))
        group->SetEnabled(false);
}

void cDialogueFrame::OnSkipUnlock()
{
    if (iGUIComponent* skip = Part(kSkipButton)) {
        skip->RemoveAlphaMultiplier(kSkipLockKey);
        skip->SetEnabled(true);
        skip->GetTransform()->Fade(0.0f, 1.0f, 0.5f, -1, 0, 0.0f, false);
    }
    if (cGUIMenu* group = HudGroup(kGroup))
        group->SetEnabled(true);
}

void cDialogueFrame::OnBoxClick(void* data, int param)
{
    auto* box = EventPayload<iGUIComponent>(data, param);
    if (!box)
        return;
    const int index = box->GetId() / 10;
    // Only the backgrounds of this frame's box sets.
    if (box->GetId() % 10 != 0 || index >= kBoxSets || Part(box->GetId()) != box)
        return;
    auto it = std::find_if(m_lines.begin(), m_lines.end(), [&](const sLine& l) { return l.box == index; });
    if (it == m_lines.end()) {
        Report(5167);
        return;
    }
    // Clicks are ignored while the bar's fade mode is set. Finish takes the dialogue's id, not the
    // sound of the clicked line.
    if (m_state.barFadeMode >= 0)
        return;
    cNPCDialogs::Instance().Finish(it->dialogueId);
}

void cDialogueFrame::OnSkipClick(void* data, int param)
{
    iGUIComponent* skip = Part(kSkipButton);
    // The sound depends only on the button being the sender, so it is heard even when the fade
    // check below then refuses the skip.
    if (skip && EventPayload<iGUIComponent>(data, param) == skip)
        Post(EVT_UI_SOUND_CLOSE);
    if (m_state.barFadeMode >= 0 || !skip)
        return;
    if (skip->GetEventTag() < 0) {
        Report(5016);
        return;
    }
    cNPCDialogs::Instance().Finish(skip->GetEventTag());
}

void cDialogueFrame::OnFrameClose()
{
    cSoundEngine::Instance().FadeMusicVolumeModifier(-1.0f, 1.0f, 0.5f, kMusicOwner);
    if (cGUIMenu* group = HudGroup(kGroup)) {
        group->SetLayerVisible(1, false);
        group->SetLayerEnabled(1, false);
    }
    cGUIManager* gui = cGUIManager::Instance();
    // Repush would also open a hidden group, so it runs only when the group is up. It lets input
    // pass again, which OnExclusive had stopped.
    if (gui && gui->IsGroupShown(kGroup))
        Repush(true);
    Post(EVT_BAR_FADE_IN);
}

void cDialogueFrame::OnSpeaker(void* data, int param)
{
    if (!data) {
        Report(4185);
        return;
    }
    // Stored before the sign check, so a negative id still replaces the previous dialogue in the
    // shared state although the picture stays unchanged.
    m_state.currentDialogue = param;
    if (param < 0) {
        Report(4193);
        return;
    }
    const auto* name = static_cast<const wchar_t*>(data);
    cTexture* texture = FindTexture(name);
    // FindTexture's result is compared with the null texture to detect a miss; only then is the
    // texture source asked for the name.
    if (texture == &GetNullTexture())
        texture = m_textures.Get(name);
    if (iGUIComponent* advisor = HudComponent(kBarGroup, kAdvisor))
        advisor->SetVisible(false);
    // The id kSpeaker exists in two groups: this one is in the bottom bar, the one further down in
    // the dialogue frame. Both receive the same texture.
    if (iGUIComponent* speaker = HudComponent(kBarGroup, kSpeaker)) {
        speaker->SetVisible(true);
        if (cWindow* w = speaker->AsWindow())
            w->SetTexture(texture);
        // A 512-pixel-wide picture is drawn about 286 pixels square, since 512 / 1.79 is roughly
        // 286, and a 256-pixel one at 256. Filter and position change with the size, so both
        // branches must set all three to undo the other's values.
        if (texture->GetImageWidth() > 500) {
            speaker->SetSize(pixelSizeToWorldF(512.0f / 1.79f, 512.0f / 1.79f));
            speaker->SetFilter(2);
            speaker->SetPosition(pixelToWorld(13, 614));
        } else {
            speaker->SetSize(pixelSizeToWorld(256, 256));
            speaker->SetFilter(1);
            speaker->SetPosition(pixelToWorld(8, 609));
        }
    }
    if (iGUIComponent* speaker = Part(kSpeaker)) {
        if (cWindow* w = speaker->AsWindow())
            w->SetTexture(texture);
        speaker->SetSizeKeepCentre(pixelSizeToWorld(512, 512));
        speaker->SetPosition(pixelToWorld(30, 401));
    }
}
