/*
 * Gives the generator tests their common input: a manifest text that covers the file kinds, a
 * small templates folder on disk, and a parser wrapper that fails the running test on a manifest
 * error. A test usually writes the templates into its TempDir, builds a generator on the returned
 * folder and passes it the entries that Parse returns.
 */
#pragma once
// What the generator tests share: a manifest with every kind of file, and generating a
// manifest text into a folder.
#include "support/TempDir.h"
#include "tools/datagen/GreyboxGenerator.h"
#include "tools/datagen/Manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace datagentest {

// One file of each kind and shape the manifests can ask for.
inline const char* EveryKind()
{
    // Indented lines belong to the entry above them. The GREETING literal is split before the e
    // because a hex escape takes in every hex digit that follows, so \x9Fe would be read as one
    // escape.
    return "data/UI/button.png png size=200x80\n"
           "data/ui/Disc.png png size=96x64 shape=ellipse colour=#3060C0\n"
           "data/UI/frame.png png size=64x64 shape=rect inset=8 label=none\n"
           "data/Common/emit_mask.png png size=64x64 shape=mask\n"
           "data/UI/glass.png png size=32x32 colour=#FFFFFF80\n"
           "data/UI/hint.png png size=128x64 caption=Hint shape=rect inset=4\n"
           "data/UI/piece.png png size=128x64 shape=ellipse inset=4 left=60 right=4 bottom=30\n"
           "data/UI/tick.png png size=48x48 mark=tick shape=ellipse hotspot=10,12\n"
           "data/common/arrow.png png size=32x32 shape=arrow hotspot=0,0 label=none\n"
           "data/MainMenu/back.jpg jpg size=1024x768\n"
           "data/UI/panel.dds dds size=100x50 shape=ellipse\n"
           "data/common/pointer.cur cur hotspot=2,3\n"
           "data/Sounds/click.ogg ogg length=0.25 tone=880\n"
           "data/Sounds/quiet.ogg ogg length=1.5 tone=silence channels=2 rate=44100\n"
           "data/Video/clip.ogv ogv size=96x64 frames=12 fps=25\n"
           "data/Video/masked.ogv ogv size=64x48 frames=5 fps=30000/1001 alpha=side\n"
           "data/Video/figure.ogv ogv size=64x48 frames=5 alpha=side left=8 right=32\n"
           "data/Text/ui.txt table\n"
           "    MENU_PLAY=Play\n"
           "    MENU_QUIT\n"
           "    GREETING=Gr\xC3\xBC\xC3\x9F" "e^second line\n"
           "data/scripts/npcdialogsdb.xml xml\n"
           "    <npcdialogsdb>\n"
           "    </npcdialogsdb>\n"
           "data/scripts/other.xml xml template=other.xml\n"
           "data/fonts/Primitive.ttf ttf family=Primitive\n"
           "data/extras/track1.mp3 bytes length=100\n"
           "data/scripts/hello.lua text\n"
           "    print(\"hello\")\n";
}

// The templates folder of the tests: one small XML file.
inline std::string WriteTemplates(const TempDir& dir)
{
    // EveryKind() asks for this file by name, and the template test in GeneratorTest.cpp compares
    // its exact text, so a change here needs the same change there.
    dir.Write("templates/other.xml", "<root>\n  <item id=\"1\"/>\n</root>\n");
    return dir / "templates";
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void; after an error the
// caller still gets the manifest. Tests match the name test.manifest in error texts.
inline datagen::Manifest Parse(const std::string& text)
{
    datagen::Manifest manifest = datagen::ParseManifest(text, "test.manifest");
    EXPECT_TRUE(manifest.Ok()) << (manifest.errors.empty() ? "" : manifest.errors[0].message);
    return manifest;
}

} // namespace datagentest
