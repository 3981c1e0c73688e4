#pragma once
#include "engine/gui/GuiManagerTestSupport.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/screens/cMainMenuCartridge.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/uikit/uiTexts.h"
#include "platform/audio/SoundSystem.h"
#include "platform/gfx/FontLibrary.h"
#include "platform/os/DataPath.h"
#include "support/ImageTestFiles.h"
#include "support/TempDir.h"
#include "support/Utf16Bytes.h"
#include "support/VorbisTestFile.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace menutest {

// The main menu over a small data folder (the working folder for the test), with the groups
// the splash and loading screens make (the curtain and the loading picture), a sound engine on
// the manual mix output and a folder for profiles. Every event reaches the menu, as the
// framework's listener does.
class MainMenuFixture : public guimgr::GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        guimgr::GuiManagerGfxTest::SetUp();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        plat::ClearDataPathCache();
        plat::sound::SetOutput(plat::sound::Output::Manual);
        cSoundEngine::Instance().Init(cSoundEngine::kModeFMOD);
        cPlayerProfileDB::Instance().Clear();
        cPlayerProfileDB::Instance().SetFolder((Wide(m_dir.Path().string()) + L"/profiles/").c_str());
        std::filesystem::create_directories(m_dir.Path() / "profiles");

        for (int group : {cMainMenuCartridge::kCurtainGroup, cMainMenuCartridge::kLoadingGroup}) {
            Gui().AddGroup(group);
            Gui().AddWindow(group)->Init(0, 0, nullptr, pixelToWorld(-128, 0), pixelSizeToWorld(1280, 768));
        }
        m_menu = std::make_unique<cMainMenuCartridge>();
        guimgr::OnEvent() = [this](int id, void* data, int param) {
            if (m_menu && m_menu->IsActive())
                m_menu->OnEvent(id, data, param);
        };
    }

    void TearDown() override
    {
        guimgr::OnEvent() = nullptr;
        cCartridgeManager::Instance().Shutdown();
        Clean();
        m_menu.reset();
        GetUITextTable().Clear();
        cPlayerProfileDB::Instance().Clear();
        cSoundEngine::Destroy();
        plat::sound::Close();
        plat::sound::SetOutput(plat::sound::Output::Device);
        std::filesystem::current_path(m_previous);
        plat::ClearDataPathCache();
        guimgr::GuiManagerGfxTest::TearDown();
    }

    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

    void WritePicture(const std::string& path, int w, int h)
    {
        plat::CpuImage image = plat::CpuImage::Make(w, h);
        image.Fill(0xFF336699u);
        const std::vector<uint8_t> png = testsupport::MakePng(image);
        m_dir.Write(path, std::string(png.begin(), png.end()));
    }

    void WriteSound(const std::string& path, double seconds = 0.1)
    {
        testsupport::VorbisSpec spec;
        spec.frames = static_cast<int64_t>(seconds * spec.rate);
        m_dir.Write(path, testsupport::MakeVorbis(spec));
    }

    void WriteTable(const std::string& path, const std::u16string& text)
    {
        m_dir.Write(path, Utf16LeWithBom(text));
    }

    // A real TrueType file standing in for the game's own face.
    void WritePrimitiveFont()
    {
        auto location = plat::FontLibrary::Get().FindFont(L"Liberation Serif", false, false);
        ASSERT_TRUE(location.has_value());
        std::ifstream in(location->path, std::ios::binary);
        m_dir.Write("data/fonts/Primitive.ttf", std::string(std::istreambuf_iterator<char>(in), {}));
    }

    // Init runs inside the registration, with the active flag set first as the framework does.
    void RegisterMenu()
    {
        m_menu->SetActive(true);
        cCartridgeManager::Instance().Register(m_menu.get(), cMainMenuCartridge::kCartridgeId);
    }

    cPlayerProfile& MakeProfile(const wchar_t* name)
    {
        EXPECT_TRUE(cPlayerProfileDB::Instance().CreateProfile(name));
        return *cPlayerProfileDB::Instance().GetCurrentProfile();
    }

    cEventQueue& Queue() { return cEventQueue::Instance(); }

    TempDir m_dir;
    std::filesystem::path m_previous;
    std::unique_ptr<cMainMenuCartridge> m_menu;
};

} // namespace menutest
