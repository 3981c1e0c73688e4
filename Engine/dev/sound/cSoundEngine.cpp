/*
 * Plays, stops and mixes the program's sounds through seven players that share one sound list.
 * Single sounds belong to one of five categories: a play request goes through PlayIn, which
 * records the id in that category's playing list, and the player's end events come back through
 * OnEvent, which drops the record and posts a stopped event. Beside them one current sound set
 * runs music tracks and a looping ambience, driven by delayed events, with one more set able to
 * wait behind it. Init must succeed before anything plays, and Update must run each frame to move
 * volume fades and start a waiting set.
 */
#include "Engine/dev/sound/cSoundEngine.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/sound/getOggFileDuration.h"
#include "platform/audio/SoundSystem.h"
#include "platform/os/Random.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSource = "cSoundEngine";
// In seconds. A fade time below this counts as no fade, and the change takes effect at once.
constexpr float kMinFade = 0.0001f;
// In seconds. A wait longer than this goes through a delayed event; a shorter one starts the next
// track within the same call.
constexpr float kMinDelay = 0.001f;

void Report(int line)
{
    ReportErrorLineAndEvents(kSource, line);
}

// Gives out the pointer itself by reference, so Instance can fill it and Destroy can clear it.
cSoundEngine*& Holder()
{
    static cSoundEngine* engine = nullptr;
    return engine;
}

cEventQueue& Queue()
{
    return cEventQueue::Instance();
}

// Drops the event whether it waits in the delayed list or was already posted this frame.
void CancelEverywhere(int eventId)
{
    Queue().CancelPending(eventId);
    Queue().Consume(eventId);
}

} // namespace

// Builds the engine on first use, and a fresh one on the first call after Destroy, without the old
// one's levels or modifiers.
cSoundEngine& cSoundEngine::Instance()
{
    if (!Holder())
        Holder() = new cSoundEngine();
    return *Holder();
}

// Shutdown runs while the holder still points to the engine, so a call to Instance made during it
// gets this object and does not create a second one. The holder is cleared before the delete for
// the same reason of never handing out a dead pointer.
void cSoundEngine::Destroy()
{
    if (cSoundEngine* engine = Holder()) {
        engine->Shutdown();
        Holder() = nullptr;
        delete engine;
    }
}

cSoundEngine::cSoundEngine()
{
    // A negative time marks a fade timer as not running; UpdateFades frees a slot whose timer is
    // already below zero.
    for (auto& block : m_blocks)
        for (auto& timer : block.fadeTimer)
            timer.SetElapsed(-1.0f);
}

cSoundEngine::~cSoundEngine()
{
    // After Destroy this is the second run. It finds no players and the mode back at kModeNone, so
    // the sound library is not closed twice.
    Shutdown();
}

// ---- start-up and shut-down ----

void cSoundEngine::Init(int mode)
{
    // A second Init first tears the previous session down, with its sets, playing lists and
    // players, and then starts from nothing.
    if (m_mode != kModeNone) {
        Report(396);
        Shutdown();
    }
    // A mode other than kModeFMOD is stored, but it opens no device and creates no players.
    m_mode = mode;
    if (mode != kModeFMOD)
        return;
    if (!plat::sound::Init(44100, 32)) {
        GetLogger().Log("Sound:SE_NOENGINE");
        // Falling back to kModeNone also keeps Shutdown from closing a library that did not open.
        m_mode = kModeNone;
        return;
    }
    GetLogger().Log("Sound:SE_FMOD");
    // Fills an empty player slot and switches the player to the shared list. Loading goes through
    // a single player, so without the switch the others would not find the sounds.
    auto make = [](std::unique_ptr<cFMODPlayer>& player, int line) {
        if (player) {
            Report(line);
            return;
        }
        player = std::make_unique<cFMODPlayer>();
        player->SetShared(true);
    };
    make(m_setMusicPlayer, 433);
    make(m_setAmbiencePlayer, 444);
    make(m_effectsPlayer, 454);
    make(m_ambientPlayer, 465);
    make(m_musicPlayer, 476);
    make(m_sceneThemePlayer, 487);
    make(m_voicePlayer, 498);
    // New players start with a master volume of 1. The levels and modifiers outlive Shutdown, so
    // they have to be applied again here.
    for (int c = 0; c < kModifiedCount; ++c)
        ApplyLevel(c);
    // The scene theme has no category block; its level is kept and applied apart from the others.
    m_sceneThemePlayer->SetMasterVolume(m_sceneThemeLevel);
}

// Can run more than once. The playing lists are emptied without posting stopped events, and loaded
// paths are forgotten, so sounds must be loaded again after the next Init. Levels and modifiers
// stay.
void cSoundEngine::Shutdown()
{
    m_paths.clear();
    m_currentSet.reset();
    m_queuedSet.reset();
    for (auto& list : m_playing)
        list.clear();
    // Pending set events carry set pointers that are gone now.
    if (cEventQueue::IsAlive()) {
        for (int id : {EVT_SOUNDSET_NEXT_TRACK, EVT_SOUNDSET_FADED_OUT, EVT_SOUNDSET_AMBIENCE_FADED_OUT, EVT_SOUNDSET_STOP_MUSIC})
            Queue().CancelPending(id);
    }
    // The players are destroyed while the library is still open; closing it comes last.
    m_setMusicPlayer.reset();
    m_effectsPlayer.reset();
    m_ambientPlayer.reset();
    m_musicPlayer.reset();
    m_sceneThemePlayer.reset();
    m_voicePlayer.reset();
    m_setAmbiencePlayer.reset();
    if (m_mode == kModeFMOD)
        plat::sound::Close();
    m_mode = kModeNone;
}

// ---- loading ----

cFMODPlayer* cSoundEngine::LoadingPlayer() const
{
    // The last existing one of the order set music ... voice; the list is shared anyway.
    cFMODPlayer* order[] = {m_setMusicPlayer.get(), m_setAmbiencePlayer.get(), m_effectsPlayer.get(),
        m_ambientPlayer.get(), m_musicPlayer.get(), m_sceneThemePlayer.get(), m_voicePlayer.get()};
    // Stays null when no player exists, as before Init or after a failed one, so callers test the
    // result.
    cFMODPlayer* found = nullptr;
    for (cFMODPlayer* p : order)
        if (p)
            found = p;
    return found;
}

// The pointer leads into the vector and holds only until a path is added or removed, so use it at
// once and do not store it.
const cSoundPathRecord* cSoundEngine::FindPath(int soundId) const
{
    for (auto& r : m_paths)
        if (r.soundId == soundId)
            return &r;
    return nullptr;
}

