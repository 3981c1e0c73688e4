/*
 * Builds the tutorial panel once and then refits the same components for each step. Build creates
 * the parts hidden and centred on the logical origin, so a part is placed by its offset alone.
 * Show takes a step record, moves the whole group to the panel's position and then gives texts,
 * buttons, animations and markers their own offsets, hiding those the step leaves out. The panel
 * keeps no state of its own: the components in the GUI group hold what was shown last, which is
 * why Show has to set or hide each optional part again.
 */
#include "game/hud/cTutorialPanel.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cAnimatedWindow.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/hudRecords.h"
#include "game/uikit/FramedWindow.h"

#include <string>

namespace {

constexpr int kBodyFont = 101008;
constexpr int kSecondFont = 101014;
constexpr int kTextW = 410;
constexpr int kTextH = 280;
// Markers blink on a sine wave for as long as the panel is up.
constexpr float kBlinkTime = 100000.0f;
constexpr int kBlinkEasing = 129;

cGUIMenu* Panel()
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui ? gui->FindGroup(cTutorialPanel::kGroup) : nullptr;
}

// Gives null when the GUI, the group or the component is missing, so callers need a single check.
iGUIComponent* Part(int id)
{
    cGUIMenu* group = Panel();
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

// Logical pixels, x right and y down, as a world offset.
Vec2 PixelOffset(int x, int y)
{
    const Vec2 size = pixelSizeToWorld(1, 1);
    return {static_cast<float>(x) * size.x, -static_cast<float>(y) * size.y};
}

// The offset is replaced, not added to, so callers pass the panel position plus the part's own
// distance from it.
void Place(iGUIComponent* c, int x, int y)
{
    if (c)
        c->SetOffset(PixelOffset(x, y), false);
}

void SetShown(iGUIComponent* c, bool shown)
{
    if (c)
        c->SetVisible(shown);
}

// The text is centred on the origin and keeps its placeholder string until ShowText fills it in.
cText* MakeText(cGUIManager& gui, int id, int font)
{
    cText* text = gui.AddText(cTutorialPanel::kGroup);
    if (!text)
        return nullptr;
    text->Init(0, id, FindFontById(font), 21, {0.0f, 0.0f}, pixelSizeToWorld(kTextW, kTextH), L"unknown");
    text->SetCentre(pixelToWorld(0, 0));
    text->SetColourBytes(242, 214, 170);
    text->SetShadow(0.5f, pixelSizeToWorldF(0.7f, 0.7f), 0xFF000000u, {1.0f, 1.0f});
    text->SetStretch(false);
    return text;
}

cButton* MakeButton(cGUIManager& gui, cHudTextureSource& textures, int id, const wchar_t* name)
{
    cButton* button = gui.AddButton(cTutorialPanel::kGroup);
    if (!button)
        return nullptr;
    std::wstring base = std::wstring(L"data/mainmenu/") + name;
    // The size of the normal picture sets the size of the button, so the other two pictures should
    // match it.
    cTexture* normal = textures.Get((base + L"0.png").c_str());
    button->Init(0, id, normal, textures.Get((base + L"1.png").c_str()), textures.Get((base + L"2.png").c_str()),
                 {0.0f, 0.0f}, textureWorldSize(normal));
    button->SetCentre(pixelToWorld(0, 0));
    // The button starts with no event and disabled; ShowButton gives it both when a step asks for
    // it.
    button->SetClickEvent(-1);
    button->SetPixelHitTest(true, 0.0f);
    button->SetEnabled(false);
    return button;
}

// Fits one text to the step. The step's y counts upwards from the panel while pixels count down,
// hence the subtraction: with panelY 300 and y 40 the text lands at 260, above the panel's centre.
// The other Show helpers place their parts the same way.
void ShowText(int id, const wchar_t* text, int font, int x, int y, int extraW, int extraH, int panelX, int panelY)
{
    iGUIComponent* c = Part(id);
    cText* t = c ? c->AsText() : nullptr;
    if (!t)
        return;
    // A step without this text must hide it, or the words of the step before would stay up.
    if (!text) {
        t->SetVisible(false);
        return;
    }
    // The extra width and height are added to the base box of 410 by 280, so an extra width of -60
    // gives 350. The centre is set again afterwards to keep the resized box about the origin.
    t->SetSize(pixelSizeToWorld(kTextW + extraW, kTextH + extraH));
    t->SetCentre(pixelToWorld(0, 0));
    // Font 0 means keep the present one, which for the second text is the font it was built with.
    if (font != 0)
        t->SetFont(FindFontById(font));
    t->SetText(text);
    Place(t, panelX + x, panelY - y);
    t->SetVisible(true);
}

// A negative event means the step has no such button. It is then disabled as well as hidden, and
// its old click event stays until the next step that uses it.
void ShowButton(int id, int event, int x, int y, int panelX, int panelY)
{
    iGUIComponent* c = Part(id);
    if (!c)
        return;
    if (event < 0) {
        c->SetVisible(false);
        c->SetEnabled(false);
        return;
    }
    c->SetVisible(true);
    c->SetEnabled(true);
    Place(c, panelX + x, panelY - y);
    c->SetClickEvent(event);
}

void ShowAnimation(int id, cTexture* const* frames, int x, int y, float duration, float scale, int panelX,
                   int panelY)
{
    iGUIComponent* c = Part(id);
    cAnimatedWindow* a = c ? c->AsAnimatedWindow() : nullptr;
    if (!a)
        return;
    // The frames of the last step go first, even if this step has none, so that they cannot mix
    // with the new ones.
    a->ClearFrames();
    // The first frame decides whether there is an animation. Later empty entries are merely
    // skipped, so a record may fill fewer than kFrames places.
    if (!frames[0]) {
        a->SetVisible(false);
        return;
    }
    a->SetVisible(true);
    Place(a, panelX + x, panelY - y);
    // The size comes from the first frame only: a picture of 200 by 100 with scale 0.5 gives a
    // window of 100 by 50, whatever size the later frames have.
    const Vec2 size = textureWorldSize(frames[0]);
    a->SetSizeKeepCentre({size.x * scale, size.y * scale});
    for (int i = 0; i < TutorialStepParams::kFrames; ++i)
        if (frames[i])
            a->AddFrame(frames[i], 1);
    a->SetDuration(duration);
}

// A marker is two windows, the picture and its glow, that get the same texture, place and blink. A
// null texture hides both.
void ShowMarker(int id, int glowId, cTexture* texture, int x, int y, int panelX, int panelY)
{
    for (int part : {id, glowId}) {
        iGUIComponent* c = Part(part);
        cWindow* w = c ? c->AsWindow() : nullptr;
        if (!w)
            continue;
        if (!texture) {
            w->SetVisible(false);
            continue;
        }
        w->SetTexture(texture);
        w->SetSizeKeepCentre(textureWorldSize(texture));
        Place(w, panelX + x, panelY - y);
        w->SetVisible(true);
        // The fade starts anew with each step, so both windows of a marker begin their blink
        // together.
        if (cGUITransform* t = w->GetTransform())
            t->Fade(0.0f, 1.0f, kBlinkTime, 0, kBlinkEasing, 0.0f, false);
    }
}

} // namespace

