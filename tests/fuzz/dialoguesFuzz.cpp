// The dialogue database ("npcdialogsdb.xml"): read, then the dialogues it names played for a
// few seconds with the HUD's side of the dialogue events handed back, as in the game.
#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cFrameUpdateList.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/Clock.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void HudRelay(int eventId, void* data, int param)
{
    cNPCDialogs::Instance().OnEvent(eventId, data, param);
}

// The numbers after "index>" in the text: the ids worth playing (at most eight).
std::vector<int> NamedIds(const std::string& text)
{
    std::vector<int> ids;
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (size_t at = lower.find("index>"); at != std::string::npos && ids.size() < 8;
         at = lower.find("index>", at + 1))
        ids.push_back(static_cast<int>(std::strtol(text.c_str() + at + 6, nullptr, 10)));
    ids.push_back(cNPCDialogs::kFirstGeneratedId);
    return ids;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Setup(argc, argv);
    fuzz::QuietLog();
    // The folder has no "data/scripts/npcdialogsdb.xml": Reload starts empty.
    cEventQueue::Instance().AddListener(&HudRelay);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static plat::FakeClock clock;
    const std::string text(reinterpret_cast<const char*>(data), size);
    cNPCDialogs& dialogs = cNPCDialogs::Instance();
    dialogs.Reload();
    dialogs.LoadFromText(text);
    for (int id : NamedIds(text))
        dialogs.Play(id);
    for (int frame = 0; frame < 60; ++frame) {
        clock.Advance(0.1);
        dialogs.UpdateFrame();
        cFrameUpdateList::Instance().UpdateAll();
        cEventQueue::Instance().ClearFrameLog();
    }
    dialogs.Reload();
    cEventQueue::Instance().Reset();
    cEventQueue::Instance().AddListener(&HudRelay);
    return 0;
}
