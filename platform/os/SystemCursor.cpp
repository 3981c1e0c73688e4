#include "platform/os/SystemCursor.h"

#include "platform/os/DataFile.h"
#include "platform/os/DataPath.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace plat {
namespace {

// The hot spot of the first image of a .cur file (ICONDIR, then the first ICONDIRENTRY).
void ReadHotSpot(const DataFile& file, int& x, int& y)
{
    x = y = 0;
    unsigned char header[14] = {};
    if (file.ReadAt(0, header, sizeof header) != static_cast<long>(sizeof header))
        return;
    if (header[2] != 2) // type 2: cursor
        return;
    x = header[10] | (header[11] << 8);
    y = header[12] | (header[13] << 8);
}

// SDL cursors live until the seam goes; the game loads each file once per kind change, so a
// cache by path keeps them from piling up.
class SdlSystemCursor final : public SystemCursor {
public:
    ~SdlSystemCursor() override
    {
        // Once the video subsystem has gone, SDL has freed every cursor itself.
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return;
        for (auto& entry : m_files)
            if (entry.second != NoPointer())
                SDL_FreeCursor(static_cast<SDL_Cursor*>(entry.second));
        if (m_arrow)
            SDL_FreeCursor(m_arrow);
    }

    void Show(bool show) override
    {
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }

    CursorHandle LoadFromFile(std::wstring_view path) override
    {
        const std::optional<std::string> real = ResolveDataPath(path);
        if (!real)
            return nullptr;
        if (auto found = m_files.find(*real); found != m_files.end())
            return found->second;
        DataFile file = DataFile::Open(*real, datakind::kPicture);
        if (!file)
            return nullptr;
        int hotX = 0;
        int hotY = 0;
        ReadHotSpot(file, hotX, hotY);
        std::FILE* stream = file.ReleaseToStdio();
        SDL_RWops* rw = stream ? SDL_RWFromFP(stream, SDL_TRUE) : nullptr;
        if (!rw && stream)
            std::fclose(stream);
        SDL_Surface* picture = rw ? IMG_Load_RW(rw, 1) : nullptr;
        if (!picture)
            return nullptr;
        if (hotX >= picture->w)
            hotX = 0;
        if (hotY >= picture->h)
            hotY = 0;
        SDL_Cursor* cursor = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_CreateColorCursor(picture, hotX, hotY) : nullptr;
        SDL_FreeSurface(picture);
        // A display without pointer pictures (the off-screen driver) keeps the one it has: the
        // file itself is fine.
        CursorHandle handle = cursor ? static_cast<CursorHandle>(cursor) : NoPointer();
        m_files.emplace(*real, handle);
        return handle;
    }

    CursorHandle LoadArrow() override
    {
        if (!m_arrow && SDL_WasInit(SDL_INIT_VIDEO))
            m_arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        return m_arrow ? static_cast<CursorHandle>(m_arrow) : NoPointer();
    }

    void Set(CursorHandle cursor) override
    {
        if (cursor && cursor != NoPointer() && SDL_WasInit(SDL_INIT_VIDEO))
            SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
    }

private:
    static CursorHandle NoPointer()
    {
        static char none;
        return &none;
    }

    std::map<std::string, CursorHandle> m_files;
    SDL_Cursor* m_arrow = nullptr;
};

std::shared_ptr<SystemCursor>& Current()
{
    static std::shared_ptr<SystemCursor> cursor;
    return cursor;
}

} // namespace

SystemCursor& GetSystemCursor()
{
    std::shared_ptr<SystemCursor>& cursor = Current();
    if (!cursor)
        cursor = std::make_shared<SdlSystemCursor>();
    return *cursor;
}

void SetSystemCursor(std::shared_ptr<SystemCursor> cursor)
{
    Current() = std::move(cursor);
}

} // namespace plat
