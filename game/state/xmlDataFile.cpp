#include "game/state/xmlDataFile.h"

#include "platform/os/DataFile.h"

#include <tinyxml2.h>

#include <cstdint>
#include <vector>

eXmlFileLoad LoadXmlDataFile(tinyxml2::XMLDocument& document, const std::string& resolvedPath)
{
    document.Clear();
    plat::DataFile file = plat::DataFile::Open(resolvedPath, plat::datakind::kXml);
    std::vector<uint8_t> bytes;
    // Read here, within the bound, rather than by the parser, which sizes its buffer by the
    // file as it finds it.
    if (!file || !file.ReadAll(bytes))
        return file.IsOpen() && !file.RefusedAsMissing() ? eXmlFileLoad::kBadXml : eXmlFileLoad::kNoFile;
    const tinyxml2::XMLError error = document.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return error == tinyxml2::XML_SUCCESS ? eXmlFileLoad::kLoaded : eXmlFileLoad::kBadXml;
}
