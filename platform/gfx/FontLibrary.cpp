/*
 * Keeps a list of faces read from registered font files and answers family lookups from that list
 * first, then through fontconfig. Registration reads each face's names and style under the shared
 * FreeType lock, builds its entries aside, and then puts them in the list under the library's own
 * mutex. The two locks are taken one after the other and never nested. Lookups hold the library's
 * mutex throughout, which also covers the lazy start of fontconfig. Canonical paths tie
 * registering and unregistering together.
 */
#include "platform/gfx/FontLibrary.h"

#include "platform/gfx/FontFileStream.h"
#include "platform/gfx/FreeTypeShared.h"
#include "platform/os/TextConv.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include <fontconfig/fontconfig.h>
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

namespace plat {

namespace detail {

// A failed start leaves library null, which holders must check for: RegisterFontFile gives up
// early, while lookups need no FreeType.
FreeTypeHandle::FreeTypeHandle()
{
    if (FT_Init_FreeType(&library) != 0) {
        library = nullptr;
    }
}

FreeTypeHandle::~FreeTypeHandle()
{
    if (library) {
        FT_Done_FreeType(library);
    }
}

// The static is built once, at the first call, even when threads race for it. Holders share
// ownership, so FT_Done_FreeType runs when the last reference goes.
std::shared_ptr<FreeTypeHandle> SharedFreeType()
{
    static const std::shared_ptr<FreeTypeHandle> handle = std::make_shared<FreeTypeHandle>();
    return handle;
}

} // namespace detail

namespace {

// One face of a registered file. A collection with three usable faces gives three entries with the
// same path, the key by which they are replaced or removed together.
struct RegisteredFace {
    std::string path; // as canonical as the file system allows
    FontLocation location;
    std::vector<std::wstring> names; // every family and full name the face carries
};

// The weak form accepts a path whose last parts do not exist, so a file need not still be there to
// be unregistered. On an error the path serves as given.
std::string CanonicalPath(const std::string& path)
{
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : p.string();
}

// Decodes big-endian 16-bit units by length, with no terminator needed. An odd last byte is
// dropped, and a surrogate without its partner passes through unchanged.
std::wstring Utf16BeToWide(const FT_Byte* bytes, FT_UInt length)
{
    std::wstring out;
    for (FT_UInt i = 0; i + 1 < length; i += 2) {
        uint32_t unit = (uint32_t(bytes[i]) << 8) | bytes[i + 1];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
            const uint32_t low = (uint32_t(bytes[i + 2]) << 8) | bytes[i + 3];
            if (low >= 0xDC00 && low < 0xE000) {
                // The bytes D8 3D DE 00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra
                // step of i skips the low half, which is already used up.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        out.push_back(static_cast<wchar_t>(unit));
    }
    return out;
}

// The family (1, 16) and full (4) names of a face, in every language it has them.
std::vector<std::wstring> FaceNames(FT_Face face)
{
    std::vector<std::wstring> names;
    // Drops empty names and those that differ only in ASCII case, and keeps the order of arrival,
    // since the first name becomes the location's family.
    auto add = [&](std::wstring name) {
        if (!name.empty() && std::none_of(names.begin(), names.end(),
                                          [&](const std::wstring& n) { return FontLibrary::SameFamily(n, name); })) {
            names.push_back(std::move(name));
        }
    };
    // FreeType's own choice of family goes in first, ahead of the name table's languages. It can
    // be null.
    if (face->family_name) {
        add(Utf8ToWide(face->family_name));
    }
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0) {
            continue;
        }
        if (name.name_id != TT_NAME_ID_FONT_FAMILY && name.name_id != TT_NAME_ID_FULL_NAME &&
            name.name_id != TT_NAME_ID_TYPOGRAPHIC_FAMILY) {
            continue;
        }
        if (name.platform_id == TT_PLATFORM_MICROSOFT || name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
            add(Utf16BeToWide(name.string, name.string_len));
        } else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
            // Bytes below 0x80 are the same in Mac Roman and ASCII; the rest become '?', so an
            // accented name from such a record will not match its real spelling.
            std::wstring text;
            for (FT_UInt k = 0; k < name.string_len; ++k) {
                text.push_back(static_cast<wchar_t>(name.string[k] < 0x80 ? name.string[k] : L'?'));
            }
            add(std::move(text));
        }
    }
    return names;
}

