#include "support/scenekit/SceneKitTest.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/cVisitEndings.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 40;
constexpr int kLocation = 160900;
constexpr int kOwnGroup = 103403; // a group the scene makes beside the base's own
constexpr int kTalk = 3006;
constexpr int kLateTalk = 3007;

bool Stands(int group) { return cGUIManager::Instance()->FindGroup(group) != nullptr; }

// What each ending saw, in the order they ran.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

void Note(const std::string& name)
{
    std::string seen = name;
    seen += Stands(kLocation) ? " location" : " -";
    seen += Stands(kOwnGroup) ? " own" : " -";
    if (cNPCDialogs::Instance().IsPlaying(kTalk))
        seen += " talk";
    if (cNPCDialogs::Instance().IsPlaying(kLateTalk))
        seen += " late";
    Log().push_back(seen);
}

// An object of the scene whose own call ends its part of the visit.
class Part {
public:
    explicit Part(const char* name) : m_name(name) {}
    void End() { Note(m_name); }
    void Resize(int count) { Note(m_name + " " + std::to_string(count)); }

private:
    std::string m_name;
};

// An object of the visit that one owner holds: its end notes what still stands.
class Owned {
public:
    explicit Owned(const char* name) : m_name(name) {}
    ~Owned() { Note(m_name); }

private:
    std::string m_name;
};

// A location with one window, a group of its own and a puzzle run that leaving cuts; the run's
// end and the footsteps' decision note what they see.
class EndingsScene : public cHandBuiltScene {
public:
    EndingsScene() : cHandBuiltScene(kScene, L"data/scene40/")
    {
        m_run = PuzzleLifecycle().DefineRun({{1}, cPuzzleLifecycle::eEnding::kAbandon, [this](ePuzzleCut) {
                                                 Note("run");
                                                 surface = 9; // too late for the footsteps
                                             }});
    }

    void Init() override
    {
        AddSceneGroup(0);
        cWindow* w = cGUIManager::Instance()->AddWindow(GetGroupId(0));
        w->Init(0, 5, &GetNullTexture(), {0.0f, 0.0f}, {0.1f, 0.1f});
        cGUIManager::Instance()->AddGroup(kOwnGroup);
    }
    void Start() override
    {
        StartPrologue(105040, GotoSceneEvent(39));
        PuzzleLifecycle().Begin(m_run);
    }
    void Update() override {}
    void OnEvent(int, void*, int) override {}

    int surface = 4;
    bool flag = false;
    Part first{"first"};
    Part withVisit{"with"};
    Part after{"after"};
    std::unique_ptr<Owned> owned;
    std::optional<Owned> held;

private:
    int m_run = -1;
};

class cVisitEndingsTest : public SceneKitTest {
protected:
    void SetUp() override
    {
        SceneKitTest::SetUp();
        Log().clear();
        Dialogues().Add(kTalk);
        Dialogues().Add(kLateTalk);
    }

    void EnterWithTalks()
    {
        Enter(m_scene);
        Dialogues().Bind(kTalk, kLocation);
        Dialogues().Bind(kLateTalk, kLocation);
        cNPCDialogs::Instance().Play(kTalk);
        cNPCDialogs::Instance().Play(kLateTalk);
        ASSERT_TRUE(Dialogues().IsPlaying(kTalk));
    }

    EndingsScene m_scene;
};

// Each ending runs at its point of Release, in the order registered: the first ones while
// everything of the visit stands (the puzzle's runs not yet ended), those with the visit after
// the default dialogue stops and before the groups go, the last ones once the groups are gone
// and the members reset (here the scene's own group after the part registered before it).
TEST_F(cVisitEndingsTest, EndingsRunAtTheirMomentsInTheOrderRegistered)
{
    m_scene.EndOnRelease(m_scene.after, &Part::End, eVisitEnd::kAfterGroups);
    m_scene.EndOnRelease(m_scene.first, &Part::End, eVisitEnd::kFirst);
    m_scene.EndOnRelease(m_scene.withVisit, &Part::End, eVisitEnd::kWithVisit);
    m_scene.EndOnRelease(m_scene.first, &Part::Resize, eVisitEnd::kFirst, 0);
    m_scene.StopDialogueOnRelease(kLateTalk);
    m_scene.ResetOnRelease(m_scene.flag);
    m_scene.RemoveGroupOnRelease(kOwnGroup, eVisitEnd::kAfterGroups);

    for (int visit = 1; visit <= 2; ++visit) {
        Log().clear();
        EnterWithTalks();
        m_scene.flag = true;
        Leave(m_scene);
        EXPECT_EQ(Log(), (std::vector<std::string>{"first location own talk late", "first 0 location own talk late",
                                                    "run location own talk late", "with location own talk",
                                                    "after - own talk"}))
            << "visit " << visit;
        EXPECT_FALSE(m_scene.flag);
        EXPECT_FALSE(Stands(kOwnGroup));
        cNPCDialogs::Instance().Stop(kTalk);
    }
}

// An owner's object goes first of all, while its windows stand, and the owner is empty
// between visits; a dialogue stopped first ends before the puzzle's runs do, and a group
// removed first is gone for them.
TEST_F(cVisitEndingsTest, OwnedObjectsGoFirstWhileTheirWindowsStand)
{
    m_scene.StopDialogueOnRelease(kTalk, eVisitEnd::kFirst);
    m_scene.ResetOnRelease(m_scene.owned);
    m_scene.RemoveGroupOnRelease(kOwnGroup, eVisitEnd::kFirst);
    m_scene.ResetOnRelease(m_scene.held);

    for (int visit = 1; visit <= 2; ++visit) {
        Log().clear();
        EnterWithTalks();
        m_scene.owned = std::make_unique<Owned>("owned");
        m_scene.held.emplace("held");
        Leave(m_scene);
        EXPECT_EQ(Log(), (std::vector<std::string>{"owned location own late", "held location - late",
                                                    "run location - late"}))
            << "visit " << visit;
        EXPECT_EQ(m_scene.owned, nullptr);
        EXPECT_FALSE(m_scene.held.has_value());
        EXPECT_FALSE(Dialogues().IsPlaying(kTalk));
        cNPCDialogs::Instance().Stop(kLateTalk);
    }
}

// A surface decided at leaving reads the visit as it is when leaving begins, before the
// puzzle's runs end; -1 posts no footsteps.
TEST_F(cVisitEndingsTest, FootstepsDecidedAtLeavingReadTheVisitAsItIsLeft)
{
    m_scene.SetFootstepSurface([this] { return m_scene.surface; });
    const struct {
        int surface;
        int posted;
    } cases[] = {{4, 1}, {-1, 0}};
    for (const auto& c : cases) {
        Enter(m_scene);
        m_scene.surface = c.surface;
        Recorder().Clear();
        Leave(m_scene);
        ASSERT_EQ(Recorder().Count(EVT_FOOTSTEPS), c.posted) << "surface " << c.surface;
        if (c.posted) {
            EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, c.surface);
        }
    }
}

// The pointer comes back only when the scene's state, as leaving begins, says it hid it.
TEST_F(cVisitEndingsTest, ThePointerComesBackOnlyWhenTheSceneHidIt)
{
    m_scene.ShowCursorOnRelease([this] { return m_scene.flag; });
    for (bool hidden : {true, false}) {
        Enter(m_scene);
        m_scene.flag = hidden;
        Recorder().Clear();
        Leave(m_scene);
        EXPECT_EQ(Recorder().Count(EVT_CURSOR_SHOW), hidden ? 1 : 0) << "hidden " << hidden;
    }
}

} // namespace
