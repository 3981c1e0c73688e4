#pragma once
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/state/cHintTarget.h"
#include "support/scenekit/SceneEventRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace scenekit_test {

// What a scene answered to one hint request: EVT_HINT_SHOW_POS or EVT_HINT_SHOW_POS_KEEP at a
// world point, or EVT_HINT_NONE with its param. An expected answer may name the component of
// a group the point lies on instead of the point.
struct sHintAnswer {
    int event = 0;
    float x = 0.0f;
    float y = 0.0f;
    int param = 0; // of EVT_HINT_NONE
    int group = 0;
    int id = -1; // the component the point lies on; -1: the point is x, y
};

inline sHintAnswer HintAt(float x, float y) { return {EVT_HINT_SHOW_POS, x, y, 0}; }
inline sHintAnswer HintKeptAt(float x, float y) { return {EVT_HINT_SHOW_POS_KEEP, x, y, 0}; }
inline sHintAnswer HintOn(int group, int id) { return {EVT_HINT_SHOW_POS, 0.0f, 0.0f, 0, group, id}; }
inline sHintAnswer HintKeptOn(int group, int id) { return {EVT_HINT_SHOW_POS_KEEP, 0.0f, 0.0f, 0, group, id}; }
inline sHintAnswer NoHint(int scene) { return {EVT_HINT_NONE, 0.0f, 0.0f, scene}; }

// The hint's point lies on the component: where a click would hit it (its hit rectangle or
// polygon, turned with it) or inside the rectangle it is drawn in.
inline ::testing::AssertionResult PointsAt(const sHintAnswer& hint, iGUIComponent* c)
{
    if (!c)
        return ::testing::AssertionFailure() << "no such component";
    const Vec2 p = *c->GetPosition();
    const Vec2 size = *c->GetSize();
    const Vec2 offset = *c->GetOffset();
    const float left = p.x + offset.x;
    const float top = p.y + offset.y;
    const bool drawn = left <= hint.x && hint.x <= left + size.x && top - size.y <= hint.y && hint.y <= top;
    if (drawn || c->IsMouseOver(hint.x, hint.y))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << hint.x << ", " << hint.y << ") is off component " << c->GetId()
                                         << " drawn from (" << left << ", " << top << ") at " << size.x << " x "
                                         << size.y;
}
// The component of the group, or null.
inline iGUIComponent* HintComponent(int group, int id)
{
    cGUIMenu* g = cGUIManager::Instance()->FindGroup(group);
    return g && g->HasComponent(id) ? g->GetComponent(id) : nullptr;
}

// Exactly one answer was recorded, and it is the expected one.
inline void ExpectHintAnswer(const SceneEventRecorder& recorder, const sHintAnswer& expected)
{
    std::vector<const sRecordedEvent*> answers;
    for (const sRecordedEvent& e : recorder.All())
        if (e.id == EVT_HINT_SHOW_POS || e.id == EVT_HINT_SHOW_POS_KEEP || e.id == EVT_HINT_NONE ||
            e.id == EVT_HINT_NONE_REDIRECT)
            answers.push_back(&e);
    ASSERT_EQ(answers.size(), 1u) << "one answer per request";
    const sRecordedEvent& answer = *answers.front();
    ASSERT_EQ(answer.id, expected.event);
    if (expected.event == EVT_HINT_NONE) {
        EXPECT_EQ(answer.param, expected.param);
        return;
    }
    const cHintTarget* target = answer.Payload<cHintTarget>();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->kind, 1);
    if (expected.id >= 0) {
        sHintAnswer shown = expected;
        shown.x = target->x;
        shown.y = target->y;
        EXPECT_TRUE(PointsAt(shown, HintComponent(expected.group, expected.id))) << "group " << expected.group;
        return;
    }
    EXPECT_NEAR(target->x, expected.x, 1e-5f);
    EXPECT_NEAR(target->y, expected.y, 1e-5f);
}

} // namespace scenekit_test
