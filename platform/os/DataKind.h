#pragma once
#include <cstdint>

// What a data file is read as, and so how large it may be. A file read whole (or scanned
// whole) is refused as a missing file is when it holds more than its kind's bound: each bound
// lies far above the largest file of its kind the game ships, so only a broken or hostile
// file meets it, and such a file never costs its size in memory or in time. Every bound is
// here, in one place.
namespace plat {

struct DataKind {
    const char* name; // as the refusal's line says it: "a picture"
    int64_t maxBytes; // below 0: a stream, read a piece at a time, with no bound
};

namespace datakind {

constexpr int64_t kMiB = int64_t(1) << 20;

// PNG, JPG and DDS pictures, the pointer's pictures and the pictures the extras copy out: a
// full-screen background is a few MiB, an uncompressed 4096 x 4096 DDS 64 MiB.
inline constexpr DataKind kPicture{"a picture", 96 * kMiB};
// Scene files, flowgraphs, action lists, emitters, atlases, databases, dialogues, guides: the
// largest the game ships is some hundred KiB.
inline constexpr DataKind kXml{"an XML file", 16 * kMiB};
// Lua scripts, however they are reached (components, dofile, require, loadfile).
inline constexpr DataKind kScript{"a script", 16 * kMiB};
// UTF-16 text tables, settings and profiles.
inline constexpr DataKind kText{"a text table", 16 * kMiB};
// The desktop's own settings read at every start (the folder list, user-dirs.dirs): under a
// KiB.
inline constexpr DataKind kDesktopText{"a desktop settings file", 1 * kMiB};
// A sound decoded whole into memory (Vorbis or WAVE) or read to its end for its length:
// effects and voice lines, well under a minute each.
inline constexpr DataKind kSound{"a sound", 128 * kMiB};
// Font files: the game's own are under a MiB, the largest system fonts a few tens of MiB.
inline constexpr DataKind kFont{"a font", 128 * kMiB};
// The soundtrack files the extras copy into the player's documents, copied whole: a track of
// some minutes is a few MiB.
inline constexpr DataKind kSoundtrack{"a soundtrack track", 256 * kMiB};
// Music and videos play a piece at a time; archives are read an entry at a time; a file
// only looked at (is it there, how long is it) is not read.
inline constexpr DataKind kStream{"a stream", -1};

// What a sound decodes to when loaded whole (44.1 kHz stereo floats: over twelve minutes).
constexpr int64_t kDecodedSoundBytes = 256 * kMiB;
// One entry of an archive, read whole: as large as the largest kind read whole above.
inline constexpr DataKind kArchiveEntry{"an archive entry", 128 * kMiB};

} // namespace datakind

} // namespace plat
