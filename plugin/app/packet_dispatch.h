#pragma once
// The packet poll: every packet the session passes on goes to its handler
// here, which updates the station list, the radios' station names, the
// weather stations, the flight plan and the chat, or hands it to the
// multiplayer code.
#include "plugin/app/radios.h"
#include "plugin/core/config_file.h"
#include "plugin/core/loop_timer.h"
#include "plugin/core/text_colors.h"
#include "plugin/multiplayer/multiplayer_manager.h"
#include "plugin/network/flight_plan.h"
#include "plugin/network/net_session.h"
#include "plugin/network/station_list.h"
#include "plugin/ui/chat_window.h"
#include "plugin/weather/weather_station_db.h"

#include <functional>
#include <string>
#include <vector>

namespace xwemp {

struct PacketDispatchHooks {
    std::function<void(TextColor, const std::string&)> printDebug;
    // Into the main window only.
    std::function<void(TextColor, const std::string&)> print;
    // Into the main window and the message overlay.
    std::function<void(TextColor, const std::string&)> show;
    std::function<void()> disconnect;
    std::function<void()> fileFlightPlan;
    // The flight plan was changed from outside: the dialog shows it anew.
    std::function<void()> flightPlanChanged;
    std::function<void(const std::string& server, const std::string& channel)> joinVoiceRoom;
    std::function<std::string()> configPath;
};

// What the dispatcher reads and changes; all of it owned by the client.
struct PacketDispatchParts {
    NetSession& session;
    StationList& stations;
    Radios& radios;
    MultiplayerManager& multiplayer;
    WeatherStationDB& weatherStations;
    FlightPlan& flightPlan;
    const StartSettings& prefs;
    const std::vector<ChatWindow*>& chatWindows;
    LoopTimer& pollTimer;
};

class PacketDispatcher {
  public:
    // A SELCAL holds the simulator's thread for a second: one per this many seconds.
    static constexpr double kSelcalInterval = 10.0;

    explicit PacketDispatcher(PacketDispatchParts parts) : p_(parts) {}

    PacketDispatchHooks hooks;

    // Hands every waiting packet to its handler, then sets the next poll.
    void processPackets();
    void onAtcPositionPacket(const Packet& packet);
    void onAtcInfoPacket(const Packet& packet);
    void onAtcRemovedPacket(const Packet& packet);
    void onTextMessagePacket(const Packet& packet);
    void onVoiceRoomPacket(const Packet& packet);
    void onFlightPlanChangedPacket(const Packet& packet);
    void onKillPacket(const Packet& packet);
    void onQueryPacket(const Packet& packet);
    void onErrorPacket(const Packet& packet);
    void onWeatherReportPacket(const Packet& packet);
    void onWeatherPacket(const Packet& packet);
    void alertSelcal(const std::string& callsign);

    const std::string& lastPrivateSender() const { return lastPrivateSender_; }

  private:
    void printDebug(TextColor color, const std::string& text) const {
        if (hooks.printDebug) hooks.printDebug(color, text);
    }
    void print(TextColor color, const std::string& text) const {
        if (hooks.print) hooks.print(color, text);
    }
    void show(TextColor color, const std::string& text) const {
        if (hooks.show) hooks.show(color, text);
    }

    PacketDispatchParts p_;
    std::string lastPrivateSender_;
    double lastSelcalTime_ = -1;
};

} // namespace xwemp