// Records the path, then opens the sound in the shared list, or only measures its length when
// there is no active sound. In the silent case the result tells whether a positive length was
// found. A null path is refused before anything is recorded.
bool cSoundEngine::LoadSound(const wchar_t* path, int soundId, bool uniqueId, int)
{
    if (!path) {
        Report(598);
        return false;
    }
    if (FindPath(soundId))
        Report(849);
    else
        m_paths.push_back({path, soundId, -1.0f});

    if (IsActive()) {
        cFMODPlayer* player = LoadingPlayer();
        if (!player) {
            Report(573);
            return false;
        }
        // The recorded path is the one opened. For an id loaded twice that is the path of the
        // first call, not the argument of this one.
        const cSoundPathRecord* record = FindPath(soundId);
        if (!record) {
            Report(598);
            return false;
        }
        if (!player->OpenStream(soundId, 0, record->path.c_str(), uniqueId)) {
            Report(592);
            return false;
        }
        return true;
    }
    // Without sound the length is still measured, so dialogue timing works.
    for (auto& r : m_paths) {
        if (r.soundId == soundId) {
            r.duration = getOggFileDuration(r.path.c_str());
            return r.duration > 0.0f;
        }
    }
    return false;
}

// Takes the sound out of the category lists, releases it, and forgets its path last. Each list
// that held it posts its stopped event, so code waiting for the end still hears of it.
void cSoundEngine::UnloadSound(int soundId)
{
    const auto forgetPath = [&] {
        m_paths.erase(std::remove_if(m_paths.begin(), m_paths.end(), [&](auto& r) { return r.soundId == soundId; }),
            m_paths.end());
    };
    // Silent, the path kept for the sound's length goes too: the next visit loads it again.
    if (!IsActive()) {
        forgetPath();
        return;
    }
    cFMODPlayer* player = LoadingPlayer();
    if (!player) {
        Report(768);
        return;
    }
    // At once, even when a fade-out is under way: the sound is about to be released and its
    // fade would never end.
    for (int list = 0; list < kListCount; ++list)
        if (InList(list, soundId))
            StopNow(list, soundId);
    player->Unload(soundId);
    forgetPath();
}

// Without active sound this is false even for an id whose path is recorded.
bool cSoundEngine::IsLoaded(int soundId) const
{
    cFMODPlayer* player = LoadingPlayer();
    return IsActive() && player && player->HasSound(soundId);
}

// The result is -1 for an unknown id and also for a recorded sound whose length was not measured;
// LoadSound measures only when sound is inactive.
float cSoundEngine::GetSoundDuration(int soundId) const
{
    const cSoundPathRecord* r = FindPath(soundId);
    return r ? r->duration : -1.0f;
}

// ---- categories ----

cSoundEngine::ListInfo cSoundEngine::Info(int list) const
{
    // Holds all that differs between the categories, so PlayIn, StopIn and OnCategoryEnd can serve
    // all five. The values are matched by position: player, finished event, fade-end event,
    // stopped event, then the codes for reports. Effects and ambient sounds share one stopped
    // event, so a listener can tell them apart only by the sound id.
    switch (list) {
    case kListEffects:
        return {m_effectsPlayer.get(), EVT_SFX_ENDED, EVT_SFX_FADED_OUT, EVT_SFX_STOPPED, 1387, 1369, 1077, 1058, 2896, 3021};
    case kListAmbient:
        return {m_ambientPlayer.get(), EVT_AMBIENT_ENDED, EVT_AMBIENT_FADED_OUT, EVT_SFX_STOPPED, 1429, 1411, 1124, 1105, 2921, 3045};
    case kListMusic:
        return {m_musicPlayer.get(), EVT_MUSIC_ENDED, EVT_MUSIC_FADED_OUT, EVT_MUSIC_STOPPED, 1516, 1498, 1172, 1153, 2946, 3068};
    case kListVoice:
        return {m_voicePlayer.get(), EVT_VOICE_ENDED, EVT_VOICE_FADED_OUT, EVT_VOICE_STOPPED, 1601, 1583, 1270, 1251, 2971, 3091};
    default:
        // The fade-end event here is EVT_MUSIC_STOPPED, which the music category also posts as its
        // stopped event. OnEvent sends both to the scene-theme list, where an id that is not
        // listed is ignored.
        return {m_sceneThemePlayer.get(), EVT_SCENE_MUSIC_ENDED, EVT_MUSIC_STOPPED, EVT_SCENE_SOUND_STOPPED, 1559, 1541,
            1221, 1202, 2996, 3114};
    }
}

bool cSoundEngine::InList(int list, int soundId) const
{
    for (auto& p : m_playing[list])
        if (p.soundId == soundId)
            return true;
    return false;
}

// The pointer is valid only until the list changes; StopIn is done with it before StopNow erases
// the record.
cSoundEngine::PlayingSound* cSoundEngine::FindPlaying(int list, int soundId)
{
    for (auto& p : m_playing[list])
        if (p.soundId == soundId)
            return &p;
    return nullptr;
}

void cSoundEngine::RemoveFromList(int list, int soundId)
{
    auto& l = m_playing[list];
    l.erase(std::remove_if(l.begin(), l.end(), [&](auto& p) { return p.soundId == soundId; }), l.end());
}

// An id already in the list is ignored, even while it fades out: it is neither restarted nor given
// the new volume. The record is added only after the player accepted the sound, because its end
// event is what removes the record again.
void cSoundEngine::PlayIn(int list, int soundId, float volume, float fadeIn, float start, bool loop)
{
    // Counts requests, including those dropped just below.
    ++m_playAsks;
    if (!IsActive() || InList(list, soundId))
        return;
    const ListInfo in = Info(list);
    if (!FindPath(soundId)) {
        Report(in.playNoPathLine);
        return;
    }
    if (!in.player || !in.player->HasSound(soundId)) {
        Report(in.playNotHeldLine);
        return;
    }
    // A sound that got no channel is not playing: nothing may wait for its end.
    if (!in.player->Play(soundId, volume, in.finishedEvent, true, loop, start))
        return;
    // With volume 0.8 and a fade-in of 2 seconds, the sound is started at 0.8 and the fade then
    // takes it from 0 to 0.8. The -1 asks for no event when that fade ends, so the sound stays
    // listed.
    m_playing[list].push_back({soundId, false});
    if (fadeIn > kMinFade)
        in.player->Fade(soundId, 0.0f, volume, fadeIn, -1);
}

// With a fade the sound stays in the list, marked as stopping, until the fade-end event reaches
// OnCategoryEnd. Until then it still counts as playing, and further stop requests for it do
// nothing, even with a shorter fade.
void cSoundEngine::StopIn(int list, int soundId, float fadeOut)
{
    if (!IsActive())
        return;
    PlayingSound* p = FindPlaying(list, soundId);
    if (!p || p->stopping)
        return;
    const ListInfo in = Info(list);
    if (!FindPath(soundId)) {
        Report(in.stopNoPathLine);
        return;
    }
    if (!in.player || !in.player->HasSound(soundId)) {
        Report(in.stopNotHeldLine);
        return;
    }
    // From here the fade's end or StopNow removes the record. The natural end must not be
    // announced as well, or the record could go while the fade is still under way.
    in.player->ClearFinishedEvent(soundId);
    // A fade needs a channel; a sound without one has nothing left to fade.
    if (fadeOut > kMinFade && in.player->HoldsChannel(soundId)) {
        in.player->Fade(soundId, -1.0f, 0.0f, fadeOut, in.fadeEndEvent);
        p->stopping = true;
        return;
    }
    StopNow(list, soundId);
}

