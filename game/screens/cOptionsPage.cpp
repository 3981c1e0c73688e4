/*
 * Builds and runs the options page: four volume sliders and a row of display check boxes. Build
 * makes the controls once and leaves their events to OnEvent, which changes the sound engine or
 * the live settings and posts further events for work done elsewhere, such as storing settings or
 * changing the display mode. Open copies the current volumes and modes back into the controls, so
 * the engine and the settings hold the truth, not the page. Update ends the preview sounds a
 * slider starts and, when streaming is enabled, applies the streaming switches again on each call.
 */
#include "game/screens/cOptionsPage.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cException.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cCheckbox.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cTrackbar.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/screens/mainMenuEventIds.h"
#include "game/screens/mainMenuFrames.h"
#include "game/screens/mainPage.h"
#include "game/screens/pageKit.h"
#include "game/state/cGameSettings.h"
#include "game/state/cStreamingConfig.h"
#include "game/uikit/FramedWindow.h"
#include "game/uikit/uiTexts.h"

#include <cstdint>
#include <iterator>

using namespace pagekit;

namespace {
constexpr const char* kSource = "cMainMenuCartridge";
constexpr int EVT_SLIDER = 107511;
constexpr int EVT_FULL_SCREEN_BOX = 107390;
constexpr int EVT_SHOW_WINDOW_SIZE_WARNING = 107388;
constexpr int EVT_CURSOR_BOX = 107396;
constexpr int EVT_PORTRAIT_BOX = 107391;
constexpr int EVT_WIDESCREEN_BOX = 107522;
constexpr int EVT_FILM_GRAIN_BOX = 107571;
constexpr int EVT_REFRESH_DISPLAY_OPTIONS = 107523;

constexpr int kLineSliderWithoutData = 3997;
constexpr int kLineSliderWithoutGroup = 4003;
constexpr int kLineDesktopUnknown = 3390;
constexpr int kLineMissing = 3406;

// Sounds that let the player hear a new volume while a slider moves. The first is started as an
// effect, the second as ambience and the third as voice, so each is governed by its own slider.
constexpr int kEffectsPreview = 35;
constexpr int kAmbiencePreview = 82;
constexpr int kVoicePreview = 83;
// SwitchRow adds and removes its dimming under this key.
constexpr int kStreamingKey = 2;

constexpr int kFullScreenText = 5;
constexpr int kCursorText = 312;
constexpr int kWidescreenText = 12;
constexpr int kFilmGrainText = 53;
constexpr int kFilmGrainBox = 54;
constexpr int kPortraitText = 212;

// A check-box label ends before the next thing on its row: the widescreen (or portrait) box,
// the custom-cursor box, or the frame's right edge.
struct sLabelRoom {
    int label;
    int neighbour;
};
constexpr sLabelRoom kLabelRooms[] = {
    {kFullScreenText, cOptionsPage::kWidescreenBox},
    {kWidescreenText, cOptionsPage::kCursorBox},
    {kPortraitText, cOptionsPage::kCursorBox},
    {kCursorText, kMenuFrameStartId + kFrameRightEdge},
};
// The labels' font and the same face smaller, tried in turn until every label fits.
constexpr int kLabelFonts[] = {101003, 101002, 101001, 101000};
// Pixels kept clear between a label (and its shadow) and its neighbour.
constexpr float kLabelGap = 2.0f;

// One volume control: the slider, the bar and fill pictures at the same place, and the label 33
// pixels above them. The fill's alpha follows the volume, so it is transparent at 0 and opaque at
// 1. buildValue is only a starting value, which Open replaces with the engine's volume.
struct sVolumeRow {
    int slider, bar, fill, label;
    float y;
    const wchar_t* labelTexture;
    float buildValue;
    bool filtered;
};
// The order matters: ApplyStreamingSwitches pairs row i with the i-th volume switch, as effects,
// music, ambience, voice. OnSlider repeats the fill ids, so an id changed here must change there
// too.
constexpr sVolumeRow kRows[] = {
    {cOptionsPage::kEffectsSlider, 2001, 2000, 7, 182.5f, L"data/MainMenu/o_sfxvol.png", 0.5f, true},
    {cOptionsPage::kMusicSlider, 3001, 3000, 8, 263.5f, L"data/MainMenu/o_musicvol.png", 0.64f, true},
    {cOptionsPage::kAmbienceSlider, 9001, 9000, 10, 348.5f, L"data/MainMenu/o_envvol.png", 0.94f, true},
    {cOptionsPage::kVoiceSlider, 51001, 51000, 52, 435.5f, L"data/MainMenu/o_vovol.png", 0.94f, false},
};

iGUIComponent* Find(int id)
{
    return Component(cOptionsPage::kGroup, id, kLineMissing);
}

cDirect3D9Graphics* Graphics()
{
    return cDirect3D9Graphics::Exists() ? &cDirect3D9Graphics::Instance() : nullptr;
}

// Counts as windowed while there is no graphics object.
bool IsFullscreen()
{
    cDirect3D9Graphics* gfx = Graphics();
    return gfx && gfx->IsFullscreen();
}

// The counterpart of the setters in OnSlider. Any id other than the first three yields the voice
// volume.
float EngineVolume(int slider)
{
    const cSoundEngine& sound = cSoundEngine::Instance();
    switch (slider) {
    case cOptionsPage::kEffectsSlider:
        return sound.GetSfxVolume();
    case cOptionsPage::kMusicSlider:
        return sound.GetMusicVolume();
    case cOptionsPage::kAmbienceSlider:
        return sound.GetAmbientVolume();
    default:
        return sound.GetVoiceVolume();
    }
}

cText* AddOptionText(int id, const wchar_t* key, float x, float y, float w)
{
    cText* text = AddText(cOptionsPage::kGroup, id, key, 101003, 16, x, y, w, 66.5f, true);
    if (text) {
        text->SetColourBytes(218, 201, 156);
        SetBlackShadow(text, 0.75f, 1.0f);
    }
    return text;
}

cCheckbox* AddOptionBox(int id, float x, float y, int clickEvent, bool topLeft = false)
{
    cCheckbox* box = AddCheckbox(cOptionsPage::kGroup, id, L"data/MainMenu/cc.png", L"data/MainMenu/cu.png", x, y,
                                 clickEvent);
    // With topLeft the position set by AddCheckbox is replaced by the world position of (x, y)
    // itself.
    if (box && topLeft)
        box->SetPosition(pixelToWorldF(x, y));
    return box;
}

void SetText(int id, const wchar_t* key)
{
    iGUIComponent* c = Find(id);
    if (cText* text = c ? c->AsText() : nullptr)
        text->SetText(GetUITextTable().Get(key));
}

void SetBox(int id, bool checked)
{
    iGUIComponent* c = Find(id);
    if (cCheckbox* box = c ? c->AsCheckbox() : nullptr)
        box->SetChecked(checked);
}

void Enable(int id, bool enabled)
{
    if (iGUIComponent* c = Find(id))
        c->SetEnabled(enabled);
}

void SetShown(int id, bool shown)
{
    if (iGUIComponent* c = Find(id))
        c->SetVisible(shown);
}

// A row of the streaming switches: dimmed and deaf while its switch is clear.
void SwitchRow(bool on, std::initializer_list<iGUIComponent*> parts, iGUIComponent* input, float dim, bool byHitRect)
{
    for (iGUIComponent* c : parts) {
        if (!c)
            continue;
        // Taken off before it may be added again: Update leads here repeatedly, and the dimming
        // must neither pile up nor remain once the switch is set.
        c->RemoveAlphaMultiplier(kStreamingKey);
        if (!on)
            c->AddAlphaMultiplier(dim, kStreamingKey);
    }
    if (!input)
        return;
    // Two ways to make a control deaf. SetEnabled overwrites the enabled state on each call; the
    // hit rectangle leaves that state alone, which the widescreen box needs because
    // RefreshDisplayOptions decides whether it is enabled.
    if (!byHitRect)
        input->SetEnabled(on);
    else if (on)
        input->ClearHitRect();
    else
        input->SetHitRect(sWorldRect{-1.0f, -1.0f, -1.0f, -1.0f}, false);
}

// A lookup for components that may rightly be absent: a missing manager, group or id gives null,
// and kLineMissing is not involved as it is in Find.
iGUIComponent* Quiet(int group, int id)
{
    cGUIMenu* menu = cGUIManager::Instance() ? cGUIManager::Instance()->FindGroup(group) : nullptr;
    return menu && menu->HasComponent(id) ? menu->GetComponent(id) : nullptr;
}
} // namespace

