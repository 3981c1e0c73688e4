#include "platform/audio/AudioMixer.h"

#include "platform/audio/VorbisSource.h"
#include "platform/audio/WavLayout.h"
#include "platform/os/CheckedMath.h"
#include "platform/os/DataFile.h"
#include "platform/os/OggGate.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>

namespace plat {

namespace {

// Decoded frames a voice keeps ahead of its play position (about 90 ms at 44.1 kHz).
constexpr int kWindowFrames = 4096;
// Volume changes glide over this many frames so they do not click.
constexpr int kRampFrames = 64;
constexpr uint64_t kOne = uint64_t(1) << 32;

} // namespace

struct AudioStream {
    std::string path;
    std::vector<uint8_t> bytes; // the data of a stream opened from memory
    bool fromMemory = false;
    int rate = 0;
    int64_t totalFrames = 0;
    int64_t encodedBytes = 0;
    // What the open and the plays learnt of its Ogg data, kept for each play so that nothing is
    // looked for twice, nor read past where the data ends.
    std::shared_ptr<OggGate> gate;
    bool loop = false;
    int voice = -1;
    int64_t startFrame = 0; // where the next start begins
    std::unique_ptr<VorbisSource> decoder; // open only while the stream is on a voice
};

struct AudioSample {
    std::vector<float> pcm; // stereo
    int rate = 0;
    int64_t frames = 0;
};

struct AudioMixer::Voice {
    AudioStream* stream = nullptr;
    AudioSample* sample = nullptr;
    bool active = false;
    bool paused = false;
    bool loop = false;
    bool started = false; // has produced output since it began
    bool away = false;    // its decoder seeks on the caller's thread: the mix passes it by
    uint64_t play = 0;    // counts its starts and stops: a seek's decoder goes back only to its own play
    int volume = kMaxVolume;
    float gain = 1.0f;
    uint64_t pos = 0;   // 32.32 fixed point, in frames of the window
    uint64_t step = kOne;
    std::vector<float> window = std::vector<float>(static_cast<size_t>(kWindowFrames) * 2);
    int64_t winCount = 0;
    int64_t nextFrame = 0; // source frame that follows the window's last
};

namespace {

// The samples a sound may decode to: its length in frames is read from the file and may lie.
constexpr size_t kMaxSampleFloats = static_cast<size_t>(datakind::kDecodedSoundBytes) / sizeof(float);

void ReportDecodedTooLarge(const std::string& name)
{
    LogDataFileLine("Sound refused, it decodes to more than " + std::to_string(datakind::kDecodedSoundBytes) +
                    " bytes: " + name);
}

// A RIFF file is a WAVE sound, never Ogg Vorbis.
bool IsRiff(const void* first, size_t size)
{
    return size >= 4 && std::memcmp(first, "RIFF", 4) == 0;
}

bool IsRiff(const DataFile& file)
{
    // Four bytes are all this look needs: without this the kernel reads ahead behind them, and
    // the stream's own reads, meeting that read-ahead's mark, would bring in a megabyte more.
    ::posix_fadvise(file.Descriptor(), 0, 0, POSIX_FADV_RANDOM);
    char first[4] = {};
    return IsRiff(first, static_cast<size_t>(std::max(file.ReadAt(0, first, sizeof first), 0L)));
}

// name: the file, for the line of a sound that decodes to too much.
std::unique_ptr<AudioSample> DecodeVorbisSample(std::unique_ptr<VorbisSource> src, const std::string& name)
{
    if (!src)
        return nullptr;
    auto sample = std::make_unique<AudioSample>();
    sample->rate = src->Rate();
    sample->pcm.reserve(static_cast<size_t>(std::min<int64_t>(src->TotalFrames(), kMaxSampleFloats / 2)) * 2);
    std::vector<float> chunk(static_cast<size_t>(kWindowFrames) * 2);
    for (;;) {
        int n = src->ReadStereo(chunk.data(), kWindowFrames);
        if (n <= 0)
            break;
        if (sample->pcm.size() + static_cast<size_t>(n) * 2 > kMaxSampleFloats) {
            ReportDecodedTooLarge(name);
            return nullptr;
        }
        sample->pcm.insert(sample->pcm.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(n) * 2);
    }
    sample->frames = static_cast<int64_t>(sample->pcm.size() / 2);
    return sample;
}

void PutLe32(uint8_t* p, int64_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

// The file's bytes up to the end of its data, the data chunk saying as much as the file holds:
// SDL takes a length the header claims past the file's end as what to read, and reads on.
// Empty when it cannot be read. Closes rw.
std::vector<uint8_t> WaveAsItHoldsIt(SDL_RWops* rw, const WavLayout& layout)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(layout.DataEnd()));
    const bool read = SDL_RWread(rw, bytes.data(), 1, bytes.size()) == bytes.size();
    SDL_RWclose(rw);
    if (!read)
        return {};
    PutLe32(bytes.data() + 4, static_cast<int64_t>(bytes.size()) - 8);
    PutLe32(bytes.data() + layout.DataChunkAt() + 4, layout.DataBytes());
    return bytes;
}

std::unique_ptr<AudioSample> DecodeWavSample(SDL_RWops* rw, const std::string& name)
{
    if (!rw)
        return nullptr;
    // SDL decodes the whole file before its size is known: the header tells it first.
    const std::optional<WavLayout> layout = WavLayout::Read(rw);
    const int64_t frames = layout ? layout->Frames() : -1;
    if (frames < 0 || frames > static_cast<int64_t>(kMaxSampleFloats / 2)) {
        SDL_RWclose(rw);
        if (frames >= 0)
            ReportDecodedTooLarge(name);
        return nullptr;
    }
    const std::vector<uint8_t> wave = WaveAsItHoldsIt(rw, *layout);
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (wave.empty() || !SDL_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1, &spec, &buf, &len))
        return nullptr;
    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, spec.freq) < 0) {
        SDL_FreeWAV(buf);
        return nullptr;
    }
    // Eight-bit mono grows eightfold on its way to float stereo.
    if (static_cast<uint64_t>(len) * static_cast<uint64_t>(std::max(cvt.len_mult, 1)) >
        static_cast<uint64_t>(datakind::kDecodedSoundBytes)) {
        SDL_FreeWAV(buf);
        ReportDecodedTooLarge(name);
        return nullptr;
    }
    std::vector<uint8_t> work(static_cast<size_t>(len) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        return nullptr;
    size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
    auto sample = std::make_unique<AudioSample>();
    sample->rate = spec.freq;
    sample->pcm.resize(bytes / sizeof(float));
    std::memcpy(sample->pcm.data(), work.data(), sample->pcm.size() * sizeof(float));
    sample->frames = static_cast<int64_t>(sample->pcm.size() / 2);
    return sample;
}

} // namespace

