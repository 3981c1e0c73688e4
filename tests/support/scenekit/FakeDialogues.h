#pragma once
#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"

#include <string>

namespace scenekit_test {

// Dialogues of the real dialogue player that never end by themselves: each is a record with
// no lines, an end time far away and the end event the scene waits for. End finishes one the
// way its end case would: EVT_DIALOG_ENDED with the dialogue, then (handed on as the HUD does)
// the dialogue's end event.
class FakeDialogues {
public:
    // Forgets every dialogue and binding, and hands the ended dialogues on from now on.
    FakeDialogues()
    {
        cNPCDialogs::Instance().Reload();
        cEventQueue::Instance().AddListener(&Relay);
    }
    ~FakeDialogues() { cNPCDialogs::Instance().Reload(); }
    FakeDialogues(const FakeDialogues&) = delete;
    FakeDialogues& operator=(const FakeDialogues&) = delete;

    // endEvent -1: none.
    void Add(int dialogueId, int endEvent = -1)
    {
        std::string xml = "<npcdialogsdb><dialog><index>" + std::to_string(dialogueId) +
                          "</index><endcase>time,100000</endcase>";
        if (endEvent >= 0)
            xml += "<onend>" + std::to_string(endEvent) + "</onend>";
        xml += "</dialog></npcdialogsdb>";
        cNPCDialogs::Instance().LoadFromText(xml);
    }
    // A binding without a video, for scenes whose video the test does not make.
    void Bind(int dialogueId, int groupId) { cNPCDialogs::Instance().Bind(dialogueId, groupId, nullptr, nullptr); }
    bool IsPlaying(int dialogueId) const { return cNPCDialogs::Instance().IsPlaying(dialogueId); }
    void End(int dialogueId) { cNPCDialogs::Instance().Finish(dialogueId); }

private:
    static void Relay(int eventId, void* data, int param)
    {
        if (eventId == EVT_DIALOG_ENDED)
            cNPCDialogs::Instance().OnEvent(eventId, data, param);
    }
};

} // namespace scenekit_test
