/*
 * Creates the common pieces of menu pages and gives short access to them afterwards. The Add
 * functions convert logical pixels to world units, look up pictures, fonts and texts, and return
 * the new component, or null when there is no GUI manager or the group yields none. The later
 * helpers find components by group and id, and those that change something do nothing when the
 * target is missing.
 */
#include "game/screens/pageKit.h"

#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cCheckbox.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/uikit/checkedLookup.h"
#include "game/uikit/uiTexts.h"

namespace pagekit {
namespace {
constexpr const char* kSource = "cMainMenuCartridge";
constexpr int kClickSound = 3;

cGUIManager* Gui()
{
    return cGUIManager::Instance();
}
} // namespace

// The multiplier is stored under key 0, which is also the default key of Dim and Undim. Calling
// those on the dimmer without another key replaces or removes its own darkness.
cWindow* AddDimmer(int group, int id, float alphaMultiplier, float heightPixels)
{
    cWindow* dimmer = Gui() ? Gui()->AddWindow(group) : nullptr;
    if (!dimmer)
        return nullptr;
    // Starting at -128, 1280 pixels reach x = 1152, which is 128 beyond the 1024 screen on both
    // sides.
    dimmer->Init(1, id, nullptr, pixelToWorldF(-128.0f, 0.0f), pixelSizeToWorldF(1280.0f, heightPixels));
    dimmer->SetColourBytes(0, 0, 0);
    dimmer->AddAlphaMultiplier(alphaMultiplier, 0);
    return dimmer;
}

cWindow* AddPicture(int group, int id, const wchar_t* texture, float cx, float cy)
{
    cWindow* window = Gui() ? Gui()->AddWindow(group) : nullptr;
    if (!window)
        return nullptr;
    cTexture* picture = FindTexture(texture);
    window->Init(0, id, picture, Vec2{}, textureWorldSize(picture));
    window->SetCentre(pixelToWorldF(cx, cy));
    return window;
}

cWindow* AddSizedPicture(int group, int id, const wchar_t* texture, float cx, float cy, float w, float h)
{
    cWindow* window = Gui() ? Gui()->AddWindow(group) : nullptr;
    if (!window)
        return nullptr;
    window->Init(0, id, FindTexture(texture), Vec2{}, pixelSizeToWorldF(w, h));
    window->SetCentre(pixelToWorldF(cx, cy));
    return window;
}

cButton* AddButton(int group, int id, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed, float cx,
                   float cy, int clickEvent)
{
    cButton* button = Gui() ? Gui()->AddButton(group) : nullptr;
    if (!button)
        return nullptr;
    // Only the normal picture decides the button's size.
    cTexture* picture = FindTexture(normal);
    button->Init(0, id, picture, FindTexture(hover), FindTexture(pressed), Vec2{}, textureWorldSize(picture));
    button->SetCentre(pixelToWorldF(cx, cy));
    button->SetClickEvent(clickEvent);
    return button;
}

cCheckbox* AddCheckbox(int group, int id, const wchar_t* ticked, const wchar_t* clear, float cx, float cy,
                       int clickEvent)
{
    cCheckbox* box = Gui() ? Gui()->AddCheckbox(group) : nullptr;
    if (!box)
        return nullptr;
    // The ticked picture sets the size for both states.
    cTexture* picture = FindTexture(ticked);
    box->Init(0, id, picture, FindTexture(clear), Vec2{}, textureWorldSize(picture));
    box->SetCentre(pixelToWorldF(cx, cy));
    box->SetClickEvent(clickEvent);
    return box;
}

cText* AddText(int group, int id, const wchar_t* key, int fontId, int format, float x, float y, float w, float h,
               bool topLeft)
{
    cText* text = Gui() ? Gui()->AddText(group) : nullptr;
    if (!text)
        return nullptr;
    const Vec2 size = pixelSizeToWorldF(w, h);
    // With x = 100 and w = 200, topLeft covers 100 to 300, while centring covers 0 to 200. A null
    // key leaves the text null for the caller to fill.
    text->Init(0, id, FindFontById(fontId), format, topLeft ? pixelToWorldF(x, y) : Vec2{}, size,
               key ? GetUITextTable().Get(key) : nullptr);
    if (!topLeft)
        text->SetCentre(pixelToWorldF(x, y));
    return text;
}

void SetBlackShadow(cText* text, float alphaFactor, float offsetPixels)
{
    // The offset is scaled to world units: 2 pixels become about 0.003.
    if (text)
        text->SetShadow(alphaFactor, Vec2{offsetPixels * kPixel, offsetPixels * kPixel}, 0xFF000000u,
                        Vec2{1.0f, 1.0f});
}

// The line value only labels the error message, so callers pass a number that identifies the
// lookup.
iGUIComponent* Component(int group, int id, int line)
{
    return FindGroupComponent(group, id, kSource, line);
}

cCheckbox* Checkbox(int group, int id, int line)
{
    iGUIComponent* c = Component(group, id, line);
    return c ? c->AsCheckbox() : nullptr;
}

cText* Text(int group, int id, int line)
{
    iGUIComponent* c = Component(group, id, line);
    return c ? c->AsText() : nullptr;
}

// Looks through the menu itself instead of Component, so a missing box simply reads as unchecked,
// with no error line.
bool IsChecked(int group, int id)
{
    cGUIMenu* menu = Gui() ? Gui()->FindGroup(group) : nullptr;
    cCheckbox* box = menu && menu->HasComponent(id) ? menu->GetComponent(id)->AsCheckbox() : nullptr;
    return box && box->IsChecked();
}

void SetChecked(int group, int id, bool checked)
{
    cGUIMenu* menu = Gui() ? Gui()->FindGroup(group) : nullptr;
    if (cCheckbox* box = menu && menu->HasComponent(id) ? menu->GetComponent(id)->AsCheckbox() : nullptr)
        box->SetChecked(checked);
}

void Dim(iGUIComponent* c, float multiplier, int key)
{
    if (!c)
        return;
    // Removing first keeps one multiplier per key: Dim with 0.5 and then 0.8 leaves 0.8, not the
    // two combined. Other keys keep theirs.
    c->RemoveAlphaMultiplier(key);
    c->AddAlphaMultiplier(multiplier, key);
}

void Undim(iGUIComponent* c, int key)
{
    if (c)
        c->RemoveAlphaMultiplier(key);
}

void SetGroupEnabled(int group, bool enabled)
{
    if (cGUIMenu* menu = Gui() ? Gui()->FindGroup(group) : nullptr)
        menu->SetEnabled(enabled);
}

bool IsGroupShown(int group)
{
    return Gui() && Gui()->IsGroupShown(group);
}

void PlayEffect(int soundId, float volume)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // Stopped first so that a quick repeat starts the effect over instead of layering a second
    // copy on it.
    sound.StopSfx(soundId, 0.0f);
    sound.PlaySfx(soundId, volume, 0.0f, 0.0f, 0, false);
}

void PlayClick()
{
    PlayEffect(kClickSound, 1.0f);
}

} // namespace pagekit
