#pragma once
// The plug-in's one connection to a network server: login, handshake, the
// packets the session answers itself, and every sender behind one send gate.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "plugin/core/text_colors.h"
#include "plugin/core/texts.h"
#include "plugin/network/line_socket.h"
#include "plugin/network/packet.h"

namespace xwemp {

class FlightPlan;

// ICAO type padded with blanks to 4, then airline and livery: the text every
// plane-info sender uses.
std::string makeModelText(const std::string& icao, const std::string& airline,
                          const std::string& livery);

// What the session needs from its owner; each may be left empty.
struct NetSessionHooks {
    // A line for the pilot (colour index of the ten text colours), copied to
    // the debug console.
    std::function<void(int color, const std::string& text)> print;
    // For the client information text.
    std::function<bool()> isAutopilotOn;
    std::function<std::string()> describeAutopilotModes;
    std::function<int()> p2pMode;
    // The client key the configuration names, read when the server asks for
    // it; empty (or no hook) for the built-in key. Never printed.
    std::function<std::string()> clientKey;
};

class NetSession : public LineSocket {
  public:
    static constexpr int kColorWhite = kWhite;
    static constexpr int kColorRed = kRed;
    static constexpr size_t kMaxLineLength = 399;
    // Most lines and bytes one poll reads; what is left waits for the next poll.
    static constexpr size_t kPollLineBudget = 100;
    static constexpr size_t kPollByteBudget = 16 * 1024;
    // Seconds the look-up and connect may take unless configured otherwise.
    static constexpr double kDefaultConnectDeadline = 15;
    // Seconds a connected server has to register the login.
    static constexpr double kLoginDeadline = 30;
    // Seconds a registered server has to end a line it has begun.
    static constexpr double kLineDeadline = 30;

    // Reads the model aliases from aliasFile when it is given.
    explicit NetSession(const std::string& aliasFile = "");

    void setHooks(NetSessionHooks hooks) { hooks_ = std::move(hooks); }
    void setRevisionText(const std::string& revision) { revision_ = revision; }

    // Empties the alias map and reads it again (from the last file given).
    void loadModelAliases();
    void loadModelAliases(const std::string& aliasFile);

    void login(const std::string& host, const std::string& port, const std::string& callsign,
               const std::string& vid, const std::string& password, bool hideAdm, int simulatorCode,
               const std::string& realName);
    void answerServerIdentification(const Packet& packet);
    void verifyServer(const Packet& packet);
    void sendDeferredPackets();
    // The next packet for the dispatcher; type 0 ends one poll, which reads at
    // most the poll budget of lines. The packet is the session's own, read
    // again for every line: it holds until the next call.
    const Packet& receivePacket();
    // Once a frame: carries the connect on, sends what waits to be sent, and
    // ends a connect that takes longer than the connect deadline, a login
    // that has no answer kLoginDeadline seconds after the connect, and a
    // registered session whose server leaves a line unended for kLineDeadline
    // seconds. now: the simulator's elapsed time.
    void pump(double now);
    void setConnectDeadline(double seconds) { connectDeadline_ = seconds; }
    double connectDeadline() const { return connectDeadline_; }
    // Why the last session ended ("" while one is up, after a logoff or once
    // taken); the same text was printed in red.
    const std::string& endReason() const { return endReason_; }
    // The end reason, once: the disconnect that logs it takes it.
    std::string takeEndReason() {
        std::string reason;
        reason.swap(endReason_);
        return reason;
    }
    // The last poll stopped on its budget with lines still waiting.
    bool pollEndedOnBudget() const { return budgetSpent_; }
    void logoff();

    // The send gate.
    bool sendPacket(const Packet& packet, bool escapeColons);

