/*
 * Keeps a list of sounds, each a stream or a whole sample, and plays them on a fixed table of
 * channels that all players draw from. Loading adds an entry, Play takes a channel for it, and
 * stopping, ending or releasing the sound gives the channel back. Unload only marks an entry;
 * Update removes it later, moves fades along and posts events for fades and sounds that have
 * ended. Players can share one list, so each entry remembers which player last played it, and that
 * player's master volume applies.
 */
#include "Engine/dev/sound/cFMODPlayer.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "platform/os/DataFile.h"
#include "platform/os/DataPath.h"
#include "platform/os/TextConv.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <string_view>

namespace snd = plat::sound;

namespace {

constexpr const char* kSource = "cFMODPlayer";

void Report(int line)
{
    ReportErrorLineAndEvents(kSource, line);
}

// Never destroyed: players may be torn down after static destruction has begun.
cFMODPlayer::EntryList& SharedList()
{
    static auto* list = new cFMODPlayer::EntryList();
    return *list;
}

// One slot per library channel: -1 free, 1 taken.
int* ChannelTable()
{
    // The -1 values must be written out: a zeroed slot would count as taken, since TakeChannel
    // looks for exactly -1.
    static int table[cFMODPlayer::kChannelCount] = {
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    return table;
}

// Lengths are compared first, then lower-cased characters one by one. The second path must not be
// null; CheckLoad refuses null before calling this.
bool SamePathIgnoringCase(const std::wstring& a, const wchar_t* b)
{
    std::wstring_view bv(b);
    if (a.size() != bv.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(bv[i])))
            return false;
    return true;
}

// The file name the library opens: the data path as it is on disk.
std::string NarrowPath(const wchar_t* path)
{
    auto resolved = plat::ResolveDataPath(std::wstring_view(path));
    // An unresolved path is still passed on as UTF-8, leaving it to the library to open or refuse
    // it.
    return resolved ? *resolved : plat::WideToUtf8(path);
}

void Post(cEventQueue* queue, int eventId, int soundId)
{
    // Without a queue the event is dropped.
    if (queue)
        queue->Post(eventId, nullptr, soundId);
}

} // namespace

cFMODPlayer::cFMODPlayer()
    : m_list(&m_ownList)
{
}

cFMODPlayer::~cFMODPlayer()
{
    ReleaseAll();
}

void cFMODPlayer::SetShared(bool shared)
{
    // Only the pointer changes. Sounds already loaded stay in the list they were loaded into and
    // are not found until the player uses that list again.
    m_list = shared ? &SharedList() : &m_ownList;
}

bool cFMODPlayer::IsShared() const
{
    return m_list == &SharedList();
}

// The first match wins. Loads without uniqueId can leave several entries with one id and different
// paths. An unloaded entry is still found until Update removes it.
cSoundEntry* cFMODPlayer::Find(int soundId)
{
    for (auto& e : *m_list)
        if (e->soundId == soundId)
            return e.get();
    return nullptr;
}

const cSoundEntry* cFMODPlayer::Find(int soundId) const
{
    for (auto& e : *m_list)
        if (e->soundId == soundId)
            return e.get();
    return nullptr;
}

const cSoundEntry* cFMODPlayer::FindEntry(int soundId) const
{
    return Find(soundId);
}

// Also true for a paused sound, and for one that has ended until Update frees its channel.
bool cFMODPlayer::HoldsChannel(int soundId) const
{
    const cSoundEntry* e = Find(soundId);
    return e && e->channel >= 0;
}

int cFMODPlayer::GetFreeChannelCount()
{
    const int* table = ChannelTable();
    return static_cast<int>(std::count(table, table + kChannelCount, -1));
}

int cFMODPlayer::ByteVolume(float volume, float master)
{
    // Half volume at full master gives 127.5, cut to 127. The negated test below sends NaN to 0
    // along with zero and negative values.
    float v = volume * master * 255.0f;
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? 255 : static_cast<int>(v);
}

float cFMODPlayer::MasterOf(const cSoundEntry& entry) const
{
    // The player that last started the sound decides; an entry not yet played falls back to this
    // player.
    return entry.owner ? entry.owner->m_masterVolume : m_masterVolume;
}

