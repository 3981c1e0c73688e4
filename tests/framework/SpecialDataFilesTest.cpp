// Every kind of data file the game reads, with a FIFO nobody writes to, a folder or a file over
// every bound in its place: the load returns at once, with the result and the log lines a
// missing file gives; a file read whole that is over its kind's bound adds one line, which
// names it and its size, and a file of zeros tried as an Ogg stream one that says its Ogg data
// stops at once.
#include "SceneTestSupport.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cPAKFile.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/sound/cFMODPlayer.h"
#include "Engine/dev/sound/getOggFileDuration.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/flowgraph/sceneGraphFactory.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/lua/cLuaHost.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cRecipeDatabase.h"
#include "game/state/xmlDataFile.h"
#include "game/state/xmlUtils.h"
#include "platform/audio/SoundSystem.h"
#include "platform/os/DebugOutput.h"

#include "support/LogCapture.h"
#include "support/SpecialFiles.h"
#include "support/TheoraTestClip.h"
#include "support/VorbisTestFile.h"

#include <tinyxml2.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace scenetest;
using specialfiles::eKind;

namespace {

// What one load left: its result in words, its error lines, how many lines it logged and what
// it wrote to the debug output (the scripts' messages).
struct sOutcome {
    std::string result;
    std::vector<std::string> errors;
    size_t lines = 0;
    std::string debug;
    std::string log; // shown, not compared

    bool operator==(const sOutcome& o) const
    {
        return result == o.result && errors == o.errors && lines == o.lines && debug == o.debug;
    }
};

// The debug output since it was last read.
std::string& DebugText()
{
    static std::string text;
    return text;
}

std::ostream& operator<<(std::ostream& os, const sOutcome& o)
{
    os << "result \"" << o.result << "\", " << o.lines << " lines";
    for (const std::string& e : o.errors)
        os << "; " << e;
    return os << "\ndebug output: " << o.debug << "\n" << o.log;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

sOutcome Read(const LogCapture& log, std::string result)
{
    sOutcome outcome;
    outcome.result = std::move(result);
    outcome.debug.swap(DebugText());
    outcome.log = log.Text();
    std::istringstream text(outcome.log);
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        ++outcome.lines;
        if (const size_t at = line.find("--->Error in file: "); at != std::string::npos)
            outcome.errors.push_back(line.substr(at));
    }
    return outcome;
}

class SpecialDataFilesTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        plat::SetDebugOutputSink([](std::string_view text) { DebugText() += text; });
        InstallFlowgraphFactory();
        cSOGameObject::InstallFactory();
        WritePng("data/Scene15/pic.png", 16, 16);
    }
    void TearDown() override
    {
        iFrameworkScene::SetFlowgraphFactory(nullptr);
        iFrameworkScene::SetGameObjectFactory(nullptr);
        plat::SetDebugOutputSink(nullptr);
        SceneTest::TearDown();
    }

    // Loads scene 15 with the scene file given (none: the one on disk), and lets it go.
    std::string LoadScene(const std::optional<std::string>& sceneFile)
    {
        if (sceneFile)
            Write("data/Scene15/scene.mis", *sceneFile);
        plat::ClearDataPathCache();
        std::string result;
        {
            TestScene scene;
            SetCurrentScene(&scene); // scripts name their files from the current scene's folder
            scene.Init();
            result = scene.GetTextTable().GetCount() > 0 ? "text" : "";
            cTextureGroup& textures = scene.GetTextures();
            for (int i = 0; i < textures.GetCount(); ++i)
                if (cTexture* t = textures.GetAt(i); t && t->GetD3DTexture() != 0)
                    result += " picture";
            scene.Release();
            SetCurrentScene(nullptr);
        }
        Gui().Update();
        return result;
    }
    // Loads data/Scene15/sound.ogg as the game does: whole, or as a stream (loaded whole when it
    // does not stream); "loaded" when it did.
    static std::string LoadSound(bool stream)
    {
        plat::sound::SetOutput(plat::sound::Output::Manual);
        if (!plat::sound::Init(44100, 32))
            return "no sound";
        bool loaded = false;
        {
            cFMODPlayer player;
            const wchar_t* path = L"data/Scene15/sound.ogg";
            loaded = stream ? player.OpenStream(1, 0, path, true) : player.LoadSample(1, 0, path, true);
            player.ReleaseAll();
        }
        plat::sound::Close();
        plat::sound::SetOutput(plat::sound::Output::Device);
        return loaded ? "loaded" : "";
    }
    // Runs a script that reaches mod.lua; "ran" when it ran through, then the global value.
    std::string RunScript(const std::string& text)
    {
        Write("data/Scene15/main.lua", text);
        plat::ClearDataPathCache();
        auto host = cLuaHost::New();
        if (!host)
            return "no host";
        const bool ran = host->RunFile("data/Scene15/main.lua");
        const cLuaValue value = host->GetGlobal("value");
        return std::string(ran ? "ran" : "failed") + (value.IsNil() ? "" : " value");
    }
};