// Needs the GUI manager and makes the group if it is missing. The parts are added in a fixed order
// with fixed ids, and Show finds them again by those ids.
void cTutorialPanel::Build(cHudTextureSource& textures)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    if (!gui->FindGroup(kGroup))
        gui->AddGroup(kGroup);
    cGUIMenu* group = Panel();
    // Component 0, the panel's background, marks a finished build, so a second call adds nothing.
    if (!group || group->HasComponent(0))
        return;

    if (cWindow* band = gui->AddWindow(kGroup)) {
        // The band starts at -128 and is 1280 wide, so it reaches to 1152, past both sides of a
        // 1024 wide screen.
        band->Init(0, 5, &GetNullTexture(), pixelToWorld(-128, 0), pixelSizeToWorld(1280, 64));
        band->SetColour(0.0f, 0.0f, 0.0f);
        band->SetAlpha(0.4f);
    }
    if (cButton* skip = gui->AddButton(kGroup)) {
        cTexture* normal = textures.Get(L"data/ui/skiptutorial0.png");
        skip->Init(0, 6, normal, textures.Get(L"data/ui/skiptutorial1.png"), textures.Get(L"data/ui/skiptutorial2.png"),
                   {0.0f, 0.0f}, textureWorldSize(normal));
        skip->SetCentre(pixelToWorld(940, 40));
        skip->SetClickEvent(EVT_TUTORIAL_SKIP);
        skip->SetHoverEvent(EVT_CURSOR_FINGER);
        // Hidden and disabled until a step with showSkip set turns it on.
        skip->SetEnabled(false);
    }
    if (cWindow* dimmer = gui->AddWindow(kGroup)) {
        dimmer->Init(0, 100, &GetNullTexture(), pixelToWorld(0, 0), pixelSizeToWorld(1280, 768));
        dimmer->SetColour(0.0f, 0.0f, 0.0f);
        // Starts clear; the step's dimAlpha sets how dark it gets.
        dimmer->SetAlpha(0.0f);
    }
    cTexture* background = textures.Get(L"data/UI/uitutorialbg.png");
    if (cWindow* shadow = gui->AddWindow(kGroup)) {
        cTexture* texture = textures.Get(L"data/UI/uitutorialbg_shadow.png");
        const Vec2 size = textureWorldSize(texture);
        // The shadow picture is blown up to 13.15 times its size, so one of 64 pixels would cover
        // about 842.
        shadow->Init(0, 101, texture, {0.0f, 0.0f}, {size.x * 13.15f, size.y * 13.15f});
        shadow->SetCentre(pixelToWorld(0, 0));
        shadow->SetFilter(2);
        shadow->AddAlphaMultiplier(0.65f, 0);
    }
    if (cWindow* back = gui->AddWindow(kGroup)) {
        back->Init(0, 0, background, {0.0f, 0.0f}, textureWorldSize(background));
        back->SetCentre(pixelToWorld(0, 0));
    }
    if (cText* title = gui->AddText(kGroup)) {
        title->Init(0, 1, FindFontById(101010), 21, {0.0f, 0.0f}, pixelSizeToWorld(128, 64), L"unknown");
        title->SetCentre(pixelToWorld(0, 0));
        title->SetColourBytes(8, 16, 18);
        title->SetOutline(0.8f, 1, 0xFF88918Du);
    }
    MakeText(*gui, 2, kBodyFont);
    MakeButton(*gui, textures, 3, L"yes");
    MakeButton(*gui, textures, 4, L"no");
    MakeText(*gui, 7, kSecondFont);
    // The two animations start with no size and no frames; ShowAnimation supplies both.
    for (int id : {8, 9}) {
        if (cAnimatedWindow* a = gui->AddAnimatedWindow(kGroup)) {
            a->Init(0, id, {0.0f, 0.0f}, {0.0f, 0.0f}, 0.5f, 0);
            a->SetCentre(pixelToWorld(0, 0));
            a->SetLoop(true);
            a->Play();
            a->SetFilter(2);
        }
    }
    // 10 and 11 are the pictures, 1010 and 1111 their glows. The test for ids above 11 picks out
    // the glows.
    for (int id : {10, 11, 1010, 1111}) {
        if (cWindow* marker = gui->AddWindow(kGroup)) {
            marker->Init(0, id, &GetNullTexture(), {0.0f, 0.0f}, {0.0f, 0.0f});
            marker->SetCentre(pixelToWorld(0, 0));
            if (id > 11) {
                marker->SetBlendMode(false, true, false, false);
                marker->AddAlphaMultiplier(0.0f, 0);
            }
        }
    }
    PopupWindowDesc frame;
    frame.w = kFrameWidth;
    frame.h = kFrameHeight;
    frame.group = kGroup;
    frame.start_id = kFrameFirstId;
    // Built here rather than posted: the menu that answers popup requests is not active while
    // the HUD is built.
    BuildFramedWindow(&frame);

    group = Panel();
    if (!group)
        return;
    // The frame rests about the logical origin like the rest of the panel, so that a step's
    // offset puts it around the panel; the builder's own offset would be replaced by it.
    for (int piece = 0; piece < kFramePieceCount; ++piece) {
        if (!group->HasComponent(kFrameFirstId + piece))
            continue;
        iGUIComponent* c = group->GetComponent(kFrameFirstId + piece);
        const Vec2 offset = *c->GetOffset();
        const Vec2 position = *c->GetPosition();
        // The offset is folded into the position, so the piece stays where it was: position 0.25
        // with offset 0.5 becomes position 0.75 with offset 0.
        c->SetPosition({position.x + offset.x, position.y + offset.y});
        c->SetOffset({0.0f, 0.0f}, false);
    }
    // All parts start hidden, because Show turns on only what its step needs.
    for (int i = 0; i < group->GetComponentCount(); ++i)
        group->GetComponentAt(i)->SetVisible(false);
}

