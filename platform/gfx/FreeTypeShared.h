#pragma once
// Internal to the font code in platform/gfx: the one FreeType library and the lock that
// guards creating and freeing faces in it. Not for code outside platform/.
#include <memory>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace plat::detail {

struct FreeTypeHandle {
    FT_Library library = nullptr;
    std::mutex mutex; // FT_New_Face / FT_Done_Face on one library must not overlap

    FreeTypeHandle();
    ~FreeTypeHandle();
    FreeTypeHandle(const FreeTypeHandle&) = delete;
    FreeTypeHandle& operator=(const FreeTypeHandle&) = delete;
};

// Faces keep a reference, so the library outlives every face, whatever the order of
// destruction at exit. library is null when FreeType could not start.
std::shared_ptr<FreeTypeHandle> SharedFreeType();

} // namespace plat::detail
