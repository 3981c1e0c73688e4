/*
 * Keeps the parameter records in one list, searched linearly by key.
 */
#include "Engine/dev/sound/cSoundSetParams.h"

#include <memory>
#include <vector>

namespace {

// Records are handed out by pointer and live for the whole run.
std::vector<std::unique_ptr<cSoundSetParams>>& Records()
{
    static auto* records = new std::vector<std::unique_ptr<cSoundSetParams>>();
    return *records;
}

} // namespace

cSoundSetParams* FindSoundSetParams(int key)
{
    for (auto& r : Records())
        if (r->key == key)
            return r.get();
    return nullptr;
}

cSoundSetParams* GetSoundSetParams(int key)
{
    if (cSoundSetParams* found = FindSoundSetParams(key))
        return found;
    // Each record has its own allocation, so pointers already handed out survive the list's
    // growth.
    auto record = std::make_unique<cSoundSetParams>();
    record->key = key;
    Records().push_back(std::move(record));
    return Records().back().get();
}

cSoundSetParams* GetDefaultSoundSetParams()
{
    if (Records().empty())
        return GetSoundSetParams(0);
    // Looking up an old key does not reorder: after creating 3, then 5, then asking for 3, this
    // gives 5.
    return Records().back().get();
}
