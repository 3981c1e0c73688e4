/*
 * Keeps one record of the open visit, shared by all the calls here: the states made and the
 * refusals of each kind. The constructor of cVisit opens it under a new number, TakeState and
 * Refuse count into it, and the destructor writes the counts and clears it. While the number is 0,
 * TakeState and Refuse answer true without counting.
 */
#include "game/framework/lua/cLuaSceneStates.h"

#include "Engine/dev/core/cLogger.h"

#include <string>

namespace {

// Must cover every eRefusal, whose values index the refused counts.
constexpr int kKinds = 3;
constexpr const char* kRefusedLabel = "Lua states refused";

// The open visit (scripts run on the main thread only); number 0: none.
struct sVisit {
    unsigned number = 0;
    // Survives the clearing of the rest, so the next visit gets a new number.
    unsigned last = 0;
    int made = 0;
    int refused[kKinds] = {};
};

sVisit& Open()
{
    static sVisit visit;
    return visit;
}

int Index(cLuaSceneStates::eRefusal kind)
{
    return static_cast<int>(kind);
}

// What the count line of a kind says after its number.
const char* Counted(int kind)
{
    switch (static_cast<cLuaSceneStates::eRefusal>(kind)) {
    case cLuaSceneStates::eRefusal::kNotMade: return " scripts not loaded in this visit: it made its ";
    case cLuaSceneStates::eRefusal::kMemory:
        return " states closed in this visit, their main chunks refused memory (the first logged when it was)";
    case cLuaSceneStates::eRefusal::kStopped:
        return " states stopped and closed in this visit (the first logged when it was)";
    }
    return "";
}

void WriteCounts(const sVisit& visit)
{
    const cLogger::cBlock block(GetLogger());
    for (int kind = 0; kind < kKinds; ++kind) {
        // A single refusal was already told in full through Refuse.
        if (visit.refused[kind] < 2)
            continue;
        std::string text = std::to_string(visit.refused[kind]) + Counted(kind);
        if (kind == Index(cLuaSceneStates::eRefusal::kNotMade))
            text += std::to_string(cLuaSceneStates::kMostStates) + " Lua states";
        GetLogger().LogText(kRefusedLabel, text.c_str());
    }
}

} // namespace

cLuaSceneStates::cVisit::cVisit()
{
    sVisit& open = Open();
    // Written now, because the destructor of the visit taken over will find another number and
    // return.
    if (open.number != 0)
        WriteCounts(open);
    const unsigned number = ++open.last;
    open = sVisit{};
    open.number = number;
    open.last = number;
    m_number = number;
}

cLuaSceneStates::cVisit::~cVisit()
{
    sVisit& open = Open();
    // If visit 2 began while 1 was open, the end of 1 finds number 2 here and leaves its counts
    // alone.
    if (open.number != m_number)
        return;
    WriteCounts(open);
    const unsigned last = open.last;
    open = sVisit{};
    open.last = last;
}

bool cLuaSceneStates::TakeState()
{
    sVisit& open = Open();
    if (open.number == 0)
        return true;
    if (open.made >= kMostStates)
        return false;
    ++open.made;
    return true;
}

bool cLuaSceneStates::Refuse(eRefusal kind)
{
    sVisit& open = Open();
    if (open.number == 0)
        return true;
    return ++open.refused[Index(kind)] == 1;
}

int cLuaSceneStates::Made()
{
    return Open().made;
}

int cLuaSceneStates::Refused(eRefusal kind)
{
    return Open().refused[Index(kind)];
}
