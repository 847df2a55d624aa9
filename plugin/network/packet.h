#pragma once
// One line of the network's text protocol, cut into its fields.
#include <array>
#include <string>
#include <vector>

namespace xwemp {

enum PacketType : int {
    PT_INVALID = 0,
    PT_POSITION = 1,        // "@"
    PT_ATC_POSITION = 2,    // "%"
    PT_STAR = 3,            // "*"
    PT_SERVER_ID = 4,       // "!S"
    PT_CLIENT_ID = 5,       // "!C"
    PT_SERVER_REG = 6,      // "!R"
    PT_ADD_ATC = 7,         // "#AA"
    PT_ADD_PILOT = 8,       // "#AP"
    PT_DEL_ATC = 9,         // "#DA"
    PT_DEL_PILOT = 10,      // "#DP"
    PT_TEXT = 11,           // "#TM"
    PT_ATIS = 12,           // "#AT"
    PT_WX = 13,             // "#WX"
    PT_DL = 14,             // "#DL"
    PT_SB = 15,             // "#SB"
    PT_FLIGHT_PLAN = 16,    // "$FP"
    PT_FP_CHANGED = 17,     // "$CF"
    PT_KILL = 18,           // "$!!"
    PT_PING = 19,           // "$PI"
    PT_PONG = 20,           // "$PO"
    PT_QUERY = 21,          // "$CQ"
    PT_QUERY_REPLY = 22,    // "$CR"
    PT_VOICE = 23,          // "$NV"
    PT_ERROR = 24,          // "$ER"
    PT_PLANE_REQUEST = 25,  // "-PR"
    PT_PLANE_INFO = 26,     // "-PD"
    PT_LIGHTS_REQUEST = 27, // "-MR"
    PT_LIGHTS = 28,         // "-MD"
    PT_RF = 29,             // "-RF"
    PT_FP = 30,             // "-FP"
    PT_WEATHER_REPORT = 31, // "&D"
    PT_WEATHER_SUB = 32,    // "&R"
    PT_WX_STATION = 33,     // "&G"
    PT_WX_WIND = 34,        // "&W"
    PT_WX_TEMP = 35,        // "&T"
    PT_WX_CLOUD = 36,       // "&C"
    PT_WX_VIS = 37,         // "&V"
};

constexpr int kPacketTypeCount = 38;
extern const std::array<const char*, kPacketTypeCount> packetTokens;

// Takes the text up to the first ':' and leaves the rest (after that ':') in text.
std::string cutField(std::string& text);

class Packet {
  public:
    Packet() = default;
    explicit Packet(const std::string& line);
    explicit Packet(std::string&& line);

    // True when the line begins with a known token and the fields were cut.
    // Reusing one packet for many lines keeps its storage.
    bool parse(const std::string& line);
    // The line to send without its line end; "" for a type outside 1 to 37.
    std::string serialize(bool escapeColons) const;
    // Parameter index, or an empty text when the packet has fewer.
    const std::string& param(size_t index) const;

    std::string line;
    std::string source;
    std::string destination;
    int type = PT_INVALID;
    std::vector<std::string> params;

  private:
    bool parseLine();
};

} // namespace xwemp
