// The named properties of a TMX map, layer, object group or tile: names to
// texts, as the file writes them. Apart from the records that hold them, so
// that the reader's header and the object group's need not include each
// other.
#pragma once

#include <map>
#include <string>

using VXTMXProperties = std::map<std::string, std::string>;
