/*
 * Checks that a path found in game data cannot make the game load a file from beyond its own
 * folder. The cases name such a path in a scene, guide or recipe file, or hand it straight to a
 * loader, then check that nothing from outside was taken in and that the log reports it. Paths
 * that stay inside are mixed in to show that they are not reported as refused. The working folder
 * is switched to the game folder, and the path cache is cleared whenever a data file is rewritten,
 * so that old lookups cannot decide a case.
 */
#include "SceneTestSupport.h"

#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/flowgraph/sceneGraphFactory.h"
#include "game/framework/lua/cLuaHost.h"
#include "game/state/cRecipeDatabase.h"
#include "game/state/cStrategyGuide.h"
#include "platform/os/DebugOutput.h"

#include <unistd.h>

#include <functional>
#include <string>

using namespace scenetest;

namespace {

// The game folder is "game" inside the temp folder; beside it lie files a hostile data file
// could name: a picture, a text table, an atlas, a flowgraph and a script.
class DataPathRefusalTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // These files really exist and are well formed, so a load that comes back empty shows a
        // refusal and not merely a missing file.
        WritePng("outside.png", 16, 16);
        Write("outside.txt", Utf16LeWithBom(u"hello=outside\n"));
        Write("outside.xml", R"(<root><frame rect="0,0,8,8" origsize="8,8"/></root>)");
        Write("outside.lua", "escaped = true");
        WritePng("game/data/Scene15/pic.png", 16, 16);
        Write("game/data/Scene15/anim.xml", R"(<root><frame rect="0,0,8,8" origsize="8,8"/></root>)");
        // The current folder belongs to the whole process and stands for the game folder here, so
        // names such as data/b.png start from it. Lookups cached before the switch no longer hold
        // and are dropped next.
        ASSERT_EQ(chdir((m_dir / "game").c_str()), 0);
        plat::ClearDataPathCache();
        plat::SetDebugOutputSink([](std::string_view) {});
    }
    void TearDown() override
    {
        plat::SetDebugOutputSink(nullptr);
        SceneTest::TearDown();
    }

    // Loads a scene whose only layer holds the element.
    void LoadScene(TestScene& scene, const std::string& root, const std::string& element)
    {
        Write("game/data/Scene15/scene.mis",
              "<scene " + root + "><layers><layer>" + element + "</layer></layers></scene>");
        // scene.mis is written anew for each case, so answers cached for the previous one must go
        // before Init looks paths up.
        plat::ClearDataPathCache();
        scene.Init();
    }

    // An entry whose name contains "outside" counts only when it also has a D3D texture, so a name
    // kept with nothing loaded behind it is not taken for an escape.
    static bool HoldsOutsideTexture(TestScene& scene)
    {
        cTextureGroup& textures = scene.GetTextures();
        for (int i = 0; i < textures.GetCount(); ++i) {
            cTexture* t = textures.GetAt(i);
            const wchar_t* name = t ? t->GetName() : nullptr;
            if (name && std::wstring(name).find(L"outside") != std::wstring::npos && t->GetD3DTexture() != 0)
                return true;
        }
        return false;
    }
};