AudioMixer::AudioMixer(int outputRate)
    : m_outputRate(outputRate > 0 ? outputRate : 44100)
{
    for (int i = 0; i < kVoices; ++i)
        m_voices.push_back(std::make_unique<Voice>());
}

AudioMixer::~AudioMixer()
{
    std::lock_guard lock(m_mutex);
    for (auto& v : m_voices)
        StopVoiceLocked(*v);
}

// ---- streams ----

AudioStream* AudioMixer::OpenStream(const std::string& path)
{
    // A WAVE file is no Ogg data: the caller loads it whole, and it is never looked at as Ogg.
    const DataFile opened = DataFile::Open(path, datakind::kStream);
    if (!opened || IsRiff(opened))
        return nullptr;
    // Read the facts once, then close the file again until the stream plays. Data that ends
    // before its first frame is nothing to stream: opened again at every play it would be read
    // again at every play, and the caller's fallback answers for it instead.
    auto src = VorbisSource::OpenFile(path, datakind::kStream);
    if (!src || src->TotalFrames() <= 0)
        return nullptr;
    // So is data whose last page claims frames its packets never give (its data ends before its
    // sound): each play would end at once and open it again.
    float first[2 * 64];
    if (src->ReadStereo(first, 64) <= 0)
        return nullptr;
    auto stream = std::make_unique<AudioStream>();
    stream->path = path;
    stream->rate = src->Rate();
    stream->totalFrames = src->TotalFrames();
    stream->encodedBytes = opened.Size();
    stream->gate = src->Gate();
    std::lock_guard lock(m_mutex);
    m_streams.push_back(std::move(stream));
    return m_streams.back().get();
}

