#pragma once
#include "engine/gui/GuiManagerTestSupport.h"
#include "game/framework/flowgraph/ActivationBudget.h"
#include "game/framework/iFrameworkScene.h"
#include "game/framework/lua/cLuaDebugOutput.h"
#include "game/state/cPlayerProfileDB.h"
#include "platform/os/DataPath.h"
#include "support/GameStateReset.h"
#include "support/ImageTestFiles.h"
#include "support/TempDir.h"
#include "support/Utf16Bytes.h"

#include <unistd.h>

#include <string>

namespace scenetest {

// A framework scene as a scene class makes one: ids and folder set in its constructor.
class TestScene : public iFrameworkScene {
public:
    TestScene()
    {
        SetSceneNumber(15);
        SetSceneGuid(135900);
        SetFolder("data/Scene15/");
        SetHintParentScene(2);
        SetMapParentScene(2);
    }
    ~TestScene() override { Release(); }
    void Init() override { Load(GetFolder().c_str(), "scene.mis", 135900); }
};

// The GUI with a graphics device, the working folder in a fresh temp folder (data paths are
// relative to it) and an event listener. Files the scene reads are written with Write.
class SceneTest : public guimgr::GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        guimgr::GuiManagerGfxTest::SetUp();
        ASSERT_NE(getcwd(m_previous, sizeof m_previous), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        plat::ClearDataPathCache();
        SetCurrentScene(nullptr);
        testsupport::ResetGameState();
        // A test begins a frame of its own: the scripts' DEBUG texts and the flowgraph's
        // activations of a frame are bounded.
        cLuaDebugOutput::EndFrame();
        ActivationBudget::EndFrame();
    }
    void TearDown() override
    {
        SetCurrentScene(nullptr);
        testsupport::ResetGameState();
        EXPECT_EQ(chdir(m_previous), 0);
        plat::ClearDataPathCache();
        guimgr::GuiManagerGfxTest::TearDown();
    }

    void Write(const std::string& rel, const std::string& bytes) { m_dir.Write(rel, bytes); }
    // A picture of w x h opaque pixels.
    void WritePng(const std::string& rel, int w, int h)
    {
        plat::CpuImage image = plat::CpuImage::Make(w, h);
        image.Fill(0xFF336699u);
        m_dir.Write(rel, testsupport::AsString(testsupport::MakePng(image)));
    }
    // A current profile in the temp folder.
    cPlayerProfile& MakeProfile()
    {
        cPlayerProfileDB& db = cPlayerProfileDB::Instance();
        std::string folder = m_dir / "profiles/";
        db.SetFolder(std::wstring(folder.begin(), folder.end()).c_str());
        EXPECT_TRUE(db.CreateProfile(L"tester"));
        return *db.GetCurrentProfile();
    }

    TempDir m_dir;
    char m_previous[4096] = {};
};

} // namespace scenetest
