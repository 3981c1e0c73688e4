#include "Engine/dev/sound/iSoundPlayer.h"

#include <algorithm>

namespace {

// Never destroyed, so players that outlive static destruction can still leave it.
std::vector<iSoundPlayer*>& Registry()
{
    static auto* registry = new std::vector<iSoundPlayer*>();
    return *registry;
}

} // namespace

iSoundPlayer::iSoundPlayer()
{
    Registry().push_back(this);
}

iSoundPlayer::~iSoundPlayer()
{
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<iSoundPlayer*>& iSoundPlayer::GetRegistry()
{
    return Registry();
}

void UpdateSoundPlayers(cEventQueue* queue)
{
    // Indexed walks: an update posts events whose handlers may build or drop players.
    auto& r = Registry();
    for (size_t i = 0; i < r.size(); ++i) {
        if (r[i]->IsShared()) {
            r[i]->Update(queue);
            break;
        }
    }
    for (size_t i = 0; i < r.size(); ++i)
        if (!r[i]->IsShared())
            r[i]->Update(queue);
}
