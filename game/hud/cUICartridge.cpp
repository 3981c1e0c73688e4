#include "game/hud/cUICartridge.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cRenderTargetTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cWindow.h"

void cUICartridge::Init()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (gui) {
        if (!gui->FindGroup(kTransitionGroup)) {
            gui->AddGroup(kTransitionGroup);
            // The picture the framework captures at a go-to request; black without a device.
            cTexture* captured = nullptr;
            if (cDirect3D9Graphics::Exists())
                captured = cDirect3D9Graphics::Instance().GetTransitionTarget();
            if (cWindow* cover = gui->AddWindow(kTransitionGroup)) {
                cover->Init(0, 0, captured, pixelToWorld(0, 0), pixelSizeToWorld(1024, 768));
                if (!captured)
                    cover->SetColour(0.0f, 0.0f, 0.0f);
                cover->SetAlpha(0.0f);
            }
        }
        if (!gui->FindGroup(kHOListGroup))
            gui->AddGroup(kHOListGroup);
    }
    cNPCDialogs::Instance().SetTextGroup(kDialogueTextGroup);
}

void cUICartridge::Update()
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(kFoundFlashGroup);
    cNPCDialogs::Instance().UpdateFrame();
}

void cUICartridge::OnEvent(int eventId, void* data, int param)
{
    // The HUD's side of the dialogue events: voices, lines, the end and the follow-up.
    cNPCDialogs::Instance().OnEvent(eventId, data, param);
}

void cUICartridge::Release()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    for (int group : {kTransitionGroup, kHOListGroup})
        if (gui->FindGroup(group))
            gui->RemoveGroup(group);
}
