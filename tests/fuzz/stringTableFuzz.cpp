// Text tables: UTF-16 files of key=value lines, loaded plain and with '^' as line breaks, and
// looked up.
#include "Engine/dev/core/cStringTable.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Setup(argc, argv);
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring path = fuzz::Wide(fuzz::WriteFile("data/text.txt", data, size));
    cStringTable table;
    table.Load(path.c_str());
    table.LoadWithNewline(path.c_str(), L'^');
    table.Get(L"key");
    table.Get(L"");
    return 0;
}
