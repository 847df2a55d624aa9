#include "plugin/build32/client_path.h"

namespace xwemp {

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void trimBlanks(std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) {
        s.clear();
        return;
    }
    s = s.substr(first, s.find_last_not_of(" \t") - first + 1);
}
} // namespace

std::string clientPathFromIconValue(const platform::RegistryValue& value) {
    if (value.type == platform::RegistryType::Other) return {};
    std::string path = value.data.substr(0, value.data.find('\0'));
    trimBlanks(path);
    if (!path.empty() && path[0] == '"') {
        // A quoted path ends at its closing quote; what follows is the index.
        const size_t close = path.find('"', 1);
        if (close == std::string::npos) return {};
        path = path.substr(1, close - 1);
    } else {
        // An icon index is a comma and a whole number at the end.
        const size_t comma = path.rfind(',');
        if (comma != std::string::npos) {
            std::string index = path.substr(comma + 1);
            trimBlanks(index);
            if (!index.empty() && index[0] == '-') index.erase(0, 1);
            bool number = !index.empty();
            for (char c : index)
                number = number && isDigit(c);
            if (number) path.erase(comma);
        }
    }
    trimBlanks(path);
    // Control characters never belong in a path; a value holding them is not one.
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f) return {};
    return path;
}

} // namespace xwemp
