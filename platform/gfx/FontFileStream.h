#pragma once
// Internal to the font code in platform/gfx: FreeType reads a font file through the data-file
// opener instead of opening the path itself, so a FIFO or a folder named as a font is refused
// and never waited on.
#include "platform/os/DataFile.h"

#include <memory>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace plat::detail {

class FontFileStream {
public:
    // nullptr when the path is no regular file.
    static std::unique_ptr<FontFileStream> Open(const std::string& path);

    // FT_New_Face over this file. The stream must outlive the face: free the face first.
    // One face at a time reads through a stream.
    FT_Error OpenFace(FT_Library library, FT_Long faceIndex, FT_Face* face);

    FontFileStream(const FontFileStream&) = delete;
    FontFileStream& operator=(const FontFileStream&) = delete;

private:
    explicit FontFileStream(DataFile file);
    static unsigned long Read(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count);
    static void Close(FT_Stream stream);

    DataFile m_file;
    FT_StreamRec m_stream{};
};

} // namespace plat::detail