TEST_F(DataPathRefusalTest, TexturesDictionariesAndAtlasesOutsideTheGameFolderAreRefused)
{
    const std::string absolute = m_dir / "outside";
    struct Case {
        std::string root;    // attributes of the "scene" element
        std::string element; // the layer's one element
        bool escapes;        // the path leaves the game folder (refused and reported)
    };
    // Names starting with .. are taken from data/Scene15: three steps up lead out of the game
    // folder, while ../../etc/passwd ends at game/etc/passwd, which is inside. Names starting with
    // data/ are taken from the game folder, so data/../../outside.png also lands one level above
    // it. A leading slash does not count as leaving for sprites and dictionaries, but does for the
    // emitter.
    const Case cases[] = {
        {"", R"(<sprite guid="1" texture="../../../outside.png"/>)", true},
        {"", R"(<sprite guid="1" texture="data/../../outside.png"/>)", true},
        {"", R"(<sprite guid="1" texture="../../etc/passwd"/>)", false},
        {"", R"(<sprite guid="1" texture="/etc/passwd"/>)", false},
        {"", R"(<mesh guid="1" w="8" h="8" texture="../../../outside.png"/>)", true},
        {"", R"(<texture path="data/../../outside.png"/>)", true},
        {"", R"(<emitter guid="1" texture=")" + absolute + R"(.png"/>)", true},
        {"", R"(<emitter guid="1" texture="/etc/passwd"/>)", true},
        {"", R"(<sprite guid="1" texture="../../../outside.png" frames="anim.xml"/>)", true},
        {"", R"(<sprite guid="1" texture="pic.png" frames="../../../outside.xml"/>)", true},
        {"", R"(<sprite guid="1" texture="pic.png" frames="../../etc/passwd"/>)", false},
        {R"(dictionary="../../../outside.txt")", "", true},
        {R"(dictionary="../../etc/passwd")", "", false},
        {R"(dictionary="/etc/passwd")", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root + c.element);
        LogCapture log;
        {
            TestScene scene;
            LoadScene(scene, c.root, c.element);
            EXPECT_FALSE(HoldsOutsideTexture(scene));
            EXPECT_EQ(scene.GetTextTable().Get(L"hello"), nullptr);
            scene.Release();
        }
        Gui().Update();
        EXPECT_EQ(log.ErrorsFrom("iScene") > 0, c.escapes) << log.Text();
        EXPECT_EQ(log.Text().find("outside the game folder refused") != std::string::npos, c.escapes);
    }
}

TEST_F(DataPathRefusalTest, FlowgraphsAndScriptsOutsideTheGameFolderAreRefused)
{
    InstallFlowgraphFactory();
    Write("outside.graph", R"(<flowgraph><node type="Script" src="x"/></flowgraph>)");
    const std::string sources[] = {"../../../outside.graph", "../../etc/passwd", "/etc/passwd"};
    for (const std::string& src : sources) {
        // Only the first source climbs three levels from data/Scene15; the others count as names
        // inside the game folder, so they must fail without being reported as refused.
        const bool escapes = src == sources[0];
        SCOPED_TRACE(src);
        LogCapture log;
        Write("game/data/Scene15/scene.mis", R"(<scene><layers/><flowgraph src=")" + src + R"("/></scene>)");
        plat::ClearDataPathCache();
        {
            TestScene scene;
            scene.Init();
            scene.Release();
        }
        Gui().Update();
        EXPECT_EQ(log.ErrorsFrom("iFrameworkScene") > 0, escapes);
        EXPECT_GE(log.ErrorsFrom("Graph"), 1) << "the graph stays empty";
        EXPECT_EQ(log.Text().find("outside the game folder refused") != std::string::npos, escapes);
    }
    // The factory is static and would otherwise stay installed for later tests.
    iFrameworkScene::SetFlowgraphFactory(nullptr);

    const std::string absolute = m_dir / "outside.lua";
    // Scripts are resolved from the game folder, not from a scene folder, so here a single ..
    // already leaves it and none of the names may run.
    const std::string scripts[] = {"../outside.lua", "data/../../outside.lua", absolute, "../../etc/passwd",
                                   "/etc/passwd"};
    auto host = cLuaHost::New();
    ASSERT_NE(host, nullptr);
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        LogCapture log;
        EXPECT_FALSE(host->RunFile(script.c_str()));
        EXPECT_EQ(log.ErrorsFrom("cLuaHost"), 1);
    }
    // One host tries all the names, so this single check covers them: outside.lua would have set
    // the global.
    EXPECT_TRUE(host->GetGlobal("escaped").IsNil());
}

