#pragma once
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HudStandIns.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/actions/ActionList.h"
#include "game/hud/hudRecords.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace scenekit_test {

// The test of a data-driven location with close-ups: the scene files written, the HUD's part of
// using and collecting items done by stand-ins, and what its tests ask of the record, the
// components, the queue and the recorded events.
template <class TScene> class DataDrivenLocationTest : public DataDrivenSceneTest<TScene> {
protected:
    // The game parts its scene files call on (DataDrivenSceneTest's GamePart bits).
    explicit DataDrivenLocationTest(unsigned gameParts = 0) : m_gameParts(gameParts) {}

    void SetUp() override
    {
        DataDrivenSceneTest<TScene>::SetUp();
        this->InstallGameParts(m_gameParts);
        cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
        cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
        ASSERT_GT(this->WriteSceneFiles(), 0);
    }

    bool Interest(int n) { return (this->Record().map_sceneDiscoveredInterests >> n) & 1; }
    bool Running(int action) { return Actions::ActionList::Exists() && this->m_scene.IsActionRunning(action); }
    int PendingCount(int id)
    {
        int n = 0;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { n += e.id == id; });
        return n;
    }
    int PendingInRange(int first, int last)
    {
        int n = 0;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { n += e.id >= first && e.id <= last; });
        return n;
    }
    // The marker windows the sparkles on the spot were drawn on, in order.
    std::vector<int> SparkleWindows(int spot)
    {
        std::vector<int> ids;
        for (const sRecordedEvent& e : this->Recorder().All()) {
            const cSparkleRecord* s = e.id == EVT_SHOW_SPARKLE ? e.template Payload<cSparkleRecord>() : nullptr;
            if (s && s->target && s->target->GetId() == spot && s->sparkleWindow)
                ids.push_back(s->sparkleWindow->GetId());
        }
        return ids;
    }
    // How often the component with the item's id went to the bag.
    int CollectedCount(int item)
    {
        int n = 0;
        for (const sRecordedEvent& e : this->Recorder().All())
            n += e.id == EVT_COLLECT_ITEM && e.data && static_cast<iGUIComponent*>(e.data)->GetId() == item;
        return n;
    }
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }
    // Nothing found, used or held; the scene's bits and map interests clear.
    void ForgetItems()
    {
        this->Profile().Get().foundInvObjects.clear();
        this->Profile().Get().usedInvObjects.clear();
        this->Profile().Held(-1);
        this->Record().bits = 0;
        this->Record().map_sceneDiscoveredInterests = 0;
    }

private:
    unsigned m_gameParts;
};

} // namespace scenekit_test
