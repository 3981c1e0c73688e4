/*
 * PostTaskBubble is called with a small text table, and the payload of the EVT_TASK_BUBBLE it
 * posts is checked. The count selects the key, such as task7, and the next argument tells the
 * start of a round (0) from a find (1). A call that has nothing to post returns false and leaves
 * the recorder without the event.
 */
#include "support/LogCapture.h"
#include "support/Utf16Bytes.h"
#include "support/scenekit/SceneKitTest.h"

#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/utils.h"
#include "game/scenekit/cTaskBubble.h"

#include <gtest/gtest.h>

using namespace scenekit_test;

namespace {

class cTaskBubbleTest : public SceneKitTest {
protected:
    void SetUp() override
    {
        SceneKitTest::SetUp();
        // Just the counts 7 and 3 get a text; 5 and 0 are left out on purpose, for the tests of a
        // missing key and of the last find.
        const std::string path = Tree().Write("text.txt", Utf16LeWithBom(u"task7=Seven pieces left\r\n"
                                                                          u"task3=Three pieces left\r\n"));
        // The path is widened one char at a time, which fits plain ASCII paths.
        m_texts.Load(std::wstring(path.begin(), path.end()).c_str());
        // Stops here if the table did not load, so that a bad file isn't taken for a fault in the
        // bubble.
        ASSERT_NE(m_texts.Get(L"task7"), nullptr);
    }
    // Null when no bubble was posted, so each caller asserts on it before reading fields.
    const TaskPopupParams* LastBubble()
    {
        const sRecordedEvent* e = Recorder().Last(EVT_TASK_BUBBLE);
        return e ? e->Payload<TaskPopupParams>() : nullptr;
    }
    static void ExpectPlace(const Vec2& size, const Vec2& position)
    {
        const Vec2 expected = pixelSizeToWorld(512, 128);
        EXPECT_FLOAT_EQ(size.x, expected.x);
        EXPECT_FLOAT_EQ(size.y, expected.y);
        EXPECT_FLOAT_EQ(position.x, -0.3762f);
        EXPECT_FLOAT_EQ(position.y, -0.4157f);
    }

    cStringTable m_texts;
};

TEST_F(cTaskBubbleTest, TheRoundStartsWithTheTextOfItsCount)
{
    EXPECT_TRUE(PostTaskBubble("cScene52", m_texts, 7, 0, 669));
    const TaskPopupParams* bubble = LastBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(Recorder().Last(EVT_TASK_BUBBLE)->param, -1);
    EXPECT_TRUE(bubble->show);
    EXPECT_EQ(bubble->text, L"Seven pieces left");
    EXPECT_FALSE(bubble->crossFade);
    EXPECT_FLOAT_EQ(bubble->fadeDuration, 0.5f);
    EXPECT_FALSE(bubble->keepText);
    ExpectPlace(bubble->textSize, bubble->textPosition);
}

TEST_F(cTaskBubbleTest, AFindCrossFadesToTheNewCount)
{
    EXPECT_TRUE(PostTaskBubble("cScene52", m_texts, 3, 1, 693));
    const TaskPopupParams* bubble = LastBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->show);
    EXPECT_EQ(bubble->text, L"Three pieces left");
    EXPECT_TRUE(bubble->crossFade);
    // In a cross-fade the place is checked on the fields of the old text, not on textSize and
    // textPosition as in the other cases.
    ExpectPlace(bubble->oldTextSize, bubble->oldTextPosition);
}

TEST_F(cTaskBubbleTest, TheLastFindFadesTheBubbleOutWithoutAKey)
{
    // There is no task0 in the table, yet the call succeeds: the last find hides the bubble and
    // needs no text.
    EXPECT_TRUE(PostTaskBubble("cScene52", m_texts, 0, 1, 693));
    const TaskPopupParams* bubble = LastBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_FALSE(bubble->show);
    EXPECT_TRUE(bubble->text.empty());
    EXPECT_TRUE(bubble->keepText);
    EXPECT_FLOAT_EQ(bubble->fadeDuration, 0.5f);
    EXPECT_FALSE(bubble->crossFade);
    ExpectPlace(bubble->textSize, bubble->textPosition);
}

TEST_F(cTaskBubbleTest, AMissingKeyWritesTheClassAndLineAndPostsNothing)
{
    LogCapture log;
    EXPECT_FALSE(PostTaskBubble("cScene52", m_texts, 5, 0, 669));
    EXPECT_FALSE(Recorder().Saw(EVT_TASK_BUBBLE));
    EXPECT_EQ(log.ErrorsFrom("cScene52"), 1);
    EXPECT_NE(log.Text().find("--->Error in file: cScene52, on line:669"), std::string::npos);

    // Scene 65 stays silent when a round starts without its text.
    EXPECT_FALSE(PostTaskBubble("cScene65", m_texts, 5, 0, -1));
    EXPECT_EQ(log.ErrorsFrom("cScene65"), 0);
    // Params other than 0 and 1 post nothing.
    EXPECT_FALSE(PostTaskBubble("cScene65", m_texts, 7, 2, 837));
    // The text for 7 exists, so it is the param 2 that keeps the event from being posted.
    EXPECT_FALSE(Recorder().Saw(EVT_TASK_BUBBLE));
}

} // namespace