TEST_F(DataPathRefusalTest, GuideAndRecipePicturesAndActionListsOutsideTheGameFolderAreRefused)
{
    Write("outside.anim", R"(<actions><action name="delay" id="1" time="1"/></actions>)");
    Write("game/data/inside.anim", R"(<actions><action name="delay" id="1" time="1"/></actions>)");
    // Loads the file naming the path; true when the path was kept (or the list loaded).
    auto guide = [this](const std::string& src) {
        Write("game/data/CE/Guide/guide.xml", R"(<xml><toc><h2>T</h2><ul><li>c</li></ul></toc><guide><chapter>)"
                                              R"(<h2>C</h2><page><img src=")" +
                                                  src + R"(" position="1"/><ul><li>line</li></ul></page>)"
                                                        R"(</chapter></guide></xml>)");
        plat::ClearDataPathCache();
        cStrategyGuide loaded;
        EXPECT_TRUE(loaded.Load(L"data/CE/Guide/guide.xml"));
        const cGuidePage& page = loaded.GetPage(1);
        EXPECT_EQ(page.lines.size(), 1u) << "the page reads on";
        return !page.images.empty();
    };
    auto recipe = [this](const std::string& part) {
        Write("game/data/scripts/recipedb.xml", "<recipedb><recipe index=\"4\" part0=\"" + part +
                                                    "\" part1=\"data/b.png\" full=\"data/c.png\"/></recipedb>");
        plat::ClearDataPathCache();
        cRecipeDatabase loaded;
        EXPECT_TRUE(loaded.Load(L"data/scripts/recipedb.xml"));
        const cRecipe* r = loaded.FindByIndex(4);
        EXPECT_NE(r, nullptr);
        // EXPECT_NE does not stop the function, and ASSERT_NE cannot be used in a lambda that
        // returns a value, so null is handled by hand.
        if (!r)
            return false;
        // A refused part0 keeps its slot with the text "nothing", so the count stays 3 and part1
        // does not move up.
        EXPECT_EQ(r->partCount, 3);
        EXPECT_EQ(r->texts[cRecipe::kPart1], L"data/b.png") << "the other pictures stay in their slots";
        return r->texts[cRecipe::kPart0] != L"nothing";
    };
    auto actions = [](const std::string& path) {
        // The list is a singleton, so it is released after each load to keep one case from
        // reaching into the next.
        const bool loaded = Actions::ActionList::Instance().Load(path.c_str());
        Actions::ReleaseActions();
        return loaded;
    };
    const std::string absolute = m_dir / "outside.png";
    struct Case {
        const char* source; // the error line's source when refused
        std::function<bool(const std::string&)> load;
        std::string path;
        bool escapes;
    };
    // The same name can fall on either side: ../../outside.png leaves the game folder for a
    // recipe, which is resolved from that folder, but stays inside for the guide, whose file lies
    // deeper. In the second guide path a/.. cancels out, leaving the same five steps up as in the
    // first. shot.png and data/a.png are not created here, yet are kept: loading judges the path,
    // not whether the picture exists.
    const Case cases[] = {
        {"cStrategyGuide.cpp", guide, "../../../../../outside.png", true},
        {"cStrategyGuide.cpp", guide, "a/../../../../../../outside.png", true},
        {"cStrategyGuide.cpp", guide, "../../outside.png", false},
        {"cStrategyGuide.cpp", guide, "shot.png", false},
        {"cPlayerProfile.cpp", recipe, "../../outside.png", true},
        {"cPlayerProfile.cpp", recipe, "../outside.png", true},
        {"cPlayerProfile.cpp", recipe, absolute, true},
        {"cPlayerProfile.cpp", recipe, "data/a.png", false},
        {"ActionList", actions, "../outside.anim", true},
        {"ActionList", actions, m_dir / "outside.anim", true},
        {"ActionList", actions, "data/../../outside.anim", true},
        {"ActionList", actions, "data/inside.anim", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        EXPECT_EQ(c.load(c.path), !c.escapes);
        EXPECT_EQ(log.ErrorsFrom(c.source), c.escapes ? 1 : 0) << log.Text();
        EXPECT_EQ(log.Text().find("outside the game folder refused") != std::string::npos, c.escapes);
    }
}

} // namespace