// Stops without a fade and announces it. It does not look whether the id is listed, so callers
// check first; otherwise a stopped event would go out for a sound that was not playing here.
void cSoundEngine::StopNow(int list, int soundId)
{
    const ListInfo in = Info(list);
    if (in.player)
        in.player->Stop(soundId);
    RemoveFromList(list, soundId);
    Queue().Post(in.stoppedEvent, nullptr, soundId);
}

// Ignoring unlisted ids makes late events harmless to the lists: an end event still in the queue
// when StopNow ran finds no record and posts no second stopped event. After a fade the sound has
// only reached volume 0, so it must still be stopped; one that ended by itself needs no stop.
void cSoundEngine::OnCategoryEnd(int list, int soundId, bool fadeEnd)
{
    if (!InList(list, soundId))
        return;
    const ListInfo in = Info(list);
    if (fadeEnd && in.player)
        in.player->Stop(soundId);
    RemoveFromList(list, soundId);
    Queue().Post(in.stoppedEvent, nullptr, soundId);
}

// The unnamed int is accepted and ignored, here and in the four other category play calls.
void cSoundEngine::PlaySfx(int id, float volume, float fadeIn, float start, int, bool loop)
{
    PlayIn(kListEffects, id, volume, fadeIn, start, loop);
}

void cSoundEngine::PlayAmbient(int id, float volume, float fadeIn, float start, int, bool loop)
{
    PlayIn(kListAmbient, id, volume, fadeIn, start, loop);
}

void cSoundEngine::PlayMusic(int id, float volume, float fadeIn, float start, int, bool loop)
{
    PlayIn(kListMusic, id, volume, fadeIn, start, loop);
}

void cSoundEngine::PlaySceneMusic(int id, float volume, float fadeIn, float start, int, bool loop)
{
    PlayIn(kListSceneTheme, id, volume, fadeIn, start, loop);
}

void cSoundEngine::PlayVoice(int id, float volume, float fadeIn, float start, int, bool loop)
{
    PlayIn(kListVoice, id, volume, fadeIn, start, loop);
}

void cSoundEngine::StopSfx(int id, float fadeOut)
{
    StopIn(kListEffects, id, fadeOut);
}

void cSoundEngine::StopAmbient(int id, float fadeOut)
{
    StopIn(kListAmbient, id, fadeOut);
}

void cSoundEngine::StopMusic(int id, float fadeOut)
{
    StopIn(kListMusic, id, fadeOut);
}

void cSoundEngine::StopSceneMusic(int id, float fadeOut)
{
    StopIn(kListSceneTheme, id, fadeOut);
}

void cSoundEngine::StopVoice(int id, float fadeOut)
{
    StopIn(kListVoice, id, fadeOut);
}

// Answers from the playing list and not from the channel: a paused or fading sound still counts,
// and a finished one counts until its end event has been handled.
bool cSoundEngine::IsSfxPlaying(int id) const
{
    return InList(kListEffects, id);
}

bool cSoundEngine::IsAmbientPlaying(int id) const
{
    return InList(kListAmbient, id);
}

bool cSoundEngine::IsMusicPlaying(int id) const
{
    return InList(kListMusic, id);
}

bool cSoundEngine::IsSceneMusicPlaying(int id) const
{
    return InList(kListSceneTheme, id);
}

bool cSoundEngine::IsVoicePlaying(int id) const
{
    return InList(kListVoice, id);
}

// Changes one listed effect only. The category's level and modifiers still scale it through the
// player's master volume.
void cSoundEngine::SetSfxSoundVolume(int soundId, float volume)
{
    if (!IsActive() || !InList(kListEffects, soundId))
        return;
    if (!FindPath(soundId)) {
        Report(1317);
        return;
    }
    if (!m_effectsPlayer || !m_effectsPlayer->HasSound(soundId)) {
        Report(1309);
        return;
    }
    m_effectsPlayer->SetVolume(soundId, volume);
}

// ---- levels and modifiers ----

float cSoundEngine::GetModifierProduct(int category) const
{
    // An unknown category gets the neutral factor 1. Otherwise the factors of all taken slots
    // multiply: two owners holding 0.5 and 0.4 leave 0.2 of the level.
    if (category < 0 || category >= kModifiedCount)
        return 1.0f;
    const CategoryBlock& b = m_blocks[category];
    float product = 1.0f;
    for (int s = 0; s < kSlots; ++s)
        if (b.modifierOwner[s] >= 0)
            product *= b.modifierFactor[s];
    return product;
}

// The product as it will be once the running fades are over. With one factor at 0.7 on its way to
// 0.2 and another fixed at 0.5, this gives 0.1, while GetModifierProduct gives 0.35 at that
// moment.
float cSoundEngine::GetSettledModifierProduct(int category) const
{
    if (category < 0 || category >= kModifiedCount)
        return 1.0f;
    const CategoryBlock& b = m_blocks[category];
    float product = 1.0f;
    for (int s = 0; s < kSlots; ++s) {
        const int owner = b.modifierOwner[s];
        if (owner < 0)
            continue;
        const int fade = FadeOf(b, owner);
        product *= fade >= 0 ? b.fadeTo[fade] : b.modifierFactor[s];
    }
    return product;
}

// Finds the owner's fade slot, or -1. FadeModifier reuses the slot of a running fade, so an owner
// has at most one per category. An owner of -1 would match the free slots, so callers rule out
// negative owners first.
int cSoundEngine::FadeOf(const CategoryBlock& b, int owner)
{
    int found = -1;
    for (int f = 0; f < kSlots; ++f)
        if (b.fadeOwner[f] == owner)
            found = f;
    return found;
}

const char* cSoundEngine::KindName(int kind)
{
    // The names stand in the order of the category values, since the value is the index.
    static constexpr const char* kNames[kModifiedCount] = {"music", "ambient", "effects", "voice"};
    return kind >= 0 && kind < kModifiedCount ? kNames[kind] : "?";
}

// Adds to the vector without clearing it. A hold that is not fading reports its present factor as
// its target too.
void cSoundEngine::GetHolds(std::vector<sHold>& holds) const
{
    for (int c = 0; c < kModifiedCount; ++c) {
        const CategoryBlock& b = m_blocks[c];
        for (int s = 0; s < kSlots; ++s) {
            const int owner = b.modifierOwner[s];
            if (owner < 0)
                continue;
            const int fade = FadeOf(b, owner);
            holds.push_back({c, owner, b.modifierFactor[s], fade >= 0 ? b.fadeTo[fade] : b.modifierFactor[s], fade >= 0});
        }
    }
}

