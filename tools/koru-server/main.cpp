// koru-server PORT [SCENARIO]: serves the stand-in network on 127.0.0.1 and
// prints every line it receives (passwords hidden).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/koru-server/src/koru_server.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) {
    stopRequested = 1;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: koru-server PORT [SCENARIO]\n");
        return 2;
    }
    char* end = nullptr;
    const long port = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || port < 0 || port > 65535) {
        std::fprintf(stderr, "koru-server: bad port '%s'\n", argv[1]);
        return 2;
    }
    koru::ServerSettings settings;
    if (argc == 3) {
        std::string error;
        if (!koru::loadScenario(argv[2], settings, error)) {
            std::fprintf(stderr, "koru-server: %s\n", error.c_str());
            return 2;
        }
    }
    koru::KoruServer server(settings);
    server.setLineObserver([](int client, const std::string& line) {
        std::printf("[%d] %s\n", client, koru::maskSecrets(line).c_str());
        std::fflush(stdout);
    });
    if (!server.start(static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "koru-server: %s\n", server.lastError().c_str());
        return 1;
    }
    std::printf("koru-server listening on 127.0.0.1:%u\n", server.port());
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!stopRequested)
        server.waitUntil([] { return stopRequested != 0; }, std::chrono::milliseconds(200));
    server.stop();
    return 0;
}
