#pragma once
#include <cstdint>
#include <vector>

// Ogg Vorbis placeholder sounds: a soft sine tone with short fades (so loops and cuts do not
// click), or silence, of an exact length. The encoder has no randomness and the stream
// serial number is given, so the same spec always gives the same bytes.
namespace datagen {

struct SoundSpec {
    double seconds = 1.0;
    double toneHz = 440.0; // 0: silence
    int rate = 22050;
    int channels = 1;
    int serial = 1;
};

std::vector<uint8_t> EncodeVorbis(const SoundSpec& spec);

} // namespace datagen