bool cSoundEngine::IsHolding(int owner) const
{
    // Free slots carry owner -1, so a negative id would seem to hold every free slot.
    if (owner < 0)
        return false;
    for (const CategoryBlock& b : m_blocks)
        for (int s = 0; s < kSlots; ++s)
            if (b.modifierOwner[s] == owner)
                return true;
    return false;
}

// True when the owner has a fade running and each of its modifiers is at 1 or on its way there.
// Music fading to 1 with nothing else held gives true; an ambient factor resting at 0.5 beside it
// gives false. The exact comparison works because a finished fade lands on its end value without
// rounding.
bool cSoundEngine::IsGivingBack(int owner) const
{
    if (owner < 0)
        return false;
    bool fading = false;
    for (const CategoryBlock& b : m_blocks) {
        const int fade = FadeOf(b, owner);
        for (int s = 0; s < kSlots; ++s)
            if (b.modifierOwner[s] == owner && (fade >= 0 ? b.fadeTo[fade] : b.modifierFactor[s]) != 1.0f)
                return false;
        fading = fading || fade >= 0;
    }
    return fading;
}

// Ends the owner's fades along with its modifiers. Were a fade left running, the next UpdateFades
// would put the modifier back. Unlike the public remove calls, this also works while sound is
// inactive.
void cSoundEngine::LiftHolds(int owner)
{
    if (owner < 0)
        return;
    for (int c = 0; c < kModifiedCount; ++c) {
        CategoryBlock& b = m_blocks[c];
        bool held = false;
        for (int s = 0; s < kSlots; ++s) {
            if (b.fadeOwner[s] == owner) {
                b.fadeOwner[s] = -1;
                b.fadeTimer[s].SetElapsed(-1.0f);
            }
            held = held || b.modifierOwner[s] == owner;
        }
        if (held)
            RemoveModifier(c, owner);
    }
}

// The master volume is the level times the modifiers: a level of 0.8 with one factor of 0.5 gives
// 0.4. Music and ambient also drive the two sound-set players, so sets follow the same settings.
// Players that do not exist are skipped, which lets levels be set before Init.
void cSoundEngine::ApplyLevel(int category)
{
    const float v = m_blocks[category].level * GetModifierProduct(category);
    auto apply = [v](const std::unique_ptr<cFMODPlayer>& p) {
        if (p)
            p->SetMasterVolume(v);
    };
    switch (category) {
    case kMusic:
        apply(m_musicPlayer);
        apply(m_setMusicPlayer);
        break;
    case kAmbient:
        apply(m_ambientPlayer);
        apply(m_setAmbiencePlayer);
        break;
    case kEffects:
        apply(m_effectsPlayer);
        break;
    default:
        apply(m_voicePlayer);
        break;
    }
}

void cSoundEngine::SetMusicVolume(float level)
{
    m_blocks[kMusic].level = level;
    ApplyLevel(kMusic);
}

// Modifiers do not reach this level. It is stored even without a player, and Init applies it
// later.
void cSoundEngine::SetSceneMusicVolume(float level)
{
    m_sceneThemeLevel = level;
    if (m_sceneThemePlayer)
        m_sceneThemePlayer->SetMasterVolume(level);
}

void cSoundEngine::SetAmbientVolume(float level)
{
    m_blocks[kAmbient].level = level;
    ApplyLevel(kAmbient);
}

void cSoundEngine::SetSfxVolume(float level)
{
    m_blocks[kEffects].level = level;
    ApplyLevel(kEffects);
}

void cSoundEngine::SetVoiceVolume(float level)
{
    m_blocks[kVoice].level = level;
    ApplyLevel(kVoice);
}

// The stored levels, with or without a sound device: a save made on a silent machine must not
// overwrite the player's volumes.
float cSoundEngine::GetMusicVolume() const
{
    return m_blocks[kMusic].level;
}

float cSoundEngine::GetAmbientVolume() const
{
    return m_blocks[kAmbient].level;
}

float cSoundEngine::GetSfxVolume() const
{
    return m_blocks[kEffects].level;
}

float cSoundEngine::GetVoiceVolume() const
{
    return m_blocks[kVoice].level;
}

// Takes the first free slot; with none free the factor is not stored. It does not look for an
// earlier modifier of the same owner, so two calls with 0.5 fill two slots and give 0.25. Code
// that wants to replace a factor calls RemoveModifier first, as the fades do.
void cSoundEngine::AddModifier(int category, float factor, int owner)
{
    CategoryBlock& b = m_blocks[category];
    for (int s = 0; s < kSlots; ++s) {
        if (b.modifierOwner[s] == -1) {
            b.modifierFactor[s] = factor;
            b.modifierOwner[s] = owner;
            break;
        }
    }
    ApplyLevel(category);
}

// Frees all slots of the owner in this category. A running fade is left alone and would add the
// modifier again at the next update; LiftHolds and CancelMusicVolumeFade clear the fade slot too.
void cSoundEngine::RemoveModifier(int category, int owner)
{
    CategoryBlock& b = m_blocks[category];
    for (int s = 0; s < kSlots; ++s) {
        if (b.modifierOwner[s] == owner) {
            b.modifierFactor[s] = 1.0f;
            b.modifierOwner[s] = -1;
        }
    }
    ApplyLevel(category);
}

void cSoundEngine::FadeModifier(int category, float from, float to, float seconds, int owner)
{
    CategoryBlock& b = m_blocks[category];
    // A negative start means from where the owner's factor is now, or from 1 when it has none.
    // This is read before the old modifier is removed further down.
    if (from < 0.0f) {
        from = 1.0f;
        for (int s = 0; s < kSlots; ++s) {
            if (b.modifierOwner[s] == owner) {
                from = b.modifierFactor[s];
                break;
            }
        }
    }
    // A new fade of the owner takes over its running one.
    int slot = -1;
    for (int s = 0; s < kSlots && slot < 0; ++s)
        if (b.fadeOwner[s] == owner)
            slot = s;
    // Written as a negation, so a duration that is not a number takes this branch too.
    if (!(seconds > 0.0f)) {
        // Nothing to spread over time: the end value holds at once, paused or not.
        if (slot >= 0) {
            b.fadeOwner[slot] = -1;
            b.fadeTimer[slot].SetElapsed(-1.0f);
        }
        RemoveModifier(category, owner);
        AddModifier(category, to, owner);
        return;
    }
    for (int s = 0; s < kSlots && slot < 0; ++s)
        if (b.fadeOwner[s] == -1)
            slot = s;
    // With no free fade slot the request has no effect, and the owner's present modifier stays as
    // it is.
    if (slot < 0)
        return;
    b.fadeOwner[slot] = owner;
    // The timer counts down from the full duration, so its time is what remains of the fade.
    b.fadeTimer[slot].Reset();
    b.fadeTimer[slot].SetElapsed(seconds);
    b.fadeDuration[slot] = seconds;
    b.fadeFrom[slot] = from;
    b.fadeTo[slot] = to;
    // The start value takes effect now and not at the next update. Removing before adding leaves
    // the owner with a single factor.
    RemoveModifier(category, owner);
    AddModifier(category, from, owner);
}