void cOptionsPage::Build()
{
    cGUIManager* gui = cGUIManager::Instance();
    // An existing group means the page is already built, so a second call adds nothing.
    if (!gui || gui->FindGroup(kGroup))
        return;
    cGUIMenu* group = gui->AddGroup(kGroup);
    AddDimmer(kGroup, 0, 0.8f);
    AddPicture(kGroup, 100, L"data/UI/uioptionsbg.png", 512.0f, 384.0f);
    AddPicture(kGroup, 12000, L"data/ui/rust.png", 512.5f, 384.5f);

    for (const sVolumeRow& row : kRows) {
        AddSizedPicture(kGroup, row.bar, L"data/MainMenu/trackbar1.png", 511.5f, row.y, 332.0f, 64.0f);
        if (cWindow* fill = AddSizedPicture(kGroup, row.fill, L"data/MainMenu/trackbar2.png", 511.5f, row.y, 332.0f,
                                            64.0f))
            fill->SetAlpha(0.0f);
        if (cTrackbar* slider = gui->AddTrackbar(kGroup)) {
            cTexture* thumb = FindTexture(L"data/MainMenu/slider0.png");
            slider->Init(0, row.slider, FindTexture(L"data/MainMenu/trackbar0.png"), thumb, Vec2{},
                         pixelSizeToWorldF(332.0f, 64.0f), textureWorldSize(thumb));
            slider->SetCentre(pixelToWorldF(511.5f, row.y));
            slider->SetValue(row.buildValue);
            // Dragging and clicking share one event, so OnSlider handles both alike.
            slider->SetDragOverEvent(EVT_SLIDER);
            slider->SetClickEvent(EVT_SLIDER);
            if (row.filtered)
                slider->SetFilter(1);
        }
        AddPicture(kGroup, row.label, row.labelTexture, 511.5f, row.y - 33.0f);
    }

    AddOptionText(kFullScreenText, L"fullscreen", 379.5f, 500.5f, 199.5f);
    if (cCheckbox* box = AddOptionBox(kFullScreenBox, 350.5f, 520.5f, EVT_FULL_SCREEN_BOX))
        box->SetChecked(true);
    AddOptionText(kCursorText, L"customcursor", 637.5f, 502.5f, 266.0f);
    if (cCheckbox* box = AddOptionBox(kCursorBox, 609.5f, 523.5f, EVT_CURSOR_BOX))
        box->SetChecked(true);
    AddOptionText(kWidescreenText, L"widescreen", 502.5f, 501.5f, 332.6f);
    AddOptionBox(kWidescreenBox, 474.5f, 522.5f, EVT_WIDESCREEN_BOX);
    // Film grain is kept in the settings, but nothing draws it: its row never shows.
    if (cText* text = AddOptionText(kFilmGrainText, L"filmgrain", 562.5f, 525.7f, 266.0f)) {
        text->SetVisible(false);
        text->SetEnabled(false);
    }
    if (cCheckbox* box = AddOptionBox(kFilmGrainBox, 525.5f, 520.7f, EVT_FILM_GRAIN_BOX, true)) {
        box->SetVisible(false);
        box->SetEnabled(false);
    }
    AddOptionText(kPortraitText, L"portrait", 502.5f, 501.5f, 266.0f);
    AddOptionBox(kPortraitBox, 474.5f, 522.5f, EVT_PORTRAIT_BOX);

    if (cButton* menu = AddButton(kGroup, kMainMenuButton, L"data/UI/mainmenu0.png", L"data/UI/mainmenu1.png",
                                  L"data/UI/mainmenu2.png", 421.5f, 598.5f, EVT_PAUSE_TO_MAIN_MENU)) {
        // Starts dimmed and disabled, and Open puts it back into that state each time.
        menu->SetPixelHitTest(true, 0.0f);
        menu->SetEnabled(false);
        Dim(menu, 0.5f);
    }
    if (cButton* close = AddButton(kGroup, 67, L"data/MainMenu/close0.png", L"data/MainMenu/close1.png",
                                   L"data/MainMenu/close2.png", 602.5f, 598.5f, EVT_CLOSE_OPTIONS))
        close->SetPixelHitTest(true, 0.0f);
    BuildMenuPageFrame(kGroup);
    AddPicture(kGroup, 50, L"data/MainMenu/o_options.png", 511.5f, 95.5f);
    if (cWindow* cover = gui->AddWindow(kGroup)) {
        // Reaches from -128 to 1152 pixels, that is 128 pixels beyond either side of a
        // 1024-pixel-wide scene. It starts transparent and hidden.
        cover->Init(0, kFadeCover, nullptr, pixelToWorldF(-128.0f, 0.0f), pixelSizeToWorldF(1280.0f, 768.0f));
        cover->SetColourBytes(0, 0, 0);
        cover->SetAlpha(0.0f);
        cover->SetVisible(false);
    }
    // Comes last so that the saved state covers every component added above.
    group->SaveStateAll();
}

