#include "game/hud/cHudGroupMaker.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/hudPanelAccess.h"
#include "game/uikit/FramedWindow.h"

cHudGroupMaker::cHudGroupMaker(int groupId, cHudTextureSource& textures)
    : m_group(groupId)
    , m_textures(textures)
{
}

cGUIMenu* cHudGroupMaker::Group() const
{
    return PanelGroup(m_group);
}

cTexture* cHudGroupMaker::Tex(const wchar_t* path)
{
    return m_textures.Get(path);
}

cWindow* cHudGroupMaker::Empty(int id, int layer)
{
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* w = gui ? gui->AddWindow(m_group) : nullptr;
    if (w)
        w->Init(layer, id, &GetNullTexture(), {0.0f, 0.0f}, {0.0f, 0.0f});
    return w;
}

cWindow* cHudGroupMaker::Cover(int id, int layer, float alphaMultiplier)
{
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* w = gui ? gui->AddWindow(m_group) : nullptr;
    if (!w)
        return nullptr;
    w->Init(layer, id, &GetNullTexture(), sceneOriginWorld(), pixelSizeToWorld(1280, 768));
    w->SetColour(0.0f, 0.0f, 0.0f);
    w->AddAlphaMultiplier(alphaMultiplier, 0);
    return w;
}

cWindow* cHudGroupMaker::WindowAtCentre(int id, const wchar_t* path, float x, float y)
{
    cWindow* w = WindowAtTopLeft(id, path, 0.0f, 0.0f);
    if (w)
        w->SetCentre(Px(x, y));
    return w;
}

cWindow* cHudGroupMaker::WindowAtTopLeft(int id, const wchar_t* path, float x, float y)
{
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* w = gui ? gui->AddWindow(m_group) : nullptr;
    if (!w)
        return nullptr;
    cTexture* texture = Tex(path);
    w->Init(0, id, texture, Px(x, y), textureWorldSize(texture));
    return w;
}

cButton* cHudGroupMaker::ButtonAtCentre(int id, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed,
                                        float x, float y)
{
    cButton* b = ButtonAtTopLeft(id, normal, hover, pressed, 0.0f, 0.0f);
    if (b)
        b->SetCentre(Px(x, y));
    return b;
}

cButton* cHudGroupMaker::ButtonAtTopLeft(int id, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed,
                                         float x, float y)
{
    cGUIManager* gui = cGUIManager::Instance();
    cButton* b = gui ? gui->AddButton(m_group) : nullptr;
    if (!b)
        return nullptr;
    cTexture* n = Tex(normal);
    b->Init(0, id, n, Tex(hover), Tex(pressed), Px(x, y), textureWorldSize(n));
    return b;
}

cText* cHudGroupMaker::Text(int id, int font, int format, float x, float y, float w, float h, const wchar_t* text)
{
    cGUIManager* gui = cGUIManager::Instance();
    cText* t = gui ? gui->AddText(m_group) : nullptr;
    if (t)
        t->Init(0, id, FindFontById(font), format, Px(x, y), PxSize(w, h), text);
    return t;
}

void cHudGroupMaker::Notice(float dim, float closeLeft, float closeTop, int closeEvent, float textX, float textY,
                            float textW, float textH, int textFont, const wchar_t* textKey, int frameW, int frameH,
                            int frameFirstId, bool titleBar)
{
    Cover(99, 1, dim);
    WindowAtCentre(100, L"data/UI/uigenericmenubg.png", 512.0f, 384.0f);
    if (cButton* close = ButtonAtTopLeft(1, L"data/MainMenu/close0.png", L"data/MainMenu/close1.png",
                                         L"data/MainMenu/close2.png", closeLeft, closeTop))
        close->SetClickEvent(closeEvent);
    if (cText* text = Text(2, textFont, 21, textX, textY, textW, textH, UIText(textKey))) {
        text->SetColourBytes(218, 201, 156);
        text->SetShadow(0.75f, PxSize(1.0f, 1.0f), 0xFF000000u, {1.0f, 1.0f});
    }
    Frame(frameW, frameH, frameFirstId, 512.0f, 384.0f, closeEvent, titleBar);
}

void cHudGroupMaker::Frame(int w, int h, int firstId, float centreX, float centreY, int onClose, bool titleBar)
{
    if (!Group())
        return;
    PopupWindowDesc frame;
    frame.w = w;
    frame.h = h;
    frame.group = m_group;
    frame.start_id = firstId;
    frame.centreX = static_cast<int>(centreX);
    frame.centreY = static_cast<int>(centreY);
    frame.closeButton = 1;
    frame.on_close = onClose;
    frame.decorTopLeft = 1;
    frame.decorBottomRight = 1;
    frame.titleBar = titleBar ? 1 : 0;
    // Built here rather than posted: the menu that answers popup requests is not active yet
    // while the HUD is built.
    BuildFramedWindow(&frame);
}
