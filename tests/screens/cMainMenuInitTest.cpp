#include "MainMenuTestSupport.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/sound/cFMODPlayer.h"
#include "Engine/dev/sound/cSoundSetParams.h"
#include "game/hud/cUICartridge.h"
#include "game/state/cEntryCartridge.h"

#include <algorithm>
#include <thread>
#include <vector>

using namespace menutest;
using namespace guimgr;

namespace {

// The main menu's Init over a data folder with the files these checks need; everything else
// is missing, as in a partial data tree, and loading goes on past it.
class MainMenuInitTest : public MainMenuFixture {
protected:
    void WriteTree(bool withFont)
    {
        if (withFont)
            WritePrimitiveFont();
        WriteSound("data/Audio/SFX/35.ogg");
        WriteSound("data/Audio/SFX/51.ogg");
        WritePicture("data/ui/map0.png", 64, 64);
        WriteTable("data/Text/ui.txt", u"welcome=Welcome, \n");
    }
};

TEST_F(MainMenuInitTest, LoadsTheSharedFontsSoundsAndTextures)
{
    WriteTree(true);
    RegisterMenu();

    EXPECT_FALSE(m_menu->IsFontMissing());
    EXPECT_FALSE(m_log.Contains("--->Error in file: cMainMenuCartridge, on line:108"));
    cFont* primitive = FindFontById(101013);
    ASSERT_NE(primitive, nullptr);
    EXPECT_EQ(primitive->GetFaceName(), L"Primitive");
    EXPECT_EQ(primitive->GetHeight(), 26);
    ASSERT_NE(FindFontById(101009), nullptr);
    EXPECT_EQ(FindFontById(101009)->GetFaceName(), L"Times New Roman");
    EXPECT_TRUE(FindFontById(101009)->IsItalic());

    // Sound 80 plays the file named 51; there is no sound 51, and the effects range has gaps.
    cSoundEngine& sound = cSoundEngine::Instance();
    const cFMODPlayer* player = sound.GetEffectsPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->FindEntry(80), nullptr);
    EXPECT_EQ(player->FindEntry(80)->path, L"data/Audio/SFX/51.ogg");
    EXPECT_FALSE(sound.IsLoaded(51));
    EXPECT_FALSE(sound.IsLoaded(24));
    // 35 and its two aliases are three streams of one file.
    const cSoundEntry* s35 = player->FindEntry(35);
    const cSoundEntry* s82 = player->FindEntry(82);
    const cSoundEntry* s83 = player->FindEntry(83);
    ASSERT_TRUE(s35 && s82 && s83);
    for (const cSoundEntry* e : {s35, s82, s83}) {
        EXPECT_EQ(e->path, L"data/Audio/SFX/35.ogg");
        EXPECT_NE(e->stream, nullptr);
    }
    EXPECT_NE(s35->stream, s82->stream);
    EXPECT_NE(s35->stream, s83->stream);
    EXPECT_NE(s82->stream, s83->stream);

    // The menu's music set fades out quickly; the scenes' set waits before its music.
    const cSoundSetParams* menuSet = FindSoundSetParams(106001);
    ASSERT_NE(menuSet, nullptr);
    EXPECT_FLOAT_EQ(menuSet->fadeOut, 0.25f);
    EXPECT_FLOAT_EQ(menuSet->ambienceFadeIn, 0.5f);
    EXPECT_FLOAT_EQ(menuSet->trackFadeIn[0], 0.0f);
    const cSoundSetParams* sceneSet = FindSoundSetParams(106000);
    ASSERT_NE(sceneSet, nullptr);
    EXPECT_FLOAT_EQ(sceneSet->startDelay, 1.0f);
    EXPECT_FLOAT_EQ(sceneSet->gap, 5.0f);
    EXPECT_FLOAT_EQ(sceneSet->trackFadeIn[5], 0.5f);
    EXPECT_FLOAT_EQ(sceneSet->trackFadeIn[6], 0.0f);
    EXPECT_EQ(GetDefaultSoundSetParams()->key, 106004);

