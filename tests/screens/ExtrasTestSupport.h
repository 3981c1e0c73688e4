#pragma once
#include "MenuPagesTestSupport.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/sound/iSoundPlayer.h"
#include "game/screens/cExtras.h"
#include "game/screens/extrasEventIds.h"
#include "game/screens/extrasFrame.h"

#include <string>

namespace menutest {

// The main menu with a small bonus-content data set, and frames that run the cartridges as the
// frame loop does. Events reach the menu and, once registered and active, the bonus-content
// menu (the HUD's part, the collectibles book, is played by the tests themselves).
class ExtrasFixture : public MenuPagesFixture {
protected:
    void SetUp() override
    {
        MenuPagesFixture::SetUp();
        WriteTable("data/Extras/text.txt", u"moregames=More Games\nost=Soundtrack\nconcept=Concept Art\n"
                                           u"wallpapers=Wallpapers\ninterview=Collectibles\n");
        WriteTable("data/ce/extras/text.txt",
                   u"ost8=9 - A Frozen Past\nconcept0=First\nconcept1=Second\nconcept2=Third\n"
                   u"conceptTipA= (sketch)\nconceptTipB= (painted)\nwallpaperhint0=Which size?\n"
                   u"wallpaperhint1=Wallpaper set\nwallpaperhint2=Wallpaper not set\n"
                   u"ostCopySuccess=Copied\nostCopyFail=Not copied\n");
        WriteTable("data/ce/extras/concepts.txt",
                   u"concept0A=data/ce/extras/c0a.png\nconcept0B=data/ce/extras/c0b.png\n"
                   u"concept1A=data/ce/extras/c1a.png\nconcept1B=data/ce/extras/c1b.png\n"
                   u"concept2A=data/ce/extras/c2a.png\nconcept2B=data/ce/extras/c2b.png\n");
        WriteTable("data/ce/extras/wallpapers.txt",
                   u"wallpaper0=data/ce/extras/w0.png\nwallpaper1=data/ce/extras/w1.png\n"
                   u"wallpaper2=data/ce/extras/w2.png\nwallpaper3=data/ce/extras/w3.png\n");
        for (const char* name : {"c0a", "c0b", "c1a", "c1b", "c2a", "c2b", "w0", "w1", "w2", "w3"})
            WritePicture(std::string("data/ce/extras/") + name + ".png", 16, 12);
        for (const char* sound : {"data/extras/theme0.ogg", "data/ce/extras/theme1.ogg", "data/extras/theme2_3.ogg",
                                  "data/ce/extras/theme5.ogg", "data/extras/335.ogg", "data/extras/336.ogg",
                                  "data/extras/337.ogg", "data/Audio/SFX/4.ogg", "data/Audio/SFX/51.ogg",
                                  "data/Audio/Cues/Ost/9 - Iced Past.ogg",
                                  "data/Audio/Cues/Ost/11 - The Light Inside You.ogg"})
            WriteSound(sound, 10.0);
        MakeProfile(L"Anna");
        Build();
        cCartridgeManager::Instance().Start(cMainMenuCartridge::kCartridgeId);
        guimgr::OnEvent() = [this](int id, void* data, int param) {
            if (m_menu && m_menu->IsActive())
                m_menu->OnEvent(id, data, param);
            if (m_menu && Extras().IsActive())
                Extras().OnEvent(id, data, param);
            cSoundEngine::Instance().OnEvent(id, data, param);
        };
    }

    cExtras& Extras() { return m_menu->GetExtras(); }

    // A click as the window group delivers it: the component's own reaction, then its event
    // with the component as data and its event tag as parameter.
    void Click(int group, int id)
    {
        iGUIComponent* c = Get(group, id);
        ASSERT_NE(c, nullptr);
        const int event = c->GetClickEvent(0.0f, 0.0f);
        Queue().Post(event, c, c->GetEventTag());
    }

    // One pass of the frame loop after seconds on the clock.
    void Frame(double seconds)
    {
        m_clock.Advance(seconds);
        cCartridgeManager::Instance().Update();
        Gui().Update();
        cSoundEngine::Instance().Update();
        UpdateSoundPlayers(&Queue());
        Queue().ClearFrameLog();
    }
    void Run(double seconds, double step = 0.05)
    {
        for (double t = 0.0; t < seconds - 1e-6; t += step)
            Frame(step);
    }

    // From the main page through the curtain into the menu, as the extras button does.
    void Enter()
    {
        Queue().Post(EVT_OPEN_EXTRAS);
        for (int i = 0; i < 40 && !Extras().IsActive(); ++i)
            Frame(0.05);
        ASSERT_TRUE(Extras().IsActive());
    }

    cText* TextOf(int group, int id)
    {
        iGUIComponent* c = Get(group, id);
        return c ? c->AsText() : nullptr;
    }
    std::wstring Title()
    {
        cText* title = TextOf(kExtrasTitleGroup, kExtrasTitle);
        return title && title->GetText() ? title->GetText() : L"";
    }
    bool MusicPlaying(int id) { return cSoundEngine::Instance().IsMusicPlaying(id); }
};

} // namespace menutest
