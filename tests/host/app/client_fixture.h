#pragma once
// A started PilotClient inside a fresh stand-in simulator.
#include "host/host.h"
#include "plugin/app/pilot_client.h"
#include "sdk/win/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace app_test {

class ClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        xwemp::host::reset();
        client = std::make_unique<xwemp::PilotClient>();
        client->start();
    }
    void TearDown() override {
        client->stop();
        client.reset();
    }
    xwemp::CduWindow& cdu() { return client->cduWindow(); }

    std::unique_ptr<xwemp::PilotClient> client;
};

} // namespace app_test