struct StandIn {
    const wchar_t* windows;
    const wchar_t* liberation;
};
constexpr StandIn kStandIns[] = {
    {L"Arial", L"Liberation Sans"},
    {L"Times New Roman", L"Liberation Serif"},
    {L"Courier New", L"Liberation Mono"},
    {L"Arial Narrow", L"Liberation Sans Narrow"},
};

} // namespace

struct FontLibrary::Impl {
    // Guards registered and fontconfigReady. The two Find methods do not lock, so their caller
    // must hold it.
    std::mutex mutex;
    std::shared_ptr<detail::FreeTypeHandle> freeType = detail::SharedFreeType();
    std::vector<RegisteredFace> registered;
    bool fontconfigReady = false;

    ~Impl()
    {
        // Frees fontconfig's caches at exit, so leak checkers see a clean run.
        if (fontconfigReady) {
            FcFini();
        }
    }

    // Picks the closest style among the faces that carry the family name. A family match is
    // enough: the result may have another style, which its bold and italic fields tell.
    std::optional<FontLocation> FindRegistered(std::wstring_view family, bool bold, bool italic) const
    {
        const RegisteredFace* best = nullptr;
        int bestScore = 0;
        for (const RegisteredFace& face : registered) {
            if (std::none_of(face.names.begin(), face.names.end(),
                             [&](const std::wstring& n) { return SameFamily(n, family); })) {
                continue;
            }
            // Slant matters more than weight, as in fontconfig.
            const int score = 2 * (face.location.italic != italic) + (face.location.bold != bold);
            // For a bold italic request a regular face scores 3, a bold one 2 and an italic one 1,
            // so the italic face wins. On a tie the face earlier in the list stays.
            if (!best || score < bestScore) {
                best = &face;
                bestScore = score;
            }
        }
        if (!best) {
            return std::nullopt;
        }
        return best->location;
    }

    std::optional<FontLocation> FindFontconfig(std::wstring_view family, bool bold, bool italic)
    {
        // Started on the first lookup that gets this far; after a failure the next lookup tries
        // again.
        if (!fontconfigReady) {
            fontconfigReady = FcInit() == FcTrue;
            if (!fontconfigReady) {
                return std::nullopt;
            }
        }
        const std::string utf8 = WideToUtf8(family);
        FcPattern* pattern = FcPatternCreate();
        if (!pattern) {
            return std::nullopt;
        }
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        // Both substitution steps must come before FcFontMatch: they apply the configured rules
        // and fill in what the pattern leaves open.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) {
            return std::nullopt;
        }
        std::optional<FontLocation> found;
        FcChar8* file = nullptr;
        FcChar8* name = nullptr;
        // FcFontMatch returns the nearest font even when the family is absent, so the result
        // counts only if one of its family names is the one asked for.
        bool familyMatches = false;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            if (SameFamily(Utf8ToWide(reinterpret_cast<const char*>(name)), family)) {
                familyMatches = true;
                break;
            }
        }
        if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FontLocation location;
            location.path = reinterpret_cast<const char*>(file);
            // An index of 0x20001 comes out as face 1.
            int index = 0;
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
                location.faceIndex = index & 0xFFFF; // the upper bits name a variation instance
            }
            // The loop stopped at the matching entry, so name still points to it. It belongs to
            // match, as file does, and both are copied before match is destroyed.
            location.family = Utf8ToWide(reinterpret_cast<const char*>(name));
            int weight = FC_WEIGHT_REGULAR;
            int slant = FC_SLANT_ROMAN;
            // A property that cannot be read leaves its default, so the face then counts as
            // regular or upright.
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            location.bold = weight >= FC_WEIGHT_DEMIBOLD;
            location.italic = slant != FC_SLANT_ROMAN;
            found = std::move(location);
        }
        FcPatternDestroy(match);
        return found;
    }
};

