/*
 * Checks how lists of eval conditions are read from XML and tested against a player's scene bits
 * and inventory. A snippet is parsed by the fixture's Read into a cEvalConditionList, and TestAll
 * then runs it against a TestProgress, given directly or through the current source. The flag
 * passed to TestAll decides whether conditions may also change bits, which works because the
 * progress hands out pointers into its own words. Bits are changed only when the whole list holds,
 * so most tests look at the bits after a failing call as well as after a passing one.
 */
#include "game/state/cEvalConditionList.h"
#include "game/state/iEvalProgress.h"
#include "support/GameStateReset.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <vector>

namespace {

// The least of a player profile the conditions need: 100 scene records' state bits and the
// found and used inventory lists.
class TestProgress : public iEvalProgress {
public:
    int* GetSceneStateBits(int scene) override
    {
        // Returns a pointer into bits so that applying a condition writes straight into the
        // record. Scenes outside 0 to 99 give null, which the cases with scene 150 and scene -1
        // rely on.
        return scene >= 0 && scene < 100 ? &bits[static_cast<size_t>(scene)] : nullptr;
    }
    bool IsItemFound(int id) const override { return std::count(found.begin(), found.end(), id) > 0; }
    bool IsItemUsed(int id) const override { return std::count(used.begin(), used.end(), id) > 0; }

    std::array<int, 100> bits{};
    std::vector<int> found;
    std::vector<int> used;
};

constexpr int kLoadingScene = 12;

class EvalConditionTest : public ::testing::Test {
protected:
    // Tests here install progress sources of their own.
    void TearDown() override { testsupport::ResetGameState(); }

    // The conditions of the first element of the snippet.
    cEvalConditionList Read(const char* xml)
    {
        // The document is shared by all calls in a test and cleared on each, so a list returned
        // earlier must hold its own values and not point into the XML.
        cEvalConditionList list;
        m_doc.Clear();
        EXPECT_EQ(m_doc.Parse(xml), tinyxml2::XML_SUCCESS) << xml;
        list.Read(m_doc.RootElement(), kLoadingScene);
        return list;
    }

    bool Bit(int scene, int bit) const { return (progress.bits[static_cast<size_t>(scene)] >> bit) & 1; }

