#include "plugin/network/server_list.h"
#include "plugin/core/text_helpers.h"
#include "sdk/win/files.h"

#include <cstdio>

namespace xwemp {

namespace {

constexpr double kOwnVersion = 3.2;

// Digits with at most one decimal point; reading stops at anything else.
double leadingDecimal(const std::string& text) {
    double value = 0;
    double scale = 0;
    for (char c : text) {
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (c >= '0' && c <= '9') {
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                scale /= 10;
                value += (c - '0') * scale;
            }
        } else {
            break;
        }
    }
    return value;
}

// The popup reads ';' as an item break, a leading '(' as "not pickable" and a
// lone "-" as a separator: a server name must be none of these.
std::string safePopupName(std::string name) {
    for (char& c : name)
        if (c == ';') c = ' ';
    if (name == "-" || (!name.empty() && name[0] == '(')) name.insert(0, 1, ' ');
    return name;
}

} // namespace

bool isValidServerHost(const std::string& host) {
    if (host.empty()) return false;
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool parseServerLine(const std::string& line, ServerEntry& entry) {
    if (line.empty() || line[0] != 'N') return false;
    const std::string rest = line.size() > 2 ? line.substr(2) : std::string();
    const size_t nameEnd = rest.find(':');
    if (nameEnd == std::string::npos) return false;
    const std::string name = rest.substr(0, nameEnd);
    const size_t hostEnd = rest.find(':', nameEnd + 1);
    // A host without a ':' after it takes the rest of the line.
    std::string host = hostEnd == std::string::npos
                           ? trimWhitespace(rest.substr(nameEnd + 1))
                           : rest.substr(nameEnd + 1, hostEnd - nameEnd - 1);
    if (name.size() < 2 || host.size() < 5 || !isValidServerHost(host)) return false;
    entry.name = safePopupName(name);
    entry.host = host;
    return true;
}

double parseVersionLine(const std::string& line) {
    if (line.size() < 14 || line.compare(0, 4, "@:X:") != 0) return -1;
    const std::string text = trimWhitespace(line.substr(4));
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return -1;
    const size_t from = colon + 3;
    return from < text.size() ? leadingDecimal(text.substr(from)) : 0;
}

void ServerList::clear() {
    entries_.clear();
    popupItems_.clear();
}

void ServerList::add(const std::string& name, const std::string& host) {
    entries_.push_back({name, host});
    popupItems_ += name + ";";
}

void ServerList::addBuiltIn() {
    const char* const names[3] = {"EU1", "EU2", "EU3"};
    for (int i = 0; i < 3; ++i) {
        entries_.push_back({std::string("KORU.") + names[i], kBuiltInServerHosts[i]});
        popupItems_ += std::string(names[i]) + ";";
    }
}

int ServerList::parseFile(const std::string& path, bool versionCheck, bool& versionHandled,
                          bool& newVersion) {
    std::FILE* file = platform::openFile(path, "r");
    if (!file) return 0;
    int added = 0;
    char buffer[511];
    for (;;) {
        buffer[0] = '\0';
        const bool got = std::fgets(buffer, sizeof buffer, file) != nullptr;
        // The text of the read that meets the end of the file is dropped.
        if (!got || std::feof(file)) break;
        const std::string line(buffer);
        if (versionCheck && !versionHandled && line.compare(0, 4, "@:X:") == 0) {
            const double version = parseVersionLine(line);
            if (version >= 0) {
                versionHandled = true;
                if (version > kOwnVersion) newVersion = true;
            }
            continue;
        }
        ServerEntry entry;
        if (parseServerLine(line, entry)) {
            add(entry.name, entry.host);
            ++added;
        }
    }
    std::fclose(file);
    return added;
}

int ServerList::indexOfHost(const std::string& host) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].host == host) return int(i);
    return 0;
}

std::string ServerList::hostAt(int index) const {
    if (entries_.empty()) return "";
    if (index < 0 || size_t(index) >= entries_.size()) index = 0;
    return entries_[size_t(index)].host;
}

} // namespace xwemp
