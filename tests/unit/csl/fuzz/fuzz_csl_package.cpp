// A "vud_aircraft.txt" of any bytes, read in both passes beside a package
// exporting "OTHER": its lines are the line reader's lines, every key names one of the package's models, night
// texture paths follow their day paths, and no path the package resolves
// leaves the CSL folder (an unresolved one stays relative and never climbs).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "plugin/csl/csl_state.h"
#include "tests/unit/core/fuzz/input_file.h"

using namespace xwemp;

namespace {

std::string tempDir() {
    return "/tmp/xwemp-fuzz-csl-" + std::to_string(getpid());
}

// The folder goes when the run ends.
void removeTempDir() {
    const std::string dir = tempDir();
    std::remove((dir + "/CSL/own/vud_aircraft.txt").c_str());
    for (const char* sub : {"/CSL/own", "/CSL", ""})
        ::rmdir((dir + sub).c_str());
}

const std::string& root() {
    static const std::string r = [] {
        const std::string dir = tempDir();
        ::mkdir(dir.c_str(), 0755);
        ::mkdir((dir + "/CSL").c_str(), 0755);
        ::mkdir((dir + "/CSL/own").c_str(), 0755);
        std::atexit(removeTempDir);
        return dir + "/CSL";
    }();
    return r;
}

// The path with "." and ".." taken out lexically; ".." at the start stays.
std::string normalised(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = path.empty() || path[0] != '/' ? "" : "/";
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? "/" : "") + parts[i];
    return out;
}

void checkPath(const std::string& path) {
    if (path.empty()) std::abort();
    // The folder itself is no way out of it.
    if (path == root()) return;
    const std::string inside = root() + "/";
    if (path.compare(0, inside.size(), inside) == 0) {
        const std::string n = normalised(path);
        if (n != root() && n.compare(0, inside.size(), inside) != 0) std::abort();
        return;
    }
    const std::string n = normalised(path);
    if (path[0] == '/' || n == ".." || n.compare(0, 3, "../") == 0) std::abort();
}

void checkKeys(const CslKeyTable& table, size_t models) {
    for (const auto& entry : table)
        if (entry.second < 0 || size_t(entry.second) >= models) std::abort();
}

// The parser's lines, from a file and from memory, are the line reader's
// lines without their line end, each text ending at a NUL as a C string does.
void checkLines(const std::string& text) {
    std::FILE* reader = std::tmpfile();
    std::FILE* chunked = std::tmpfile();
    if (!reader || !chunked) std::abort();
    for (std::FILE* f : {reader, chunked}) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::rewind(f);
    }
    std::string fromFile, inMemory = text;
    CslPackageLines fileLines(chunked, fromFile), memoryLines(nullptr, inMemory);
    char line[4096];
    std::string_view a, b;
    while (readCslLine(line, sizeof line, reader)) {
        std::string_view want(line);
        if (!want.empty() && (want.back() == '\n' || want.back() == '\r')) want.remove_suffix(1);
        if (!fileLines.next(a) || !memoryLines.next(b)) std::abort();
        if (a.substr(0, a.find('\0')) != want || b != a) std::abort();
    }
    if (fileLines.next(a) || memoryLines.next(b) || !fileLines.whole()) std::abort();
    std::fclose(reader);
    std::fclose(chunked);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cslResetForTests();
    CslState& s = cslState();
    s.cslFolder = root();
    s.packageNames["OTHER"] = root() + "/other";
    s.groups["A320"] = "A319 A320 A321";
    s.groups["B738"] = "B737 B738";
    const std::string folder = root() + "/own";
    {
        const std::string text(reinterpret_cast<const char*>(data), size);
        if (FILE* f = std::fopen((folder + "/vud_aircraft.txt").c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    checkLines(std::string(reinterpret_cast<const char*>(data), size));
    parseCslPackage(folder, 0);
    parseCslPackage(folder, 1);
    if (s.packages.size() != 1) std::abort();
    const CslPackage& p = *s.packages[0];
    const size_t models = p.models.size();
    for (const CslKeyTable* table :
         {&p.byIcaoAirlineLivery, &p.byIcaoAirline, &p.byGroupAirlineLivery, &p.byGroupAirline,
          &p.byIcao, &p.byGroup})
        checkKeys(*table, models);
    for (const auto& model : p.models) {
        if (model->kind != 0 && model->kind != 1) std::abort();
        if (model->objPending != (model->kind == 1)) std::abort();
        checkPath(model->path);
        if (model->hasTexture) checkPath(model->texturePath);
        if (model->hasLitTexture) {
            const std::string& day = model->texturePath;
            const size_t dot = day.rfind('.');
            if (!model->hasTexture || dot == std::string::npos ||
                model->litTexturePath != day.substr(0, dot) + "_LIT" + day.substr(dot))
                std::abort();
        }
    }
    for (const auto& entry : p.byIcao)
        matchCslModel(std::string(entry.first), "", "", false);
    return 0;
}