AudioStream* AudioMixer::OpenStreamMemory(const void* data, size_t size)
{
    if (!data || size == 0)
        return nullptr;
    auto stream = std::make_unique<AudioStream>();
    stream->fromMemory = true;
    const auto* bytes = static_cast<const uint8_t*>(data);
    stream->bytes.assign(bytes, bytes + size);
    auto src = VorbisSource::OpenMemory(stream->bytes.data(), stream->bytes.size());
    if (!src)
        return nullptr;
    stream->rate = src->Rate();
    stream->totalFrames = src->TotalFrames();
    stream->encodedBytes = static_cast<int64_t>(size);
    stream->gate = src->Gate();
    std::lock_guard lock(m_mutex);
    m_streams.push_back(std::move(stream));
    return m_streams.back().get();
}

void AudioMixer::CloseStream(AudioStream* stream)
{
    std::unique_ptr<AudioStream> closing;
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_streams.begin(), m_streams.end(), [&](auto& s) { return s.get() == stream; });
    if (it == m_streams.end())
        return;
    if (stream->voice >= 0)
        stream->decoder = StopVoiceLocked(*m_voices[stream->voice]);
    // Its decoder closes once the lock is let go.
    closing = std::move(*it);
    m_streams.erase(it);
}

int AudioMixer::StreamLengthMs(const AudioStream* stream) const
{
    if (!stream || stream->rate <= 0)
        return 0;
    // The frame count is the file's last granule position, any 64-bit number: a length past
    // what an int holds is said as the longest.
    const std::optional<int64_t> ms = MulDiv(stream->totalFrames, 1000, stream->rate);
    return static_cast<int>(std::clamp<int64_t>(ms.value_or(INT_MAX), 0, INT_MAX));
}

int64_t AudioMixer::StreamLengthBytes(const AudioStream* stream) const
{
    return stream ? stream->encodedBytes : 0;
}

int AudioMixer::StreamPlay(int voice, AudioStream* stream, bool paused)
{
    if (!ValidVoice(voice) || !stream)
        return -1;
    std::unique_ptr<VorbisSource> closing;
    {
        // A play of the stream ends first: its decoder shares the stream's gate with the new
        // one, and the mix would wait on the new one's reads through it.
        std::lock_guard lock(m_mutex);
        if (stream->voice >= 0)
            closing = StopVoiceLocked(*m_voices[stream->voice]);
    }
    closing.reset();
    // The file is opened, and moved to where the play starts, before the lock is taken, so the
    // device never waits on the disk.
    std::unique_ptr<VorbisSource> decoder = stream->fromMemory
        ? VorbisSource::OpenMemory(stream->bytes.data(), stream->bytes.size(), stream->gate)
        : VorbisSource::OpenFile(stream->path, datakind::kStream, stream->gate);
    if (!decoder)
        return -1;
    const int64_t start = std::min(stream->startFrame, decoder->TotalFrames());
    const bool moved = start > 0 && decoder->SeekFrame(start);
    std::lock_guard lock(m_mutex);
    Voice& v = *m_voices[voice];
    closing = StopVoiceLocked(v);
    stream->gate = decoder->Gate();
    stream->decoder = std::move(decoder);
    StartVoice(voice, stream, nullptr, paused);
    if (moved)
        v.nextFrame = start;
    stream->startFrame = 0;
    return voice;
}

bool AudioMixer::StreamStop(AudioStream* stream)
{
    if (!stream)
        return false;
    std::unique_ptr<VorbisSource> closing;
    std::lock_guard lock(m_mutex);
    if (stream->voice >= 0)
        closing = StopVoiceLocked(*m_voices[stream->voice]);
    stream->startFrame = 0;
    return true;
}

bool AudioMixer::StreamSetLoop(AudioStream* stream, bool loop)
{
    if (!stream)
        return false;
    std::lock_guard lock(m_mutex);
    stream->loop = loop;
    if (stream->voice >= 0)
        m_voices[stream->voice]->loop = loop;
    return true;
}

bool AudioMixer::StreamSetTimeMs(AudioStream* stream, int64_t ms)
{
    if (!stream || stream->rate <= 0)
        return false;
    int64_t frame = std::clamp<int64_t>(ms, 0, INT64_MAX / stream->rate) * stream->rate / 1000;
    int voice = -1;
    {
        std::lock_guard lock(m_mutex);
        if (stream->voice < 0 || !m_voices[stream->voice]->active) {
            stream->startFrame = std::min(frame, stream->totalFrames);
            return true;
        }
        voice = stream->voice;
    }
    return SeekVoice(voice, frame);
}