    bool sendFlightPlan(const FlightPlan& plan);
    void sendClientInfo(const std::string& to);
    void sendQuery(const std::string& to, const std::string& query);
    void sendQueryReply(const std::string& to, const std::string& key, const std::string& value);
    void sendKill(const std::string& to, const std::string& reason);
    void sendTextMessage(const std::string& to, const std::string& text);
    void sendPosition(char mode, int squawk, float latitude, float longitude, int trueAltitude,
                      int groundSpeed, float pitch, float bank, float heading, bool onGround,
                      int pressureAltitude);
    void sendPlaneInfo(const std::string& modelText);
    void requestPlaneInfo(const std::string& callsign);
    void requestSurfaceFlags(const std::string& callsign);
    void answerPing(const Packet& ping);
    void sendVoiceCapability(bool on);
    void requestWeatherReport(int kind, const std::string& station);
    bool sendSurfaceFlags(uint32_t lightsWord);
    void subscribeWeather();
    void unsubscribeWeather();

    // The client information text as it is sent (before colon escaping).
    std::string clientInfoText();

    bool isSessionConnected() const { return connected_; }
    bool isRegistered() const { return registered_; }
    const std::string& getCallsign() const { return callsign_; }
    const std::string& getVid() const { return vid_; }
    const std::string& getPassword() const { return password_; }
    const std::string& getRealName() const { return realName_; }
    const std::string& getHost() const { return host_; }
    int getPort() const { return port_; }
    const std::string& getServerText() const { return serverText_; }
    const std::string& getPublicAddress() const { return publicAddress_; }
    int32_t getServerValue() const { return serverValue_; }
    const std::string& getPendingPlaneInfo() const { return pendingPlaneInfo_; }
    bool isPlaneInfoPending() const { return planeInfoPending_; }
    bool isWeatherSubscriptionPending() const { return weatherPending_; }
    bool isVoiceCapabilityPending() const { return voicePending_; }
    bool isWeatherSubscribed() const { return weatherSubscribed_; }
    uint32_t getLastLightsWord() const { return lastLightsWord_; }
    const std::map<std::string, std::string>& getModelAliases() const { return aliases_; }

  private:
    const Packet& nextPacket();
    void print(int color, const std::string& text);
    void dropConnection();
    // Closes the socket, leaves the session and tells the pilot and the log why.
    void endSession(const std::string& reason);
    void noteEnd(const std::string& reason);
    void reportDeadSocket();
    void checkLineDeadline(double now);
    Packet makePacket(int type, const std::string& destination) const;

    NetSessionHooks hooks_;
    std::string aliasFile_;
    std::string revision_ = kPluginRevision;

    bool connected_ = false;
    bool registered_ = false;
    std::string realName_;
    std::string vid_;
    std::string callsign_;
    std::string password_;
    std::string serverText_;
    std::string publicAddress_;
    std::string host_;
    int port_ = 0;
    int32_t serverValue_ = -1;
    std::string pendingPlaneInfo_;
    bool weatherPending_ = false;
    bool planeInfoPending_ = false;
    bool voicePending_ = false;
    bool weatherSubscribed_ = false;
    bool voiceValue_ = false;
    uint32_t lastLightsWord_ = 0;
    uint64_t handshakeSeed_ = 0;
    uint64_t handshakeAnswer_ = 0;
    std::string endReason_;
    double loginStartedAt_ = -1; // when pump first saw the login; -1 before
    double connectedAt_ = -1;    // when pump first saw the connection up
    double connectDeadline_ = kDefaultConnectDeadline;
    double partialLineSince_ = -1;  // when pump first saw the unended line; -1 without one
    uint64_t partialLineAfter_ = 0; // lines read by then
    size_t linesThisPoll_ = 0;
    size_t bytesThisPoll_ = 0;
    bool budgetSpent_ = false;
    // Every line is read into this one packet, which keeps its storage.
    Packet packet_;
    // What a poll returns when nothing (more) is handed on.
    const Packet noPacket_;
    // Network model text -> local model text.
    std::map<std::string, std::string> aliases_;
};

} // namespace xwemp
