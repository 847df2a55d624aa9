#include "plugin/core/ini_file.h"
#include "plugin/core/text_helpers.h"

#include "sdk/win/files.h"
#include "sdk/win/platform.h"

#include <cstdio>
#include <iterator>

namespace xwemp {

namespace {

bool isComment(const std::string& t) {
    return !t.empty() && (t[0] == '#' || t[0] == ';');
}
bool isShort(const std::string& t) {
    return t.size() <= 2;
}
bool isHeader(const std::string& t) {
    return !isComment(t) && !isShort(t) && t.front() == '[' && t.back() == ']';
}
// Section names keep their inner blanks: "[ ACCOUNT ]" is not ACCOUNT.
std::string headerName(const std::string& t) {
    return toUpperAscii(t.substr(1, t.size() - 2));
}
std::string normalizeName(const std::string& s) {
    return toUpperAscii(trimWhitespace(s));
}
// A value or name must stay on its own line.
std::string withoutLineBreaks(const std::string& s) {
    return removeChar(removeChar(s, '\r'), '\n');
}
// A kept last line without a line end gets one before anything follows it,
// or the next line would run into it.
void endLine(std::string& line) {
    if (!line.empty() && line.back() != '\n') line += "\r\n";
}

} // namespace

void IniFile::read(const std::string& path) {
    lines_.clear();
    const auto in = platform::openInputStream(path, std::ios::binary);
    if (!in) return;
    const std::string content((std::istreambuf_iterator<char>(*in)),
                              std::istreambuf_iterator<char>());
    size_t start = 0;
    while (start < content.size()) {
        const size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            lines_.push_back(content.substr(start));
            break;
        }
        lines_.push_back(content.substr(start, end + 1 - start));
        start = end + 1;
    }
}

bool IniFile::write(const std::string& path) const {
    const std::string temp = path + ".tmp";
    FILE* f = platform::openFile(temp, "wb");
    if (!f) return false;
    // The new file takes the old one's access rights: a file the user made
    // private must not become readable by others through a rewrite.
    bool ok = platform::keepAccessRights(path, f);
    for (const auto& line : lines_)
        if (!line.empty() && std::fwrite(line.data(), 1, line.size(), f) != line.size()) ok = false;
    if (!platform::flushToDisk(f)) ok = false;
    if (std::fclose(f) != 0) ok = false;
    if (ok && !platform::replaceFile(temp, path)) ok = false;
    if (!ok) platform::removeFile(temp);
    return ok;
}

size_t IniFile::findSection(const std::string& section) const {
    const std::string name = normalizeName(section);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string t = trimWhitespace(lines_[i]);
        if (isHeader(t) && headerName(t) == name) return i;
    }
    return lines_.size();
}

size_t IniFile::findKey(const std::string& section, const std::string& key) const {
    const std::string wanted = normalizeName(key);
    const size_t header = findSection(section);
    if (header == lines_.size()) return lines_.size();
    for (size_t i = header + 1; i < lines_.size(); ++i) {
        const std::string t = trimWhitespace(lines_[i]);
        if (isShort(t) || isComment(t)) continue;
        if (isHeader(t)) break;
        const size_t eq = t.find('=');
        if (eq != std::string::npos && eq >= 1 && normalizeName(t.substr(0, eq)) == wanted)
            return i;
    }
    return lines_.size();
}

std::string IniFile::get(const std::string& section, const std::string& key) const {
    const size_t i = findKey(section, key);
    if (i == lines_.size()) return "";
    const std::string& line = lines_[i];
    return trimWhitespace(line.substr(line.find('=') + 1));
}

void IniFile::set(const std::string& section, const std::string& key, const std::string& value) {
    const std::string s = normalizeName(withoutLineBreaks(section));
    const std::string k = normalizeName(withoutLineBreaks(key));
    const std::string line = k + "=" + trimWhitespace(withoutLineBreaks(value)) + "\r\n";
    const size_t at = findKey(s, k);
    if (at != lines_.size()) {
        lines_[at] = line;
        return;
    }
    const size_t header = findSection(s);
    if (header != lines_.size()) {
        endLine(lines_[header]);
        lines_.insert(lines_.begin() + long(header) + 1, line);
        return;
    }
    if (!lines_.empty()) endLine(lines_.back());
    lines_.push_back("[" + s + "]\r\n");
    lines_.push_back(line);
}

void IniFile::removeSection(const std::string& section) {
    const size_t header = findSection(section);
    if (header == lines_.size()) return;
    size_t end = header + 1;
    while (end < lines_.size() && trimWhitespace(lines_[end]).rfind('[', 0) != 0)
        ++end;
    lines_.erase(lines_.begin() + long(header), lines_.begin() + long(end));
}

std::vector<std::string> IniFile::listSectionNames() const {
    std::vector<std::string> names;
    for (const auto& line : lines_) {
        const std::string t = trimWhitespace(line);
        if (t.empty() || t[0] != '[') continue;
        names.push_back(t.size() < 2 ? std::string() : trimWhitespace(t.substr(1, t.size() - 2)));
    }
    return names;
}

} // namespace xwemp
