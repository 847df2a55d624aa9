#pragma once
// The built plug-in loaded into the stand-in simulator next to the stand-in
// server, with the pilot's files pointing at it: the start of every
// end-to-end test that flies online.
#include "host/host.h"
#include "host/plugin_loader.h"
#include "host/widgets/widgets.h"
#include "tests/e2e/connect/connect_form.h"
#include "tools/koru-server/src/koru_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

namespace xwemp::test {

class OnlinePilotTest : public ::testing::Test {
  protected:
    // Starts the server, writes the pilot's files and loads, starts and
    // enables the build ("X-Wemp-64"); beforeLoad may add files of its own.
    void startPlugin(const std::string& build, const std::function<void()>& beforeLoad = {}) {
        ASSERT_TRUE(server_.start());
        host::ResetOptions options;
        options.withResources = true;
        host::reset(options);
        // Loopback only: the pilot's own server list names the stand-in server.
        std::ofstream(host::resourceDir() + "myservers.txt") << "N:LOCAL:127.0.0.1:\r\n";
        std::ofstream(host::resourceDir() + "X-Wemp.conf")
            << "[ACCOUNT]\r\nSERVER=127.0.0.1\r\nPORT=" << server_.port()
            << "\r\n[P2P]\r\nENABLE=0\r\n";
        if (beforeLoad) beforeLoad();
        ASSERT_TRUE(plugin_.load(std::string(XWEMP_BINARY_DIR "/plugin/entry/") + build + ".xpl"))
            << plugin_.error();
        ASSERT_TRUE(host::startPlugin());
        ASSERT_TRUE(host::enablePlugin());
        host::runFrames(2);
    }
    void TearDown() override {
        plugin_.unload();
        server_.stop();
    }

    // Connects through the menu and the dialog as test1 and waits until the
    // server has registered the login.
    void connectAsPilot() {
        ASSERT_EQ(host::pickMenuItem({"Plugins", "X-Wemp", "Connect..."}), host::MenuPick::Picked);
        host::runFrames(1);
        fillConnectDialog();
        ASSERT_TRUE(host::clickWidget("Connect"));
        ASSERT_TRUE(runUntil([&] { return count("$NV") == 1; }));
    }

    // Short simulated frames until pred holds, giving the server thread a
    // moment between frames; bounded.
    bool runUntil(const std::function<bool()>& pred) {
        for (int i = 0; i < 500; ++i) {
            if (pred()) return true;
            host::runFrames(1, 0.01);
            server_.waitUntil(pred, std::chrono::milliseconds(5));
        }
        return pred();
    }
    // Lines the server received that begin with prefix.
    size_t count(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& line : server_.receivedLines())
            if (line.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    koru::KoruServer server_;
    host::LoadedPlugin plugin_;
};

} // namespace xwemp::test