void cOptionsPage::Open(void* data)
{
    cEventQueue& queue = cEventQueue::Instance();
    // The opening sound is played only when the main page's options button sent the event. The
    // test for null comes first because Quiet also returns null when that button is absent, and
    // two nulls would match.
    if (data && data == Quiet(kMainPageGroup, kMainPageOptions))
        queue.Post(EVT_UI_SOUND_OPEN);
    SetShown(kFadeCover, false);
    if (iGUIComponent* menu = Find(kMainMenuButton)) {
        Dim(menu, 0.5f);
        menu->SetEnabled(false);
    }
    queue.Post(EVT_MENU_GROUP_SHOW, nullptr, kGroup);
    SetGroupEnabled(kGroup, true);
    for (const sVolumeRow& row : kRows) {
        iGUIComponent* c = Find(row.slider);
        cTrackbar* slider = c ? c->AsTrackbar() : nullptr;
        if (!slider)
            continue;
        // Restoring comes before SetValue, so the engine's volume wins whatever value the saved
        // state holds. With a volume of 0.3 the slider stands at 0.3 and its fill gets alpha 0.3.
        const float volume = EngineVolume(row.slider);
        slider->RestoreState();
        slider->SetValue(volume);
        if (iGUIComponent* fill = Find(row.fill))
            fill->SetAlpha(volume);
    }
    // Saves the sliders with the values just set, so a later restore brings back these and not the
    // build values.
    for (const sVolumeRow& row : kRows)
        if (iGUIComponent* slider = Find(row.slider))
            slider->SaveState();
    SetBox(kFullScreenBox, IsFullscreen());
    queue.Post(EVT_REFRESH_DISPLAY_OPTIONS);
    SetBox(kFilmGrainBox, cGameSettings::Live().filmgrain);
}