// ---- samples ----

AudioSample* AudioMixer::LoadSample(const std::string& path)
{
    // One look first, so that a file over the bound is refused in one line, not one per decoder.
    const DataFile opened = DataFile::Open(path, datakind::kSound);
    if (!opened)
        return nullptr;
    std::unique_ptr<AudioSample> sample;
    if (!IsRiff(opened))
        sample = DecodeVorbisSample(VorbisSource::OpenFile(path, datakind::kSound), path);
    if (!sample)
        if (FILE* file = OpenDataFileForReading(path, datakind::kSound)) {
            SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
            if (!rw)
                std::fclose(file);
            sample = DecodeWavSample(rw, path);
        }
    if (!sample || sample->rate <= 0)
        return nullptr;
    std::lock_guard lock(m_mutex);
    m_samples.push_back(std::move(sample));
    return m_samples.back().get();
}

AudioSample* AudioMixer::LoadSampleMemory(const void* data, size_t size)
{
    if (!data || size == 0)
        return nullptr;
    std::unique_ptr<AudioSample> sample;
    if (!IsRiff(data, size))
        sample = DecodeVorbisSample(VorbisSource::OpenMemory(static_cast<const uint8_t*>(data), size), "a sound in memory");
    if (!sample)
        sample = DecodeWavSample(SDL_RWFromConstMem(data, static_cast<int>(size)), "a sound in memory");
    if (!sample || sample->rate <= 0)
        return nullptr;
    std::lock_guard lock(m_mutex);
    m_samples.push_back(std::move(sample));
    return m_samples.back().get();
}

void AudioMixer::FreeSample(AudioSample* sample)
{
    std::unique_ptr<AudioSample> freeing;
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_samples.begin(), m_samples.end(), [&](auto& s) { return s.get() == sample; });
    if (it == m_samples.end())
        return;
    for (auto& v : m_voices)
        if (v->sample == sample)
            StopVoiceLocked(*v);
    // Its memory is given back once the lock is let go.
    freeing = std::move(*it);
    m_samples.erase(it);
}

int AudioMixer::SampleRate(const AudioSample* sample) const
{
    return sample ? sample->rate : 0;
}

int64_t AudioMixer::SampleFrames(const AudioSample* sample) const
{
    return sample ? sample->frames : 0;
}

int AudioMixer::PlaySample(int voice, AudioSample* sample, bool paused)
{
    if (!ValidVoice(voice) || !sample)
        return -1;
    std::unique_ptr<VorbisSource> closing;
    std::lock_guard lock(m_mutex);
    closing = StopVoiceLocked(*m_voices[voice]);
    StartVoice(voice, nullptr, sample, paused);
    return voice;
}

// ---- voices ----

void AudioMixer::StartVoice(int voice, AudioStream* stream, AudioSample* sample, bool paused)
{
    Voice& v = *m_voices[voice];
    ++v.play;
    v.stream = stream;
    v.sample = sample;
    v.active = true;
    v.paused = paused;
    v.started = false;
    v.volume = kMaxVolume;
    v.loop = stream ? stream->loop : false;
    v.pos = 0;
    v.winCount = 0;
    v.nextFrame = 0;
    int rate = stream ? stream->rate : sample->rate;
    v.step = (static_cast<uint64_t>(rate) << 32) / static_cast<uint64_t>(m_outputRate);
    if (v.step == 0)
        v.step = 1;
    if (stream)
        stream->voice = voice;
}

std::unique_ptr<VorbisSource> AudioMixer::StopVoiceLocked(Voice& v)
{
    std::unique_ptr<VorbisSource> decoder;
    if (v.stream) {
        v.stream->voice = -1;
        decoder = std::move(v.stream->decoder);
    }
    ++v.play;
    v.stream = nullptr;
    v.sample = nullptr;
    v.active = false;
    v.paused = false;
    v.away = false; // a seek still away closes its decoder itself
    v.winCount = 0;
    return decoder;
}

void AudioMixer::CloseEndedDecoders(std::array<std::unique_ptr<VorbisSource>, kVoices>& closing)
{
    for (size_t i = 0; i < m_voices.size(); ++i)
        if (!m_voices[i]->active && m_voices[i]->stream)
            closing[i] = StopVoiceLocked(*m_voices[i]);
}

