// A generated CSL tree of 2000 models (20 packages of 100, each package with
// its dependencies, four OBJ7 types with day and night textures, and a livery
// texture for every model), loaded as the model library loads it, beside
// reading the same files raw (open, read every byte, close):
// - Packages: what the library does when it starts (the type list, the
//   related types, the folder listing, every package file in two passes and
//   its log lines) against one raw read of those files.
// - FirstDraw: what drawing every model once reads (its OBJ7 file into levels
//   of detail, its livery texture and the file's own textures, decoded and
//   reduced by the default resolution) against one raw read of those files.
// - Packages_ListReadAndLog: the listing, raw reads and log lines of a load
//   without any parsing, the floor under Packages_Load.
// Packages come twice: "cached" with the files in the page cache, and
// "fromDisk" with their contents dropped from it before every iteration
// (written out first, then posix_fadvise DONTNEED), as on the first start
// after a reboot; folder entries stay cached.
// Compare the medians of a pair:
//   csl_load_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "host/host.h"
#include "plugin/core/log.h"
#include "plugin/csl/csl_state.h"
#include "plugin/csl/csl_textures.h"
#include "plugin/csl/obj7.h"
#include "tests/host/csl/png_writer.h"

#include "XPLMUtilities.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace xwemp;

namespace {

constexpr int kPackages = 20;
constexpr int kModelsPerPackage = 100;
constexpr int kTypesPerPackage = 4;

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string twoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::string typeCode(int package, int type) {
    return "T" + twoDigits(package) + std::to_string(type);
}

// An RGB texture with smooth shading and a few hard edges, as paint schemes have.
void writeTexture(const std::string& path, int side, int seed) {
    csl_test::PngSpec spec;
    spec.width = spec.height = side;
    spec.rows.resize(size_t(side) * side * 3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint8_t* p = &spec.rows[(size_t(y) * side + x) * 3];
            const bool stripe = ((y + seed) / 16) % 5 == 0;
            p[0] = uint8_t(stripe ? 200 : (x * 255) / side);
            p[1] = uint8_t(stripe ? 30 : (y * 255) / side);
            p[2] = uint8_t((x ^ y ^ seed) & 0xff);
        }
    csl_test::writePng(path, spec);
}

// A fuselage of rings as quad strips, wings as quads, a tail as a fan, lights;
// a near level with `rings` rings and a far one with a quarter.
std::string obj7Text(const std::string& texture, int rings) {
    std::string out = "I\n700\nOBJ\n\n" + texture + "\t\t// texture\n\n";
    char line[160];
    auto level = [&](float nearM, float farM, int ringCount) {
        std::snprintf(line, sizeof line, "ATTR_LOD %g %g\n", nearM, farM);
        out += line;
        const int sides = 12;
        for (int r = 0; r + 1 < ringCount; ++r) {
            std::snprintf(line, sizeof line, "quad_strip %d\n", (sides + 1) * 2);
            out += line;
            for (int s = 0; s <= sides; ++s) {
                const double a = 2 * M_PI * s / sides;
                for (int k = 0; k < 2; ++k) {
                    const double z = -20 + 40.0 * (r + k) / (ringCount - 1);
                    std::snprintf(line, sizeof line, "%.4f %.4f %.4f %.4f %.4f\n", 2 * std::cos(a),
                                  2 * std::sin(a), z, double(s) / sides, double(r + k) / ringCount);
                    out += line;
                }
            }
        }
        for (int w = 0; w < 8; ++w) {
            out += "quad\n";
            const double x0 = 2 + w * 2, x1 = x0 + 2;
            std::snprintf(line, sizeof line,
                          "%.2f 0 -2 0 0\n%.2f 0 -1 1 0\n%.2f 0.2 -1 1 1\n%.2f 0.2 -2 0 1\n", x0,
                          x1, x1, x0);
            out += line;
        }
        out += "tri_fan 6\n0 2 18 0.5 0.5\n0 6 20 0 1\n0 6 18 1 1\n0 2 16 1 0\n0 2 20 0 0\n"
               "0 6 20 0 1\n";
        out += "ATTR_shade_smooth\n";
        out += "light\n18 0 -1.5 1 0 0\nlight\n-18 0 -1.5 0 1 0\nlight\n0 6.2 20 11 11 11\n";
    };
    level(0, 1000, rings);
    level(1000, 40000, rings / 4);
    out += "end\n";
    return out;
}

class Tree {
  public:
    Tree() {
        char pattern[] = "/tmp/xwemp-csl-bench-XXXXXX";
        root = ::mkdtemp(pattern) ? pattern : "/tmp";
        root += "/";
        csl = root + "CSL";
        ::mkdir(csl.c_str(), 0755);
        std::string doc, related;
        for (int p = 0; p < kPackages; ++p) {
            related += "; related types of package " + std::to_string(p) + "\n";
            for (int t = 0; t < kTypesPerPackage; ++t) {
                doc += "Maker " + std::to_string(p) + "\tModel " + std::to_string(t) + "\t" +
                       typeCode(p, t) + "\tL2J\tM\r\n";
                related += typeCode(p, t) + (t + 1 < kTypesPerPackage ? " " : "\n");
            }
        }
        writeText(root + "Doc8643.txt", doc);
        writeText(root + "related.txt", related);
        packageFiles = {root + "Doc8643.txt", root + "related.txt"};
        for (int p = 0; p < kPackages; ++p)
            writePackage(p);
    }
    ~Tree() {
        const std::string command = "rm -rf '" + root + "'";
        if (root.rfind("/tmp/xwemp-csl-bench-", 0) == 0 && std::system(command.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", root.c_str());
    }

    std::string root, csl;
    std::vector<std::string> packageFiles;
    std::vector<std::string> modelFiles; // OBJ7 files and textures

  private:
    void writePackage(int p) {
        const std::string name = "P" + twoDigits(p);
        const std::string folder = csl + "/pkg" + twoDigits(p);
        ::mkdir(folder.c_str(), 0755);
        ::mkdir((folder + "/liveries").c_str(), 0755);
        std::string text = "# generated package " + name + "\nEXPORT_NAME " + name + "\n";
        if (p > 0) text += "DEPENDENCY P00\n";
        if (p > 1) text += "DEPENDENCY P" + twoDigits(p - 1) + "\n";
        for (int t = 0; t < kTypesPerPackage; ++t) {
            const std::string type = "type" + std::to_string(t);
            writeText(folder + "/" + type + ".obj", obj7Text(type, 16 + 4 * t));
            writeTexture(folder + "/" + type + ".png", 256, p * 10 + t);
            writeTexture(folder + "/" + type + "_LIT.png", 64, p * 10 + t + 5);
            modelFiles.insert(modelFiles.end(),
                              {folder + "/" + type + ".obj", folder + "/" + type + ".png",
                               folder + "/" + type + "_LIT.png"});
        }
        for (int m = 0; m < kModelsPerPackage; ++m) {
            const int t = m % kTypesPerPackage;
            const std::string type = typeCode(p, t);
            const std::string airline = "A" + twoDigits(m / kTypesPerPackage);
            const std::string livery = "liveries/m" + twoDigits(m) + ".png";
            writeTexture(folder + "/" + livery, 128, p * 100 + m);
            modelFiles.push_back(folder + "/" + livery);
            text += "\nOBJECT " + name + "/type" + std::to_string(t) + ".obj\n";
            text += "TEXTURE " + name + "/" + livery + "\n";
            if (m % 10 == 9) text += "HASGEAR NO\n";
            text += "ICAO " + type + "\nAIRLINE " + type + " " + airline + "\n";
            text += "LIVERY " + type + " " + airline + " L" + twoDigits(m) + "\r\n";
        }
        writeText(folder + "/vud_aircraft.txt", text);
        packageFiles.push_back(folder + "/vud_aircraft.txt");
    }
};

Tree& tree() {
    static Tree t;
    return t;
}

void startHost() {
    static bool started = false;
    if (started) return;
    started = true;
    host::reset();
    // Log lines go to the simulator's log, as the plug-in sends them.
    setLogSink(&XPLMDebugString);
}

// open, read every byte, close; the byte count.
size_t readRaw(const std::vector<std::string>& files) {
    static char buffer[1 << 16];
    size_t total = 0;
    for (const std::string& path : files) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) continue;
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            total += size_t(n);
        ::close(fd);
    }
    return total;
}

// Drops the files' contents from the page cache, so the next read goes to disk.
void evict(const std::vector<std::string>& files) {
    for (const std::string& path : files) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

size_t countModels() {
    size_t models = 0;
    for (const auto& package : cslState().packages)
        models += package->models.size();
    return models;
}

bool loadPackages() {
    cslResetForTests();
    return loadCslPackages(tree().csl, tree().root + "related.txt", tree().root + "Doc8643.txt");
}

// fromDisk: the files' contents leave the page cache before every iteration.
void Packages_Load(benchmark::State& state, bool fromDisk) {
    startHost();
    Tree& t = tree();
    bool ok = true;
    for (auto _ : state) {
        // Forgetting the last load's packages is not part of a load.
        state.PauseTiming();
        cslResetForTests();
        if (fromDisk) evict(t.packageFiles);
        state.ResumeTiming();
        ok = loadCslPackages(t.csl, t.root + "related.txt", t.root + "Doc8643.txt") && ok;
    }
    if (!ok || countModels() != size_t(kPackages * kModelsPerPackage))
        state.SkipWithError("the generated tree did not load cleanly");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(readRaw(t.packageFiles)));
    cslResetForTests();
}

void Packages_RawRead(benchmark::State& state, bool fromDisk) {
    Tree& t = tree();
    size_t bytes = 0;
    for (auto _ : state) {
        if (fromDisk) {
            state.PauseTiming();
            evict(t.packageFiles);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(bytes = readRaw(t.packageFiles));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// The part of a load no parser can save: the folder listing, one raw read of
// every file and the log lines the library must write, without looking at a
// byte of text.
void Packages_ListReadAndLog(benchmark::State& state, bool fromDisk) {
    startHost();
    Tree& t = tree();
    std::vector<char> names(16384);
    std::vector<char*> entries(8192);
    for (auto _ : state) {
        if (fromDisk) {
            state.PauseTiming();
            evict(t.packageFiles);
            state.ResumeTiming();
        }
        int total = 0, returned = 0;
        XPLMGetDirectoryContents(t.csl.c_str(), 0, names.data(), int(names.size()),
                                 entries.data(), int(entries.size()), &total, &returned);
        logPrintf("I found now%d-%d files to load\r\n", total, returned);
        benchmark::DoNotOptimize(readRaw(t.packageFiles));
        for (int i = 0; i < returned; ++i)
            logText(std::string("VUD: Loading package: ") + t.csl + "/" + entries[size_t(i)] +
                    "/vud_aircraft.txt\n");
    }
}

// What the renderer loads the first time it draws each model.
void FirstDraw_Load(benchmark::State& state) {
    startHost();
    Tree& t = tree();
    loadPackages();
    size_t failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetObjModelsForTests();
        resetTexturesForTests();
        state.ResumeTiming();
        failed = 0;
        for (const auto& package : cslState().packages)
            for (const auto& model : package->models) {
                failed += loadObjModel(model->path) < 0;
                failed += loadCslTexture(model->texturePath) == 0;
                // Livery night textures are named but absent, as in most packages.
                loadCslTexture(model->litTexturePath);
            }
    }
    if (failed != 0) state.SkipWithError("a model or texture did not load");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(readRaw(t.modelFiles)));
    cslResetForTests();
}

void FirstDraw_RawRead(benchmark::State& state) {
    Tree& t = tree();
    size_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = readRaw(t.modelFiles));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

} // namespace

BENCHMARK_CAPTURE(Packages_Load, cached, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Packages_RawRead, cached, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Packages_ListReadAndLog, cached, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Packages_Load, fromDisk, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Packages_RawRead, fromDisk, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Packages_ListReadAndLog, fromDisk, true)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstDraw_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstDraw_RawRead)->Unit(benchmark::kMillisecond);
