#pragma once
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/hudPanelAccess.h"
#include "game/state/cMapDatabase.h"
#include "game/state/cRecipeDatabase.h"
#include "game/uikit/uiTexts.h"
#include "hud/HudTestSupport.h"
#include "platform/audio/SoundSystem.h"
#include "support/Utf16Bytes.h"
#include "support/VorbisTestFile.h"

#include <initializer_list>
#include <string>

namespace hudtest {

// The HUD with what its map, recipe and collectibles panels read: the map and recipe
// databases, the interface texts, pictures on disk and, when asked, effect sounds that can be
// heard playing. The databases and texts are emptied again afterwards.
class HudPanelsTest : public HudTest {
protected:
    void TearDown() override
    {
        guimgr::OnEvent() = nullptr;
        GetUITextTable().Clear();
        cMapDatabase::Instance().Load(L"no-map.xml");
        cRecipeDatabase::Instance().Load(L"no-recipes.xml");
        if (m_sound) {
            cSoundEngine::Destroy();
            plat::sound::Close();
            plat::sound::SetOutput(plat::sound::Output::Device);
        }
        HudTest::TearDown();
    }

    void LoadMap(const std::string& xml)
    {
        Write("data/scripts/map.xml", xml);
        cMapDatabase::Instance().Load(L"data/scripts/map.xml");
    }
    void LoadRecipes(const std::string& xml)
    {
        Write("data/scripts/recipedb.xml", xml);
        cRecipeDatabase::Instance().Load(L"data/scripts/recipedb.xml");
    }
    // key=value lines of the interface text table.
    void LoadTexts(std::u16string_view lines)
    {
        Write("data/Text/ui.txt", Utf16LeWithBom(lines));
        GetUITextTable().Load(L"data/Text/ui.txt");
    }
    // Effects that last three seconds, so a test can hear which one plays.
    void LoadSounds(std::initializer_list<int> ids)
    {
        plat::sound::SetOutput(plat::sound::Output::Manual);
        cSoundEngine::Instance().Init(cSoundEngine::kModeFMOD);
        m_sound = true;
        testsupport::VorbisSpec spec;
        spec.rate = 22050;
        spec.channels = 1;
        spec.frames = 22050 * 3;
        const std::string bytes = testsupport::MakeVorbis(spec);
        for (int id : ids) {
            const std::string path = "sfx/" + std::to_string(id) + ".ogg";
            Write(path, bytes);
            ASSERT_TRUE(cSoundEngine::Instance().LoadSound(WidePath(path).c_str(), id, false));
        }
    }
    static bool Playing(int id) { return cSoundEngine::Instance().IsSfxPlaying(id); }
    static void StopAllSounds(std::initializer_list<int> ids)
    {
        for (int id : ids)
            cSoundEngine::Instance().StopSfx(id, 0.0f);
    }

    iGUIComponent* Part(int group, int id)
    {
        cGUIMenu* g = Gui().FindGroup(group);
        return g && g->HasComponent(id) ? g->GetComponent(id) : nullptr;
    }
    static const wchar_t* TextOf(iGUIComponent* c)
    {
        cText* text = c ? c->AsText() : nullptr;
        return text ? text->GetText() : nullptr;
    }
    static std::wstring TextureName(iGUIComponent* c)
    {
        cWindow* w = c ? c->AsWindow() : nullptr;
        const wchar_t* name = w && w->GetTexture() ? w->GetTexture()->GetName() : nullptr;
        return name ? name : L"";
    }
    bool InputLocked() { return !Gui().IsPointInInputRects(0.0f, 0.0f); }
    // Logical pixels of a world point.
    static Vec2 Pixel(const Vec2& world) { return worldToScreen(world); }

    bool m_sound = false;
};

} // namespace hudtest