TEST_F(SpecialDataFilesTest, EveryLoadRefusesAFifoAFolderOrAFileOverItsBoundAsAMissingFileAndNeverWaits)
{
    const std::string clip = testsupport::MakeTheoraClip({});
    ASSERT_FALSE(clip.empty());
    const std::string sound = testsupport::MakeVorbis({});
    const std::string sprite = R"(<sprite guid="1" x="0" y="0" texture="pic.png"/>)";
    auto scene = [](const std::string& root, const std::string& layer, const std::string& tail = "") {
        return "<scene " + root + "><layers><layer>" + layer + "</layer></layers>" + tail + "</scene>";
    };

    struct Row {
        const char* what;
        std::string file;                // the file replaced, in the game folder
        std::optional<std::string> good; // a good file's bytes; its load differs from a missing one's
        std::function<std::string()> load;
        // Read an entry or a frame at a time, so never refused for its size: a file over every
        // bound is only a file that does not load, and is found so at once.
        bool stream = false;
        // Tried as a stream before it is read whole: a file of zeros says once more, in a line,
        // that its Ogg data stops at once.
        bool streamedFirst = false;
    };
    const Row rows[] = {
        {"scene file", "data/Scene15/scene.mis", scene("", sprite), [&] { return LoadScene(std::nullopt); }},
        {"script of a component", "data/Scene15/brain.lua", "x = 1",
         [&] {
             return LoadScene(scene("", R"(<sprite guid="1" x="0" y="0" texture="pic.png"><components>)"
                                        R"(<component type="script" name="brain" src="brain.lua"/>)"
                                        R"(</components></sprite>)"));
         }},
        {"script by dofile", "data/Scene15/mod.lua", "value = 1",
         [&] { return RunScript(R"(dofile("data/Scene15/mod.lua"))"); }},
        {"script by require", "data/Scene15/mod.lua", "value = 1",
         [&] { return RunScript(R"(require("data.Scene15.mod"))"); }},
        {"script by loadfile", "data/Scene15/mod.lua", "value = 1",
         [&] { return RunScript(R"(local chunk = loadfile("data/Scene15/mod.lua") if chunk then chunk() end)"); }},
        {"picture", "data/Scene15/pic.png", std::nullopt, [&] { return LoadScene(scene("", sprite)); }},
        {"text table", "data/Scene15/dict.txt", Utf16LeWithBom(u"hello=there\n"),
         [&] { return LoadScene(scene(R"(dictionary="dict.txt")", "")); }},
        {"atlas", "data/Scene15/anim.xml", R"(<root><frame rect="0,0,8,8" origsize="8,8"/></root>)",
         [&] { return LoadScene(scene("", R"(<sprite guid="1" x="0" y="0" texture="pic.png" frames="anim.xml"/>)")); }},
        {"flowgraph", "data/Scene15/graph.xml", R"(<flowgraph><node type="Script" src="x"/></flowgraph>)",
         [&] { return LoadScene(scene("", "", R"(<flowgraph src="graph.xml"/>)")); }},
        {"action list", "data/inside.anim", R"(<actions><action name="delay" id="1" time="1"/></actions>)",
         [] {
             const bool loaded = Actions::ActionList::Instance().Load("data/inside.anim");
             Actions::ReleaseActions();
             return std::string(loaded ? "loaded" : "");
         }},
        {"XML document", "data/doc.xml", "<root/>",
         [] {
             tinyxml2::XMLDocument document;
             const auto resolved = plat::ResolveDataPath(std::string_view("data/doc.xml"));
             const eXmlFileLoad loaded = resolved ? LoadXmlDataFile(document, *resolved) : eXmlFileLoad::kNoFile;
             return std::to_string(static_cast<int>(loaded));
         }},
        {"XML database", "data/scripts/recipedb.xml",
         R"(<recipedb><recipe index="4" part0="data/a.png" part1="data/b.png" full="data/c.png"/></recipedb>)",
         [] {
             cRecipeDatabase loaded;
             const bool ok = loaded.Load(L"data/scripts/recipedb.xml");
             return std::string(ok ? "loaded" : "") + (loaded.FindByIndex(4) ? " recipe" : "");
         }},
        {"whole text file", "data/notes.txt", "notes",
         [] { return std::string(ReadWholeTextFile("data/notes.txt") ? "read" : ""); }},
        {"dialogue database", "data/scripts/npcdialogsdb.xml", std::nullopt,
         [] {
             cNPCDialogs::Instance().Reload();
             return std::string();
         }},
        {"archive", "data/a.pak", std::nullopt,
         [] {
             cPAKFile pak;
             return std::string(pak.Open(L"data/a.pak") ? "opened" : "");
         },
         true},
        {"video", "data/Scene15/clip.ogv", clip,
         [] {
             cTexture* target = resourceManager::Instance().CreateTexture();
             cLibtheoraPlayer* player = resourceManager::Instance().CreateVideo();
             const bool loaded = player->Load(L"data/Scene15/clip.ogv", target, false);
             resourceManager::Instance().Release(player);
             resourceManager::Instance().Release(target);
             return std::string(loaded ? "loaded" : "");
         },
         true},
        {"sound", "data/Scene15/sound.ogg", sound, [] { return LoadSound(false); }},
        {"music", "data/Scene15/sound.ogg", sound, [] { return LoadSound(true); }, false, true},
        {"voice length", "data/Scene15/sound.ogg", sound,
         [] { return std::string(getOggFileDuration(L"data/Scene15/sound.ogg") > 0 ? "length" : ""); }},
        {"profile", "profiles/tester.pro", std::nullopt,
         [this] {
             cPlayerProfile profile;
             const std::string path = m_dir / "profiles/tester.pro";
             return std::to_string(static_cast<int>(profile.LoadFile(std::wstring(path.begin(), path.end()))));
         }},
    };

    cNPCDialogs::Instance(); // its first use reads the file once more
    specialfiles::HangGuard guard;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = m_dir / row.file;
        std::optional<sOutcome> missing;
        for (eKind kind : {eKind::kMissing, eKind::kFifo, eKind::kFolder, eKind::kOverBound}) {
            SCOPED_TRACE(specialfiles::Name(kind));
            ASSERT_TRUE(specialfiles::Make(path, kind));
            LogCapture log;
            DebugText().clear();
            guard.Begin(std::string(row.what) + " from a " + specialfiles::Name(kind), {path});
            const std::string result = row.load();
            EXPECT_TRUE(guard.End()) << "the load waited on the FIFO or read the file until the guard gave up after "
                                     << guard.Limit().count() << " s";
            sOutcome outcome = Read(log, result);
            if (!missing) {
                missing = outcome;
            } else if (kind != eKind::kOverBound) {
                EXPECT_EQ(outcome, *missing) << "the same result and lines as a missing file";
            } else if (!row.stream) {
                const std::string said = row.file + " holds " + specialfiles::kOverBoundSize;
                EXPECT_EQ(Count(outcome.log, "Data file refused, larger than "), 1) << outcome.log;
                EXPECT_EQ(Count(outcome.log, said), 1) << "the line names the file and its size\n" << outcome.log;
                --outcome.lines;
                const int stopped = Count(outcome.log, "Ogg data read up to byte 0 of 2147483648, where no page follows: " + row.file);
                EXPECT_EQ(stopped, row.streamedFirst ? 1 : 0) << outcome.log;
                outcome.lines -= static_cast<size_t>(stopped);
                EXPECT_EQ(outcome, *missing) << "the same result and lines as a missing file, and that one line";
            }
        }
        if (row.good) {
            ASSERT_TRUE(specialfiles::Make(path, eKind::kMissing));
            Write(row.file, *row.good);
            LogCapture log;
            const std::string result = row.load();
            EXPECT_NE(Read(log, result), *missing) << "a good file loads";
        }
        std::filesystem::remove_all(path);
        WritePng("data/Scene15/pic.png", 16, 16);
    }
}

} // namespace
