/*
 * Creates the parts of the dialogue frame once and leaves them hidden until they are needed. Build
 * finds or adds the group, makes the layer 1 parts, lets BuildBoxSet make each subtitle set on
 * layer 0, then hides layer 1 and saves its state. Pictures come from the shared texture source,
 * and a part that cannot be added is skipped without stopping the rest.
 */
#include "game/hud/cDialogueFrameBuilder.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/hudEventIds.h"

namespace {

constexpr int kGroup = cDialogueFrameBuilder::kGroup;
constexpr uint32_t kBlack = 0xFF000000u;

// Null when the window cannot be added, so callers test the result before they style it.
cWindow* Plain(cGUIManager& gui, int layer, int id, const Vec2& topLeft, const Vec2& size)
{
    cWindow* w = gui.AddWindow(kGroup);
    if (w)
        w->Init(layer, id, &GetNullTexture(), topLeft, size);
    return w;
}

void Hide(iGUIComponent* c)
{
    if (c)
        c->SetVisible(false);
}

cText* LineText(cGUIManager& gui, int id, int format, int w, int h)
{
    cText* t = gui.AddText(kGroup);
    if (!t)
        return nullptr;
    t->Init(0, id, FindFontById(101013), format, {0.0f, 0.0f}, pixelSizeToWorld(w, h), L"err 1");
    t->SetColourBytes(255, 255, 220);
    t->SetShadow(0.75f, pixelSizeToWorldF(0.7f, 0.7f), kBlack, {1.0f, 1.0f});
    t->SetVisible(false);
    t->AddAlphaMultiplier(0.88f, 0);
    return t;
}

} // namespace

void cDialogueFrameBuilder::Build()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    cGUIMenu* group = gui->FindGroup(kGroup);
    if (!group)
        group = gui->AddGroup(kGroup);
    // Band 100 doubles as the mark that the frame is built: a second call returns here and adds no
    // duplicates.
    if (!group || group->HasComponent(100))
        return;

    // 1280 pixels starting at -128 end at 1152, so the bands reach 128 pixels past both sides of a
    // layout 1024 wide. Its middle, 512, is where the skip button is centred.
    if (cWindow* top = Plain(*gui, 1, 100, pixelToWorld(-128, 0), pixelSizeToWorld(1280, 80))) {
        top->SetColourBytes(0, 0, 0);
        top->AddAlphaMultiplier(0.85f, 0);
    }
    if (cWindow* bottom = Plain(*gui, 1, 101, pixelToWorld(-128, 728), pixelSizeToWorld(1280, 40))) {
        bottom->SetColourBytes(0, 0, 0);
        bottom->AddAlphaMultiplier(0.85f, 0);
    }
    if (!group->HasComponent(9999))
        Plain(*gui, 1, 9999, pixelToWorld(30, 401), {0.0f, 0.0f});
    if (cButton* skip = gui->AddButton(kGroup)) {
        cTexture* normal = m_textures.Get(L"data/ui/csskip0.png");
        skip->Init(1, 102, normal, m_textures.Get(L"data/ui/csskip1.png"), m_textures.Get(L"data/ui/csskip2.png"),
                   {0.0f, 0.0f}, textureWorldSize(normal));
        skip->SetCentre(pixelToWorld(512, 727));
        // cHeldItem::Lift looks for this event too and lifts nothing in a frame where it was
        // posted.
        skip->SetClickEvent(EVT_DIALOG_FRAME_BUTTON);
    }
    for (int k = 0; k < kBoxSets; ++k)
        BuildBoxSet(k);

    group->SetLayerVisible(1, false);
    group->SetLayerEnabled(1, false);
    // Saved only after the layer is hidden and disabled, so the stored state is that of the closed
    // frame. The ids are tested because adding a part may have failed.
    for (int id : {100, 101, 9999, 102})
        if (group->HasComponent(id))
            group->GetComponent(id)->SaveState();
}

void cDialogueFrameBuilder::BuildBoxSet(int k)
{
    // Relies on Build having checked that the manager exists.
    cGUIManager& gui = *cGUIManager::Instance();
    // Set 3 takes ids 30 to 39; the last set ends at 49, clear of the layer 1 ids that start at
    // 100.
    const int base = 10 * k;
    if (cWindow* box = Plain(gui, 0, base, {0.0f, 0.0f}, pixelSizeToWorld(64, 60))) {
        box->SetColourBytes(16, 74, 75);
        box->SetVisible(false);
        box->SetEnabled(false);
        box->SetClickEvent(EVT_DIALOG_LINE_CLICK);
        box->SetHoverEvent(EVT_CURSOR_FINGER_CLOSED);
        box->AddAlphaMultiplier(0.85f, 0);
    }
    LineText(gui, base + 1, 21, 850, 64);
    cTexture* decor = m_textures.Get(L"data/ui/uinpcdialogsdecor.png");
    for (int id : {base + 2, base + 3}) {
        cWindow* end = gui.AddWindow(kGroup);
        if (!end)
            continue;
        end->Init(0, id, decor, {0.0f, 0.0f}, textureWorldSize(decor));
        Hide(end);
        // Both ends share one picture, so the second is mirrored.
        if (id == base + 3)
            end->GetTransform()->FlipTextureHorizontal();
    }
    for (int id = base + 4; id <= base + 7; ++id) {
        if (cWindow* line = Plain(gui, 0, id, {0.0f, 0.0f}, pixelSizeToWorld(64, 1))) {
            line->SetColourBytes(132, 115, 87);
            Hide(line);
            line->AddAlphaMultiplier(id <= base + 5 ? 0.85f : 0.25f, 0);
        }
    }
    cTexture* picture = m_textures.Get(L"data/ui/c0.png");
    if (cWindow* speaker = gui.AddWindow(kGroup)) {
        speaker->Init(0, base + 8, picture, {0.0f, 0.0f}, textureWorldSize(picture));
        Hide(speaker);
    }
    LineText(gui, base + 9, 20, 128, 64);
}
