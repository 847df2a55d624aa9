#pragma once
// The FMC utility: programs X-Plane's FMS from the flight plan, with SIDs and
// STARs kept per airport in "SidStar" files and built from a navaid search.
#include "plugin/core/airway_db.h"
#include "plugin/ui/fmc_dialog_points.h"
#include "plugin/xplane/widget_binding.h"

#include "XPWidgetDefs.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace xwemp {

struct FmcDialogHooks {
    // The route field's text becomes the flight plan's route.
    std::function<void(const std::string& route)> setRoute;
    // The flight plan dialog shows the plan again.
    std::function<void()> refreshFlightPlan;
};

class FmcDialog : public WidgetHandler {
  public:
    // Most search results listed.
    static constexpr size_t kMaxSearchResults = 500;

    // Creates the widgets, shown. sidStarFolder ends in a separator;
    // airwayFile is X-Plane's "awy.dat", read at the first export with a route.
    FmcDialog(const NavDatabase& nav, FmcDialogHooks hooks, std::string sidStarFolder,
              std::string airwayFile);
    ~FmcDialog() override;
    FmcDialog(const FmcDialog&) = delete;
    FmcDialog& operator=(const FmcDialog&) = delete;

    void show();
    void hide();
    void destroyWidgets();
    void setFromFlightPlan(const std::string& departure, const std::string& destination,
                           const std::string& route, int altitude);
    void exportToFms();
    int handleMessage(XPWidgetMessage message, intptr_t param1, intptr_t param2) override;

    // Runs the navaid search over the search field's text.
    void search();

    XPWidgetID window() const { return window_; }
    XPWidgetID routeField() const { return route_; }
    XPWidgetID departureCaption() const { return departureCaption_; }
    XPWidgetID destinationCaption() const { return destinationCaption_; }
    XPWidgetID nameField(bool star) const { return proc_[star].name; }
    XPWidgetID popup(bool star) const { return proc_[star].popup; }
    XPWidgetID waypointList(bool star) const { return proc_[star].list; }
    XPWidgetID waypointListClearAll(bool star) const { return proc_[star].clearAll; }
    XPWidgetID searchField() const { return searchField_; }
    XPWidgetID searchList() const { return searchList_; }
    XPWidgetID navTypeButton(int n) const { return navType_[n]; }
    const std::vector<FmcPoint>& points(bool star) const { return proc_[star].points; }
    const std::vector<FmcPoint>& searchResults() const { return results_; }
    const std::vector<std::string>& procedureNames(bool star) const { return proc_[star].names; }
    int departureRef() const { return departure_; }
    int destinationRef() const { return destination_; }

  private:
    // One side: the SID (index 0) or the STAR (index 1).
    struct Procedure {
        XPWidgetID name = nullptr, save = nullptr, load = nullptr, clearOne = nullptr,
                   clearAll = nullptr, list = nullptr, popup = nullptr, add = nullptr;
        std::vector<FmcPoint> points;
        std::vector<std::string> names;
    };

    void createWidgets();
    int airportOf(bool star) const { return star ? destination_ : departure_; }
    std::string filePath(bool star) const;
    void refreshPopup(bool star);
    void loadPoints(bool star);
    void savePoints(bool star);
    void clearPoints(bool star, bool all);
    void addResult(bool star);
    void setAirportCaption(XPWidgetID caption, const std::string& id, int& ref);
    bool onButton(XPWidgetID button);
    int navKind() const;

    const NavDatabase& nav_;
    FmcDialogHooks hooks_;
    std::string sidStarFolder_;
    std::string airwayFile_;
    XPWidgetID window_ = nullptr;
    XPWidgetID route_ = nullptr;
    XPWidgetID departureCaption_ = nullptr;
    XPWidgetID destinationCaption_ = nullptr;
    Procedure proc_[2];
    XPWidgetID searchField_ = nullptr;
    XPWidgetID searchList_ = nullptr;
    XPWidgetID navType_[5] = {}; // VOR, NDB, DME, FIX, Lat/Lon
    XPWidgetID export_ = nullptr;
    XPWidgetID close_ = nullptr;
    std::unique_ptr<AirwayDB> airways_;
    bool searchChanged_ = false;
    std::vector<FmcPoint> results_;
    int departure_ = kNavNotFound;
    int destination_ = kNavNotFound;
    int altitude_ = 0;
};

} // namespace xwemp
