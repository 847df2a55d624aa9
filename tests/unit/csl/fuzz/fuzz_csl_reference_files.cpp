// "Doc8643.txt" and "related.txt" as the model library reads them (a user or
// the updater may replace them), of any bytes, the same input as both files:
// the line reader gives pieces of at most 1023 characters cut as CR, LF,
// CR LF and LF CR end lines, and the type table and the groups hold exactly
// what those pieces say, every key a whole token of at most 1023 characters.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "plugin/csl/csl_state.h"
#include "tests/unit/core/fuzz/input_file.h"

using namespace xwemp;

namespace {

constexpr int kBuffer = 1024;

void require(bool ok) {
    if (!ok) std::abort();
}

// The pieces of the input as the reader must cut them, line end kept.
std::vector<std::string> expectedPieces(const std::string& in) {
    std::vector<std::string> pieces;
    size_t i = 0;
    while (i < in.size()) {
        std::string piece;
        while (i < in.size() && piece.size() < size_t(kBuffer - 1)) {
            const char c = in[i++];
            piece += c;
            if (c == '\n' || c == '\r') {
                if (i < in.size() && in[i] == (c == '\n' ? '\r' : '\n')) ++i;
                break;
            }
        }
        pieces.push_back(piece);
    }
    return pieces;
}

// The words of a piece read as a C string.
std::vector<std::string> words(const std::string& piece, const char* separators) {
    std::vector<std::string> out;
    std::string word;
    for (char c : piece.substr(0, piece.find('\0')) + separators[0]) {
        if (std::strchr(separators, c)) {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return out;
}

bool isWord(const std::string& w, const char* separators) {
    return !w.empty() && w.size() <= size_t(kBuffer - 1) && w.find('\0') == std::string::npos &&
           w.find_first_of(separators) == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const fuzz::InputFile file("csl-reference.txt", data, size);
    const std::vector<std::string> pieces = expectedPieces(input);

    // The reader, with bytes past what it may write watched.
    std::FILE* f = std::fopen(file.path.c_str(), "r");
    require(f != nullptr);
    char buffer[kBuffer + 16];
    size_t count = 0;
    while (true) {
        std::memset(buffer, 0x7f, sizeof buffer);
        if (!readCslLine(buffer, kBuffer, f)) break;
        require(count < pieces.size());
        const std::string& want = pieces[count++];
        require(std::memcmp(buffer, want.data(), want.size()) == 0 && buffer[want.size()] == '\0');
        for (size_t i = kBuffer; i < sizeof buffer; ++i)
            require(buffer[i] == 0x7f);
    }
    std::fclose(f);
    require(count == pieces.size());

    // Both tables from the same bytes, and what they must hold.
    cslResetForTests();
    loadCslPackages("", file.path, file.path);
    const CslState& s = cslState();
    std::map<std::string, AircraftCode> codes;
    std::map<std::string, std::string> groups;
    for (const std::string& piece : pieces) {
        const std::vector<std::string> t = words(piece, "\t\r\n");
        if (t.size() >= 5) codes[t[2]] = AircraftCode{t[2], t[3], t[4][0]};
        if (piece[0] == ';') continue;
        const std::vector<std::string> g = words(piece, " \t\r\n");
        std::string group;
        for (const std::string& w : g)
            group += (group.empty() ? "" : " ") + w;
        for (const std::string& w : g)
            groups[w] = group;
    }
    require(s.aircraftCodes.size() == codes.size() && s.aircraftCodes.size() <= pieces.size());
    for (const auto& [key, code] : s.aircraftCodes) {
        const auto it = codes.find(key);
        require(it != codes.end() && key == code.designator);
        require(isWord(code.designator, "\t\r\n") && isWord(code.description, "\t\r\n"));
        require(code.wake != '\0' && !std::strchr("\t\r\n", code.wake));
        require(code.description == it->second.description && code.wake == it->second.wake);
    }
    require(s.groups.size() == groups.size());
    for (const auto& [type, group] : s.groups) {
        const auto it = groups.find(type);
        require(it != groups.end() && it->second == group);
        require(isWord(type, " \t\r\n") && group.size() <= size_t(kBuffer - 1));
        require((" " + group + " ").find(" " + type + " ") != std::string::npos);
    }
    cslResetForTests();
    return 0;
}
