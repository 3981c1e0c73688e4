#pragma once
#include "Engine/dev/core/eventIds.h"
#include "game/state/cHintTarget.h"
#include "support/scenekit/SceneEventRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace scenekit_test {

// What a scene answered to one hint request: EVT_HINT_SHOW_POS or EVT_HINT_SHOW_POS_KEEP at a
// world point, or EVT_HINT_NONE with its param.
struct sHintAnswer {
    int event = 0;
    float x = 0.0f;
    float y = 0.0f;
    int param = 0; // of EVT_HINT_NONE
};

inline sHintAnswer HintAt(float x, float y) { return {EVT_HINT_SHOW_POS, x, y, 0}; }
inline sHintAnswer HintKeptAt(float x, float y) { return {EVT_HINT_SHOW_POS_KEEP, x, y, 0}; }
inline sHintAnswer NoHint(int scene) { return {EVT_HINT_NONE, 0.0f, 0.0f, scene}; }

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
    EXPECT_NEAR(target->x, expected.x, 1e-5f);
    EXPECT_NEAR(target->y, expected.y, 1e-5f);
}

} // namespace scenekit_test
