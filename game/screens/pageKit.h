#pragma once
#include "Engine/dev/core/vectors.h"

class cButton;
class cCheckbox;
class cText;
class cWindow;
class iGUIComponent;

// Building blocks of the menu pages. Positions are logical pixels of the 1024 x 768 screen:
// centres unless a function says top-left; a null size means the picture's own size.
namespace pagekit {

constexpr float kPixel = 1.0f / 665.108f; // one logical pixel in world units

// The black dimmer behind a page: no texture, 1280 x 768 from (-128, 0), on layer 1.
cWindow* AddDimmer(int group, int id, float alphaMultiplier, float heightPixels = 768.0f);
cWindow* AddPicture(int group, int id, const wchar_t* texture, float cx, float cy);
// A window of a fixed size centred on (cx, cy).
cWindow* AddSizedPicture(int group, int id, const wchar_t* texture, float cx, float cy, float w, float h);
cButton* AddButton(int group, int id, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed, float cx,
                   float cy, int clickEvent);
cCheckbox* AddCheckbox(int group, int id, const wchar_t* ticked, const wchar_t* clear, float cx, float cy,
                       int clickEvent);
// A text from the interface table by key; topLeft chooses how (x, y) places the box.
cText* AddText(int group, int id, const wchar_t* key, int fontId, int format, float x, float y, float w, float h,
               bool topLeft);
// A black drop shadow offset by the given pixels right and down.
void SetBlackShadow(cText* text, float alphaFactor, float offsetPixels);

// The component, or null with the main menu's error line when missing.
iGUIComponent* Component(int group, int id, int line);
cCheckbox* Checkbox(int group, int id, int line);
cText* Text(int group, int id, int line);
bool IsChecked(int group, int id);
void SetChecked(int group, int id, bool checked);

// Dimming by owner key: the key's multiplier goes before a new one is added.
void Dim(iGUIComponent* c, float multiplier, int key = 0);
void Undim(iGUIComponent* c, int key = 0);

void SetGroupEnabled(int group, bool enabled);
bool IsGroupShown(int group);
void PlayEffect(int soundId, float volume);
// The click sound of the pages: effect 3 restarted at full volume.
void PlayClick();

} // namespace pagekit
