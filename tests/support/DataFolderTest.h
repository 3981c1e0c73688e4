#pragma once
#include "platform/os/DataPath.h"
#include "platform/os/SystemCursor.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

// A test whose working folder is a fresh temporary data folder, with the data path cache and the
// pointer picture cleared around it: the readers find files by paths relative to that folder.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        plat::ClearDataPathCache();
        plat::SetSystemCursor(nullptr);
    }
    void TearDown() override
    {
        plat::SetSystemCursor(nullptr);
        std::filesystem::current_path(m_previous);
        plat::ClearDataPathCache();
    }

    TempDir m_dir;
    std::filesystem::path m_previous;
};