bool cFMODPlayer::TakeChannel(cSoundEntry& entry)
{
    // A sound that already holds a channel keeps it, so playing it again does not use up a second
    // one.
    if (entry.channel >= 0)
        return true;
    int* table = ChannelTable();
    for (int i = 0; i < kChannelCount; ++i) {
        if (table[i] == -1) {
            table[i] = 1;
            entry.channel = i;
            return true;
        }
    }
    Report(125);
    return false;
}

// Only marks the slot as free. Silencing the sound is the caller's part, and a second call does
// nothing more.
void cFMODPlayer::FreeChannel(cSoundEntry& entry)
{
    if (entry.channel >= 0 && entry.channel < kChannelCount)
        ChannelTable()[entry.channel] = -1;
    entry.channel = -1;
}

// ---- loading ----

// Steps shared by streams and samples: argument checks and the already-open rule. Sets
// alreadyOpen when the same id and path are in the list (the entry is kept instead).
bool cFMODPlayer::CheckLoad(int soundId, const wchar_t* path, bool uniqueId, int linePath, int lineUnique, bool& alreadyOpen)
{
    // There are three outcomes: false refuses the load, true with alreadyOpen set ends it with the
    // kept entry, and true without it tells the caller to make a new entry.
    alreadyOpen = false;
    if (!path) {
        Report(linePath);
        return false;
    }
    if (uniqueId) {
        // An unloaded entry waits for the next update to go; a scene entered again at once
        // (a travel to itself) loads its ids before that, and gets the entry back.
        for (auto it = m_list->begin(); it != m_list->end(); ++it) {
            cSoundEntry& e = **it;
            if (e.soundId != soundId)
                continue;
            // An id still in use is refused here even when the path is the same.
            if (e.keep) {
                Report(lineUnique);
                return false;
            }
            if (SamePathIgnoringCase(e.path, path)) {
                e.keep = true;
                alreadyOpen = true;
                return true;
            }
            // The id is wanted for another file, so the old entry goes now instead of at the next
            // update. Ownership moves out first, which keeps the entry alive for ReleaseEntry
            // after the erase; the erase invalidates the iterator, so the loop ends here.
            std::unique_ptr<cSoundEntry> gone = std::move(*it);
            m_list->erase(it);
            ReleaseEntry(*gone);
            return true;
        }
        return true;
    }
    // The same file under the same id is kept. The same file under another id gets an entry
    // of its own, so both ids can play (a stream holds no file while idle).
    for (auto& e : *m_list) {
        if (e->soundId == soundId && SamePathIgnoringCase(e->path, path)) {
            e->keep = true;
            alreadyOpen = true;
            return true;
        }
    }
    return true;
}

bool cFMODPlayer::OpenStream(int soundId, int userValue, const wchar_t* path, bool uniqueId)
{
    bool alreadyOpen = false;
    // The two numbers are the report lines for a null path and a taken id, so a failure in the
    // shared check points at its caller.
    if (!CheckLoad(soundId, path, uniqueId, 184, 207, alreadyOpen))
        return false;
    if (alreadyOpen)
        return true;
    if (!*path) {
        Report(243);
        return false;
    }
    snd::Stream* stream = snd::StreamOpen(NarrowPath(path));
    if (!stream) {
        // Whatever the library cannot stream is loaded whole.
        return LoadSample(soundId, userValue, path, uniqueId);
    }
    auto entry = std::make_unique<cSoundEntry>();
    entry->stream = stream;
    // Seek moves streams by time and samples by frame, so a stream needs no rate.
    entry->frequency = 0;
    entry->lengthMs = snd::StreamGetLengthMs(stream);
    // The rate below is computed in 64 bits because the product can pass an int: 5,000,000 bytes
    // over 25,000 ms is 5,000,000,000 / 25,000 = 200,000 bytes a second. A length of 0 ms skips
    // the division.
    entry->lengthBytes = snd::StreamGetLength(stream);
    // A file that says it lasts a millisecond may hold megabytes.
    if (entry->lengthMs > 0)
        entry->bytesPerSecond = static_cast<int>(
            std::min<int64_t>(static_cast<int64_t>(entry->lengthBytes) * 1000 / entry->lengthMs, INT_MAX));
    entry->userValue = userValue;
    entry->soundId = soundId;
    entry->path = path;
    m_list->push_back(std::move(entry));
    return true;
}

