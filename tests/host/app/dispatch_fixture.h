#pragma once
// A started PilotClient in the stand-in simulator, logged in to an
// in-process stand-in server on loopback.
#include "host/host.h"
#include "plugin/app/pilot_client.h"
#include "plugin/audio/sound_player.h"
#include "sdk/fmod/fmod_standin.h"
#include "sdk/win/platform.h"
#include "tests/unit/network/poll.h"
#include "tools/koru-server/src/koru_server.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace xwemp::test {

class DispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        // The plug-in's own sounds, played into the FMOD stand-in's record.
        std::filesystem::copy(XWEMP_RESOURCES_DIR "/sound", host::resourceDir() + "sound");
        fmod_standin::reset();
        fmod_standin::setRecording(true);
        ASSERT_TRUE(SoundPlayer::init());
        // The voice client's addresses, caught before they reach the system.
        platform::overrideShellOpen([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }

    void TearDown() override {
        if (client) client->stop();
        client.reset();
        server.reset();
        SoundPlayer::release();
        fmod_standin::reset();
        platform::overrideShellOpen(nullptr);
    }

    // How many times the bare address (leave the voice server) was opened.
    int voiceDisconnects() const {
        int n = 0;
        for (const std::string& url : opened)
            n += url == "teamspeak://";
        return n;
    }

    // The file names played since the last call.
    std::vector<std::string> soundsPlayed() {
        std::vector<std::string> names;
        const auto& plays = fmod_standin::plays();
        for (size_t i = soundsSeen; i < plays.size(); ++i)
            names.push_back(std::filesystem::path(plays[i].path).filename().string());
        soundsSeen = plays.size();
        return names;
    }

    void writeConf(const std::string& text) {
        std::ofstream(host::resourceDir() + "X-Wemp.conf", std::ios::binary) << text;
    }

    void startClient(const std::string& conf = "[SOUND]\r\nVOICE=1\r\n") {
        writeConf(conf);
        client = std::make_unique<PilotClient>();
        client->setSecretStore(std::make_unique<MemorySecretStore>());
        client->start();
    }

    void startServer(koru::ServerSettings settings = {}) {
        server = std::make_unique<koru::KoruServer>(std::move(settings));
        ASSERT_TRUE(server->start());
    }

    void login() {
        client->session().login("127.0.0.1", std::to_string(server->port()), "abc123", "1234567",
                                "secret", false, 16, "Jane Doe");
    }

    // Logged in and registered, as after a connect.
    void connect() {
        startServer();
        login();
        ASSERT_TRUE(pollUntil([&] {
            client->processPackets();
            return client->session().isRegistered();
        }));
        sentLines(); // the login
        deliver({}); // what the login printed
    }

    // What the pilot was told: every line printed (it reaches the debug
    // console) and every overlay line, oldest first.
    struct Output {
        std::vector<TextLine> printed;
        std::vector<TextLine> overlay;
        std::vector<std::string> sounds;
        const TextLine* find(const std::string& text) const {
            for (const TextLine& line : printed)
                if (line.text == text) return &line;
            return nullptr;
        }
    };

    // Sends the lines from the server, then a marker, and polls until the
    // marker has come through: everything sent before it has been handled.
    Output deliver(const std::vector<std::string>& lines) {
        soundsPlayed();
        const std::string marker = "marker " + std::to_string(++markers);
        const std::string previous = "marker " + std::to_string(markers - 1);
        for (const std::string& line : lines)
            server->sendToAll(line);
        server->sendToAll("#TMSERVER:ABC123:" + marker);
        const bool seen = pollUntil([&] {
            client->processPackets();
            return !client->debugLines().empty() && client->debugLines().front().text == marker;
        });
        EXPECT_TRUE(seen) << "marker did not come through";
        Output out;
        out.printed = newerThan(client->debugLines(), marker, previous);
        out.overlay = newerThan(client->messageOverlay().messages(), marker, previous);
        out.sounds = soundsPlayed();
        return out;
    }

    // Lines the server received since the last call, without the markers.
    std::vector<std::string> sentLines() {
        client->session().sendQueryReply("FLUSH", "X", std::to_string(++flushes));
        const std::string flush = "$CRABC123:FLUSH:X:" + std::to_string(flushes);
        EXPECT_TRUE(server->waitForLine(flush));
        std::vector<std::string> out;
        const auto all = server->receivedLines();
        for (size_t i = seenLines; i < all.size(); ++i)
            if (all[i].rfind("$CRABC123:FLUSH:", 0) != 0) out.push_back(all[i]);
        seenLines = all.size();
        return out;
    }

    std::unique_ptr<koru::KoruServer> server;
    std::unique_ptr<PilotClient> client;
    // Every address given to the system's URL handler, oldest first.
    std::vector<std::string> opened;

  private:
    // The lines between the newest marker and the one before it, oldest first.
    template <class Lines>
    static std::vector<TextLine> newerThan(const Lines& lines, const std::string& marker,
                                           const std::string& previous) {
        std::vector<TextLine> out;
        for (const auto& line : lines) {
            if (line.text == marker) continue;
            if (line.text == previous) break;
            out.insert(out.begin(), TextLine{line.color, line.text});
        }
        return out;
    }

    int markers = 0;
    size_t soundsSeen = 0;
    int flushes = 0;
    size_t seenLines = 0;
};

} // namespace xwemp::test
