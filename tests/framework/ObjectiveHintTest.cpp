/*
 * Checks how a scene answers a hint request from its objectives.xml. The fixture writes a minimal
 * scene, listens to the GUI's events and keeps the hint answers in m_answers in the order they are
 * posted. A test writes an objectives file, initialises a TestScene, clears what loading may have
 * recorded, and then asks through EVT_HINT_REQUEST or by calling ShowObjectiveHint directly.
 * Conditions read the player profile, so its bits and items have to be set before the scene is
 * asked.
 */
#include "SceneTestSupport.h"

#include "Engine/dev/core/utils.h"
#include "game/state/cHintTarget.h"

#include <string>
#include <vector>

using namespace scenetest;

namespace {

// One answer of the scene as the HUD sees it, copied during the post.
struct sAnswer {
    int id;
    int param;
    Vec2 point;
    std::wstring text;
    // Tells a null text pointer from an empty string, since both leave text empty.
    bool hasText;
};

class ObjectiveHintTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        Write("data/Scene15/scene.mis", R"(<scene dictionary="text.txt"><layers><layer/></layers></scene>)");
        // The ^ stands for a line break in the table: h1 is expected back as "First\nhint".
        Write("data/Scene15/text.txt", Utf16LeWithBom(u"h1=First^hint\nh2=Second\n"));
        // Events other than the five handled here are dropped, so the tests can compare the whole
        // list of ids. What data points to depends on the id: a cHintTarget for the two position
        // events, wide text for EVT_SHOW_TEXT.
        guimgr::OnEvent() = [this](int id, void* data, int param) {
            if (id == EVT_HINT_SHOW_POS || id == EVT_HINT_SHOW_POS_KEEP) {
                auto* t = static_cast<cHintTarget*>(data);
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->kind, 1);
                EXPECT_EQ(t->last, -1);
                m_answers.push_back({id, param, {t->x, t->y}, L"", false});
            } else if (id == EVT_SHOW_TEXT) {
                auto* text = static_cast<const wchar_t*>(data);
                m_answers.push_back({id, param, {}, text ? text : L"", text != nullptr});
            } else if (id == EVT_HINT_NONE || id == EVT_HINT_NONE_REDIRECT) {
                m_answers.push_back({id, param, {}, L"", false});
            }
        };
    }

    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const sAnswer& a : m_answers)
            ids.push_back(a.id);
        return ids;
    }

    std::vector<sAnswer> m_answers;
};

// With bit 3 of scene 15 set, the first objective holds: its bitcheck names no scene and so reads
// the scene's own record, and item 500 was never found. The second fails for want of window
// 999999. The third holds because bit 1 of scene 7 is unset; its "other" action posts nothing,
// consume="no" selects the KEEP event, and showpos="false" leaves only the text. The fourth fails,
// as an unknown condition type does not hold. Type names match in either case.
const char* kObjectives = R"(<objectives>
  <objective>
    <conditions>
      <condition type="BitCheck" bit_id="3"/>
      <condition type="invcheck" inv_guid="500" mode="have" value="false"/>
    </conditions>
    <actions><action type="showhint" x="228" y="100" hint="h1"/></actions>
  </objective>
  <objective>
    <conditions><condition type="wndcheck" wnd_guid="999999" value="true"/></conditions>
    <actions><action type="showhint" x="1" y="1" hint="h1"/></actions>
  </objective>
  <objective>
    <conditions><condition type="bitcheck" scene_id="7" bit_id="1" value="false"/></conditions>
    <actions>
      <action type="other" x="5" y="5"/>
      <action type="SHOWHINT" x="328" y="50" consume="no" hint="h2"/>
      <action type="showhint" showpos="false" hint="missing"/>
    </actions>
  </objective>
  <objective><conditions><condition type="unknown"/></conditions>
    <actions><action type="showhint"/></actions></objective>
</objectives>)";

} // namespace

TEST_F(ObjectiveHintTest, EveryMatchingObjectivePostsItsMarkersInFileOrder)
{
    MakeProfile().GetSceneRecord(15).SetBit(3, true);
    Write("data/Scene15/objectives.xml", kObjectives);
    TestScene scene;
    scene.Init();
    m_answers.clear();

    scene.OnEvent(EVT_HINT_REQUEST, nullptr, -1);

    ASSERT_EQ(Ids(), (std::vector<int>{EVT_HINT_SHOW_POS, EVT_SHOW_TEXT, EVT_HINT_SHOW_POS_KEEP, EVT_SHOW_TEXT,
                                       EVT_SHOW_TEXT}));
    // The marker lands 128 pixels left of the x in the file: 228 becomes 100 here and 328 becomes
    // 200 below, while y stays as written.
    EXPECT_NEAR(m_answers[0].point.x, pixelToWorld(100, 100).x, 1e-6f);
    EXPECT_NEAR(m_answers[0].point.y, pixelToWorld(100, 100).y, 1e-6f);
    EXPECT_EQ(m_answers[0].param, -1);
    EXPECT_EQ(m_answers[1].text, L"First\nhint");
    EXPECT_EQ(m_answers[1].param, 0);
    EXPECT_NEAR(m_answers[2].point.x, pixelToWorld(200, 50).x, 1e-6f);
    EXPECT_EQ(m_answers[3].text, L"Second");
    EXPECT_FALSE(m_answers[4].hasText) << "a key the table lacks gives no text";
    // The request is answered by posting events; the return value stays false even when objectives
    // match.
    EXPECT_FALSE(scene.HandleEvent(EVT_HINT_REQUEST, nullptr, -1));
}