// Applies the new value to the engine at once, without waiting for the page to close. Missing data
// or a component without a group is reported; a component of another group, or one that is no
// slider, is ignored silently.
void cOptionsPage::OnSlider(void* data)
{
    iGUIComponent* component = static_cast<iGUIComponent*>(data);
    if (!component) {
        ReportErrorLineAndEvents(kSource, kLineSliderWithoutData);
        return;
    }
    cGUIMenu* group = component->GetGroup();
    if (!group) {
        ReportErrorLineAndEvents(kSource, kLineSliderWithoutGroup);
        return;
    }
    cTrackbar* slider = component->AsTrackbar();
    if (group->GetId() != kGroup || !slider)
        return;
    const float v = slider->GetValue();
    cSoundEngine& sound = cSoundEngine::Instance();
    int fillId = -1;
    switch (component->GetId()) {
    case kEffectsSlider:
        sound.SetSfxVolume(v);
        // The volume is set first, so the preview starts at the new level. One that is already
        // playing runs on, otherwise each drag event would start it afresh.
        if (!sound.IsSfxPlaying(kEffectsPreview)) {
            sound.StopSfx(kEffectsPreview, 0.0f);
            sound.PlaySfx(kEffectsPreview, 1.0f);
        }
        // Each slider event winds the countdown up again. After the last one, Update takes it from
        // 2 to 1, 0 and -1, and stops the preview on that third call.
        m_previewCountdown = 2;
        fillId = 2000;
        break;
    case kMusicSlider:
        // Music has two volumes that this one slider keeps equal. It starts no preview and leaves
        // the countdown alone.
        sound.SetMusicVolume(v);
        sound.SetSceneMusicVolume(v);
        fillId = 3000;
        break;
    case kAmbienceSlider:
        sound.SetAmbientVolume(v);
        if (!sound.IsAmbientPlaying(kAmbiencePreview)) {
            sound.StopAmbient(kAmbiencePreview, 0.0f);
            sound.PlayAmbient(kAmbiencePreview, 1.0f);
        }
        m_previewCountdown = 2;
        fillId = 9000;
        break;
    case kVoiceSlider:
        sound.SetVoiceVolume(v);
        if (!sound.IsVoicePlaying(kVoicePreview)) {
            sound.StopVoice(kVoicePreview, 0.0f);
            sound.PlayVoice(kVoicePreview, 1.0f);
        }
        m_previewCountdown = 2;
        fillId = 51000;
        break;
    default:
        return;
    }
    if (iGUIComponent* fill = Find(fillId))
        fill->SetAlpha(v);
}

