#include "game/state/xmlDataFile.h"

#include "platform/os/DataFile.h"

#include <tinyxml2.h>

#include <cstdio>

eXmlFileLoad LoadXmlDataFile(tinyxml2::XMLDocument& document, const std::string& resolvedPath)
{
    document.Clear();
    std::FILE* file = plat::OpenDataFileForReading(resolvedPath);
    if (!file)
        return eXmlFileLoad::kNoFile;
    const tinyxml2::XMLError error = document.LoadFile(file);
    std::fclose(file);
    return error == tinyxml2::XML_SUCCESS ? eXmlFileLoad::kLoaded : eXmlFileLoad::kBadXml;
}