// Moves each running fade one step. For a 2 second fade from 1.0 to 0.2 with 0.5 seconds left, t
// is 0.25 and the factor becomes 0.75 x 0.2 + 0.25 x 1.0 = 0.4.
void cSoundEngine::UpdateFades()
{
    for (int s = 0; s < kSlots; ++s) {
        for (int c = 0; c < kModifiedCount; ++c) {
            CategoryBlock& b = m_blocks[c];
            if (b.fadeOwner[s] == -1)
                continue;
            if (b.fadeTimer[s].GetElapsed() < 0.0f) {
                b.fadeOwner[s] = -1;
                continue;
            }
            b.fadeTimer[s].UpdateCountdown();
            const float remaining = b.fadeTimer[s].GetElapsed();
            // Once the countdown passes zero, t is 0 and the factor is exactly the end value. Only
            // the fade slot is freed afterwards; the modifier stays in force until its owner
            // removes it.
            const bool over = remaining < 0.0f;
            const float t = over || b.fadeDuration[s] <= 0.0f ? 0.0f : remaining / b.fadeDuration[s];
            const float value = (1.0f - t) * b.fadeTo[s] + t * b.fadeFrom[s];
            const int owner = b.fadeOwner[s];
            RemoveModifier(c, owner);
            AddModifier(c, value, owner);
            if (over) {
                b.fadeOwner[s] = -1;
                b.fadeTimer[s].SetElapsed(-1.0f);
            }
        }
    }
}

// While sound is inactive a modifier is dropped, not remembered for later. Levels differ: they are
// stored in either case.
void cSoundEngine::AddMusicVolumeModifier(float factor, int owner)
{
    if (IsActive())
        AddModifier(kMusic, factor, owner);
}

void cSoundEngine::AddAmbientVolumeModifier(float factor, int owner)
{
    if (IsActive())
        AddModifier(kAmbient, factor, owner);
}

void cSoundEngine::AddSfxVolumeModifier(float factor, int owner)
{
    if (IsActive())
        AddModifier(kEffects, factor, owner);
}

void cSoundEngine::AddVoiceVolumeModifier(float factor, int owner)
{
    if (IsActive())
        AddModifier(kVoice, factor, owner);
}

void cSoundEngine::RemoveMusicVolumeModifier(int owner)
{
    if (IsActive())
        RemoveModifier(kMusic, owner);
}

void cSoundEngine::RemoveAmbientVolumeModifier(int owner)
{
    if (IsActive())
        RemoveModifier(kAmbient, owner);
}

void cSoundEngine::RemoveSfxVolumeModifier(int owner)
{
    if (IsActive())
        RemoveModifier(kEffects, owner);
}

void cSoundEngine::RemoveVoiceVolumeModifier(int owner)
{
    if (IsActive())
        RemoveModifier(kVoice, owner);
}

void cSoundEngine::FadeMusicVolumeModifier(float from, float to, float seconds, int owner)
{
    if (IsActive())
        FadeModifier(kMusic, from, to, seconds, owner);
}

void cSoundEngine::FadeAmbientVolumeModifier(float from, float to, float seconds, int owner)
{
    if (IsActive())
        FadeModifier(kAmbient, from, to, seconds, owner);
}

// Drops the modifier together with the fade, so the music goes straight to its level without this
// owner's factor; it does not stay at the value reached so far.
void cSoundEngine::CancelMusicVolumeFade(int owner)
{
    if (!IsActive())
        return;
    CategoryBlock& b = m_blocks[kMusic];
    for (int s = 0; s < kSlots; ++s) {
        if (b.fadeOwner[s] == owner) {
            b.fadeOwner[s] = -1;
            b.fadeTimer[s].SetElapsed(-1.0f);
        }
    }
    RemoveModifier(kMusic, owner);
}

// ---- pausing ----

void cSoundEngine::PauseSoundSetMusic(bool pause)
{
    if (!IsActive() || !m_setMusicPlayer)
        return;
    // The list is shared: this reaches every sound of every player.
    if (pause)
        m_setMusicPlayer->PauseAllForSystem();
    else
        m_setMusicPlayer->ResumeAllForSystem();
}

// Goes by the playing lists, so the music and ambience of the current sound set are not touched
// here.
void cSoundEngine::PausePlayingSounds(bool pause)
{
    if (!IsActive())
        return;
    for (int list : {kListEffects, kListAmbient, kListMusic, kListSceneTheme, kListVoice}) {
        cFMODPlayer* player = Info(list).player;
        if (!player)
            continue;
        for (auto& p : m_playing[list]) {
            if (pause)
                player->PauseForSystem(p.soundId);
            else
                player->ResumeFromSystem(p.soundId);
        }
    }
}

// ---- per frame and events ----

void cSoundEngine::Update()
{
    if (!IsActive())
        return;
    // A waiting set starts here once RemoveSet has cleared the current one, and not inside
    // RemoveSet itself.
    if (!m_currentSet && m_queuedSet)
        MakeCurrent(std::move(m_queuedSet));
    UpdateFades();
}

// Category events carry the sound id in param. The set events that carry a set pointer use it only
// to compare with the current set before anything is read, since the set it names may already be
// deleted.
void cSoundEngine::OnEvent(int eventId, void* data, int param)
{
    if (!IsActive())
        return;
    auto end = [&](int list, bool fadeEnd) {
        if (param < 0) {
            const ListInfo in = Info(list);
            Report(fadeEnd ? in.fadeEndBadIdLine : in.finishedBadIdLine);
            return;
        }
        OnCategoryEnd(list, param, fadeEnd);
    };
    switch (eventId) {
    case EVT_SFX_ENDED: end(kListEffects, false); break;
    case EVT_AMBIENT_ENDED: end(kListAmbient, false); break;
    case EVT_MUSIC_ENDED: end(kListMusic, false); break;
    case EVT_VOICE_ENDED: end(kListVoice, false); break;
    case EVT_SCENE_MUSIC_ENDED: end(kListSceneTheme, false); break;
    case EVT_SFX_FADED_OUT: end(kListEffects, true); break;
    case EVT_AMBIENT_FADED_OUT: end(kListAmbient, true); break;
    case EVT_MUSIC_FADED_OUT: end(kListMusic, true); break;
    case EVT_VOICE_FADED_OUT: end(kListVoice, true); break;
    // Also the music category's stopped event: it acts only for scene-theme sounds.
    case EVT_MUSIC_STOPPED: end(kListSceneTheme, true); break;
    case EVT_SOUNDSET_NEXT_TRACK: NextTrack(); break;
    case EVT_SOUNDSET_TRACK_ENDED: TrackEnded(); break;
    case EVT_SOUNDSET_FADED_OUT: RemoveSet(EventPayload<cSoundSet>(data, param)); break;
    case EVT_SOUNDSET_AMBIENCE_FADED_OUT: AmbienceFadedOut(EventPayload<cSoundSet>(data, param)); break;
    case EVT_SOUNDSET_STOP_MUSIC:
        if (!m_currentSet)
            Report(2857);
        else if (EventPayload<cSoundSet>(data, param) == m_currentSet.get())
            StopSetMusic(*m_currentSet);
        break;
    default: break;
    }
}