bool cFMODPlayer::LoadSample(int soundId, int userValue, const wchar_t* path, bool uniqueId)
{
    bool alreadyOpen = false;
    if (!CheckLoad(soundId, path, uniqueId, 337, 360, alreadyOpen))
        return false;
    if (alreadyOpen)
        return true;
    if (!*path) {
        Report(396);
        return false;
    }
    const std::string file = NarrowPath(path);
    snd::Sample* sample = snd::SampleLoad(file);
    if (!sample) {
        // The error lines give only where they were raised: this one says which file.
        plat::LogDataFileLine("Sound not loaded, neither streamed nor decoded: " + file);
        Report(441);
        return false;
    }
    auto entry = std::make_unique<cSoundEntry>();
    entry->sample = sample;
    int frequency = 0;
    // A sample without a readable rate is reported but still loaded and playable.
    if (!snd::SampleGetDefaults(sample, &frequency))
        Report(451);
    // With a stored rate of 0, Seek turns any time into frame 0.
    entry->frequency = frequency < 1 ? 0 : frequency;
    entry->userValue = userValue;
    entry->soundId = soundId;
    entry->path = path;
    m_list->push_back(std::move(entry));
    return true;
}

void cFMODPlayer::Unload(int soundId)
{
    // Every entry with the id is marked, not just the first. One that is playing is not stopped
    // here.
    for (auto& e : *m_list)
        if (e->soundId == soundId)
            e->keep = false;
}

void cFMODPlayer::ReleaseEntry(cSoundEntry& entry)
{
    // A sound released while it plays stops and gives its channel back.
    if (entry.channel >= 0) {
        // The channel is stopped before its stream or sample is freed, so it does not go on
        // reading released data.
        snd::StopSound(entry.channel);
        FreeChannel(entry);
    }
    if (entry.stream)
        snd::StreamClose(entry.stream);
    if (entry.sample)
        snd::SampleFree(entry.sample);
    // Cleared so that a second release finds nothing to free.
    entry.stream = nullptr;
    entry.sample = nullptr;
    entry.memoryData.clear();
}

void cFMODPlayer::ReleaseAll()
{
    EntryList gone;
    // The list is emptied before anything is released. In shared mode this is the common list, so
    // the sounds of the other sharing players go too.
    gone.swap(*m_list);
    for (auto& e : gone)
        ReleaseEntry(*e);
}

// ---- playing ----

bool cFMODPlayer::Play(int soundId, float volume, int finishedEvent, bool rewind, bool loop, float startSeconds)
{
    cSoundEntry* e = Find(soundId);
    if (!e)
        return false;
    e->volume = volume;
    e->finishedEvent = finishedEvent;
    // From now on this player's master volume governs the sound, even if another player sharing
    // the list loaded it.
    e->owner = this;
    if (!TakeChannel(*e)) {
        Report(552);
        return false;
    }
    // It starts paused and is heard once its position, volume and loop are set; the mixer is
    // never held meanwhile, so the file's open and seek keep every other sound playing.
    if (e->stream) {
        if (snd::StreamPlay(e->channel, e->stream, true) == -1) {
            Report(567);
            // Given back at once: Update would take a silent sound that holds a channel for one
            // that has ended, and would post its finished event.
            FreeChannel(*e);
            return false;
        }
    } else if (snd::PlaySound(e->channel, e->sample, true) == -1) {
        Report(560);
        FreeChannel(*e);
        return false;
    }
    // A fresh start is neither paused by the user nor by the system.
    e->paused = false;
    e->systemPauseState = -1;
    // A positive start time wins over rewind. With neither, the position is left as the library
    // set it.
    if (startSeconds > 0.0f)
        Seek(soundId, startSeconds);
    else if (rewind)
        Seek(soundId, 0.0f);
    if (!snd::SetVolume(e->channel, ByteVolume(e->volume, m_masterVolume)))
        Report(586);
    if (e->stream) {
        if (!snd::StreamSetLoop(e->stream, loop))
            Report(loop ? 612 : 619);
    } else if (!snd::SetLoopMode(e->channel, loop)) {
        Report(loop ? 595 : 602);
    }
    snd::SetPaused(e->channel, false);
    // Drops a fade left over from an earlier run, which would otherwise overwrite the new volume
    // at the next update.
    e->fading = false;
    return true;
}

