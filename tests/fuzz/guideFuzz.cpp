// The XML database of the strategy guide, read from its file as the game reads it.
#include "fuzz/FuzzSupport.h"
#include "game/state/cStrategyGuide.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Setup(argc, argv);
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring path = fuzz::Wide(fuzz::WriteFile("data/ce/guide/guide.xml", data, size));
    cStrategyGuide database;
    database.Load(path);
    // The guide screen turns through every page and jumps to every chapter.
    const int pages = database.GetPageCount();
    for (int page = 0; page <= pages + 1 && page < 4096; ++page) {
        database.GetPage(page);
        database.GetChapterOfPage(page);
    }
    for (int chapter = -1; chapter <= static_cast<int>(database.GetChapters().size()); ++chapter)
        database.GetFirstPageOfChapter(chapter);
    return 0;
}