// ---- sound sets ----

bool cSoundEngine::CheckSetSound(int soundId, cFMODPlayer* player, int noPathLine, int notHeldLine) const
{
    // Reports a missing sound and returns the verdict. MakeCurrent and PlaySoundSet use only the
    // report and carry on; ChangeAmbience gives up the change.
    if (!FindPath(soundId)) {
        Report(noPathLine);
        return false;
    }
    if (!player || !player->HasSound(soundId)) {
        Report(notHeldLine);
        return false;
    }
    return true;
}

// Keeps its own copy of the set object. Only one set can wait: with A current, queueing B and then
// C leaves C to follow A. With nothing current or waiting, the set starts within this call.
void cSoundEngine::QueueSoundSet(const cSoundSet* set)
{
    if (!IsActive() || !set)
        return;
    if (m_queuedSet || m_currentSet) {
        m_queuedSet = std::make_unique<cSoundSet>(*set);
        return;
    }
    MakeCurrent(std::make_unique<cSoundSet>(*set));
}

void cSoundEngine::MakeCurrent(std::unique_ptr<cSoundSet> set)
{
    m_currentSet = std::move(set);
    cSoundSet* cur = m_currentSet.get();
    if (cur->ambience >= 0)
        CheckSetSound(cur->ambience, m_setAmbiencePlayer.get(), 2118, 2113);
    for (int id : cur->tracks)
        if (id >= 0)
            CheckSetSound(id, m_setMusicPlayer.get(), 2138, 2133);
    // An intro alone is music too.
    if (m_setMusicPlayer && (cur->HasTracks() || cur->intro >= 0)) {
        // The start delay holds back the music only; the ambience below starts right away.
        const float delay = cur->Params().startDelay;
        if (delay > kMinDelay)
            Queue().Post(EVT_SOUNDSET_NEXT_TRACK, nullptr, -1, delay);
        else
            NextTrack();
    }
    if (m_currentSet.get() == cur && m_setAmbiencePlayer && cur->ambience >= 0)
        StartAmbience(*cur, cur->ambience);
}

// Turns the running set into the new one and lets what both have in common play on. An equal
// ambience only fades to its new volume, and equal tracks continue unless an intro is given. Other
// music is replaced by a cut, while a different ambience is faded across.
void cSoundEngine::PlaySoundSet(const cSoundSet* set)
{
    if (!IsActive() || !set)
        return;
    // No current set, or one that is fading out: the new set waits in the queue and starts
    // once the old one is gone, so the pending removal cannot take the new music with it.
    if (!m_currentSet || m_currentSet->stopping) {
        QueueSoundSet(set);
        return;
    }
    cSoundSet& cur = *m_currentSet;

    // These events were meant for the state before this call. Left in the queue, they would cut
    // music or ambience that is now to go on.
    CancelEverywhere(EVT_SOUNDSET_STOP_MUSIC);
    CancelEverywhere(EVT_SOUNDSET_AMBIENCE_FADED_OUT);

    bool sameAmbience = set->ambience == cur.ambience;
    // An ambience change caught halfway is cut and not continued. That leaves cur.ambience at -1,
    // so the new ambience is started from the beginning below, even if it is one of the two just
    // cut.
    if (cur.crossAmbience >= 0 || cur.ambienceFadingOut) {
        CancelAmbienceChange(cur);
        sameAmbience = false;
    }

    // Compares slot by slot: the same ids in another order count as different music.
    bool sameMusic = std::equal(std::begin(cur.tracks), std::end(cur.tracks), std::begin(set->tracks));
    // Kept in the set for ShuffleDraw, which then goes on with the present round although the
    // index is reset below.
    cur.sameMusic = sameMusic;
    if (!sameMusic)
        CancelEverywhere(EVT_SOUNDSET_NEXT_TRACK);

    // A new intro has to be heard first, so the music starts over even when the tracks are the
    // same.
    if (set->intro >= 0) {
        sameMusic = false;
        CancelEverywhere(EVT_SOUNDSET_NEXT_TRACK);
    } else if (sameMusic) {
        // Equal tracks are left alone only if something carries the music on: a chosen track, or a
        // next-track event such as the one from the start delay. Otherwise the music is started
        // again below.
        const bool playsTrack = cur.HasTracks() && cur.currentIndex >= 0 && cur.tracks[cur.currentIndex] >= 0;
        if (!playsTrack && !Queue().IsPending(EVT_SOUNDSET_NEXT_TRACK)
            && !Queue().WasPostedThisFrame(EVT_SOUNDSET_NEXT_TRACK))
            sameMusic = false;
        if (cur.intro >= 0 && !cur.keepIntro) {
            CutSound(m_setMusicPlayer.get(), cur.intro);
            cur.intro = -1;
        }
    }

    if (sameAmbience) {
        // Volume differences of 0.01 or less are ignored: going from 0.50 to 0.80 starts a fade,
        // going to 0.505 does not.
        const float newVolume = std::clamp(set->Params().ambienceVolume, 0.0f, 1.0f);
        if (cur.ambience >= 0 && m_setAmbiencePlayer
            && std::fabs(cur.Params().ambienceVolume - set->Params().ambienceVolume) > 0.01f)
            m_setAmbiencePlayer->Fade(cur.ambience, -1.0f, newVolume, set->Params().ambienceFadeIn, -1);
        if (sameMusic) {
            // Only the parameters change hands; the track goes on, and a new gap or track fade-in
            // applies from the next use.
            cur.params = set->params;
            return;
        }
    } else {
        if (cur.ambience >= 0) {
            // The new id may be -1, in which case the old ambience goes and none follows.
            ChangeAmbience(set->ambience, set->Params().ambienceFadeIn);
        } else if (set->ambience >= 0) {
            cur.ambience = set->ambience;
            StartAmbience(cur, cur.ambience);
        }
        if (sameMusic)
            return;
    }

    // The music changes: a cut, no fade.
    if (cur.currentIndex >= 0 && cur.tracks[cur.currentIndex] >= 0)
        CutSound(m_setMusicPlayer.get(), cur.tracks[cur.currentIndex]);
    // If both sets name the same intro it plays on; only a different one is cut.
    if (cur.intro >= 0 && set->intro >= 0 && cur.intro != set->intro) {
        CutSound(m_setMusicPlayer.get(), cur.intro);
        cur.intro = -1;
    }
    std::copy(std::begin(set->tracks), std::end(set->tracks), std::begin(cur.tracks));
    for (int id : cur.tracks)
        if (id >= 0)
            CheckSetSound(id, m_setMusicPlayer.get(), 2035, 2030);
    cur.params = set->params;
    // With the index at -1, the search in NextTrack begins at slot 0.
    cur.currentIndex = -1;
    // The bag holds slot numbers of the old tracks, which mean nothing for the new ones.
    if (!cur.sameMusic)
        cur.bag.clear();
    if (cur.intro == -1) {
        cur.intro = set->intro;
        cur.keepIntro = set->keepIntro;
        NextTrack();
    } else if (set->intro >= 0) {
        // The intro that plays goes on; its end starts the next track.
        cur.intro = set->intro;
        cur.keepIntro = set->keepIntro;
    }
}