void cFMODPlayer::Stop(int soundId)
{
    cSoundEntry* e = Find(soundId);
    if (!e || e->channel < 0)
        return;
    // A sound that has already ended keeps its channel here; Update frees it.
    if (snd::IsPlaying(e->channel)) {
        bool ok = e->stream ? snd::StreamStop(e->stream) : snd::StopSound(e->channel);
        if (!ok)
            Report(e->stream ? 656 : 649);
        FreeChannel(*e);
    }
    e->paused = false;
    // A deliberate stop must not be announced as a natural end.
    e->finishedEvent = -1;
}

void cFMODPlayer::StopAll()
{
    for (auto& e : *m_list) {
        if (e->channel < 0)
            continue;
        if (snd::IsPlaying(e->channel)) {
            bool ok = e->stream ? snd::StreamStop(e->stream) : snd::StopSound(e->channel);
            if (!ok)
                Report(e->stream ? 690 : 683);
        } else {
            Report(698);
        }
        // Unlike Stop, this frees the channel even when the sound had already ended.
        FreeChannel(*e);
    }
    // A second pass, because entries without a channel were skipped above and need the reset as
    // well.
    for (auto& e : *m_list) {
        e->paused = false;
        e->finishedEvent = -1;
    }
}

void cFMODPlayer::PauseEntry(cSoundEntry& e, int failLine)
{
    // A sound that has ended must not be marked as paused: Update passes over paused entries and
    // would never free its channel.
    if (snd::IsPlaying(e.channel)) {
        e.paused = true;
        if (!snd::SetPaused(e.channel, true))
            Report(failLine);
        // The fade clock stops too, so the fade goes on later from the same point.
        e.fadeTimer.SetPaused(true);
    } else {
        e.paused = false;
    }
}

void cFMODPlayer::ResumeEntry(cSoundEntry& e, int failLineUnpause, int failLineVolume)
{
    // Read before unpausing and written back after it, so resuming does not change the loudness.
    int volume = snd::GetVolume(e.channel);
    if (!snd::SetPaused(e.channel, false))
        Report(failLineUnpause);
    if (!snd::SetVolume(e.channel, volume))
        Report(failLineVolume);
    e.paused = false;
    e.fadeTimer.SetPaused(false);
}

void cFMODPlayer::Pause(int soundId)
{
    cSoundEntry* e = Find(soundId);
    if (e && e->channel >= 0 && !e->paused)
        PauseEntry(*e, 730);
}

void cFMODPlayer::Resume(int soundId)
{
    cSoundEntry* e = Find(soundId);
    if (e && e->channel >= 0 && e->paused)
        ResumeEntry(*e, 811, 816);
}

void cFMODPlayer::PauseAll()
{
    for (auto& e : *m_list)
        if (e->channel >= 0 && !e->paused)
            PauseEntry(*e, 882);
}

void cFMODPlayer::ResumeAll()
{
    for (auto& e : *m_list) {
        if (!e->paused)
            continue;
        if (e->channel < 0) {
            Report(969);
            continue;
        }
        ResumeEntry(*e, 956, 961);
    }
}

void cFMODPlayer::PauseForSystem(int soundId)
{
    cSoundEntry* e = Find(soundId);
    // State -1 means no system pause, 0 means the system paused the sound, 1 means it was paused
    // already. A repeated call is ignored, or it would take the system's own pause for the user's.
    if (!e || e->channel < 0 || e->systemPauseState != -1)
        return;
    if (e->paused) {
        e->systemPauseState = 1;
        return;
    }
    e->systemPauseState = 0;
    PauseEntry(*e, 776);
}

void cFMODPlayer::ResumeFromSystem(int soundId)
{
    cSoundEntry* e = Find(soundId);
    if (!e || e->channel < 0)
        return;
    // Only what the system paused is resumed. If the user paused first, the state is 1 and the
    // sound stays paused. The paused test covers a sound that had ended when the system pause
    // came.
    if (e->systemPauseState == 0 && e->paused)
        ResumeEntry(*e, 849, 854);
    e->systemPauseState = -1;
}

void cFMODPlayer::PauseAllForSystem()
{
    for (auto& e : *m_list) {
        if (e->channel < 0 || e->systemPauseState != -1)
            continue;
        if (e->paused) {
            e->systemPauseState = 1;
            continue;
        }
        e->systemPauseState = 0;
        PauseEntry(*e, 925);
    }
}

