#pragma once
// A session logged in to an in-process stand-in server on loopback.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "plugin/network/net_session.h"
#include "tests/unit/network/poll.h"
#include "tools/koru-server/src/koru_server.h"

namespace xwemp::test {

class SessionTest : public ::testing::Test {
  protected:
    void startServer(koru::ServerSettings settings = {}) {
        server = std::make_unique<koru::KoruServer>(std::move(settings));
        ASSERT_TRUE(server->start());
        NetSessionHooks hooks;
        hooks.print = [this](int color, const std::string& text) {
            printed.emplace_back(color, text);
        };
        hooks.clientKey = [this] { return clientKey; };
        session.setHooks(std::move(hooks));
    }

    void login() {
        session.login("127.0.0.1", std::to_string(server->port()), " abc123 ", "1234567", "secret",
                      false, 16, "Jane Doe EDDF");
    }

    // Polls like the main loop until cond holds; keeps every packet handed out.
    template <class Condition> bool pollSession(Condition cond) {
        return pollUntil([&] {
            for (;;) {
                Packet p = session.receivePacket();
                if (p.type == PT_INVALID && p.line.empty()) break;
                returned.push_back(p);
                if (p.type == PT_INVALID) break;
            }
            return cond();
        });
    }

    void loginAndRegister() {
        startServer(settings);
        login();
        ASSERT_TRUE(pollSession([&] { return session.isRegistered(); }));
        ASSERT_TRUE(server->waitUntil([&] { return !server->registeredCallsigns().empty(); }));
        flush();
    }

    // Lines the server got that begin with prefix, in order.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : server->receivedLines())
            if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
        return out;
    }

    // Sends a marker through the session and waits for it, so everything
    // sent before it has reached the server.
    void flush() {
        session.sendQueryReply("FLUSH", "X", std::to_string(++flushCount));
        const std::string marker = "$CRABC123:FLUSH:X:" + std::to_string(flushCount);
        ASSERT_TRUE(server->waitForLine(marker));
    }

    // Lines the server received after login, without the flush markers.
    std::vector<std::string> sentLines() const {
        std::vector<std::string> out;
        for (const std::string& line : server->receivedLines())
            if (line.rfind("$CRABC123:FLUSH:", 0) != 0) out.push_back(line);
        return out;
    }

    std::string writeFile(const std::string& name, const std::string& text) {
        const auto dir =
            std::filesystem::temp_directory_path() / ("xwemp-net-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const auto path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    koru::ServerSettings settings;
    std::string clientKey; // as the configuration names it
    std::unique_ptr<koru::KoruServer> server;
    NetSession session;
    std::vector<std::pair<int, std::string>> printed;
    std::vector<Packet> returned;
    int flushCount = 0;

    void SetUp() override { session.sendPlaneInfo("C172"); }
};

} // namespace xwemp::test
