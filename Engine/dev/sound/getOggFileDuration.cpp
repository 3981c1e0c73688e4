/*
 * Turns the probe's milliseconds into seconds, so 2500 gives 2.5.
 */
#include "Engine/dev/sound/getOggFileDuration.h"

#include "platform/audio/OggProbe.h"
#include "platform/os/DataPath.h"
#include "platform/os/TextConv.h"

#include <string_view>

float getOggFileDuration(const wchar_t* path)
{
    if (!path || !*path)
        return -1.0f;
    auto resolved = plat::ResolveDataPath(std::wstring_view(path));
    // A path that does not resolve is probed as given, in UTF-8.
    int64_t ms = plat::OggDurationMs(resolved ? *resolved : plat::WideToUtf8(path));
    return static_cast<float>(ms) / 1000.0f;
}