// Going from window to full screen is always allowed; going back needs a desktop the window fits.
// A granted request is only posted, and the box is set to the real mode when
// EVT_DISPLAY_MODE_CHANGED arrives.
void cOptionsPage::OnFullScreenBox()
{
    PlayClick();
    bool allowed = !IsFullscreen();
    if (!allowed) {
        // An unknown desktop counts as one the window does not fit.
        try {
            cDirect3D9Graphics* gfx = Graphics();
            allowed = gfx && gfx->WindowFitsDesktop();
        } catch (const cException&) {
            ReportErrorLine(kSource, kLineDesktopUnknown);
            allowed = false;
        }
    }
    if (allowed) {
        cEventQueue::Instance().Post(EVT_DISPLAY_MODE_CHANGE);
        return;
    }
    // The mode stays as it was, so the box is flipped back to undo the click.
    cEventQueue::Instance().Post(EVT_SHOW_WINDOW_SIZE_WARNING);
    iGUIComponent* c = Find(kFullScreenBox);
    if (cCheckbox* box = c ? c->AsCheckbox() : nullptr)
        box->SetChecked(!box->IsChecked());
}

// Brings the display boxes into line with the settings and the graphics mode. The widescreen and
// portrait rows share one place, so exactly one of them is shown.
void cOptionsPage::RefreshDisplayOptions()
{
    cGameSettings& live = cGameSettings::Live();
    cDirect3D9Graphics* gfx = Graphics();
    SetBox(kCursorBox, live.cc);
    iGUIComponent* box = Find(kWidescreenBox);
    iGUIComponent* text = Find(kWidescreenText);
    if (gfx && gfx->IsWidescreenMode()) {
        Enable(kWidescreenBox, true);
        Undim(box);
        Undim(text);
        SetText(kWidescreenText, L"widescreen");
        SetBox(kWidescreenBox, live.widescreen);
    } else {
        // Outside widescreen mode the row starts as unavailable: disabled, unchecked and faded to
        // nothing. The two cases below bring it back as far as they apply.
        Undim(box);
        Undim(text);
        Enable(kWidescreenBox, false);
        SetBox(kWidescreenBox, false);
        Dim(box, 0.0f);
        Dim(text, 0.0f);
        SetText(kWidescreenText, L"widescreenna");
        const bool available = gfx && gfx->IsFallback1024x768Available();
        // With the widescreen patch the box is checked, but it can be seen and clicked only if the
        // 1024x768 fallback is available to switch to.
        if (gfx && gfx->IsWidescreenPatch()) {
            SetBox(kWidescreenBox, true);
            SetText(kWidescreenText, L"widescreen");
            if (available) {
                Enable(kWidescreenBox, true);
                Undim(box);
                Undim(text);
            }
        } else if (available && cDirect3D9Graphics::IsFallback1024x768Forced()) {
            // The fallback is in force now, so the box offers the way back to widescreen. It is
            // checked once the setting is 0, which means the fallback is no longer asked for.
            Enable(kWidescreenBox, true);
            Undim(box);
            Undim(text);
            SetText(kWidescreenText, L"widescreen");
            if (live.wp_fallback1024x768 == 0)
                SetBox(kWidescreenBox, true);
        }
    }
    const bool portrait = gfx && gfx->IsPortraitMode();
    SetShown(kWidescreenBox, !portrait);
    SetShown(kWidescreenText, !portrait);
    SetShown(kPortraitBox, portrait);
    SetShown(kPortraitText, portrait);
    Enable(kPortraitBox, portrait);
    if (portrait)
        SetBox(kPortraitBox, live.portrait);
    // Must come after the texts, dimming and visibility are settled, because the fit is measured
    // from all three.
    FitLabels();
}