// Fades out the track, intro and ambience together and leaves the set current, marked as stopping,
// until one delayed event calls RemoveSet. A set requested meanwhile waits in the queue.
void cSoundEngine::StopSoundSet()
{
    if (!IsActive())
        return;
    if (!m_currentSet) {
        Report(3653);
        return;
    }
    cSoundSet& s = *m_currentSet;
    if (s.stopping)
        return;
    CancelEverywhere(EVT_SOUNDSET_NEXT_TRACK);
    CancelEverywhere(EVT_SOUNDSET_STOP_MUSIC);
    CancelEverywhere(EVT_SOUNDSET_AMBIENCE_FADED_OUT);
    s.stopping = true;
    // Cuts both ambiences of an unfinished change. The ids are then -1, so the fade-out below
    // passes over them.
    if (s.crossAmbience >= 0)
        CancelAmbienceChange(s);
    const float seconds = s.Params().fadeOut;
    if (seconds < kMinFade) {
        RemoveSet(&s);
        return;
    }
    auto fadeOut = [&](cFMODPlayer* player, int id) {
        if (!player || id < 0)
            return;
        // The end of a fading track must not count as a track end. No fade-end event is asked for
        // either, since the single event posted below closes the whole set.
        player->ClearFinishedEvent(id);
        player->Fade(id, -1.0f, 0.0f, seconds, -1);
    };
    if (s.currentIndex >= 0)
        fadeOut(m_setMusicPlayer.get(), s.tracks[s.currentIndex]);
    fadeOut(m_setMusicPlayer.get(), s.intro);
    // An ambience already on its way out keeps its own fade. The event that would have finished it
    // was cancelled above, so RemoveSet cuts it.
    if (!s.ambienceFadingOut)
        fadeOut(m_setAmbiencePlayer.get(), s.ambience);
    Queue().Post(EVT_SOUNDSET_FADED_OUT, &s, -1, seconds);
}

void cSoundEngine::NextTrack()
{
    if (!m_currentSet || m_currentSet->stopping)
        return;
    cSoundSet& s = *m_currentSet;
    const cSoundSetParams& p = s.Params();
    // The intro goes before any track. Its id stays set while it plays and is cleared by
    // TrackEnded, after which the next call picks a track. It borrows the fade-in of the first
    // track slot.
    if (s.intro >= 0) {
        PlaySetTrack(s.intro, 0.0f, p.trackFadeIn[0]);
        return;
    }
    if (!s.HasTracks())
        return;
    int index = -1;
    if (s.shuffle) {
        index = ShuffleDraw(s);
    } else {
        // Looks for the next filled slot and wraps around. With tracks only in slots 0 and 2, slot
        // 0 is followed by 2 and 2 by 0. The last step comes back to the present slot, so a single
        // track repeats.
        for (int k = 1; k <= cSoundSet::kTracks; ++k) {
            int i = (s.currentIndex + k) % cSoundSet::kTracks;
            if (s.tracks[i] >= 0) {
                index = i;
                break;
            }
        }
    }
    s.currentIndex = index;
    if (index < 0 || index >= cSoundSet::kTracks) {
        Report(2825);
        return;
    }
    PlaySetTrack(s.tracks[index], p.trackStart[index], p.trackFadeIn[index]);
}

// Draws slots from a bag without putting them back, so a round plays each slot in it once before
// the bag is refilled. Starting on different music empties the bag first.
int cSoundEngine::ShuffleDraw(cSoundSet& s)
{
    if (s.currentIndex == -1 && !s.sameMusic)
        s.bag.clear();
    s.sameMusic = false;
    if (s.bag.empty()) {
        for (int i = 0; i < cSoundSet::kTracks; ++i)
            if (s.tracks[i] >= 0)
                s.bag.push_back(i);
        // No track twice in a row across rounds.
        if (s.bag.size() > 1 && s.lastPick >= 0) {
            // The last pick sits out the whole new round, not just its first draw. With slots 0, 1
            // and 2 and 1 played last, the round holds 0 and 2, and 1 returns with the refill
            // after it. A lone track is not removed, or the bag would be empty.
            auto it = std::find(s.bag.begin(), s.bag.end(), s.lastPick);
            if (it != s.bag.end())
                s.bag.erase(it);
        }
    }
    if (s.bag.empty()) {
        Report(119);
        return 0;
    }
    const size_t k = static_cast<size_t>(plat::Rand15()) % s.bag.size();
    const int pick = s.bag[k];
    s.bag.erase(s.bag.begin() + static_cast<ptrdiff_t>(k));
    s.lastPick = pick;
    return pick;
}

// Tracks are played once, not looped: their end event leads to TrackEnded, which brings the next
// one. The track's own volume is 1, so loudness comes from the player's master volume.
void cSoundEngine::PlaySetTrack(int soundId, float start, float fadeIn)
{
    if (!m_setMusicPlayer)
        return;
    if (fadeIn > kMinFade) {
        if (m_setMusicPlayer->Play(soundId, 0.0f, EVT_SOUNDSET_TRACK_ENDED, true, false, start))
            m_setMusicPlayer->Fade(soundId, 0.0f, 1.0f, fadeIn, -1);
    } else {
        m_setMusicPlayer->Play(soundId, 1.0f, EVT_SOUNDSET_TRACK_ENDED, true, false, start);
    }
}

// The finished event is cleared before the stop, so a deliberate cut is not taken for a track's
// natural end, which would start the next track.
void cSoundEngine::CutSound(cFMODPlayer* player, int soundId)
{
    if (!player || soundId < 0)
        return;
    player->ClearFinishedEvent(soundId);
    player->Stop(soundId);
}

void cSoundEngine::TrackEnded()
{
    if (!m_currentSet) {
        Report(3163);
        return;
    }
    cSoundSet& s = *m_currentSet;
    // Whatever ended, no intro is left to play. Without this NextTrack would choose the same intro
    // again.
    s.intro = -1;
    if (s.stopping)
        return;
    // During the gap currentIndex keeps the old slot, so the order continues from there.
    const float gap = s.Params().gap;
    if (gap > kMinDelay)
        Queue().Post(EVT_SOUNDSET_NEXT_TRACK, nullptr, -1, gap);
    else
        NextTrack();
}

