// The built plug-in in the stand-in simulator, connected to the stand-in
// server: the frame times of a quiet stretch, then of a flood of 100,000 lines
// sent at once. Prints both and the ratio of their worst frames.
// Usage: flood_frames [LINES]
#include "host/host.h"
#include "host/plugin_loader.h"
#include "host/widgets/widgets.h"
#include "tests/e2e/connect/connect_form.h"
#include "tools/koru-server/src/koru_server.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace host = xwemp::host;

namespace {

size_t countReceived(const koru::KoruServer& server, const std::string& prefix) {
    size_t n = 0;
    for (const auto& line : server.receivedLines())
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

} // namespace

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
    koru::KoruServer server;
    if (!server.start()) {
        std::fprintf(stderr, "flood_frames: the server did not start\n");
        return 1;
    }
    host::ResetOptions options;
    options.withResources = true;
    host::reset(options);
    std::ofstream(host::resourceDir() + "myservers.txt") << "N:LOCAL:127.0.0.1:\r\n";
    std::ofstream(host::resourceDir() + "X-Wemp.conf")
        << "[ACCOUNT]\r\nSERVER=127.0.0.1\r\nPORT=" << server.port() << "\r\n[P2P]\r\nENABLE=0\r\n";
    host::LoadedPlugin plugin;
    if (!plugin.load(XWEMP_BINARY_DIR "/plugin/entry/X-Wemp-64.xpl") || !host::startPlugin() ||
        !host::enablePlugin()) {
        std::fprintf(stderr, "flood_frames: %s\n", plugin.error().c_str());
        return 1;
    }
    host::runFrames(2);
    host::pickMenuItem({"Plugins", "X-Wemp", "Connect..."});
    host::runFrames(1);
    xwemp::test::fillConnectDialog();
    host::clickWidget("Connect");
    for (int i = 0; i < 1000 && countReceived(server, "$NV") == 0; ++i) {
        host::runFrames(1, 0.01);
        server.waitUntil([] { return false; }, std::chrono::milliseconds(2));
    }
    if (countReceived(server, "$NV") == 0) {
        std::fprintf(stderr, "flood_frames: the plug-in did not log in\n");
        return 1;
    }
    if (host::widgetShown(host::findWidget("Message"))) host::clickWidget("OK");

    const int quietFrames = 600;
    host::resetFrameTimes();
    for (int i = 0; i < quietFrames; ++i) {
        host::runFrames(1);
        server.waitUntil([] { return false; }, std::chrono::milliseconds(1));
    }
    const host::FrameTimes quiet = host::frameTimes();

    // Invented controllers and weather stations, then a ping whose answer marks the end.
    std::string batch;
    for (long i = 0; i < lines; ++i) {
        if (!batch.empty()) batch += "\r\n";
        batch += i % 2 ? "&GSERVER:*:WX" + std::to_string(i) + ":1013:1:1:0:1"
                       : "%CTR" + std::to_string(i) + ":22800:4:50:5:50:8";
        if (batch.size() > 60000) {
            server.sendToAll(batch);
            batch.clear();
        }
    }
    batch += (batch.empty() ? "" : "\r\n") + std::string("$PISERVER:TEST1:4242");
    server.sendToAll(batch);
    host::resetFrameTimes();
    int floodFrames = 0;
    const auto ended = [&] { return countReceived(server, "$PO") > 0; };
    for (; floodFrames < 20000 && !ended(); ++floodFrames) {
        host::runFrames(1);
        server.waitUntil([] { return false; }, std::chrono::milliseconds(1));
    }
    const host::FrameTimes flood = host::frameTimes();

    std::printf("quiet (%d frames): %s\n", quietFrames, host::describeFrameTimes(quiet).c_str());
    std::printf("flood of %ld lines (%d frames%s): %s\n", lines, floodFrames,
                ended() ? ", every line handled" : ", NOT all handled",
                host::describeFrameTimes(flood).c_str());
    std::printf("worst frame, flood / quiet: %.2f; p99: %.2f; median: %.2f\n",
                flood.frameMax / quiet.frameMax, flood.frameP99 / quiet.frameP99,
                flood.frameP50 / quiet.frameP50);
    host::disablePlugin();
    host::stopPlugin();
    plugin.unload();
    server.stop();
    return 0;
}
