#include "game/app/vortaengine.h"
#include "platform/os/TextConv.h"

#include <string>

int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return RunGame(plat::Utf8ToWide(commandLine));
}
