/*
 * Lets FreeType read a font through a DataFile. OpenFace hands over a stream that points back to
 * this object, and Read serves bytes on request, so the object must stay where it is and outlive
 * the face.
 */
#include "platform/gfx/FontFileStream.h"

namespace plat::detail {

std::unique_ptr<FontFileStream> FontFileStream::Open(const std::string& path)
{
    DataFile file = DataFile::Open(path, datakind::kFont);
    if (!file)
        return nullptr;
    return std::unique_ptr<FontFileStream>(new FontFileStream(std::move(file)));
}

FontFileStream::FontFileStream(DataFile file)
    : m_file(std::move(file))
{
}

FT_Error FontFileStream::OpenFace(FT_Library library, FT_Long faceIndex, FT_Face* face)
{
    // Starts from a cleared record, so no state from an earlier call remains.
    m_stream = FT_StreamRec{};
    m_stream.size = static_cast<unsigned long>(m_file.Size());
    m_stream.descriptor.pointer = this;
    m_stream.read = Read;
    m_stream.close = Close;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &m_stream;
    return FT_Open_Face(library, &args, faceIndex, face);
}

unsigned long FontFileStream::Read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                   unsigned long count)
{
    // A count of 0 is a seek: 0 for success.
    if (count == 0)
        return offset <= stream->size ? 0 : 1;
    const auto* self = static_cast<const FontFileStream*>(stream->descriptor.pointer);
    const long got = self->m_file.ReadAt(static_cast<int64_t>(offset), buffer, count);
    // A failed read is reported as 0 bytes, since the unsigned result cannot carry a negative
    // value.
    return got < 0 ? 0 : static_cast<unsigned long>(got);
}

void FontFileStream::Close(FT_Stream)
{
    // The file closes with this object, after the face.
}

} // namespace plat::detail
