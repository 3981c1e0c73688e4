#include "support/scenekit/SceneWithHudTest.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenes/scene12/cScene12.h"
#include "game/scenes/scene33/cScene33.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <vector>

using namespace scenekit_test;

namespace {

// A close-up open while its scene posts a location mode, as a step of the scene may: the back
// area below the close-up must still only close it.
struct sCloseUpRow {
    const char* name;
    int scene;
    void (*prepare)(ProfileBuilder&);
    // Opens the close-up.
    void (*open)(SceneWithHudTest&);
    // The scene's step that posts its location mode with the close-up open (null: the opening
    // posts it).
    void (*step)(SceneWithHudTest&);
    int closeUp;
    // The way back the location mode posts.
    int back;
    // On the back area beside the close-up's visible parts: a press closes it.
    std::vector<sPoint> closing;
    // On the back area under a visible part: the press is the close-up's, which stays open.
    std::vector<sPoint> kept;
    // Beside the close-up, off the back area: a press there closes it.
    sPoint beside;
    // The inventory bar slides away from the pointer (its opaque part covers the lower back area
    // while it is up).
    bool barHides = false;
};

void PrintTo(const sCloseUpRow& row, std::ostream* out) { *out << row.name; }

class BackAreaInCloseUpTest : public SceneWithHudTest, public ::testing::WithParamInterface<sCloseUpRow> {
protected:
    void SetUp() override
    {
        SceneWithHudTest::SetUp();
        SetUpScene(GetParam().scene, GetParam().prepare, GetParam().barHides);
    }
    // The close-up open and the step run, in a visit of its own.
    void Reach()
    {
        Visit();
        const int before = Recorder().Count(EVT_SET_BACK_TARGET);
        GetParam().open(*this);
        ASSERT_TRUE(Gui().IsGroupShown(GetParam().closeUp)) << "the close-up did not open";
        if (GetParam().step)
            GetParam().step(*this);
        ASSERT_GT(Recorder().Count(EVT_SET_BACK_TARGET), before) << "the step posted no location mode";
        ASSERT_TRUE(Gui().IsGroupShown(GetParam().closeUp)) << "the step closed the close-up";
    }
    int Travels() { return Recorder().Count(GetParam().back); }
};

constexpr int kHourglass = SceneGroupId(12, 1);

void Scene12DiscOneTurnFromWhole(ProfileBuilder& p)
{
    p.Bit(12, cScene12::kBitGreeted).ExtraInfo(12, L"A:0,2,0,2;B:1,-1,0,0;C:0,0,0,0");
}
void OpenTheHourglass(SceneWithHudTest& t)
{
    t.Click(SceneGroupId(12), 2);
    t.Play(1.0);
}
// The pointer enters each piece and the press goes in, as the GUI posts them.
void TurnPieces(SceneWithHudTest& t, std::initializer_list<int> pieces)
{
    cEventQueue& queue = cEventQueue::Instance();
    for (int k : pieces) {
        iGUIComponent* piece = t.Part(kHourglass, cScene12::kFirstPiece + k);
        if (!piece)
            return;
        queue.Post(piece->OnMouseEnter(0.0f, 0.0f), piece, -1, 0.0f);
        t.Click(kHourglass, cScene12::kFirstPiece + k);
        t.Play(0.5);
    }
}
// The last exchange makes the disc whole; the cage is offered with the door.
void SolveTheHourglass(SceneWithHudTest& t)
{
    TurnPieces(t, {4, 5});
    t.Play(1.5);
}
void SkipTheHourglass(SceneWithHudTest& t)
{
    cEventQueue::Instance().Post(EVT_PUZZLE_SKIPPED, nullptr, -1, 0.0f);
    t.Play(1.5);
}

void Scene33IntroOver(ProfileBuilder& p) { p.Bit(33, cScene33::kBitVisited).Bit(33, cScene33::kBitIntroOver); }
void OpenTheMirror(SceneWithHudTest& t)
{
    cEventQueue::Instance().Post(cScene33::kOpenMirror, nullptr, -1, 0.0f);
    t.Play(1.0);
}
void SkipTheMirror(SceneWithHudTest& t)
{
    cEventQueue::Instance().Post(EVT_PUZZLE_SKIPPED, nullptr, -1, 0.0f);
    t.Play(1.0);
}

// Every scene with a step that posts a location mode while one of its close-ups is open.
const sCloseUpRow kRows[] = {
    {"Scene12HourglassSolved", 12, Scene12DiscOneTurnFromWhole, OpenTheHourglass, SolveTheHourglass, kHourglass,
     GotoSceneEvent(11), {{300, 635}, {600, 625}}, {}, {60, 300}},
    {"Scene12HourglassSkipped", 12, Scene12DiscOneTurnFromWhole, OpenTheHourglass, SkipTheHourglass, kHourglass,
     GotoSceneEvent(11), {{300, 635}, {600, 625}}, {}, {60, 300}},
    {"Scene33MirrorSkipped", 33, Scene33IntroOver, OpenTheMirror, SkipTheMirror, cScene33::kMirrorGroup,
     GotoSceneEvent(32), {}, {{300, 635}, {600, 625}}, {60, 300}},
};

// One press, one action: below an open close-up the back area closes it (or leaves the press to
// the close-up's picture over it) whatever the scene posted meanwhile, and only once the
// close-up has closed does it lead back.
TEST_P(BackAreaInCloseUpTest, APressBelowClosesTheCloseUpAndASecondLeaves)
{
    const sCloseUpRow& row = GetParam();
    auto check = [&](sPoint p, bool closes) {
        Reach();
        ASSERT_FALSE(HasFatalFailure());
        const int before = Travels();
        Press(p);
        Play(1.0);
        ASSERT_EQ(Travels(), before) << "a press at (" << p.x << ", " << p.y << ") left from the close-up";
        ASSERT_NE(Gui().IsGroupShown(row.closeUp), closes)
            << "a press at (" << p.x << ", " << p.y << ") " << (closes ? "kept" : "closed") << " the close-up";
        if (!closes) {
            Press(row.beside);
            Play(1.0);
            ASSERT_FALSE(Gui().IsGroupShown(row.closeUp)) << "a press beside the close-up kept it";
            ASSERT_EQ(Travels(), before);
        }
        Press(p);
        EXPECT_GT(Travels(), before) << "a second press at (" << p.x << ", " << p.y << ") stayed";
    };
    for (const sPoint& p : row.closing)
        if (check(p, true); HasFatalFailure())
            return;
    for (const sPoint& p : row.kept)
        if (check(p, false); HasFatalFailure())
            return;
}

std::string RowName(const ::testing::TestParamInfo<sCloseUpRow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(EveryCloseUp, BackAreaInCloseUpTest, ::testing::ValuesIn(kRows), RowName);

} // namespace
