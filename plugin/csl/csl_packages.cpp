// Reading the type list, the related-type groups and the CSL packages.
#include "plugin/csl/csl_state.h"

#include "plugin/core/folders.h"
#include "plugin/core/log.h"
#include "plugin/core/text_helpers.h"

#include "XPLMUtilities.h"
#include "sdk/win/files.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>

namespace xwemp {

namespace {

constexpr char kSeparator = kDirSeparator;

bool hasDotDot(const std::string& path) {
    const char* p = path.data();
    const char* const end = p + path.size();
    while ((p = static_cast<const char*>(std::memchr(p, '.', size_t(end - p)))))
        if (++p < end && *p == '.') return true;
    return false;
}

// False when the path's ".." components climb out of the CSL folder, or when
// a path no package name resolved starts at a root (or, on Windows, names a
// network share): a package file may only name files inside it.
bool staysInsideCslFolder(const std::string& path) {
    const std::string& folder = cslState().cslFolder;
    // Without a ".." only a rooted path outside the folder can leave it.
    const bool climbs = hasDotDot(path);
    int depth = 0;
    size_t start = 0;
    // The folder counts only as a whole component: "/x/CSL" is no prefix of
    // "/x/CSLOTHER/a".
    if (!folder.empty() && path.compare(0, folder.size(), folder) == 0 &&
        (path.size() == folder.size() || folder.back() == kSeparator ||
         path[folder.size()] == kSeparator))
        start = folder.size();
    else if (!path.empty() && path[0] == kSeparator)
        return false;
    if (!climbs) return true;
    while (start <= path.size()) {
        size_t end = path.find(kSeparator, start);
        if (end == std::string::npos) end = path.size();
        const size_t length = end - start;
        if (length == 2 && path.compare(start, 2, "..") == 0) {
            if (--depth < 0) return false;
        } else if (length != 0 && !(length == 1 && path[start] == '.')) {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

// The longest piece of a package line, its line end included.
constexpr size_t kPieceLength = 4095;
// Package files are read in chunks of kReadLength; a file of up to
// kKeepLength bytes is kept for the second pass instead of being read again.
constexpr size_t kReadLength = size_t(64) << 10;
constexpr size_t kKeepLength = size_t(1) << 20;
// What all kept files may take together.
constexpr size_t kKeptLimit = size_t(64) << 20;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The first five words of a line (split at blank and tab), from which every
// command's split follows: a split with a maximum of m tokens is the first
// m - 1 words and the line's rest from word m - 1 on.
struct LineWords {
    std::string_view line;
    std::string_view word[5];
    size_t count = 0; // 5 stands for five or more

    void split(std::string_view text) {
        line = text;
        count = 0;
        size_t i = 0;
        while (count < 5) {
            while (i < text.size() && isBlank(text[i]))
                ++i;
            if (i == text.size()) break;
            size_t j = i + 1;
            while (j < text.size() && !isBlank(text[j]))
                ++j;
            word[count++] = text.substr(i, j - i);
            i = j;
        }
    }
    // The line from word i on, its trailing blanks included.
    std::string_view rest(size_t i) const {
        return line.substr(size_t(word[i].data() - line.data()));
    }
};

// Where the last "EXPORT_NAME" in text starts; npos when there is none.
size_t lastExportName(const std::string& text) {
    static constexpr std::string_view kWord = "EXPORT_NAME";
    static const std::boyer_moore_horspool_searcher<std::string_view::const_iterator> search(
        kWord.begin(), kWord.end());
    size_t last = std::string::npos;
    for (auto from = text.begin();;) {
        const auto found = std::search(from, text.end(), search);
        if (found == text.end()) return last;
        last = size_t(found - text.begin());
        from = found + 1;
    }
}

// Whether the rest of a line, from its first word on, is EXPORT_NAME (a NUL
// ends the line's text).
bool isExportName(std::string_view rest) {
    static constexpr std::string_view kWord = "EXPORT_NAME";
    if (rest.compare(0, kWord.size(), kWord) != 0) return false;
    const char next = rest.size() == kWord.size() ? '\0' : rest[kWord.size()];
    return next == '\0' || isBlank(next);
}

// One character without taking the stream's lock each time: the files are
// read on the simulator's one thread.
int readChar(std::FILE* file) {
#ifdef _WIN32
    return _getc_nolock(file);
#else
    return getc_unlocked(file);
#endif
}

// The key tables of the package being read, kept for their storage.
struct KeyBuilders {
    CslKeyTable::Builder icaoAirlineLivery, icaoAirline, groupAirlineLivery, groupAirline, icao,
        group;

    void build(CslPackage& p) {
        icaoAirlineLivery.build(p.byIcaoAirlineLivery);
        icaoAirline.build(p.byIcaoAirline);
        groupAirlineLivery.build(p.byGroupAirlineLivery);
        groupAirline.build(p.byGroupAirline);
        // Matching runs through the types in key order while the simulator
        // waits on a frame: that order is ready before the first match.
        icao.build(p.byIcao, true);
        group.build(p.byGroup);
    }
};

KeyBuilders& keyBuilders() {
    static KeyBuilders builders;
    return builders;
}

struct PackageReader {
    std::string folder;
    std::string filePath;
    int pass = 0;
    int lineNumber = 0;
    std::string_view lineText;
    bool warned = false;
    CslPackage* package = nullptr;
    int xplaneVersion = 0;
    std::string path; // the path being resolved, kept for its storage
    // The last type's group: a model's ICAO, AIRLINE and LIVERY lines name
    // the same type.
    std::string groupType;
    const std::string* groupText = nullptr;

    void warn(const std::string& message) {
        logText("VUD WARNING: Parse Error in file " + filePath + " line " +
                std::to_string(lineNumber) + ".\n             " + std::string(lineText) + ".\n" +
                message);
        warned = true;
    }

    // The package's last model, or null with a warning when there is none yet.
    CslModel* lastModel(std::string_view command) {
        if (package && !package->models.empty()) return package->models.back().get();
        warn("VUD WARNING: " + std::string(command) + " comes before the package's first model.\n");
        return nullptr;
    }

    // Native separators and the package name resolved into `path`; false
    // (with a warning) when the path must not be used at all.
    bool resolvePath(std::string_view written) {
        path.assign(written.data(), written.size());
        toNativeSeparators(path.data(), path.data() + path.size());
        if (!resolveCslPath(path)) warn("VUD WARNING: package not found.\n");
        if (staysInsideCslFolder(path)) return true;
        warn("VUD WARNING: path leaves the CSL folder.\n");
        return false;
    }

    void addModel(int kind) {
        auto model = std::make_unique<CslModel>();
        model->kind = kind;
        model->path = path;
        model->objPending = kind == 1;
        package->models.push_back(std::move(model));
    }

    const std::string& groupOf(std::string_view type) {
        static const std::string none;
        if (!groupText || type != groupType) {
            const auto& groups = cslState().groups;
            const auto it = groups.find(type);
            groupType.assign(type.data(), type.size());
            groupText = it == groups.end() ? &none : &it->second;
        }
        return *groupText;
    }

    // False when reading must stop.
    bool command(const LineWords& w) {
        const std::string_view word = w.word[0];
        const std::string_view* t = w.word;
        const bool oneWord = w.count == 2;
        if (word == "EXPORT_NAME") {
            if (pass != 0) return true;
            if (!oneWord) {
                warn("VUD WARNING: EXPORT_NAME command requires 1 argument.\n");
                return true;
            }
            auto& names = cslState().packageNames;
            auto it = names.find(t[1]);
            if (it == names.end())
                names.emplace(std::string(t[1]), folder);
            else
                warn("VUD WARNING: Package name " + std::string(t[1]) + " already in use by " +
                     it->second + " reqested by use by " + folder + "'\n");
            return true;
        }
        if (pass != 1) return true;
        if (word == "DEPENDENCY") {
            if (!oneWord) {
                warn("VUD WARNING: DEPENDENCY command needs 1 argument.\n");
                return true;
            }
            if (cslState().packageNames.count(t[1])) return true;
            warn("VUD WARNING: required package " + std::string(t[1]) +
                 " not found.  Aborting processing of this package.\n");
            return false;
        }
        if (word == "AIRCRAFT") {
            if (w.count < 4) { // the path is the rest of the line
                warn("VUD WARNING: AIRCRAFT command takes 3 arguments.\n");
                return true;
            }
            if (leadingInt(t[1]) <= xplaneVersion && xplaneVersion <= leadingInt(t[2]) &&
                resolvePath(w.rest(3)))
                addModel(0);
            return true;
        }
        if (word == "OBJECT") {
            if (w.count < 2) {
                warn("VUD WARNING: OBJECT command takes 1 argument.\n");
                return true;
            }
            if (resolvePath(w.rest(1))) addModel(1);
            return true;
        }
        if (word == "TEXTURE") {
            if (!oneWord) {
                warn("VUD WARNING: TEXTURE command takes 1 argument.\n");
                return true;
            }
            CslModel* model = lastModel(word);
            if (!model || !resolvePath(t[1])) return true;
            model->hasTexture = true;
            model->texturePath = path;
            model->textureTried = false;
            // A later TEXTURE line replaces the night texture too: a path
            // without a '.' leaves the model without one.
            const size_t dot = path.rfind('.');
            model->hasLitTexture = dot != std::string::npos;
            model->litTexturePath.clear();
            if (dot != std::string::npos) {
                std::string lit(path.size() + 4, '\0');
                std::memcpy(&lit[0], path.data(), dot);
                std::memcpy(&lit[dot], "_LIT", 4);
                std::memcpy(&lit[dot + 4], path.data() + dot, path.size() - dot);
                model->litTexturePath = std::move(lit);
            }
            model->litTextureTried = false;
            return true;
        }
        if (word == "HASGEAR") {
            if (!oneWord || (t[1] != "YES" && t[1] != "NO")) {
                warn("VUD WARNING: HASGEAR takes one argument that must be YES or NO.\n");
                return true;
            }
            if (CslModel* model = lastModel(word)) model->hasGear = t[1] == "YES";
            return true;
        }
        if (word == "ICAO" || word == "AIRLINE" || word == "LIVERY") {
            // These split without a maximum: exactly the wanted words.
            const size_t wanted = word == "ICAO" ? 1 : word == "AIRLINE" ? 2 : 3;
            if (w.count != wanted + 1) {
                warn(word == "ICAO"      ? "VUD WARNING: ICAO command takes 1 argument.\n"
                     : word == "AIRLINE" ? "XB WARNING: AIRLINE command takes two arguments.\n"
                                         : "VUD WARNING: LIVERY command takes two arguments.\n");
                return true;
            }
            const std::string_view* k = w.word;
            if (!lastModel(word)) return true;
            const int n = int(package->models.size()) - 1;
            const std::string& group = groupOf(k[1]);
            KeyBuilders& b = keyBuilders();
            if (wanted == 1) {
                b.icao.add({k[1]}, n);
                if (!group.empty()) b.group.add({group}, n);
            } else if (wanted == 2) {
                b.icaoAirline.add({k[1], k[2]}, n);
                if (!group.empty()) b.groupAirline.add({group, k[2]}, n);
            } else {
                b.icaoAirlineLivery.add({k[1], k[2], k[3]}, n);
                if (!group.empty()) b.groupAirlineLivery.add({group, k[2], k[3]}, n);
            }
        }
        return true;
    }
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openText(const std::string& path) {
    return File(path.empty() ? nullptr : platform::openFile(path, "r"));
}

bool loadAircraftCodes(const std::string& path) {
    File file = openText(path);
    if (cslLogsMatching()) logText(path + " returned " + (file ? "valid" : "invalid") + " fp\n");
    if (!file) {
        logText("VUD WARNING: could not open ICAO document 8643 at " + path + "\n");
        return false;
    }
    auto& codes = cslState().aircraftCodes;
    char buffer[1024];
    std::vector<std::string> t;
    while (readCslLine(buffer, sizeof buffer, file.get())) {
        splitCslTokens(buffer, t, 0, "\t\r\n");
        if (t.size() < 5) continue;
        codes[t[2]] = AircraftCode{t[2], t[3], t[4][0]};
    }
    return true;
}

bool loadRelatedTypes(const std::string& path) {
    File file = openText(path);
    if (!file) {
        logText("VUD WARNING: could not open related.txt at " + path + "\n");
        return false;
    }
    auto& groups = cslState().groups;
    char buffer[1024];
    std::vector<std::string> t;
    while (readCslLine(buffer, sizeof buffer, file.get())) {
        if (buffer[0] == ';') continue;
        splitCslTokens(buffer, t, 0, " \t\r\n");
        std::string group;
        for (const std::string& token : t)
            group += (group.empty() ? "" : " ") + token;
        for (const std::string& token : t)
            groups[token] = group;
    }
    return true;
}

} // namespace

bool CslPackageLines::next(std::string_view& piece) {
    fill();
    if (pos_ >= buffer_.size()) return false;
    const char* p = buffer_.data() + pos_;
    const size_t available = buffer_.size() - pos_;
    const size_t limit = std::min(available, kPieceLength);
    const char* end = findLineEnd(p, limit);
    if (!end) {
        piece = std::string_view(p, limit);
        pos_ += limit;
        return true;
    }
    piece = std::string_view(p, size_t(end - p));
    size_t used = piece.size() + 1;
    if (used < available && p[used] == (*end == '\r' ? '\n' : '\r')) ++used;
    pos_ += used;
    return true;
}

// Keeps a whole piece and the character after it in the buffer. The first
// kKeepLength bytes of a file stay; a longer file is read on with what was
// parsed dropped.
void CslPackageLines::fill() {
    if (!file_ || eof_ || buffer_.size() - pos_ > kPieceLength) return;
    if (buffer_.size() >= kKeepLength && pos_ != 0) {
        buffer_.erase(0, pos_);
        pos_ = 0;
        dropped_ = true;
    }
    readChunk();
}

bool CslPackageLines::readAhead() {
    while (file_ && !eof_ && !dropped_ && buffer_.size() < kKeepLength)
        readChunk();
    return whole();
}

void CslPackageLines::readChunk() {
    static char chunk[kReadLength];
    const size_t n = std::fread(chunk, 1, sizeof chunk, file_);
    buffer_.append(chunk, n);
    if (n < sizeof chunk) eof_ = true;
}

char* readCslLine(char* buffer, int size, std::FILE* file) {
    if (!buffer || size < 2 || !file) return nullptr;
    int n = 0;
    while (n < size - 1) {
        const int c = readChar(file);
        if (c == EOF) break;
        buffer[n++] = char(c);
        if (c == '\n' || c == '\r') {
            const int pair = c == '\n' ? '\r' : '\n';
            const int next = readChar(file);
            if (next != pair && next != EOF) std::ungetc(next, file);
            break;
        }
    }
    if (n == 0) return nullptr;
    buffer[n] = '\0';
    return buffer;
}

void splitCslTokens(const char* text, std::vector<std::string>& out, int maximum,
                    const char* separators) {
    out.clear();
    if (!text) return;
    const char* p = text;
    while (true) {
        p += std::strspn(p, separators);
        if (!*p) return;
        if (maximum > 0 && int(out.size()) == maximum - 1) {
            out.emplace_back(p);
            return;
        }
        const size_t length = std::strcspn(p, separators);
        out.emplace_back(p, length);
        p += length;
    }
}

bool resolveCslPath(std::string& path) {
    if (path.empty()) return false;
    const auto& names = cslState().packageNames;
    // A name that is a whole first component wins: the shortest such name,
    // which comes first in byte order. Names may hold separators, so every
    // separator ends a candidate.
    for (size_t end = path.find(kSeparator);; end = path.find(kSeparator, end + 1)) {
        const size_t length = end == std::string::npos ? path.size() : end;
        const auto it = names.find(std::string_view(path.data(), length));
        if (it != names.end()) {
            path.replace(0, length, it->second);
            return true;
        }
        if (end == std::string::npos) break;
    }
    // The plain prefix rule stays for the package files that rely on it. Only
    // names beginning with the path's first character can be a prefix of it.
    for (auto it = names.lower_bound(std::string_view(path.data(), 1));
         it != names.end() && it->first[0] == path[0]; ++it) {
        const std::string& name = it->first;
        if (path.compare(0, name.size(), name) == 0) {
            path.replace(0, name.size(), it->second);
            return true;
        }
    }
    return false;
}

namespace {

// A package file's text from the first pass, when it fitted in one chunk.
struct KeptText {
    bool kept = false;
    bool opened = false;
    std::string text;
};

bool parsePackage(const std::string& folder, int pass, KeptText& keep) {
    PackageReader r;
    r.folder = folder;
    r.pass = pass;
    r.filePath = folder + kSeparator + "vud_aircraft.txt";
    File file;
    if (!keep.kept) {
        keep.text.clear();
        file = openText(r.filePath);
        keep.opened = file != nullptr;
    }
    int xplm = 0;
    XPLMHostApplicationID host = 0;
    XPLMGetVersions(&r.xplaneVersion, &xplm, &host);
    if (!keep.opened) {
        logText("VUD WARNING: package '" + folder + "' could not be opened.\n");
        return false;
    }
    if (pass == 1) {
        logText("VUD: Loading package: " + r.filePath + "\n");
        auto package = std::make_unique<CslPackage>();
        package->path = r.filePath;
        const size_t slash = folder.find_last_of(kSeparator);
        package->name = slash == std::string::npos ? folder : folder.substr(slash + 1);
        r.package = package.get();
        cslState().packages.push_back(std::move(package));
    }
    CslPackageLines lines(file.get(), keep.text);
    // The first pass stops after the last piece that can hold EXPORT_NAME
    // (usually near the top) when the whole file is in memory.
    size_t lastPiece = std::numeric_limits<size_t>::max();
    bool scan = true;
    if (pass == 0 && lines.readAhead()) {
        lastPiece = lastExportName(keep.text);
        scan = lastPiece != std::string::npos;
    }
    std::string_view piece;
    LineWords words;
    while (scan && lines.offset() <= lastPiece && lines.next(piece)) {
        ++r.lineNumber;
        if (piece.empty() || piece[0] == '#') continue;
        // The first pass only takes EXPORT_NAME lines.
        if (pass == 0) {
            size_t first = 0;
            while (first < piece.size() && isBlank(piece[first]))
                ++first;
            if (!isExportName(piece.substr(first))) continue;
        }
        // The text ends at a NUL, as the line reader's C string does.
        const size_t nul = piece.find('\0');
        const std::string_view line = nul == std::string_view::npos ? piece : piece.substr(0, nul);
        words.split(line);
        if (words.count == 0) continue;
        r.lineText = line;
        if (!r.command(words)) break;
    }
    if (file) keep.kept = lines.whole();
    if (r.package) keyBuilders().build(*r.package);
    return r.warned;
}

} // namespace

bool parseCslPackage(const std::string& folder, int pass) {
    KeptText none;
    return parsePackage(folder, pass, none);
}

bool loadCslPackages(const std::string& cslFolder, const std::string& relatedPath,
                     const std::string& doc8643Path) {
    CslState& s = cslState();
    s.cslFolder = cslFolder;
    bool ok = loadAircraftCodes(doc8643Path);
    ok = loadRelatedTypes(relatedPath) && ok;

    std::vector<char> names(16384);
    std::vector<char*> entries(8192);
    int total = 0, returned = 0;
    XPLMGetDirectoryContents(cslFolder.c_str(), 0, names.data(), int(names.size()), entries.data(),
                             int(entries.size()), &total, &returned);
    logPrintf("I found now%d-%d files to load\r\n", total, returned);
    std::vector<std::string> folders;
    for (int i = 0; i < returned && entries[size_t(i)]; ++i)
        folders.push_back(cslFolder + kSeparator + entries[size_t(i)]);
    // Names are registered from every package before any is read: a package
    // may depend on one listed after it. Each file is read once; the second
    // pass reads its text again from memory.
    std::vector<KeptText> texts(folders.size());
    size_t keptBytes = 0;
    for (size_t i = 0; i < folders.size(); ++i) {
        if (parsePackage(folders[i], 0, texts[i])) ok = false;
        if (texts[i].kept && keptBytes + texts[i].text.size() <= kKeptLimit) {
            keptBytes += texts[i].text.size();
        } else {
            texts[i].kept = false;
            std::string().swap(texts[i].text);
        }
    }
    for (size_t i = 0; i < folders.size(); ++i) {
        if (parsePackage(folders[i], 1, texts[i])) ok = false;
        std::string().swap(texts[i].text);
    }
    return ok;
}

bool cslLogsMatching() {
    const CslState& s = cslState();
    return s.intPref && s.intPref("debug", "model_matching", 0) != 0;
}

} // namespace xwemp