TEST_F(ObjectiveHintTest, InventoryConditionsReadFoundAndUsed)
{
    cPlayerProfile& profile = MakeProfile();
    profile.MarkItemFound(600);
    profile.MarkItemFound(601);
    // Item 600 is now found but unused, 601 found and used, and 602 neither.
    profile.MarkItemUsed(601);
    struct Case {
        const char* condition;
        bool holds;
    };
    // "have" means found and not yet used, so 601 fails it. A value of "false" inverts the check,
    // and so does "nope": 602 is not found, which makes that row hold. A mode that is unknown or
    // left out does not hold.
    const Case cases[] = {
        {R"(inv_guid="600" mode="have")", true},
        {R"(inv_guid="601" mode="have")", false},
        {R"(inv_guid="601" mode="have" value="false")", true},
        {R"(inv_guid="602" mode="have" value="false")", true},
        {R"(inv_guid="601" mode="USED")", true},
        {R"(inv_guid="602" mode="found")", false},
        {R"(inv_guid="602" mode="found" value="nope")", true},
        {R"(inv_guid="600" mode="owned")", false},
        {R"(inv_guid="600")", false},
    };
    TestScene scene;
    scene.Init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        // The file is rewritten after Init and for each case, so this relies on ShowObjectiveHint
        // reading it anew at each call.
        Write("data/Scene15/objectives.xml", std::string(R"(<o><objective><conditions><condition type="invcheck" )") +
                                                 c.condition +
                                                 R"(/></conditions><actions><action type="showhint"/></actions>
                                                 </objective></o>)");
        m_answers.clear();
        scene.ShowObjectiveHint();
        // A showhint without a hint attribute posts its position and no text, so either outcome is
        // exactly one event.
        ASSERT_EQ(m_answers.size(), 1u);
        EXPECT_EQ(m_answers[0].id == EVT_HINT_SHOW_POS, c.holds);
    }
}

TEST_F(ObjectiveHintTest, NoMatchAnswersWithTheParentOrTheSceneNumber)
{
    struct Case {
        const char* name;
        const char* file; // null: no file
        int hintParent;
        int mapParent;
        int event;
        int param;
        bool reported;
    };
    // Equal hint and map parents redirect to that parent, even when both are -1; differing parents
    // give EVT_HINT_NONE with the scene's own number, 15. A missing or broken file is also logged
    // as an error, while a readable file in which nothing matches is not.
    const Case cases[] = {
        {"no file, same parents", nullptr, 2, 2, EVT_HINT_NONE_REDIRECT, 2, true},
        {"no file, other parents", nullptr, 2, 3, EVT_HINT_NONE, 15, true},
        {"broken file", "<objectives><objective>", 2, 2, EVT_HINT_NONE_REDIRECT, 2, true},
        {"no objective", "<objectives/>", 4, 4, EVT_HINT_NONE_REDIRECT, 4, false},
        {"nothing holds", R"(<o><objective><conditions><condition type="bitcheck" bit_id="9"/></conditions>
           <actions><action type="showhint"/></actions></objective></o>)",
         -1, -1, EVT_HINT_NONE_REDIRECT, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Takes away the file of the case before; for a row with no file it must not be found
        // again, which is also why the path cache is cleared before the scene is made.
        std::filesystem::remove(m_dir / "data/Scene15/objectives.xml");
        if (c.file)
            Write("data/Scene15/objectives.xml", c.file);
        plat::ClearDataPathCache();
        TestScene scene;
        scene.SetHintParentScene(c.hintParent);
        scene.SetMapParentScene(c.mapParent);
        scene.Init();
        m_answers.clear();
        scene.OnEvent(EVT_HINT_REQUEST, nullptr, -1);
        ASSERT_EQ(m_answers.size(), 1u);
        EXPECT_EQ(m_answers[0].id, c.event);
        EXPECT_EQ(m_answers[0].param, c.param);
        EXPECT_EQ(log.ErrorsFrom("iFrameworkScene") > 0, c.reported);
    }
}

TEST_F(ObjectiveHintTest, MatchWithoutShowhintCountsAndShowsNothing)
{
    // An objective holds both without a conditions element and with an empty one. The first has no
    // showhint and posts nothing, yet the second is still reached and gives its text.
    Write("data/Scene15/objectives.xml", R"(<o><objective><actions><action type="say"/></actions></objective>
      <objective><conditions/><actions><action type="showhint" showpos="false" hint="h2"/></actions></objective></o>)");
    TestScene scene;
    scene.Init();
    m_answers.clear();
    scene.ShowObjectiveHint();
    ASSERT_EQ(Ids(), (std::vector<int>{EVT_SHOW_TEXT}));
    EXPECT_EQ(m_answers[0].text, L"Second");
}
