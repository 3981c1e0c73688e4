#include "game/hud/cHudPanelsBuilder.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cRenderTargetTexture.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/hud/cDialogueFrameBuilder.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/hudEventIds.h"
#include "game/uikit/FramedWindow.h"

namespace {

cWindow* BlackCover(cGUIManager& gui, int groupId, int id)
{
    cWindow* w = gui.AddWindow(groupId);
    if (!w)
        return nullptr;
    w->Init(0, id, &GetNullTexture(), sceneOriginWorld(), pixelSizeToWorld(1280, 768));
    w->SetColour(0.0f, 0.0f, 0.0f);
    return w;
}

} // namespace

cHudPanelsBuilder::cHudPanelsBuilder(cHudTextureSource& textures)
    : m_textures(textures)
{
}

void cHudPanelsBuilder::BuildBeforeBar()
{
    Empty(kRecipeBook);
    Empty(kBagEmptyNotice);
    Empty(kBagWindow);
    NoticeCatcher();
    CloseUpBackdrop();
    HelpPanel();
}

void cHudPanelsBuilder::BuildAfterBar()
{
    for (int id : {kCollectiblesBook, kCollectiblesNotice, kSnoopTip, kTravelMap, kMapNotice, kSkipConfirm,
                   kHintWindow, kHOList, kHeldItem, kRewardWindow, kTextWindow})
        Empty(id);
    Curtain();
    DialogueFrame();
    Empty(kTutorial);
}

void cHudPanelsBuilder::Empty(int groupId)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (gui && !gui->FindGroup(groupId))
        gui->AddGroup(groupId);
}

void cHudPanelsBuilder::NoticeCatcher()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || !gui->AddGroup(kNoticeCatcher))
        return;
    if (cWindow* w = BlackCover(*gui, kNoticeCatcher, 0)) {
        w->AddAlphaMultiplier(0.0f, 0);
        w->SetClickEvent(108073);
        w->SetEnabled(false);
        w->SaveState();
    }
}

void cHudPanelsBuilder::CloseUpBackdrop()
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->AddGroup(kCloseUpBackdrop) : nullptr;
    if (!group)
        return;
    if (cWindow* w = BlackCover(*gui, kCloseUpBackdrop, 0)) {
        w->AddAlphaMultiplier(0.85f, 0);
        w->SetClickEvent(EVT_ZOOM_BACKDROP_CLICK);
        w->SetEnabled(false);
    }
    group->SaveStateAll();
}

void cHudPanelsBuilder::HelpPanel()
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->AddGroup(kHelpPanel) : nullptr;
    if (!group)
        return;
    if (cWindow* w = BlackCover(*gui, kHelpPanel, 0))
        w->AddAlphaMultiplier(0.85f, 0);
    if (cWindow* picture = gui->AddWindow(kHelpPanel)) {
        cTexture* texture = m_textures.Get(L"data/UI/uihelp.png");
        picture->Init(0, 1, texture, {0.0f, 0.0f}, textureWorldSize(texture));
        picture->SetCentre(pixelToWorld(512, 384));
    }
    if (cText* text = gui->AddText(kHelpPanel)) {
        text->Init(0, 2, FindFontById(101014), 21, {0.0f, 0.0f}, pixelSizeToWorld(340, 200), L"notex");
        text->SetCentre(pixelToWorld(512, 384));
        text->SetColourBytes(218, 201, 156);
        text->SetShadow(0.75f, pixelSizeToWorld(1, 1), 0xFF000000u, {1.0f, 1.0f});
    }
    PopupWindowDesc frame;
    frame.w = 424;
    frame.h = 174;
    frame.group = kHelpPanel;
    frame.start_id = 512;
    frame.centreX = 512;
    frame.centreY = 384;
    frame.closeButton = 1;
    frame.on_close = EVT_HELP_PANEL_CLOSE;
    frame.decorTopLeft = 1;
    // Built here rather than posted: the menu that answers popup requests is not active yet
    // while the HUD is built, and a panel without its frame could never be closed.
    BuildFramedWindow(&frame);
}

void cHudPanelsBuilder::Curtain()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || !gui->AddGroup(kCurtain))
        return;
    // The whole back buffer: the logical screen and the widescreen margins.
    int extraW = 0;
    int extraH = 0;
    cRenderTargetTexture* captured = nullptr;
    if (cDirect3D9Graphics::Exists()) {
        cDirect3D9Graphics& graphics = cDirect3D9Graphics::Instance();
        if (graphics.IsWidescreenPatch()) {
            extraW = graphics.GetExtraWidth();
            extraH = graphics.GetExtraHeight();
        }
        captured = graphics.GetTransitionTarget();
    }
    cWindow* cover = gui->AddWindow(kCurtain);
    if (!cover)
        return;
    cover->Init(0, 0, captured ? static_cast<cTexture*>(captured) : &GetNullTexture(),
                pixelToWorld(-extraW / 2, -extraH / 2), pixelSizeToWorld(1024 + extraW, 768 + extraH));
    if (!captured)
        cover->SetColour(0.0f, 0.0f, 0.0f);
    cover->SetAlpha(0.0f);
}

void cHudPanelsBuilder::DialogueFrame()
{
    cDialogueFrameBuilder(m_textures).Build();
}