FontLibrary& FontLibrary::Get()
{
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() : m_impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
FontLibrary::~FontLibrary() = default;

// Only A to Z are folded, so accented letters must match exactly. The sizes are compared first,
// which keeps std::equal from reading past the end of b.
bool FontLibrary::SameFamily(std::wstring_view a, std::wstring_view b)
{
    auto fold = [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](wchar_t x, wchar_t y) {
               return fold(x) == fold(y);
           });
}

// The returned view points at a string literal in the table, so it stays valid for the whole run.
std::wstring_view FontLibrary::StandInFamily(std::wstring_view family)
{
    for (const StandIn& s : kStandIns) {
        if (SameFamily(family, s.windows)) {
            return s.liberation;
        }
    }
    return {};
}

// On failure families is left empty, and an earlier registration of the same path stays in place,
// since the list is touched only after the file has been read.
bool FontLibrary::RegisterFontFile(const std::string& path, std::vector<std::wstring>* families)
{
    if (families) {
        families->clear();
    }
    if (!m_impl->freeType->library) {
        return false;
    }
    const std::string canonical = CanonicalPath(path);
    // Must outlive each face opened from it; the loop frees one face before opening the next.
    const std::unique_ptr<detail::FontFileStream> file = detail::FontFileStream::Open(canonical);
    if (!file) {
        return false;
    }
    std::vector<RegisteredFace> faces;
    {
        std::lock_guard lock(m_impl->freeType->mutex);
        // One is enough to open face 0, which then reports the real count, capped at 64.
        FT_Long faceCount = 1;
        for (FT_Long index = 0; index < faceCount; ++index) {
            FT_Face face = nullptr;
            if (file->OpenFace(m_impl->freeType->library, index, &face) != 0) {
                // Faces read before the failing one are still registered.
                break;
            }
            faceCount = std::min<FT_Long>(face->num_faces, 64);
            if (FT_IS_SCALABLE(face)) {
                RegisteredFace reg;
                reg.path = canonical;
                reg.names = FaceNames(face);
                reg.location.path = canonical;
                reg.location.faceIndex = static_cast<int>(index);
                reg.location.family = reg.names.empty() ? std::wstring() : reg.names.front();
                reg.location.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
                reg.location.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
                if (!reg.names.empty()) {
                    faces.push_back(std::move(reg));
                }
            }
            FT_Done_Face(face);
        }
    }
    if (faces.empty()) {
        return false;
    }
    std::lock_guard lock(m_impl->mutex);
    auto& list = m_impl->registered;
    // Old entries of this file go out before the new ones are appended, so registering again
    // leaves no duplicates but moves the file to the end of the list, where it loses ties.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const RegisteredFace& f) { return f.path == canonical; }),
               list.end());
    for (RegisteredFace& face : faces) {
        if (families) {
            // Copied before the move below empties the entry.
            families->push_back(face.location.family);
        }
        list.push_back(std::move(face));
    }
    return true;
}

bool FontLibrary::UnregisterFontFile(const std::string& path)
{
    const std::string canonical = CanonicalPath(path);
    std::lock_guard lock(m_impl->mutex);
    auto& list = m_impl->registered;
    const auto end = std::remove_if(list.begin(), list.end(), [&](const RegisteredFace& f) { return f.path == canonical; });
    // Must be worked out before erase, which invalidates the iterator.
    const bool any = end != list.end();
    list.erase(end, list.end());
    return any;
}

std::optional<FontLocation> FontLibrary::FindFont(std::wstring_view family, bool bold, bool italic)
{
    if (family.empty()) {
        return std::nullopt;
    }
    std::lock_guard lock(m_impl->mutex);
    if (auto found = m_impl->FindRegistered(family, bold, italic)) {
        return found;
    }
    const std::wstring_view standIn = StandInFamily(family);
    if (!standIn.empty()) {
        if (auto found = m_impl->FindFontconfig(standIn, bold, italic)) {
            return found;
        }
    }
    return m_impl->FindFontconfig(family, bold, italic);
}

} // namespace plat