void cFMODPlayer::ResumeAllForSystem()
{
    for (auto& e : *m_list) {
        if (e->systemPauseState == 0 && e->paused) {
            if (e->channel < 0)
                Report(1006);
            else
                ResumeEntry(*e, 993, 998);
        }
        // Reset even for entries without a channel, so the next system pause starts afresh.
        e->systemPauseState = -1;
    }
}

void cFMODPlayer::Rewind(int soundId)
{
    cSoundEntry* e = Find(soundId);
    if (!e)
        return;
    // Seek would return silently without a channel; here that is reported.
    if (e->channel < 0) {
        Report(1026);
        return;
    }
    Seek(soundId, 0.0f);
}

void cFMODPlayer::Fade(int soundId, float from, float to, float seconds, int fadeEndEvent)
{
    cSoundEntry* e = Find(soundId);
    if (!e || e->channel < 0)
        return;
    // A negative value stands for the current volume: at volume 0.8, from -1 to 0 fades from 0.8
    // down to 0.
    if (from < 0.0f)
        from = e->volume;
    if (to < 0.0f)
        to = e->volume;
    e->fadeFrom = std::clamp(from, 0.0f, 1.0f);
    e->fadeTo = std::clamp(to, 0.0f, 1.0f);
    e->fadeDuration = seconds;
    e->fadeEndEvent = fadeEndEvent;
    e->fading = true;
    e->fadeTimer.Reset();
    if (fadeEndEvent != -1 && e->finishedEvent != -1)
        Report(1083);
    // Comes last because it overwrites the stored volume, which a negative from or to still needs
    // above.
    SetVolume(soundId, e->fadeFrom);
}

void cFMODPlayer::SetVolume(int soundId, float volume)
{
    cSoundEntry* e = Find(soundId);
    if (!e) {
        Report(1098);
        return;
    }
    // The volume is not kept for later; Play brings its own.
    if (e->channel < 0)
        return;
    e->volume = volume;
    if (!snd::SetVolume(e->channel, ByteVolume(volume, MasterOf(*e))))
        Report(1111);
}

void cFMODPlayer::SetMasterVolume(float volume)
{
    // Entries keep their volume without the master, which is multiplied in only when a value goes
    // to the library. Repeated changes therefore do not add up.
    m_masterVolume = volume;
    for (auto& e : *m_list)
        if (e->owner == this && e->channel >= 0 && snd::IsPlaying(e->channel))
            snd::SetVolume(e->channel, ByteVolume(e->volume, m_masterVolume));
}

void cFMODPlayer::Seek(int soundId, float seconds)
{
    cSoundEntry* e = Find(soundId);
    if (!e) {
        Report(1166);
        return;
    }
    if (e->channel < 0)
        return;
    // Negative and NaN times become the start.
    if (!(seconds > 0.0f))
        seconds = 0.0f;
    // Streams take milliseconds and samples take frames: 2.5 s is 2500 for a stream and 110250 for
    // a sample at 44100 Hz.
    if (e->stream) {
        // A stream whose data ends early fails each seek past it, each loop and each play:
        // once is enough to tell, and the file is named.
        if (!snd::StreamSetTime(e->stream, static_cast<int>(std::min<double>(seconds * 1000.0, INT_MAX))) && !e->seekFailTold) {
            e->seekFailTold = true;
            plat::LogDataFileLine("Sound not moved to " + std::to_string(seconds) + " s, its data does not reach there: " +
                                  NarrowPath(e->path.c_str()));
        }
    } else {
        // The rate is the file's, up to INT_MAX: a time past the frames an unsigned counts is
        // the last of them.
        const double frame = std::min<double>(static_cast<double>(seconds) * e->frequency, UINT_MAX);
        if (!snd::SetCurrentPosition(e->channel, static_cast<unsigned>(frame)))
            Report(1185);
    }
}

bool cFMODPlayer::HasSound(int soundId) const
{
    return Find(soundId) != nullptr;
}

int cFMODPlayer::GetSoundCount() const
{
    return static_cast<int>(m_list->size());
}

void cFMODPlayer::ClearFinishedEvent(int soundId)
{
    // The sound plays on but ends without its event.
    if (cSoundEntry* e = Find(soundId))
        e->finishedEvent = -1;
}