bool AudioMixer::SetVolume(int voice, int volume)
{
    if (!ValidVoice(voice))
        return false;
    std::lock_guard lock(m_mutex);
    m_voices[voice]->volume = std::clamp(volume, 0, kMaxVolume);
    return true;
}

int AudioMixer::GetVolume(int voice) const
{
    if (!ValidVoice(voice))
        return -1;
    std::lock_guard lock(m_mutex);
    return m_voices[voice]->volume;
}

bool AudioMixer::SetLoop(int voice, bool loop)
{
    if (!ValidVoice(voice))
        return false;
    std::lock_guard lock(m_mutex);
    Voice& v = *m_voices[voice];
    v.loop = loop;
    if (v.stream)
        v.stream->loop = loop;
    return true;
}

bool AudioMixer::SetPaused(int voice, bool paused)
{
    if (!ValidVoice(voice))
        return false;
    std::lock_guard lock(m_mutex);
    m_voices[voice]->paused = paused;
    return true;
}

bool AudioMixer::GetPaused(int voice) const
{
    if (!ValidVoice(voice))
        return false;
    std::lock_guard lock(m_mutex);
    return m_voices[voice]->paused;
}

bool AudioMixer::IsPlaying(int voice)
{
    if (!ValidVoice(voice))
        return false;
    std::array<std::unique_ptr<VorbisSource>, kVoices> closing;
    std::lock_guard lock(m_mutex);
    CloseEndedDecoders(closing);
    return m_voices[voice]->active;
}

bool AudioMixer::StopVoice(int voice)
{
    if (!ValidVoice(voice))
        return false;
    std::unique_ptr<VorbisSource> closing;
    std::lock_guard lock(m_mutex);
    closing = StopVoiceLocked(*m_voices[voice]);
    return true;
}

bool AudioMixer::SetPosition(int voice, int64_t frame)
{
    return ValidVoice(voice) && SeekVoice(voice, frame);
}

int64_t AudioMixer::GetPosition(int voice) const
{
    if (!ValidVoice(voice))
        return -1;
    std::lock_guard lock(m_mutex);
    const Voice& v = *m_voices[voice];
    if (!v.active)
        return -1;
    int64_t idx = static_cast<int64_t>(v.pos >> 32);
    int64_t pos = v.nextFrame - (v.winCount - std::min(idx, v.winCount));
    int64_t total = TotalFrames(v);
    if (pos < 0 && total > 0)
        pos += total; // the window still holds frames from before a loop's wrap
    return pos;
}

int AudioMixer::OpenDecoderCount() const
{
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (auto& s : m_streams)
        n += s->decoder ? 1 : 0;
    return n;
}

int64_t AudioMixer::TotalFrames(const Voice& v) const
{
    if (v.stream)
        return v.stream->totalFrames;
    if (v.sample)
        return v.sample->frames;
    return 0;
}

bool AudioMixer::SeekVoice(int voice, int64_t frame)
{
    // Declared before the lock: a decoder no play takes back is closed once the lock is let go.
    std::unique_ptr<VorbisSource> decoder;
    uint64_t play = 0;
    {
        std::lock_guard lock(m_mutex);
        Voice& v = *m_voices[voice];
        if (!v.active || v.away || (v.stream && !v.stream->decoder))
            return false;
        frame = std::clamp<int64_t>(frame, 0, TotalFrames(v));
        play = v.play;
        if (v.stream) {
            // The seek reads the file: the decoder goes away from the lock, and the mix passes
            // this voice by meanwhile while the others play on.
            decoder = std::move(v.stream->decoder);
            v.away = true;
        }
    }
    const bool moved = !decoder || decoder->SeekFrame(frame);
    std::lock_guard lock(m_mutex);
    Voice& v = *m_voices[voice];
    // Stopped, closed or given another sound meanwhile: that is what the voice does now.
    if (v.play != play)
        return false;
    if (decoder) {
        v.stream->decoder = std::move(decoder);
        v.away = false;
    }
    if (!moved)
        return false;
    v.nextFrame = frame;
    v.winCount = 0;
    v.pos = 0;
    return true;
}

// ---- the mix step (device thread) ----

