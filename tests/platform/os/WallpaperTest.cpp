/*
 * Checks that a wallpaper request finds the real file and then reaches the desktop, or fails.
 * WallpaperRecorder captures the resolved path, while ProcessLaunchRecorder captures the command
 * lines chosen from XDG_CURRENT_DESKTOP, so no real desktop setting is touched. The recorders act
 * while they are in scope, and the environment variable must be set before each request because it
 * selects the command.
 */
#include "platform/os/DebugOutput.h"
#include "platform/os/ProcessLauncher.h"
#include "platform/os/TextConv.h"
#include "platform/os/Wallpaper.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using Argv = std::vector<std::string>;

TEST(Wallpaper, TheDataFileIsFoundAndHandedOverAsAnAbsolutePath)
{
    TempDir dir;
    std::string bmp = dir.Write("data/ce/extrasfull/wallpaper31366.BMP", "BM");
    plat::WallpaperRecorder recorder;
    // The request uses backslashes and another case (CE for ce, .bmp for .BMP); the recorded path
    // must be the spelling on disk.
    std::wstring asked = plat::Utf8ToWide(dir.Path().string()) + L"\\data\\CE\\extrasfull\\wallpaper31366.bmp";
    EXPECT_TRUE(plat::SetDesktopWallpaper(asked));
    // The desktop's refusal becomes the return value, yet the path is still recorded, hence two
    // entries.
    recorder.SetResult(false);
    EXPECT_FALSE(plat::SetDesktopWallpaper(asked));
    ASSERT_EQ(recorder.Paths().size(), 2u);
    EXPECT_EQ(recorder.Paths()[0], bmp);

    // A missing picture never reaches the desktop.
    EXPECT_FALSE(plat::SetDesktopWallpaper(asked + L".missing"));
    // A folder exists but is not a picture file, so it is refused before the recorder sees it.
    EXPECT_FALSE(plat::SetDesktopWallpaper(plat::Utf8ToWide(dir.Path().string())));
    EXPECT_EQ(recorder.Paths().size(), 2u);
}

TEST(Wallpaper, EachDesktopGetsItsOwnCommandWithoutAShell)
{
    TempDir dir;
    // A shell would split this name at the space and the semicolon and run the $(id) part. Passed
    // as one argument, it must arrive unchanged.
    std::string bmp = dir.Write("data/wall paper;$(id).BMP", "BM");
    // In the URI form the special characters are percent-encoded: space as %20, ; as %3B, $ as %24
    // and the brackets as %28 and %29. MATE and KDE take the plain path instead.
    std::string uri = "file://" + dir.Path().string() + "/data/wall%20paper%3B%24%28id%29.BMP";
    struct Case {
        const char* desktop;
        std::vector<Argv> launches;
    } cases[] = {
        {"ubuntu:GNOME",
         {{"gsettings", "set", "org.gnome.desktop.background", "picture-uri", uri},
          {"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", uri}}},
        {"X-Cinnamon", {{"gsettings", "set", "org.cinnamon.desktop.background", "picture-uri", uri}}},
        {"MATE", {{"gsettings", "set", "org.mate.background", "picture-filename", bmp}}},
        {"KDE", {{"plasma-apply-wallpaperimage", bmp}}},
    };
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", nullptr);
    for (const Case& c : cases) {
        desktop.Set(c.desktop);
        // A new recorder for each desktop starts with an empty list, so the comparison covers this
        // case's commands alone.
        plat::ProcessLaunchRecorder launches;
        EXPECT_TRUE(plat::SetDesktopWallpaper(plat::Utf8ToWide(bmp))) << c.desktop;
        EXPECT_EQ(launches.Launches(), c.launches) << c.desktop;
    }
}

TEST(Wallpaper, RefusalsAndUnknownDesktopsAreFailures)
{
    TempDir dir;
    std::wstring bmp = plat::Utf8ToWide(dir.Write("w.BMP", "BM"));
    ScopedEnv desktopName("XDG_CURRENT_DESKTOP", nullptr);
    {
        desktopName.Set("GNOME");
        plat::ProcessLaunchRecorder launches;
        launches.SetExitCode(1);
        EXPECT_FALSE(plat::SetDesktopWallpaper(bmp));
        // GNOME normally needs two commands; the first one's failure stops the second from being
        // launched.
        EXPECT_EQ(launches.Launches().size(), 1u);
        launches.SetExitCode(std::nullopt); // no gsettings at all
        EXPECT_FALSE(plat::SetDesktopWallpaper(bmp));
    }
    std::string note;
    plat::SetDebugOutputSink([&](std::string_view text) { note += text; });
    // GNOMEISH shows that a desktop name must match a whole entry, not just begin like one,
    // whereas "ubuntu:GNOME" matches through its second entry.
    for (const char* desktop : {"", "XFCE", "GNOMEISH"}) {
        desktopName.Set(desktop);
        plat::ProcessLaunchRecorder launches;
        EXPECT_FALSE(plat::SetDesktopWallpaper(bmp)) << desktop;
        EXPECT_TRUE(launches.Launches().empty()) << desktop;
    }
    // Unsets the variable, which is a different case from the empty string tried above.
    desktopName.Set(nullptr);
    EXPECT_FALSE(plat::SetDesktopWallpaper(bmp));
    plat::SetDebugOutputSink(nullptr);
    // The failures are also reported as debug text, so an unsupported desktop leaves a trace.
    EXPECT_NE(note.find("Wallpaper"), std::string::npos);
}

} // namespace
