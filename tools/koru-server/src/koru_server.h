#pragma once
// A stand-in network server on loopback for tests and the demo. It plays the
// server side of the login: "!S", the check of "!C", "!R" and registration,
// records every line it receives and sends scripted lines.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace koru {

struct ScriptedLine {
    enum When { OnConnect, OnRegister, After, Every };
    When when = OnRegister;
    double seconds = 0; // for After and Every
    std::string text;   // "{CALLSIGN}" becomes the client's callsign
};

// Another pilot flying a great-circle straight line at constant speed and
// altitude from the moment the server starts, reported with "@" every
// `interval` seconds to each registered client.
struct ScriptedPilot {
    std::string callsign;
    double latitude = 0;  // degrees, at the server's start
    double longitude = 0; // degrees
    int altitudeFt = 0;
    double speedKt = 0;
    double trackDeg = 0; // true course at the start
    double interval = 5; // seconds between reports; 0: only on reportScriptedPilots
    int squawk = 2000;
};

// Where a scripted pilot is `seconds` after the server's start.
void scriptedPilotPosition(const ScriptedPilot& pilot, double seconds, double& latitude,
                           double& longitude);
// Its "@" line at that time.
std::string scriptedPilotReport(const ScriptedPilot& pilot, double seconds);

struct ServerSettings {
    std::string clientKey; // empty: the built-in default key
    uint32_t serverNumber = 31337;
    int32_t serverValue = 7; // "!R" parameter 2, echoed in position reports
    bool badProof = false;   // send a wrong proof in "!R"
    bool sendIdentification = true;
    std::vector<ScriptedLine> script;
    std::vector<ScriptedPilot> pilots;
};

// Reads a scenario file into settings; false with a message on a bad line.
bool loadScenario(const std::string& path, ServerSettings& settings, std::string& error);

class KoruServer {
  public:
    explicit KoruServer(ServerSettings settings = {});
    ~KoruServer();
    KoruServer(const KoruServer&) = delete;
    KoruServer& operator=(const KoruServer&) = delete;

    // Listens on 127.0.0.1 (an ephemeral port for 0) and serves on its own thread.
    bool start(uint16_t port = 0);
    void stop();
    uint16_t port() const;
    std::string lastError() const;
    // When the server started: scripted pilots fly from here.
    std::chrono::steady_clock::time_point startTime() const;

    // Sends every scripted pilot's report, where it is now, to each registered
    // client; returns once the lines are on the wire, with the time they
    // describe (seconds since the start).
    double reportScriptedPilots();
    // Sends text + CR LF to every connected client now.
    void sendToAll(const std::string& line);
    // Sends the bytes as they stand, no line end added: a line cut off midway.
    void sendBytesToAll(const std::string& bytes);
    // Closes every client connection.
    void disconnectAll();

    std::vector<std::string> receivedLines() const;
    std::vector<std::string> registeredCallsigns() const;
    size_t connectionCount() const;
    // Called on the server thread for each line received (client number, line).
    void setLineObserver(std::function<void(int, const std::string&)> observer);

    // Waits until pred holds, checking after each change; false on timeout.
    bool waitUntil(const std::function<bool()>& pred,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // Waits until some received line begins with prefix.
    bool waitForLine(const std::string& prefix,
                     std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// "#AP" lines carry the password: this copy hides it for printing.
std::string maskSecrets(const std::string& line);

} // namespace koru
