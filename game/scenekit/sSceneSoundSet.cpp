/*
 * Builds descriptions of a scene's sound, with eight track slots plus ambience and intro, and
 * hands them to the sound engine. The two builders differ in how they fill the slots and where the
 * parameter key comes from.
 */
#include "game/scenekit/sSceneSoundSet.h"

#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundSet.h"
#include "game/scenekit/sceneIds.h"

namespace {

constexpr int kChapterTracks[2] = {105060, 105061};

} // namespace

void sSceneSoundSet::Play() const
{
    const int* t = tracks;
    const cSoundSet set(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], ambience, paramsKey, intro, keepIntro);
    cSoundEngine::Instance().PlaySoundSet(&set);
}

sSceneSoundSet MainSoundSet(int ambience, int track, int intro, bool keepIntro)
{
    sSceneSoundSet set;
    // A track of 0 or more fills all eight slots; a negative one selects the eight consecutive ids
    // from kSceneMusicFirstTrack.
    for (int i = 0; i < 8; ++i)
        set.tracks[i] = track >= 0 ? track : kSceneMusicFirstTrack + i;
    set.ambience = ambience;
    set.paramsKey = kSceneSoundSetKey;
    set.intro = intro;
    set.keepIntro = keepIntro;
    return set;
}

sSceneSoundSet ChapterSoundSet(int ambience, int paramsKey, int intro, bool keepIntro)
{
    sSceneSoundSet set;
    for (int i = 0; i < 8; ++i)
        set.tracks[i] = kChapterTracks[i % 2];
    set.ambience = ambience;
    set.paramsKey = paramsKey;
    set.intro = intro;
    set.keepIntro = keepIntro;
    return set;
}