    // Found by path whatever the case; the path loaded twice in two spellings is one texture.
    cTexture* map = FindTexture(L"data/ui/MAP0.png");
    EXPECT_NE(map, &GetNullTexture());
    EXPECT_NE(map->GetD3DTexture(), 0u);
    EXPECT_EQ(m_menu->GetShellTextures().GetCount(), 232);

    EXPECT_EQ(m_menu->GetLoadingProgress(), 46);
    EXPECT_EQ(CountEvents(EVT_MAIN_MENU_BUILT), 1);
    cCartridgeManager& cartridges = cCartridgeManager::Instance();
    EXPECT_EQ(cartridges.Find(cUICartridge::kCartridgeId), &m_menu->GetHud());
    EXPECT_EQ(cartridges.Find(cEntryCartridge::kCartridgeId), &m_menu->GetSceneContainer());
    // Built last: the menu's own pages exist before the HUD and the scenes are set up.
    EXPECT_NE(Gui().FindGroup(103168), nullptr);
    EXPECT_NE(Gui().FindGroup(103186), nullptr);
    EXPECT_FALSE(Gui().IsGroupShown(103168));
}

// The loading screen as the menu's Init sees it: what it was asked to draw, and on which thread.
class LoadingScreenProbe : public iFrameworkCartridge {
public:
    void Init() override {}
    void Start() override {}
    void Stop() override {}
    void Update() override {}
    void Release() override {}
    void OnEvent(int eventId, void*, int param) override
    {
        if (eventId != EVT_LOADING_PROGRESS)
            return;
        counts.push_back(param);
        if (std::this_thread::get_id() != thread)
            ++offThread;
    }

    std::thread::id thread = std::this_thread::get_id();
    std::vector<int> counts;
    int offThread = 0;
};

TEST_F(MainMenuInitTest, UnderTheLoadingScreenTheBuildMakesEveryTextureOnTheDevicesThread)
{
    WriteTree(true);
    LoadingScreenProbe screen;
    cCartridgeManager::Instance().Register(&screen, cMainMenuCartridge::kLoadingCartridgeId);
    RegisterMenu();

    EXPECT_FALSE(m_log.Contains("--->Error in file: cIRCartridge, on line:33"));
    EXPECT_EQ(m_scope->Device().GetForeignThreadCalls(), 0);
    EXPECT_EQ(m_menu->GetShellTextures().GetCount(), 232);
    EXPECT_NE(FindTexture(L"data/ui/map0.png")->GetD3DTexture(), 0u);
    EXPECT_EQ(m_menu->GetLoadingProgress(), 46);
    EXPECT_EQ(CountEvents(EVT_MAIN_MENU_BUILT), 1);
    // Drawn from the first count to the last, never backwards, always on the building thread.
    ASSERT_FALSE(screen.counts.empty());
    EXPECT_EQ(screen.counts.front(), 1);
    EXPECT_EQ(screen.counts.back(), 46);
    EXPECT_TRUE(std::is_sorted(screen.counts.begin(), screen.counts.end()));
    EXPECT_EQ(screen.offThread, 0);
}

TEST_F(MainMenuInitTest, WithoutTheFontFileThePrimitiveFontsFallBack)
{
    WriteTree(false);
    RegisterMenu();

    EXPECT_TRUE(m_menu->IsFontMissing());
    EXPECT_TRUE(m_log.Contains("--->Error in file: cMainMenuCartridge, on line:108"));
    for (int id : {101013, 101014, 101015, 101016}) {
        ASSERT_NE(FindFontById(id), nullptr) << id;
        EXPECT_EQ(FindFontById(id)->GetFaceName(), L"Times New Roman") << id;
    }
    EXPECT_EQ(FindFontById(101013)->GetHeight(), 26);
    // The rest of the start-up is not held up.
    EXPECT_EQ(m_menu->GetLoadingProgress(), 46);
    EXPECT_EQ(CountEvents(EVT_MAIN_MENU_BUILT), 1);

    // Nothing was registered, so nothing is taken away at the end.
    cCartridgeManager::Instance().Shutdown();
    EXPECT_FALSE(m_log.Contains("--->Error in file: cMainMenuCartridge, on line:2131"));
}

} // namespace
