#pragma once
#include <string>

namespace tinyxml2 {
class XMLDocument;
}

enum class eXmlFileLoad { kLoaded, kNoFile, kBadXml };

// Parses the data file at a resolved path. Anything but a regular file (a FIFO, a folder, a
// device) is kNoFile, as a missing one, and is never waited on; so is a file over an XML
// file's bound (plat::datakind::kXml). A read error is kBadXml.
eXmlFileLoad LoadXmlDataFile(tinyxml2::XMLDocument& document, const std::string& resolvedPath);