// The labels' places are fixed but their texts are data: the row takes the largest of the
// label fonts at which every label that shows ends before its neighbour, one font for all.
void cOptionsPage::FitLabels()
{
    cText* labels[std::size(kLabelRooms)] = {};
    float rooms[std::size(kLabelRooms)] = {};
    for (std::size_t i = 0; i < std::size(kLabelRooms); ++i) {
        iGUIComponent* label = Find(kLabelRooms[i].label);
        iGUIComponent* neighbour = Find(kLabelRooms[i].neighbour);
        // The entry stays null and the loops below pass over it, so an absent label cannot block
        // the fit.
        if (!label || !neighbour || !label->AsText())
            continue;
        labels[i] = label->AsText();
        const Vec2 left = worldToPixel({label->GetPosition()->x + label->GetOffset()->x, label->GetPosition()->y});
        const Vec2 next =
            worldToPixel({neighbour->GetPosition()->x + neighbour->GetOffset()->x, neighbour->GetPosition()->y});
        // Both positions include their offsets and are compared in pixels. A label starting at 380
        // with its neighbour at 470 has 470 - 380 - 2 = 88 pixels of room.
        rooms[i] = next.x - left.x - kLabelGap;
    }
    for (int font : kLabelFonts) {
        cFont* face = FindFontById(font);
        if (!face)
            continue;
        bool fits = true;
        for (std::size_t i = 0; i < std::size(kLabelRooms); ++i) {
            if (!labels[i])
                continue;
            // Hidden labels get the font too, so the row keeps one size, but they do not count for
            // the fit.
            labels[i]->SetFont(face);
            const bool drawn = labels[i]->IsVisible() && labels[i]->GetEffectiveAlpha() > 0.0f;
            if (drawn && static_cast<float>(labels[i]->MeasureText().Width()) > rooms[i])
                fits = false;
        }
        // If no font fits, the loop runs out and the labels keep the last one that was found.
        if (fits)
            return;
    }
}

// Returns true for an event of this page, even when nothing was changed, and false for others.
bool cOptionsPage::OnEvent(int eventId, void* data, int)
{
    cEventQueue& queue = cEventQueue::Instance();
    cGameSettings& live = cGameSettings::Live();
    switch (eventId) {
    case EVT_OPEN_OPTIONS:
        Open(data);
        return true;
    case EVT_CLOSE_OPTIONS:
        queue.Post(EVT_UI_SOUND_CLOSE);
        queue.Post(EVT_MENU_GROUP_HIDE, nullptr, kGroup);
        // The widescreen, portrait and film-grain boxes change only the live settings when
        // clicked; closing the page asks for them to be stored.
        queue.Post(EVT_STORE_SETTINGS);
        return true;
    case EVT_SLIDER:
        OnSlider(data);
        return true;
    case EVT_FULL_SCREEN_BOX:
        OnFullScreenBox();
        return true;
    case EVT_DISPLAY_MODE_CHANGED:
        SetBox(kFullScreenBox, IsFullscreen());
        queue.Post(EVT_REFRESH_DISPLAY_OPTIONS);
        return true;
    case EVT_CURSOR_BOX: {
        const cStreamingConfig& streaming = cStreamingConfig::Instance();
        // A forced custom cursor cannot be switched off, and the click is then silent. While
        // live.cc is still false, switching it on remains possible.
        if (streaming.enabled && streaming.ForceCustomCursor && live.cc)
            return true;
        PlayClick();
        live.cc = !live.cc;
        queue.Post(EVT_STORE_SETTINGS);
        // Posted after live.cc has changed, because the handler reads the setting to choose the
        // cursor event.
        queue.Post(EVT_APPLY_CURSOR_MODE);
        return true;
    }
    case EVT_APPLY_CURSOR_MODE:
        queue.Post(live.cc ? EVT_CURSOR_CUSTOM_ON : EVT_CURSOR_SYSTEM_ON);
        return true;
    case EVT_RENDER_PLAIN:
        // Find is used only once Quiet has shown that the box exists, so the event does nothing
        // before the page is built.
        if (Quiet(kGroup, kCursorBox)) {
            Enable(kCursorBox, true);
            Undim(Find(kCursorBox));
            Undim(Find(kCursorText));
        }
        return true;
    case EVT_WIDESCREEN_BOX: {
        PlayClick();
        live.wp_fallback1024x768 = live.wp_fallback1024x768 == 0 ? 1 : 0;
        const bool forced = cDirect3D9Graphics::IsFallback1024x768Forced();
        // The notice appears only when the wish differs from the mode in force. With the fallback
        // not forced, a first click makes the setting 1 and shows it; a second makes it 0 again
        // and does not. The owner is called directly, so this does not wait for the queue.
        if ((live.wp_fallback1024x768 == 1) != forced)
            m_owner.OnEvent(EVT_SHOW_RESTART_NOTICE, nullptr, -1);
        return true;
    }
    case EVT_PORTRAIT_BOX:
        PlayClick();
        live.portrait = !live.portrait;
        SetBox(kPortraitBox, live.portrait);
        return true;
    case EVT_FILM_GRAIN_BOX:
        live.filmgrain = !live.filmgrain;
        PlayClick();
        return true;
    case EVT_REFRESH_DISPLAY_OPTIONS:
        RefreshDisplayOptions();
        return true;
    default:
        return false;
    }
}

