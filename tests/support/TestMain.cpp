#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>

// Every suite runs headless unless the caller chose otherwise.
int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The scene tests load and free large pictures over and over: kept in the heap, the memory
    // of one test serves the next instead of coming fresh (and slow to fault in) from the system.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
