#pragma once
// The pilot's ICAO flight plan form: every item of the paper form, searches
// in the aircraft-type and airline lists, the follow-me-car mode, clipboard
// keys, and the buttons that file, reset or cancel the plan.
#include "plugin/core/reference_data.h"
#include "plugin/network/flight_plan.h"
#include "plugin/xplane/dataref.h"
#include "plugin/xplane/widget_binding.h"

#include "XPWidgetDefs.h"

#include <functional>
#include <string>
#include <vector>

namespace xwemp {

// What the dialog needs of the application.
struct FlightPlanDialogHooks {
    std::function<FlightPlan&()> plan;
    const AircraftTypeDB* aircraftTypes = nullptr;
    const AirlineDB* airlines = nullptr;
    // "<resource folder>Flightplans/Default.fpl".
    std::string defaultPlanPath;
    // Connected and registered: the identity fields are locked.
    std::function<bool()> isOnline;
    std::function<std::string()> ownCallsign;
    std::function<std::string()> realName;
    // Remembers what the pilot typed while not online.
    std::function<void(const std::string& callsign, const std::string& realName)> remember;
    std::function<std::string()> simAircraftType;
    std::function<void()> identifyOwnAircraft;
    // The error line on the main window's console and in the message box.
    std::function<void(const std::string&)> showError;
    std::function<void(const std::string& icao, const std::string& airline,
                       const std::string& livery)>
        setPlaneInfo;
    std::function<void()> fileFlightPlan;
    // The connect dialog takes the identity and hides.
    std::function<void()> afterFiling;
    std::function<void(const std::string& departure, const std::string& destination,
                       const std::string& route, int altitudeFeet)>
        openFmc;
};

class FlightPlanDialog : public WidgetHandler {
  public:
    static constexpr const char* kTitle = "International Flight Plan";

    explicit FlightPlanDialog(FlightPlanDialogHooks hooks = {});
    ~FlightPlanDialog() override;
    FlightPlanDialog(const FlightPlanDialog&) = delete;
    FlightPlanDialog& operator=(const FlightPlanDialog&) = delete;

    void show();
    void hide();
    bool isVisible() const;
    void destroyWidgets();
    void fillIdentity();
    void fill(bool defaultAllowed);
    void loadDefault();
    void onAirportChanged() {}
    void refreshTypePopup();
    void refreshAirlinePopup();
    void setAircraftTypeFromSim();
    void setFollowMeCarMode(bool on);
    // Reads the form into the plan; with send, files it when it is valid.
    // True when it was filed.
    bool submit(bool send);
    int handleMessage(XPWidgetMessage message, intptr_t param1, intptr_t param2) override;

    // The altitude handed to the FMC utility: the level in hundreds of feet
    // for level types F (0) and A (1), 0 for VFR or an unreadable level.
    static int fmcAltitude(int levelTypeItem, const std::string& level);
    // The built-in plan used when the stored one does not validate.
    static FlightPlan builtInPlan();

    XPWidgetID window() const { return window_; }
    bool isFollowMeCar() const { return followMe_; }

  private:
    void createWidgets();
    bool filterKey(XPWidgetID focus, XPKeyState_t& state);
    bool clipboardKey(XPWidgetID field, const XPKeyState_t& state);
    std::intptr_t clipboardOwner() const;
    void onPopupPicked(XPWidgetID popup);
    void setText(XPWidgetID field, const std::string& text);
    void setItem(XPWidgetID popup, int item);
    int item(XPWidgetID popup) const;
    FlightPlan& plan() { return hooks_.plan(); }
    bool online() const { return hooks_.isOnline && hooks_.isOnline(); }

    FlightPlanDialogHooks hooks_;
    FlightPlan fallbackPlan_;
    // The simulator's native window, which the clipboard is opened for.
    DataRef<int> systemWindow_{"sim/operation/windows/system_window"};
    XPWidgetID window_ = nullptr;
    XPWidgetID callsign_ = nullptr, acType_ = nullptr, equipment_ = nullptr, departure_ = nullptr,
               depTime_ = nullptr, transponder_ = nullptr, speed_ = nullptr, level_ = nullptr,
               route_ = nullptr, destination_ = nullptr, eet_ = nullptr, alternate_ = nullptr,
               alternate2_ = nullptr, other_ = nullptr, endurance_ = nullptr, pob_ = nullptr,
               pic_ = nullptr, airline_ = nullptr;
    XPWidgetID airlineCaption_ = nullptr, followMeCaption_ = nullptr;
    XPWidgetID fmcButton_ = nullptr, resetButton_ = nullptr, sendButton_ = nullptr,
               cancelButton_ = nullptr;
    XPWidgetID rulesPopup_ = nullptr, flightTypePopup_ = nullptr, wakePopup_ = nullptr,
               speedUnitPopup_ = nullptr;
    XPWidgetID number_ = nullptr;
    XPWidgetID levelTypePopup_ = nullptr, typeSearchPopup_ = nullptr, airlineSearchPopup_ = nullptr,
               liveryPopup_ = nullptr;
    std::vector<AircraftType> typeResults_;
    std::vector<Airline> airlineResults_;
    std::vector<Livery> liveries_;
    bool typeChanged_ = false;
    bool airlineChanged_ = false;
    bool followMe_ = false;
};

} // namespace xwemp