void cOptionsPage::Update()
{
    if (m_previewCountdown >= 0)
        --m_previewCountdown;
    // The countdown rests at -1, so the stops are repeated on each call until a slider winds it up
    // again.
    if (m_previewCountdown < 0) {
        cSoundEngine& sound = cSoundEngine::Instance();
        sound.StopSfx(kEffectsPreview, 0.0f);
        sound.StopAmbient(kAmbiencePreview, 0.0f);
        sound.StopVoice(kVoicePreview, 0.0f);
    }
    if (cStreamingConfig::Instance().enabled)
        ApplyStreamingSwitches();
}

// Runs on each Update while streaming is enabled, so a changed switch takes effect without
// reopening the page. Quiet is used throughout because either group may not exist yet, and
// SwitchRow skips null parts.
void cOptionsPage::ApplyStreamingSwitches()
{
    const cStreamingConfig& s = cStreamingConfig::Instance();
    auto q = [](int id) { return Quiet(kGroup, id); };
    auto mainPage = [](int id) { return Quiet(kMainPageGroup, id); };
    SwitchRow(s.OptionsMenuButton, {mainPage(kMainPageOptions)}, mainPage(kMainPageOptions), 0.5f, false);
    SwitchRow(s.ExternalLinksEnabled, {mainPage(kMainPageExtras), mainPage(kMainPageGuide)}, nullptr, 0.5f, false);
    // SwitchRow takes a single input, but this switch governs two buttons, so they are enabled or
    // disabled here.
    for (int id : {kMainPageExtras, kMainPageGuide})
        if (iGUIComponent* c = mainPage(id))
            c->SetEnabled(s.ExternalLinksEnabled);
    const uint8_t volumeSwitches[] = {s.SoundVolumeEnabled, s.MusicVolumeEnabled, s.EnvironmentVolumeEnabled,
                                      s.VoiceVolumeEnabled};
    for (int i = 0; i < 4; ++i) {
        const sVolumeRow& row = kRows[i];
        SwitchRow(volumeSwitches[i], {q(row.slider), q(row.fill), q(row.bar), q(row.label)}, q(row.slider), 0.65f,
                  false);
    }
    // A factor of 0.0 makes the widescreen row vanish when its switch is clear, while the cursor
    // and full-screen rows stay faintly visible at 0.4. All three are made deaf through the hit
    // rectangle.
    SwitchRow(s.WideMonitorCorrectionEnabled, {q(kWidescreenBox), q(kWidescreenText)}, q(kWidescreenBox), 0.0f, true);
    SwitchRow(s.UseCustomCursorEnabled, {q(kCursorBox), q(kCursorText)}, q(kCursorBox), 0.4f, true);
    SwitchRow(s.FullScreenEnabled, {q(kFullScreenBox), q(kFullScreenText)}, q(kFullScreenBox), 0.4f, true);
}