    TestProgress progress;
    tinyxml2::XMLDocument m_doc;
};

TEST_F(EvalConditionTest, ReadFillsFieldsByTheAttributesPresent)
{
    // Five children give four conditions, because notEval is not an eval element and is passed
    // over.
    auto list = Read(R"(<video>
        <eval bitId="3"/>
        <eval sceneId="40" bitId="31" equals="nope" falseBit="yes" trueBit="no"/>
        <eval invGuid="500008" foundUsedOrHave="2"/>
        <eval sceneId="5"/>
        <notEval bitId="1"/>
    </video>)");
    const auto& c = list.GetConditions();
    ASSERT_EQ(c.size(), 4u);

    // With a bitId but no sceneId, the scene is the one handed to Read, here 12.
    EXPECT_EQ(c[0].sceneId, kLoadingScene);
    EXPECT_EQ(c[0].bitId, 3);
    EXPECT_EQ(c[0].equals, 1);
    EXPECT_FALSE(c[0].trueBit);
    EXPECT_FALSE(c[0].falseBit);

    // trueBit wins over falseBit; here trueBit is "no", so neither is set.
    EXPECT_EQ(c[1].sceneId, 40);
    EXPECT_EQ(c[1].bitId, 31);
    // A missing equals counts as 1, while a text that is not a yes, such as "nope", gives 0.
    EXPECT_EQ(c[1].equals, 0);
    EXPECT_FALSE(c[1].trueBit);
    EXPECT_FALSE(c[1].falseBit);

    EXPECT_EQ(c[2].bitId, -1);
    EXPECT_EQ(c[2].invGuid, 500008);
    EXPECT_EQ(c[2].foundUsedOrHave, 2);

    // The sceneId="5" of the snippet is not kept: without a bit or an item the condition stays at
    // -1 throughout.
    EXPECT_EQ(c[3].sceneId, -1); // neither bitId nor invGuid: empty
    EXPECT_EQ(c[3].bitId, -1);
    EXPECT_EQ(c[3].invGuid, -1);
}

struct ListCase {
    const char* name;
    const char* xml;
    // Fills the fresh progress before the test. Being a plain function pointer, it takes only
    // lambdas without captures.
    void (*prepare)(TestProgress&);
    bool expected;
};

TEST_F(EvalConditionTest, ListsHoldOrFailAgainstTheRecord)
{
    // Some rows are built to catch mix-ups. In "bit of the loading scene clear", bit 3 is set in
    // scene 3 and not in scene 12, so confusing scene and bit would make it hold. Scene 150 has no
    // word and fails even with equals="false", and an explicit -1 is not replaced by the loading
    // scene. In "all must hold", the word 2 has bit 1 set, so the first condition holds and the
    // missing item 500001 alone fails the list.
    const ListCase cases[] = {
        {"no eval children", "<sprite/>", [](TestProgress&) {}, true},
        {"bit of the loading scene set", R"(<s><eval bitId="3"/></s>)",
         [](TestProgress& p) { p.bits[kLoadingScene] = 1 << 3; }, true},
        {"bit of the loading scene clear", R"(<s><eval bitId="3"/></s>)",
         [](TestProgress& p) { p.bits[3] = 1 << 3; }, false},
        {"equals false on a clear bit", R"(<s><eval sceneId="7" bitId="0" equals="false"/></s>)",
         [](TestProgress&) {}, true},
        {"bit 31 of a negative word", R"(<s><eval sceneId="99" bitId="31"/></s>)",
         [](TestProgress& p) { p.bits[99] = -1; }, true},
        {"scene outside the records", R"(<s><eval sceneId="150" bitId="1" equals="false"/></s>)",
         [](TestProgress&) {}, false},
        {"explicit scene -1", R"(<s><eval sceneId="-1" bitId="1" equals="false"/></s>)",
         [](TestProgress&) {}, false},
        {"found and not used", R"(<s><eval invGuid="500008" foundUsedOrHave="2"/></s>)",
         [](TestProgress& p) { p.found = {500008}; }, true},
        {"found and used", R"(<s><eval invGuid="500008" foundUsedOrHave="2"/></s>)",
         [](TestProgress& p) { p.found = {500008}; p.used = {500008}; }, false},
        {"not found", R"(<s><eval invGuid="500008" foundUsedOrHave="2"/></s>)",
         [](TestProgress&) {}, false},
        {"used", R"(<s><eval invGuid="500003" foundUsedOrHave="1"/></s>)",
         [](TestProgress& p) { p.used = {500003}; }, true},
        {"found by default", R"(<s><eval invGuid="500003"/></s>)",
         [](TestProgress& p) { p.found = {500003}; }, true},
        {"found, other values count as found", R"(<s><eval invGuid="500003" foundUsedOrHave="9"/></s>)",
         [](TestProgress&) {}, false},
        {"empty eval", R"(<s><eval/></s>)", [](TestProgress&) {}, true},
        {"all must hold", R"(<s><eval bitId="1"/><eval invGuid="500001"/></s>)",
         [](TestProgress& p) { p.bits[kLoadingScene] = 2; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each row from zero bits and empty item lists, so nothing set by an earlier row
        // can decide this one.
        progress = TestProgress{};
        c.prepare(progress);
        auto list = Read(c.xml);
        EXPECT_EQ(list.TestAll(false, &progress), c.expected);
    }
}

TEST_F(EvalConditionTest, ApplyingSetsTheBitAfterReadingIt)
{
    auto list = Read(R"(<dialog><eval sceneId="12" bitId="5" equals="false" trueBit="yes"/></dialog>)");
    // Bit 5 starts clear, so equals="false" holds and trueBit then sets it. The second call finds
    // it set and fails, which makes this a condition that passes once.
    EXPECT_TRUE(list.TestAll(true, &progress));
    EXPECT_TRUE(Bit(12, 5));
    EXPECT_FALSE(list.TestAll(true, &progress));
}

TEST_F(EvalConditionTest, ApplyingClearsFalseBitAndTestingAloneChangesNothing)
{
    // The word is 17, bits 4 and 0. Applying must clear only bit 4 and leave 1; bit 0 is there to
    // show that its neighbours are kept.
    progress.bits[20] = (1 << 4) | 1;
    auto list = Read(R"(<d><eval sceneId="20" bitId="4" falseBit="true"/></d>)");
    EXPECT_TRUE(list.TestAll(false, &progress));
    EXPECT_TRUE(Bit(20, 4));
    EXPECT_TRUE(list.TestAll(true, &progress));
    EXPECT_FALSE(Bit(20, 4));
    EXPECT_TRUE(Bit(20, 0));
}

TEST_F(EvalConditionTest, AFailingConditionStopsLaterOnesFromApplying)
{
    auto list = Read(R"(<d>
        <eval sceneId="1" bitId="0"/>
        <eval sceneId="2" bitId="0" equals="false" trueBit="yes"/>
    </d>)");
    // Bit 0 of scene 1 is clear and equals defaults to true, so the first condition fails and the
    // second never sets its bit in scene 2.
    EXPECT_FALSE(list.TestAll(true, &progress));
    EXPECT_FALSE(Bit(2, 0));

    progress.bits[1] = 1;
    EXPECT_TRUE(list.TestAll(true, &progress));
    EXPECT_TRUE(Bit(2, 0));
}

TEST_F(EvalConditionTest, AListThatFailsChangesNoBitAtAll)
{
    // The first condition would set its bit, but the second one fails: nothing changes.
    auto list = Read(R"(<d>
        <eval sceneId="2" bitId="0" equals="false" trueBit="yes"/>
        <eval sceneId="9" bitId="1" equals="false" falseBit="yes"/>
        <eval sceneId="1" bitId="0"/>
    </d>)");
    // Keeps the second condition true, as it wants a clear bit. Only the third, on scene 1, fails.
    progress.bits[9] = 0;
    EXPECT_FALSE(list.TestAll(true, &progress));
    EXPECT_FALSE(Bit(2, 0));

    progress.bits[1] = 1;
    progress.bits[9] = 0;
    EXPECT_TRUE(list.TestAll(true, &progress));
    EXPECT_TRUE(Bit(2, 0));
    EXPECT_FALSE(Bit(9, 1));

    // A single condition still reads its bit before changing it.
    cEvalCondition single = list.GetConditions()[0];
    // Clears what the list call above has just set, because this condition holds only while the
    // bit is clear.
    progress.bits[2] = 0;
    EXPECT_TRUE(single.Test(true, &progress));
    EXPECT_TRUE(Bit(2, 0));
}

TEST_F(EvalConditionTest, AddedBitConditionsActLikeReadOnes)
{
    // The dialogue video's "bit" and "andNotBit": hold while bit 2 is clear and bit 6 set.
    cEvalConditionList list;
    // The third argument is the bit value wanted and the fourth asks for the bit to be set on
    // applying. This one holds while bit 2 is clear and then sets it; the next only checks bit 6.
    list.AddBitCondition(30, 2, false, true, false);
    list.AddBitCondition(30, 6, true, false, false);
    // Bit 6 is still clear, so the list fails and bit 2 must stay untouched although its own
    // condition held.
    EXPECT_FALSE(list.TestAll(true, &progress));
    EXPECT_FALSE(Bit(30, 2));
    progress.bits[30] = 1 << 6;
    // The word goes from 64 to 68 here as bit 2 is added, and that is why the next call fails.
    EXPECT_TRUE(list.TestAll(true, &progress));
    EXPECT_TRUE(Bit(30, 2));
    EXPECT_FALSE(list.TestAll(true, &progress));
}

TEST_F(EvalConditionTest, TestsTheCurrentProgressAndIsNeutralWithoutOne)
{
    // This list is used after the second Read has cleared the document it came from.
    auto bitList = Read(R"(<s><eval sceneId="3" bitId="1" equals="false" trueBit="yes"/></s>)");
    auto emptyList = Read("<s/>");

    // With no source there is no progress to ask: a list with a condition fails, while an empty
    // one holds since nothing in it needs an answer.
    iEvalProgress::SetCurrentSource(nullptr);
    EXPECT_FALSE(bitList.TestAll(true));
    EXPECT_TRUE(emptyList.TestAll(true));

    iEvalProgress::SetCurrentSource([this] { return &progress; });
    EXPECT_TRUE(bitList.TestAll(true));
    EXPECT_TRUE(Bit(3, 1));
    // The source captures this fixture, so it must not stay installed once the test is over.
    iEvalProgress::SetCurrentSource(nullptr);
}

TEST_F(EvalConditionTest, ReadAppendsAndToleratesNull)
{
    cEvalConditionList list;
    list.Read(nullptr, 4);
    EXPECT_TRUE(list.IsEmpty());
    m_doc.Parse(R"(<a><eval bitId="1"/></a>)");
    list.Read(m_doc.RootElement(), 4);
    // A second Read adds to the list and does not replace it. The scene given applies only to the
    // conditions read in that call, hence 5 for the second.
    list.Read(m_doc.RootElement(), 5);
    ASSERT_EQ(list.GetConditions().size(), 2u);
    EXPECT_EQ(list.GetConditions()[1].sceneId, 5);

    cEvalCondition reused;
    reused.invGuid = 77;
    // Reading resets the fields first, even from a null element, so the 77 does not survive in a
    // reused condition.
    reused.Read(nullptr, 1);
    EXPECT_EQ(reused.invGuid, -1);
}

} // namespace
