#pragma once
#include "Engine/dev/gfx/cTexture.h"

#include <optional>
#include <string>

// Pictures of a scene's own folder decoded on other threads while the scene loads. Opening a
// scene means decoding its pictures one after the other on the game's thread; with a session
// open, the first picture taken from a scene folder ("SceneN", any case) sets the folder's
// other PNG and JPG files decoding on a few threads, and the pictures asked for next are
// taken ready, or waited for while a thread finishes them. The bytes are those the game's
// thread would have made. What no one took is dropped when the session closes.
class cPicturePrefetch {
public:
    // Prefetching for this thread's picture loads while the session lives (one at a time).
    class Session {
    public:
        Session();
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;
    };

    // The picture at a file path (resolved, as read from the disk) made ready for a texture,
    // taken from the prefetch; nothing when it has not got it (no session on this thread, not
    // a prefetched folder's picture, or a picture with transparent pixels asked for opaque),
    // and the caller decodes it itself. The first picture asked for from a scene folder starts
    // the prefetch of the others.
    // seconds: what decoding it took the thread that did.
    static std::optional<sDecodedPicture> Take(const std::string& resolvedPath, bool opaque, double& seconds);

    // What Take hands out, made on the calling thread: the file decoded, made opaque if asked,
    // and raised to powers of two. allOpaque (optional): whether the file had no transparency.
    static sDecodedPicture DecodeFile(const std::string& resolvedPath, bool opaque, bool* allOpaque = nullptr);
};
