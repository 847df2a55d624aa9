#pragma once
// A started PilotClient driven frame by frame in the stand-in simulator.
#include "host/host.h"
#include "plugin/app/pilot_client.h"
#include "sdk/win/platform.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace xwemp::test {

class ClientFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        // No peer-to-peer test: it would look up the STUN server.
        std::ofstream(host::resourceDir() + "X-Wemp.conf") << "[P2P]\r\nENABLE=0\r\n" << conf;
        client = std::make_unique<PilotClient>();
        client->setSecretStore(std::make_unique<MemorySecretStore>());
        client->start();
    }
    void TearDown() override {
        client->stop();
        client.reset();
    }

    void frame(double dt = 1.0 / 30) {
        host::runFrames(1, dt);
        client->onFlightLoop();
    }

    void connect(const std::string& host, const std::string& port) {
        client->connect("ABC123", "123456", "secret", "Jane Pilot EDDF", false, host, port, false,
                        false);
    }

    int debugCount(const std::string& part) const {
        int n = 0;
        for (const auto& line : client->debugLines())
            if (line.text.find(part) != std::string::npos) ++n;
        return n;
    }

    std::string conf;
    std::unique_ptr<PilotClient> client;
};

} // namespace xwemp::test