// Refits the panel to one step. A null step or a missing group is reported and leaves whatever is
// on screen unchanged, sound included.
void cTutorialPanel::Show(const TutorialStepParams* step)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = Panel();
    if (!step || !gui || !group) {
        ReportErrorLineAndEvents("cUICartridge", 8052);
        return;
    }
    const TutorialStepParams& t = *step;
    cSoundEngine& sound = cSoundEngine::Instance();
    // The sound is stopped first so that steps in quick succession restart it instead of layering
    // it.
    sound.StopSfx(kShowSound, 0.0f);
    sound.PlaySfx(kShowSound, 1.0f);

    // A step that is not on top goes below the bottom bar's group, which leaves the bar in front
    // of the panel.
    if (t.onTop)
        gui->ShowGroup(kGroup, false, t.passesInput != 0);
    else
        gui->ShowGroupBelow(kGroup, kBarGroup, false, t.passesInput != 0);

    // This moves every component, the ones fixed to the screen too. It has to come before the
    // rest, since the lines below overwrite the offset for parts with a place of their own.
    for (int i = 0; i < group->GetComponentCount(); ++i)
        Place(group->GetComponentAt(i), t.panelX, t.panelY);

    if (iGUIComponent* title = Part(1)) {
        // Without a title the old string stays in the component, but hidden.
        if (t.title) {
            if (cText* text = title->AsText())
                text->SetText(t.title);
            Place(title, t.panelX + t.titleX, t.panelY - t.titleY);
        }
        title->SetVisible(t.title != nullptr);
    }
    // The dimmer belongs to the screen, so the panel's offset is taken off it again.
    if (iGUIComponent* dimmer = Part(100)) {
        dimmer->SetAlpha(t.dimAlpha);
        Place(dimmer, 0, 0);
        dimmer->SetVisible(true);
    }
    SetShown(Part(0), true);
    SetShown(Part(101), true);
    for (int piece = 0; piece < kFramePieceCount; ++piece)
        SetShown(Part(kFrameFirstId + piece), true);
    // The fallback is resolved here because ShowText reads 0 as keep the font, which would carry
    // over the font of an earlier step.
    ShowText(2, t.body, t.bodyFont < 1 ? kBodyFont : t.bodyFont, t.bodyX, t.bodyY, t.bodyExtraWidth,
             t.bodyExtraHeight, t.panelX, t.panelY);
    ShowButton(3, t.yesEvent, t.yesX, t.yesY, t.panelX, t.panelY);
    ShowButton(4, t.noEvent, t.noX, t.noY, t.panelX, t.panelY);
    // Band and skip button also stay fixed to the screen. Only the button, 6, is enabled or
    // disabled, as the band takes no clicks.
    for (int id : {5, 6}) {
        iGUIComponent* c = Part(id);
        if (!c)
            continue;
        c->SetVisible(t.showSkip != 0);
        Place(c, 0, 0);
        if (id == 6)
            c->SetEnabled(t.showSkip != 0);
    }
    ShowText(7, t.second, 0, t.secondX, t.secondY, t.secondExtraWidth, t.secondExtraHeight, t.panelX, t.panelY);
    ShowAnimation(8, t.anim1Frames, t.anim1X, t.anim1Y, t.anim1Duration, t.anim1Scale, t.panelX, t.panelY);
    ShowAnimation(9, t.anim2Frames, t.anim2X, t.anim2Y, t.anim2Duration, t.anim2Scale, t.panelX, t.panelY);
    ShowMarker(10, 1010, t.marker1, t.marker1X, t.marker1Y, t.panelX, t.panelY);
    ShowMarker(11, 1111, t.marker2, t.marker2X, t.marker2Y, t.panelX, t.panelY);
}

// Plays the skip sound and nothing more; the panel stays up until it is closed from outside.
void cTutorialPanel::OnSkip()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(kSkipSound, 0.0f);
    sound.PlaySfx(kSkipSound, 1.0f);
}

// Sets the input rectangle to run from -1 to 1 on both axes. Show sets no such rectangle, so this
// undoes a limit put there by others.
void cTutorialPanel::OnClosed()
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
}