// ---- the per-frame step ----

size_t cFMODPlayer::Relocate(const cSoundEntry* entry, size_t hint) const
{
    // The entry may already be destroyed, so its address is compared but never followed. The old
    // index is tried first, as the list seldom changes between posts.
    const EntryList& list = *m_list;
    if (hint < list.size() && list[hint].get() == entry)
        return hint;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == entry)
            return i;
    return static_cast<size_t>(-1);
}

void cFMODPlayer::Update(cEventQueue* queue)
{
    if (m_list->empty())
        return;
    m_timer.Update();
    // Removal, fades and end detection all run at this interval, not at every call.
    if (m_timer.GetElapsed() < m_updateInterval)
        return;
    m_timer.Reset();

    for (size_t i = 0; i < m_list->size();) {
        // Unloaded entries go first, so they post no events below. The index stays put after an
        // erase because the next entry has moved into its place.
        if (!(*m_list)[i]->keep) {
            std::unique_ptr<cSoundEntry> gone = std::move((*m_list)[i]);
            m_list->erase(m_list->begin() + static_cast<ptrdiff_t>(i));
            ReleaseEntry(*gone);
        } else {
            ++i;
        }
    }

    // Handlers of the posted events may play, stop, load or unload sounds of this very list,
    // so each entry is found again after every post.
    for (size_t i = 0; i < m_list->size(); ++i) {
        // The list holds pointers, so this one survives growth of the list and dies only with the
        // entry itself.
        cSoundEntry* e = (*m_list)[i].get();
        if (e->channel < 0)
            continue;
        // Copied because a handler may unload and release the entry before the last post below
        // needs the id.
        const int soundId = e->soundId;
        if (e->fading) {
            e->fadeTimer.Update();
            // A duration of zero counts as complete at once and avoids the division.
            float t = e->fadeDuration != 0.0f ? e->fadeTimer.GetElapsed() / e->fadeDuration : 1.0f;
            bool completed = false;
            if (e->fadeDuration == 0.0f || t >= 1.0f) {
                e->fading = false;
                t = 1.0f;
                completed = true;
            }
            if (t < 0.0f)
                t = 0.0f;
            // Half a second into a two-second fade from 1 to 0, t is 0.25 and the volume 0.75.
            float v = (1.0f - t) * e->fadeFrom + t * e->fadeTo;
            if (e->owner) {
                // Stored so that a later fade or master change starts from the volume now heard.
                e->volume = v;
                if (!snd::SetVolume(e->channel, ByteVolume(v, e->owner->m_masterVolume)))
                    Report(1309);
            } else {
                Report(1315);
                if (!snd::SetVolume(e->channel, ByteVolume(v, 1.0f)))
                    Report(1318);
            }
            // The fading flag is already off here, so the end check below does not post this event
            // again.
            if (completed && e->fadeEndEvent != -1 && queue) {
                Post(queue, e->fadeEndEvent, soundId);
                i = Relocate(e, i);
                // The entry is gone and its place unknown, so the remaining sounds wait for the
                // next pass.
                if (i == static_cast<size_t>(-1))
                    break;
                // The handler stopped the sound, so there is no channel left to query.
                if (e->channel < 0)
                    continue;
            }
        }
        if (!snd::IsPlaying(e->channel) && !e->paused) {
            // Freed before the posts, so a handler that starts a sound can have this channel.
            FreeChannel(*e);
            const int finished = e->finishedEvent;
            // A sound that ends in mid-fade still announces the end of the fade.
            const int fadeEnd = e->fading ? e->fadeEndEvent : -1;
            if (!queue)
                continue;
            // Cleared before posting: a handler that plays the sound again sets a new event, which
            // must not be wiped afterwards.
            if (finished != -1)
                e->finishedEvent = -1;
            if (fadeEnd != -1)
                e->fading = false;
            if (finished != -1 && fadeEnd != -1)
                Report(1361);
            if (finished != -1)
                Post(queue, finished, soundId);
            if (fadeEnd != -1)
                Post(queue, fadeEnd, soundId);
            if (finished != -1 || fadeEnd != -1) {
                // Both posts use only local copies, so the entry is looked up once, after the
                // second.
                i = Relocate(e, i);
                if (i == static_cast<size_t>(-1))
                    break;
            }
        }
    }
}