// The ambience loops and has no finished event; it plays until it is cut or faded out.
void cSoundEngine::StartAmbience(cSoundSet& set, int soundId)
{
    if (!m_setAmbiencePlayer || soundId < 0)
        return;
    const float volume = std::clamp(set.Params().ambienceVolume, 0.0f, 1.0f);
    // The held volume is written back, so a later comparison in PlaySoundSet starts from the one
    // in use: a setting of 1.5 is played and remembered as 1.
    if (set.params)
        set.params->ambienceVolume = volume;
    const float fadeIn = set.Params().ambienceFadeIn;
    if (fadeIn > kMinFade) {
        if (m_setAmbiencePlayer->Play(soundId, 0.0f, -1, false, true, 0.0f))
            m_setAmbiencePlayer->Fade(soundId, 0.0f, volume, fadeIn, -1);
    } else {
        m_setAmbiencePlayer->Play(soundId, volume, -1, false, true, 0.0f);
    }
}

// Replaces the ambience by a cut or by overlapping fades. Going from id 5 to 8 over 2 seconds, 8
// is noted in crossAmbience and starts while 5 fades out; when the delayed event arrives, 5 is cut
// and 8 becomes the set's ambience. A set that is stopping, or already changing its ambience,
// refuses.
void cSoundEngine::ChangeAmbience(int newId, float seconds)
{
    if (!m_currentSet) {
        Report(2277);
        return;
    }
    if (!m_setAmbiencePlayer) {
        Report(2284);
        return;
    }
    cSoundSet& s = *m_currentSet;
    if (newId == s.ambience)
        return;
    if (s.stopping) {
        Report(2300);
        return;
    }
    if (s.ambienceFadingOut) {
        Report(2306);
        return;
    }
    if (newId >= 0 && !CheckSetSound(newId, m_setAmbiencePlayer.get(), 2323, 2318))
        return;
    Queue().CancelPending(EVT_SOUNDSET_AMBIENCE_FADED_OUT);
    if (seconds < kMinFade) {
        CutSound(m_setAmbiencePlayer.get(), s.ambience);
        s.ambience = -1;
        s.ambienceFadingOut = false;
        s.queuedAmbience = -1;
        s.crossAmbience = -1;
        s.ambience = newId;
        StartAmbience(s, newId);
    } else if (s.ambience >= 0) {
        // The old id stays the set's ambience until its fade-out ends.
        if (newId >= 0)
            s.crossAmbience = newId;
        FadeAmbienceOut(s, seconds);
        StartAmbience(s, newId);
    } else {
        s.ambience = newId;
        StartAmbience(s, newId);
    }
}

void cSoundEngine::FadeAmbienceOut(cSoundSet& s, float seconds)
{
    if (s.stopping || s.ambienceFadingOut)
        return;
    if (s.ambience < 0) {
        Report(2582);
        return;
    }
    // Bars a second change until the first is finished. PlaySoundSet does not wait for it but cuts
    // the change short.
    s.ambienceFadingOut = true;
    if (m_setAmbiencePlayer)
        m_setAmbiencePlayer->ClearFinishedEvent(s.ambience);
    if (seconds < kMinFade) {
        // Nothing to wait for: the change completes now.
        AmbienceFadedOut(&s);
        return;
    }
    if (s.params)
        s.params->ambienceVolume = std::clamp(s.params->ambienceVolume, 0.0f, 1.0f);
    if (m_setAmbiencePlayer)
        m_setAmbiencePlayer->Fade(s.ambience, -1.0f, 0.0f, seconds, -1);
    // The delay equals the fade time, so the sound is silent when AmbienceFadedOut cuts it. The
    // pointer tells that handler which set the event belongs to.
    Queue().Post(EVT_SOUNDSET_AMBIENCE_FADED_OUT, &s, -1, seconds);
}

// Leaves the set with no ambience at all; the caller starts another or goes on to end the set. The
// pending event must go as well, because it would cut an ambience started after this.
void cSoundEngine::CancelAmbienceChange(cSoundSet& s)
{
    CutSound(m_setAmbiencePlayer.get(), s.ambience);
    CutSound(m_setAmbiencePlayer.get(), s.crossAmbience);
    s.ambience = -1;
    s.queuedAmbience = -1;
    s.crossAmbience = -1;
    s.ambienceFadingOut = false;
    Queue().CancelPending(EVT_SOUNDSET_AMBIENCE_FADED_OUT);
}

void cSoundEngine::AmbienceFadedOut(const void* set)
{
    if (!m_currentSet) {
        Report(2887);
        return;
    }
    // A record left over from a set that is gone concerns nobody.
    if (set != m_currentSet.get())
        return;
    cSoundSet& s = *m_currentSet;
    CutSound(m_setAmbiencePlayer.get(), s.ambience);
    s.ambience = -1;
    s.ambienceFadingOut = false;
    // A queued ambience has not started yet and is started here. A crossing one has been playing
    // since the change began, so only its id moves over.
    if (s.queuedAmbience >= 0) {
        s.ambience = s.queuedAmbience;
        StartAmbience(s, s.ambience);
    } else if (s.crossAmbience >= 0) {
        s.ambience = s.crossAmbience; // already playing
    }
    s.queuedAmbience = -1;
    s.crossAmbience = -1;
}

// Ends the music only: the set stays current and its ambience goes on. With the index back at -1,
// a later start begins as for a new set.
void cSoundEngine::StopSetMusic(cSoundSet& s)
{
    CancelEverywhere(EVT_SOUNDSET_NEXT_TRACK);
    if (s.currentIndex >= 0)
        CutSound(m_setMusicPlayer.get(), s.tracks[s.currentIndex]);
    CutSound(m_setMusicPlayer.get(), s.intro);
    s.currentIndex = -1;
    s.intro = -1;
}

// Reached from the delayed fade-out event, or directly from StopSoundSet when there is no fade.
// The pointer is compared before use, so an event from an earlier set does not end the present
// one.
void cSoundEngine::RemoveSet(const void* set)
{
    if (!m_currentSet || set != m_currentSet.get()) {
        Report(2487);
        return;
    }
    cSoundSet& s = *m_currentSet;
    if (s.currentIndex >= 0)
        CutSound(m_setMusicPlayer.get(), s.tracks[s.currentIndex]);
    CutSound(m_setMusicPlayer.get(), s.intro);
    CutSound(m_setAmbiencePlayer.get(), s.ambience);
    CutSound(m_setAmbiencePlayer.get(), s.crossAmbience);
    CutSound(m_setAmbiencePlayer.get(), s.queuedAmbience);
    s.currentIndex = -1;
    s.intro = -1;
    s.ambience = -1;
    // Events that carry this set's pointer are cancelled before the set is deleted; those carrying
    // other data stay in the queue.
    Queue().CancelPendingWithData(EVT_SOUNDSET_AMBIENCE_FADED_OUT, &s);
    Queue().CancelPendingWithData(EVT_SOUNDSET_FADED_OUT, &s);
    m_currentSet.reset();
}
