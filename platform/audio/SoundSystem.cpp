/*
 * Puts one process-wide mixer behind free functions. Init builds it and, for device output, has
 * SDL's audio thread pull sound through DeviceCallback; for manual output the caller pulls it with
 * MixManual. The other calls forward to the mixer, whose presence is what counts as initialised,
 * and give a neutral or failure result when there is none. The output mode has to be chosen before
 * Init, which reads it once to decide what to build.
 */
#include "platform/audio/SoundSystem.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

namespace plat::sound {

namespace {

struct State {
    Output output = Output::Device;
    std::unique_ptr<AudioMixer> mixer;
    SDL_AudioDeviceID device = 0;
    bool sdlAudio = false;

    ~State() { Shut(); }

    // Each field is cleared once released, so this may run twice or on a half-finished Init.
    void Shut()
    {
        // Closing the device waits for a running callback, so the mixer can go after it.
        if (device)
            SDL_CloseAudioDevice(device);
        device = 0;
        mixer.reset();
        if (sdlAudio)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudio = false;
    }
};

State& S()
{
    static State state;
    return state;
}

void SDLCALL DeviceCallback(void* user, Uint8* stream, int len)
{
    // SDL gives the length in bytes, and a stereo float frame takes 8: 8192 bytes are 1024 frames.
    static_cast<AudioMixer*>(user)->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

AudioMixer* M()
{
    return S().mixer.get();
}

} // namespace

void SetOutput(Output output)
{
    // A running mixer or device is left as it is until the next Init, but MixManual heeds the new
    // mode at once.
    S().output = output;
}

Output GetOutput()
{
    return S().output;
}

bool Init(int rate, int channels)
{
    State& s = S();
    // Comes before the checks, so a failed Init also leaves the previous output closed.
    s.Shut();
    if (rate <= 0 || channels <= 0)
        return false;
    switch (s.output) {
    case Output::Unavailable:
        return false;
    case Output::Manual:
        s.mixer = std::make_unique<AudioMixer>(rate);
        return true;
    case Output::Device:
        break;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // Recorded at once, so that Shut gives the subsystem back on the failures below.
    s.sdlAudio = true;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    // The mixer writes interleaved stereo, whatever channel count the caller passed.
    want.channels = 2;
    want.samples = 1024;
    want.callback = DeviceCallback;
    // The mixer is built before the device so the callback always has one; when the device
    // wants another rate, it is opened again for a mixer of that rate.
    s.mixer = std::make_unique<AudioMixer>(rate);
    want.userdata = s.mixer.get();
    SDL_AudioSpec have{};
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (s.device == 0) {
        s.Shut();
        return false;
    }
    if (have.freq != rate) {
        // The old device goes first, since its callback holds a pointer to the mixer that the next
        // line destroys.
        SDL_CloseAudioDevice(s.device);
        s.mixer = std::make_unique<AudioMixer>(have.freq);
        want.freq = have.freq;
        want.userdata = s.mixer.get();
        // With no changes allowed, SDL converts if it must, so the rate needs no second look.
        s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (s.device == 0) {
            s.Shut();
            return false;
        }
    }
    // SDL opens devices paused; the callback starts only here, once the mixer is final.
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

void Close()
{
    S().Shut();
}

bool IsInitialised()
{
    return M() != nullptr;
}

int OutputRate()
{
    return M() ? M()->OutputRate() : 0;
}

AudioMixer* GetMixer()
{
    // The pointer is borrowed: Close or another Init destroys the mixer.
    return M();
}

void MixManual(float* out, int frames)
{
    if (!out || frames <= 0)
        return;
    if (M() && S().output == Output::Manual && !S().device) {
        M()->Mix(out, frames);
        return;
    }
    // Without a manual mixer the caller still gets a filled buffer, of silence.
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
}

Stream* StreamOpen(const std::string& path)
{
    return M() ? M()->OpenStream(path) : nullptr;
}

Stream* StreamOpenMemory(const void* data, int size)
{
    // Checked before the cast, which would turn a negative size into a huge one.
    return M() && size > 0 ? M()->OpenStreamMemory(data, static_cast<size_t>(size)) : nullptr;
}

void StreamClose(Stream* stream)
{
    if (M())
        M()->CloseStream(stream);
}

int StreamGetLengthMs(Stream* stream)
{
    return M() ? M()->StreamLengthMs(stream) : 0;
}

int StreamGetLength(Stream* stream)
{
    // Clamped to fit an int: 3000000000 bytes are reported as 2147483647.
    return M() ? static_cast<int>(std::min<int64_t>(M()->StreamLengthBytes(stream), INT32_MAX)) : 0;
}

int StreamPlay(int channel, Stream* stream, bool paused)
{
    return M() ? M()->StreamPlay(channel, stream, paused) : -1;
}

bool StreamStop(Stream* stream)
{
    return M() && M()->StreamStop(stream);
}

bool StreamSetLoop(Stream* stream, bool loop)
{
    return M() && M()->StreamSetLoop(stream, loop);
}

bool StreamSetTime(Stream* stream, int ms)
{
    return M() && M()->StreamSetTimeMs(stream, ms);
}

Sample* SampleLoad(const std::string& path)
{
    return M() ? M()->LoadSample(path) : nullptr;
}

Sample* SampleLoadMemory(const void* data, int size)
{
    return M() && size > 0 ? M()->LoadSampleMemory(data, static_cast<size_t>(size)) : nullptr;
}

void SampleFree(Sample* sample)
{
    if (M())
        M()->FreeSample(sample);
}

bool SampleGetDefaults(Sample* sample, int* frequency)
{
    if (!M() || !sample)
        return false;
    if (frequency)
        *frequency = M()->SampleRate(sample);
    return true;
}

int PlaySound(int channel, Sample* sample, bool paused)
{
    return M() ? M()->PlaySample(channel, sample, paused) : -1;
}

bool SetVolume(int channel, int volume)
{
    return M() && M()->SetVolume(channel, volume);
}

int GetVolume(int channel)
{
    // 0 is a real volume, so a missing mixer answers -1, as a bad voice does.
    return M() ? M()->GetVolume(channel) : -1;
}

bool SetLoopMode(int channel, bool loop)
{
    return M() && M()->SetLoop(channel, loop);
}

bool IsPlaying(int channel)
{
    return M() && M()->IsPlaying(channel);
}

bool SetPaused(int channel, bool paused)
{
    return M() && M()->SetPaused(channel, paused);
}

bool StopSound(int channel)
{
    return M() && M()->StopVoice(channel);
}

bool SetCurrentPosition(int channel, unsigned frames)
{
    return M() && M()->SetPosition(channel, frames);
}

} // namespace plat::sound
