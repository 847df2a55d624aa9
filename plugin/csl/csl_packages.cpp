// Reading the type list, the related-type groups and the CSL packages.
#include "plugin/csl/csl_state.h"

#include "plugin/core/log.h"

#include "XPLMUtilities.h"
#include "sdk/win/files.h"

#include <cstdlib>
#include <cstring>

namespace xwemp {

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// Every '/', ':' and '\' becomes the platform's separator.
void toNativeSeparators(std::string& path) {
    for (char& c : path)
        if (c == '/' || c == ':' || c == '\\') c = kSeparator;
}

// False when the path's ".." components climb out of the CSL folder, or when
// a path no package name resolved starts at a root (or, on Windows, names a
// network share): a package file may only name files inside it.
bool staysInsideCslFolder(const std::string& path) {
    const std::string& folder = cslState().cslFolder;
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

// Whether the line's first word is EXPORT_NAME.
bool startsWithExportName(const char* line) {
    static const char kWord[] = "EXPORT_NAME";
    const char* p = line + std::strspn(line, " \t\r\n");
    if (std::strncmp(p, kWord, sizeof kWord - 1) != 0) return false;
    const char next = p[sizeof kWord - 1];
    return next == '\0' || next == ' ' || next == '\t' || next == '\r' || next == '\n';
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

int leadingInt(const std::string& text) {
    return std::atoi(text.c_str());
}

struct PackageReader {
    std::string folder;
    std::string filePath;
    int pass = 0;
    int lineNumber = 0;
    std::string lineText;
    bool warned = false;
    CslPackage* package = nullptr;
    int xplaneVersion = 0;
    std::vector<std::string> keyTokens; // kept between lines for its storage

    void warn(const std::string& message) {
        logText("VUD WARNING: Parse Error in file " + filePath + " line " +
                std::to_string(lineNumber) + ".\n             " + lineText + ".\n" + message);
        warned = true;
    }

    // The package's last model, or null with a warning when there is none yet.
    CslModel* lastModel(const std::string& command) {
        if (package && !package->models.empty()) return package->models.back().get();
        warn("VUD WARNING: " + command + " comes before the package's first model.\n");
        return nullptr;
    }

    // Native separators and the package name resolved; false (with a
    // warning) when the path must not be used at all.
    bool resolvePath(std::string& path) {
        toNativeSeparators(path);
        if (!resolveCslPath(path)) warn("VUD WARNING: package not found.\n");
        if (staysInsideCslFolder(path)) return true;
        warn("VUD WARNING: path leaves the CSL folder.\n");
        return false;
    }

    CslModel* addModel(int kind, const std::string& path) {
        auto model = std::make_unique<CslModel>();
        model->kind = kind;
        model->path = path;
        model->objPending = kind == 1;
        package->models.push_back(std::move(model));
        return package->models.back().get();
    }

    void addKey(CslKeyTable& table, const std::string& key) {
        table.emplace(key, int(package->models.size()) - 1);
    }

    const std::string& groupOf(const std::string& type) const {
        static const std::string none;
        const auto& groups = cslState().groups;
        auto it = groups.find(type);
        return it == groups.end() ? none : it->second;
    }

    // False when reading must stop.
    bool command(const char* line, const std::vector<std::string>& t) {
        const std::string& word = t[0];
        const size_t args = t.size() - 1;
        if (word == "EXPORT_NAME") {
            if (pass != 0) return true;
            if (args != 1) {
                warn("VUD WARNING: EXPORT_NAME command requires 1 argument.\n");
                return true;
            }
            auto& names = cslState().packageNames;
            auto it = names.find(t[1]);
            if (it == names.end())
                names.emplace(t[1], folder);
            else
                warn("VUD WARNING: Package name " + t[1] + " already in use by " + it->second +
                     " reqested by use by " + folder + "'\n");
            return true;
        }
        if (pass != 1) return true;
        if (word == "DEPENDENCY") {
            if (args != 1) {
                warn("VUD WARNING: DEPENDENCY command needs 1 argument.\n");
                return true;
            }
            if (cslState().packageNames.count(t[1])) return true;
            warn("VUD WARNING: required package " + t[1] +
                 " not found.  Aborting processing of this package.\n");
            return false;
        }
        if (word == "AIRCRAFT") {
            if (args != 3) {
                warn("VUD WARNING: AIRCRAFT command takes 3 arguments.\n");
                return true;
            }
            if (leadingInt(t[1]) <= xplaneVersion && xplaneVersion <= leadingInt(t[2])) {
                std::string path = t[3];
                if (resolvePath(path)) addModel(0, path);
            }
            return true;
        }
        if (word == "OBJECT") {
            std::vector<std::string> two;
            splitCslTokens(line, two, 2, " \t\r\n");
            if (two.size() != 2) {
                warn("VUD WARNING: OBJECT command takes 1 argument.\n");
                return true;
            }
            std::string path = two[1];
            if (resolvePath(path)) addModel(1, path);
            return true;
        }
        if (word == "TEXTURE") {
            if (args != 1) {
                warn("VUD WARNING: TEXTURE command takes 1 argument.\n");
                return true;
            }
            CslModel* model = lastModel(word);
            std::string path = t[1];
            if (!model || !resolvePath(path)) return true;
            model->hasTexture = true;
            model->texturePath = path;
            model->textureTried = false;
            // A later TEXTURE line replaces the night texture too: a path
            // without a '.' leaves the model without one.
            const size_t dot = path.rfind('.');
            model->hasLitTexture = dot != std::string::npos;
            model->litTexturePath.clear();
            if (dot != std::string::npos)
                model->litTexturePath = path.substr(0, dot) + "_LIT" + path.substr(dot);
            model->litTextureTried = false;
            return true;
        }
        if (word == "HASGEAR") {
            if (args != 1 || (t[1] != "YES" && t[1] != "NO")) {
                warn("VUD WARNING: HASGEAR takes one argument that must be YES or NO.\n");
                return true;
            }
            if (CslModel* model = lastModel(word)) model->hasGear = t[1] == "YES";
            return true;
        }
        if (word == "ICAO" || word == "AIRLINE" || word == "LIVERY") {
            std::vector<std::string>& k = keyTokens;
            splitCslTokens(line, k, 0, " \t");
            const size_t wanted = word == "ICAO" ? 1 : word == "AIRLINE" ? 2 : 3;
            if (k.size() != wanted + 1) {
                warn(word == "ICAO"      ? "VUD WARNING: ICAO command takes 1 argument.\n"
                     : word == "AIRLINE" ? "XB WARNING: AIRLINE command takes two arguments.\n"
                                         : "VUD WARNING: LIVERY command takes two arguments.\n");
                return true;
            }
            if (!lastModel(word)) return true;
            const std::string& group = groupOf(k[1]);
            if (wanted == 1) {
                addKey(package->byIcao, k[1]);
                if (!group.empty()) addKey(package->byGroup, group);
            } else if (wanted == 2) {
                addKey(package->byIcaoAirline, k[1] + " " + k[2]);
                if (!group.empty()) addKey(package->byGroupAirline, group + " " + k[2]);
            } else {
                addKey(package->byIcaoAirlineLivery, k[1] + " " + k[2] + " " + k[3]);
                if (!group.empty())
                    addKey(package->byGroupAirlineLivery, group + " " + k[2] + " " + k[3]);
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
    const auto& names = cslState().packageNames;
    // A name that is a whole first component wins; the plain prefix rule
    // stays for the package files that rely on it.
    const std::pair<const std::string, std::string>* prefixOnly = nullptr;
    for (const auto& entry : names) {
        const std::string& name = entry.first;
        if (name.empty() || path.compare(0, name.size(), name) != 0) continue;
        if (path.size() == name.size() || path[name.size()] == kSeparator) {
            path = entry.second + path.substr(name.size());
            return true;
        }
        if (!prefixOnly) prefixOnly = &entry;
    }
    if (!prefixOnly) return false;
    path = prefixOnly->second + path.substr(prefixOnly->first.size());
    return true;
}

bool parseCslPackage(const std::string& folder, int pass) {
    PackageReader r;
    r.folder = folder;
    r.pass = pass;
    r.filePath = folder + kSeparator + "vud_aircraft.txt";
    File file = openText(r.filePath);
    int xplm = 0;
    XPLMHostApplicationID host = 0;
    XPLMGetVersions(&r.xplaneVersion, &xplm, &host);
    if (!file) {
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
    std::vector<char> buffer(4096);
    std::vector<std::string> tokens;
    while (readCslLine(buffer.data(), int(buffer.size()), file.get())) {
        ++r.lineNumber;
        char* line = buffer.data();
        if (line[0] == '#') continue;
        line[std::strcspn(line, "\r\n")] = '\0';
        // The first pass only takes EXPORT_NAME lines: others need no tokens.
        if (pass == 0 && !startsWithExportName(line)) continue;
        splitCslTokens(line, tokens, 4, " \t\r\n");
        if (tokens.empty()) continue;
        r.lineText = line;
        if (!r.command(line, tokens)) break;
    }
    return r.warned;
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
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& folder : folders)
            if (parseCslPackage(folder, pass)) ok = false;
    return ok;
}

bool cslLogsMatching() {
    const CslState& s = cslState();
    return s.intPref && s.intPref("debug", "model_matching", 0) != 0;
}

} // namespace xwemp
