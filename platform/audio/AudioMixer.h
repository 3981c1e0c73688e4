#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

class VorbisSource;

// A sound decoded while it plays. While idle it holds only its path (or its bytes): the file
// is opened when it starts and closed when it stops, so hundreds of loaded sounds hold no
// file descriptors.
struct AudioStream;
// A sound decoded once into memory; it may play on several voices at once.
struct AudioSample;

// The software mixer: 32 voices chosen by the caller, each playing a stream or a sample at a
// volume of 0..255, looped or not, paused or not, resampled to the output rate. Mix() is the
// whole output step: the audio device calls it from its own thread, tests call it directly.
// Every public call takes the mixer's lock; Mix() allocates nothing. No call but Mix() opens,
// reads or seeks a file while it holds the lock: a play opens its decoder and a seek moves it
// before the lock is taken or while the mix leaves that voice alone, so no sound waits on the
// disk for another's file work.
class AudioMixer {
public:
    static constexpr int kVoices = 32;
    static constexpr int kMaxVolume = 255;

    explicit AudioMixer(int outputRate);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int OutputRate() const { return m_outputRate; }

    // Streams. Only Ogg Vorbis streams; nullptr for anything else.
    AudioStream* OpenStream(const std::string& path);
    AudioStream* OpenStreamMemory(const void* data, size_t size);
    void CloseStream(AudioStream* stream);
    int StreamLengthMs(const AudioStream* stream) const;
    // Size of the encoded data in bytes.
    int64_t StreamLengthBytes(const AudioStream* stream) const;
    // Starts the stream on the voice (stopping whatever played there, and the stream itself
    // elsewhere). Paused, it waits for SetPaused(voice, false), so that its volume and loop are
    // set before anything of it is heard. Returns the voice, or -1.
    int StreamPlay(int voice, AudioStream* stream, bool paused = false);
    bool StreamStop(AudioStream* stream);
    // The loop mode belongs to the stream and may change while it plays.
    bool StreamSetLoop(AudioStream* stream, bool loop);
    bool StreamSetTimeMs(AudioStream* stream, int64_t ms);

    // Samples: Ogg Vorbis, or WAV.
    AudioSample* LoadSample(const std::string& path);
    AudioSample* LoadSampleMemory(const void* data, size_t size);
    void FreeSample(AudioSample* sample);
    int SampleRate(const AudioSample* sample) const;
    int64_t SampleFrames(const AudioSample* sample) const;
    // As StreamPlay.
    int PlaySample(int voice, AudioSample* sample, bool paused = false);

    // Voices. A bad voice index gives false (or -1).
    bool SetVolume(int voice, int volume);
    int GetVolume(int voice) const;
    bool SetLoop(int voice, bool loop);
    bool SetPaused(int voice, bool paused);
    bool GetPaused(int voice) const;
    // A paused voice is still playing; a voice that reached its end is not.
    bool IsPlaying(int voice);
    bool StopVoice(int voice);
    // Position in frames of the sound's own rate.
    bool SetPosition(int voice, int64_t frame);
    int64_t GetPosition(int voice) const;

    // Adds every playing voice into out (interleaved stereo, frames x 2 floats), clipped to
    // -1..1.
    void Mix(float* out, int frames);

    // Held by the device's thread while it mixes (tests look whether it is free while a file
    // is read).
    std::recursive_mutex& Mutex() { return m_mutex; }

    // Streams that hold an open decoder now (tests of the lazy opening).
    int OpenDecoderCount() const;

    struct Voice; // per-voice state, kept out of this header

private:
    bool ValidVoice(int voice) const { return voice >= 0 && voice < kVoices; }
    void StartVoice(int voice, AudioStream* stream, AudioSample* sample, bool paused);
    // The stream's decoder is handed back, to be closed once the lock is let go.
    std::unique_ptr<VorbisSource> StopVoiceLocked(Voice& v);
    void CloseEndedDecoders(std::array<std::unique_ptr<VorbisSource>, kVoices>& closing);
    // Takes the lock itself: a stream's decoder seeks away from it.
    bool SeekVoice(int voice, int64_t frame);
    int ReadSource(Voice& v, float* out, int maxFrames);
    bool Refill(Voice& v);
    void MixVoice(Voice& v, float* out, int frames);
    int64_t TotalFrames(const Voice& v) const;

    mutable std::recursive_mutex m_mutex;
    int m_outputRate;
    std::vector<std::unique_ptr<Voice>> m_voices;
    std::vector<std::unique_ptr<AudioStream>> m_streams;
    std::vector<std::unique_ptr<AudioSample>> m_samples;
};

} // namespace plat
