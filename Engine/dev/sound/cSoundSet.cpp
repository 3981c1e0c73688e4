/*
 * Builds a set and resolves its parameter key once, in the constructor; Params() covers the null
 * result, so a set with an unknown key still works.
 */
#include "Engine/dev/sound/cSoundSet.h"

#include "Engine/dev/core/cLogger.h"

cSoundSet::cSoundSet(int track0, int track1, int track2, int track3, int track4, int track5, int track6, int track7,
    int ambienceId, int paramsKey, int introId, bool keepIntro)
    : tracks{track0, track1, track2, track3, track4, track5, track6, track7}
    , ambience(ambienceId)
    , params(FindSoundSetParams(paramsKey))
    , intro(introId)
    , keepIntro(keepIntro)
{
    if (!params)
        ReportErrorLineAndEvents("cSoundEngine", 177);
}

const cSoundSetParams& cSoundSet::Params() const
{
    // One shared record of defaults, so the returned reference outlives the set.
    static const cSoundSetParams defaults;
    return params ? *params : defaults;
}

bool cSoundSet::HasTracks() const
{
    for (int id : tracks)
        if (id >= 0)
            return true;
    return false;
}
