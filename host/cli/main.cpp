// xwemp-host: loads a built plug-in into the X-Plane stand-in, runs it
// through start, enable, a scenario, disable and stop, and prints its log.
#include "host/host.h"
#include "host/plugin_loader.h"
#include "host/scenario.h"
#include "host/gl/offscreen.h"

#include "XPLMPlugin.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

using namespace xwemp::host;
namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
void keepTemporaryFolder() {
    _putenv_s("XWEMP_HOST_KEEP", "1");
}
#else
void keepTemporaryFolder() {
    setenv("XWEMP_HOST_KEEP", "1", 1);
}
#endif

// Relative paths are taken from where the host was started.
std::string fromHere(const std::string& here, const std::string& path) {
    return fs::u8path(path).is_absolute() ? path : here + path;
}

void usage() {
    std::cerr
        << "usage: xwemp-host [--keep] [--xplane DIR | --resources DIR] [--echo-log] PLUGIN.xpl "
           "[SCENARIO]\n";
}

} // namespace

#ifdef _WIN32
// The arguments as UTF-8: Windows hands main its arguments in the ANSI code
// page, which cannot spell every folder name.
std::vector<std::string> utf8Arguments(int argc, char** argv) {
    std::vector<std::string> out;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    for (int i = 0; i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(size_t(size > 0 ? size : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
        text.resize(std::strlen(text.c_str()));
        out.push_back(text);
    }
    LocalFree(wide);
    return out;
}
#else
std::vector<std::string> utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}
#endif

int main(int argc, char** rawArgv) {
    const std::vector<std::string> arguments = utf8Arguments(argc, rawArgv);
    argc = int(arguments.size());
    std::vector<const char*> argvList;
    for (const std::string& a : arguments)
        argvList.push_back(a.c_str());
    const char* const* argv = argvList.data();
    ResetOptions options;
    options.withResources = true;
    std::string pluginPath, scenarioPath;
    for (int n = 1; n < argc; ++n) {
        std::string a = argv[n];
        if (a == "--keep") {
            keepTemporaryFolder();
        } else if (a == "--echo-log") {
            options.echoLog = true;
        } else if (a == "--xplane" && n + 1 < argc) {
            // An X-Plane folder that already holds the plug-in's resources.
            options.xplaneDir = argv[++n];
            options.withResources = false;
        } else if (a == "--resources" && n + 1 < argc) {
            options.resourcesFrom = argv[++n];
        } else if (a == "-h" || a == "--help") {
            usage();
            return 0;
        } else if (pluginPath.empty()) {
            pluginPath = a;
        } else if (scenarioPath.empty()) {
            scenarioPath = a;
        } else {
            usage();
            return 2;
        }
    }
    if (pluginPath.empty()) {
        usage();
        return 2;
    }
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    const std::string here = ec ? std::string() : cwd.u8string() + "/";
    pluginPath = fromHere(here, pluginPath);
    if (!scenarioPath.empty()) scenarioPath = fromHere(here, scenarioPath);
    if (!options.xplaneDir.empty()) options.xplaneDir = fromHere(here, options.xplaneDir);

    std::ifstream scenario;
    if (!scenarioPath.empty()) {
        scenario.open(fs::u8path(scenarioPath));
        if (!scenario) {
            std::cerr << "xwemp-host: cannot read scenario " << scenarioPath << "\n";
            return 2;
        }
    }

    reset(options);
    setOutputFolder(here);
    std::string glError;
    if (!startOffscreenDrawing(&glError))
        std::cerr << "xwemp-host: drawing is recorded only: " << glError << "\n";
#ifdef _WIN32
    // X-Plane loads its SDK libraries at start and keeps them: the widget
    // library must outlive every plug-in that imports it.
    if (!LoadLibraryW(L"XPWidgets_64.dll")) {
        std::cerr << "xwemp-host: cannot load XPWidgets_64.dll beside the host\n";
        return 1;
    }
    // A Windows plug-in finds its resources beside the running executable.
    wchar_t exe[MAX_PATH];
    const DWORD exeLength = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    if (exeLength > 0 && exeLength < MAX_PATH) {
        const fs::path exeFolder = fs::path(std::wstring(exe, exeLength)).parent_path();
        if (!fs::equivalent(exeFolder, fs::u8path(xplaneDir()), ec))
            std::cerr << "xwemp-host: the plug-in will look for its resources in "
                      << exeFolder.u8string() << ", not in " << xplaneDir()
                      << " (run the host from its X-Plane folder: --xplane)\n";
    }
#endif
    // The simulator runs in its own folder.
    fs::current_path(fs::u8path(xplaneDir()), ec);
    if (ec) std::cerr << "xwemp-host: cannot enter " << xplaneDir() << "\n";
    std::cout << "X-Plane folder: " << xplaneDir() << "\n";

    int status = 0;
    {
        LoadedPlugin plugin;
        if (!plugin.load(pluginPath)) {
            std::cerr << "xwemp-host: " << plugin.error() << "\n";
            return 1;
        }
        if (!startPlugin()) {
            std::cerr << "xwemp-host: XPluginStart refused to start\n";
            status = 1;
        } else {
            std::cout << "started " << pluginName() << " (" << pluginSignature()
                      << "): " << pluginDescription() << "\n";
            if (!enablePlugin()) std::cerr << "xwemp-host: XPluginEnable refused\n";
            // What the simulator tells every plug-in once it has loaded the
            // user's aircraft and the scenery around it.
            sendMessageToPlugin(XPLM_PLUGIN_XPLANE, XPLM_MSG_PLANE_LOADED, nullptr);
            sendMessageToPlugin(XPLM_PLUGIN_XPLANE, XPLM_MSG_AIRPORT_LOADED, nullptr);
            sendMessageToPlugin(XPLM_PLUGIN_XPLANE, XPLM_MSG_SCENERY_LOADED, nullptr);
            runFrames(1);
            if (scenario.is_open()) {
                ScenarioResult r = runScenario(scenario, std::cout);
                if (!r.ok) {
                    std::cerr << "xwemp-host: " << r.error << "\n";
                    status = 2;
                } else if (r.failedChecks > 0) {
                    std::cerr << "xwemp-host: " << r.failedChecks << " check(s) failed\n";
                    status = 1;
                }
            }
            disablePlugin();
            stopPlugin();
        }
        plugin.unload();
    }

    std::cout << "---- Log.txt ----\n" << log();
    if (!log().empty() && log().back() != '\n') std::cout << "\n";
    if (!warnings().empty()) {
        std::cout << "---- host warnings ----\n";
        for (const std::string& w : warnings())
            std::cout << w << "\n";
    }
    // Known faults of the plug-in that the host still lets pass, once each.
    std::map<std::string, int> tolerated;
    for (const std::string& t : toleratedPluginFaults())
        ++tolerated[t];
    if (!tolerated.empty()) {
        std::cout << "---- known plug-in faults (tolerated) ----\n";
        for (const auto& [text, count] : tolerated)
            std::cout << text << " (" << count << "x)\n";
    }
    // Calls X-Plane would have refused fail the run.
    std::vector<std::string> errors = takeHostErrors();
    if (!errors.empty()) {
        std::cout << "---- host errors ----\n";
        for (const std::string& e : errors)
            std::cout << e << "\n";
        std::cerr << "xwemp-host: " << errors.size()
                  << " host error(s): calls that X-Plane refuses\n";
        if (status == 0) status = 1;
    }
    return status;
}