int AudioMixer::ReadSource(Voice& v, float* out, int maxFrames)
{
    if (v.stream)
        return v.stream->decoder ? v.stream->decoder->ReadStereo(out, maxFrames) : -1;
    if (v.sample) {
        int64_t left = v.sample->frames - v.nextFrame;
        int n = static_cast<int>(std::clamp<int64_t>(left, 0, maxFrames));
        std::memcpy(out, v.sample->pcm.data() + v.nextFrame * 2, static_cast<size_t>(n) * 2 * sizeof(float));
        return n;
    }
    return -1;
}

// Drops the frames already played and decodes more behind the rest. A looping sound wraps
// only once its last frame is due, so switching the loop off late still ends it on time.
bool AudioMixer::Refill(Voice& v)
{
    float* w = v.window.data();
    int64_t drop = std::min(static_cast<int64_t>(v.pos >> 32), v.winCount);
    if (drop > 0) {
        std::memmove(w, w + drop * 2, static_cast<size_t>(v.winCount - drop) * 2 * sizeof(float));
        v.winCount -= drop;
        v.pos -= static_cast<uint64_t>(drop) << 32;
    }
    bool gotNew = false;
    bool wrapped = false;
    while (v.winCount < kWindowFrames) {
        int n = ReadSource(v, w + v.winCount * 2, static_cast<int>(kWindowFrames - v.winCount));
        if (n > 0) {
            v.winCount += n;
            v.nextFrame += n;
            gotNew = true;
            continue;
        }
        if (n == 0 && v.loop && !gotNew && !wrapped && TotalFrames(v) > 0) {
            wrapped = true;
            if (v.stream && !v.stream->decoder->SeekFrame(0))
                break;
            v.nextFrame = 0;
            continue;
        }
        break;
    }
    return gotNew;
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames)
{
    const float target = static_cast<float>(v.volume) / kMaxVolume;
    if (!v.started) {
        v.gain = target;
        v.started = true;
    }
    float g = v.gain;
    int rampLeft = 0;
    float dg = 0.0f;
    if (g != target) {
        rampLeft = kRampFrames;
        dg = (target - g) / kRampFrames;
    }
    int done = 0;
    while (done < frames) {
        int64_t idx = static_cast<int64_t>(v.pos >> 32);
        if (idx + 1 >= v.winCount) {
            Refill(v);
            idx = static_cast<int64_t>(v.pos >> 32);
            if (idx >= v.winCount) {
                v.active = false; // reached its end
                break;
            }
        }
        // Frames that have a next frame to interpolate towards; at the very end of a sound
        // the last frame is held instead.
        int64_t limit = v.winCount - 1;
        const bool last = idx >= limit;
        if (last)
            limit = v.winCount;
        uint64_t n64 = ((static_cast<uint64_t>(limit) << 32) - v.pos + v.step - 1) / v.step;
        int n = static_cast<int>(std::min<uint64_t>(n64, static_cast<uint64_t>(frames - done)));
        float* dst = out + static_cast<size_t>(done) * 2;
        const float* w = v.window.data();
        if (v.step == kOne && static_cast<uint32_t>(v.pos) == 0 && rampLeft == 0) {
            const float* src = w + idx * 2;
            for (int k = 0; k < n * 2; ++k)
                dst[k] += src[k] * g;
            v.pos += static_cast<uint64_t>(n) << 32;
        } else {
            for (int k = 0; k < n; ++k) {
                size_t i = static_cast<size_t>(v.pos >> 32);
                size_t j = last ? i : i + 1;
                float f = static_cast<float>(static_cast<uint32_t>(v.pos)) * (1.0f / 4294967296.0f);
                float l = w[2 * i] + (w[2 * j] - w[2 * i]) * f;
                float r = w[2 * i + 1] + (w[2 * j + 1] - w[2 * i + 1]) * f;
                if (rampLeft > 0 && --rampLeft == 0)
                    g = target;
                else if (rampLeft > 0)
                    g += dg;
                dst[2 * k] += l * g;
                dst[2 * k + 1] += r * g;
                v.pos += v.step;
            }
        }
        done += n;
    }
    v.gain = rampLeft > 0 ? g : target;
}

void AudioMixer::Mix(float* out, int frames)
{
    if (!out || frames <= 0)
        return;
    std::lock_guard lock(m_mutex);
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    for (auto& v : m_voices)
        if (v->active && !v->paused && !v->away)
            MixVoice(*v, out, frames);
    for (int k = 0; k < frames * 2; ++k)
        out[k] = std::clamp(out[k], -1.0f, 1.0f);
}

} // namespace plat
