/*
 * Proposes a save name by cutting at the last '/', '\\' or ':' and the last dot: "C:a.b.jpg" gives
 * "a.b.txt".
 */
#include "TextNames.h"

std::string ProposedTextName(const std::string& pictureFileName) {
    const size_t separator = pictureFileName.find_last_of("/\\:");
    std::string name =
        separator == std::string::npos ? pictureFileName : pictureFileName.substr(separator + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name + ".txt";
}
