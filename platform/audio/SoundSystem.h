#pragma once
#include "platform/audio/AudioMixer.h"

#include <string>

// The small sound library the engine plays through: one global mixer of 32 channels that
// the caller picks (0..31), streams and samples, volume 0..255, loop, pause, seek and a
// polled is-playing. Main thread only; the device mixes on its own thread.
namespace plat::sound {

using Stream = AudioStream;
using Sample = AudioSample;

constexpr int kChannels = AudioMixer::kVoices;

// Where Init sends the sound. Device: the SDL audio device. Manual: no device, the caller
// runs the mix step itself (tests). Unavailable: Init fails as on a machine without sound.
enum class Output { Device, Manual, Unavailable };
void SetOutput(Output output);
Output GetOutput();

// Opens the output at about the given rate (the device may choose another; the mixer
// resamples to it). False when no output can be opened.
bool Init(int rate, int channels);
// Stops the output and frees every stream and sample still open.
void Close();
bool IsInitialised();
int OutputRate();
// The mixer, or nullptr before Init.
AudioMixer* GetMixer();
// One mix step of frames x 2 floats, only in Manual output (else out is zeroed).
void MixManual(float* out, int frames);

Stream* StreamOpen(const std::string& path);
Stream* StreamOpenMemory(const void* data, int size);
void StreamClose(Stream* stream);
int StreamGetLengthMs(Stream* stream);
int StreamGetLength(Stream* stream);
// Returns the channel, or -1. Started paused, a sound waits for SetPaused(channel, false): its
// position, volume and loop are set before anything of it is heard.
int StreamPlay(int channel, Stream* stream, bool paused = false);
bool StreamStop(Stream* stream);
bool StreamSetLoop(Stream* stream, bool loop);
bool StreamSetTime(Stream* stream, int ms);

Sample* SampleLoad(const std::string& path);
Sample* SampleLoadMemory(const void* data, int size);
void SampleFree(Sample* sample);
// The sample's own rate in frames per second.
bool SampleGetDefaults(Sample* sample, int* frequency);
// Returns the channel, or -1; paused as for StreamPlay.
int PlaySound(int channel, Sample* sample, bool paused = false);

bool SetVolume(int channel, int volume);
// -1 for a bad channel or before Init.
int GetVolume(int channel);
bool SetLoopMode(int channel, bool loop);
bool IsPlaying(int channel);
bool SetPaused(int channel, bool paused);
bool StopSound(int channel);
bool SetCurrentPosition(int channel, unsigned frames);

} // namespace plat::sound
