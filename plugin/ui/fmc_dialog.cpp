/*
 * Programs the simulator's FMS from the flight plan. It shows the departure and destination
 * airports and the route, and builds SID and STAR waypoint lists from navaid searches or typed
 * lat/lon positions. Those lists are loaded from and saved to per-airport files as named sections,
 * and the export writes departure, SID, decoded route, STAR and destination into the FMS entries.
 * proc_[0] holds the SID controls and points and proc_[1] the STAR ones; each procedure's points
 * vector is kept row for row with its list box. setFromFlightPlan resolves the airport refs that
 * filePath and exportToFms read.
 */
#include "plugin/ui/fmc_dialog.h"

#include "plugin/core/text_helpers.h"
#include "plugin/ui/list_box.h"
#include "plugin/ui/popup_button.h"
#include "plugin/xplane/widgets.h"

#include "XPLMNavigation.h"
#include "XPStandardWidgets.h"
#include "XPWidgets.h"
#include "sdk/win/files.h"

#include <system_error>

namespace xwemp {

namespace {

// Indices into navType_, in the order the radio buttons are created in createWidgets.
enum NavTypeButton { kVorButton, kNdbButton, kDmeButton, kFixButton, kLatLonButton };

// The button has no label of its own; its caption is a separate widget. The other radios are
// unchecked by handleMessage when one changes state.
XPWidgetID makeRadio(XPWidgetID window, int left, int top, int right, int bottom, bool on) {
    XPWidgetID b = makeWidget(left, top, right, bottom, "", 0, window, xpWidgetClass_Button);
    XPSetWidgetProperty(b, xpProperty_ButtonType, xpRadioButton);
    XPSetWidgetProperty(b, xpProperty_ButtonBehavior, xpButtonBehaviorRadioButton);
    XPSetWidgetProperty(b, xpProperty_ButtonState, on ? 1 : 0);
    return b;
}

// The list box adds whatever descriptor is set when kListBoxAdd is written, so the descriptor must
// be set first.
void addListItem(XPWidgetID list, const std::string& text) {
    XPSetWidgetDescriptor(list, itemListEntry(text).c_str());
    XPSetWidgetProperty(list, kListBoxAdd, 1);
}

void clearList(XPWidgetID list) {
    XPSetWidgetProperty(list, kListBoxClear, 1);
}

// Callers treat a negative value or one past the end of their vectors as no usable selection.
int currentItem(XPWidgetID list) {
    return int(XPGetWidgetProperty(list, kListBoxCurrent, nullptr));
}

} // namespace

FmcDialog::FmcDialog(const NavDatabase& nav, FmcDialogHooks hooks, std::string sidStarFolder,
                     std::string airwayFile)
    : nav_(nav), hooks_(std::move(hooks)), sidStarFolder_(std::move(sidStarFolder)),
      airwayFile_(std::move(airwayFile)) {
    // Widgets are built at once, so window_ stays non-null until destroyWidgets runs.
    createWidgets();
}

FmcDialog::~FmcDialog() {
    destroyWidgets();
}

void FmcDialog::destroyWidgets() {
    // Passing 1 also destroys the children. Clearing window_ turns show, hide and
    // setFromFlightPlan into no-ops and makes a second call harmless.
    if (window_) XPDestroyWidget(window_, 1);
    window_ = nullptr;
}

void FmcDialog::createWidgets() {
    // Coordinates are left, top, right, bottom with y growing upward, so this window is 400 wide
    // and 550 high.
    window_ = makeWidget(225, 675, 625, 125, "FMC Utility", 1, nullptr, xpWidgetClass_MainWindow);
    XPSetWidgetProperty(window_, xpProperty_MainWindowHasCloseBoxes, 1);
    makeCaption(window_, 235, 650, 625, 638,
                "The FMC will be programmed with this information from your flight plan:");
    makeWidget(235, 632, 615, 550, "", 0, window_, xpWidgetClass_SubWindow);
    makeCaption(window_, 245, 630, 317, 618, "Departure:");
    // setFromFlightPlan replaces this text with the resolved airport.
    departureCaption_ = makeCaption(window_, 320, 630, 625, 618, "LOIH (Hohenems)");
    makeCaption(window_, 245, 616, 317, 604, "Destination:");
    destinationCaption_ = makeCaption(window_, 320, 616, 625, 604, "LOWI (Innsbruck Kranebitten)");
    makeCaption(window_, 245, 598, 317, 586, "Route:");
    route_ = makeField(window_, 245, 586, 605, 564, 0);
    makeCaption(window_, 245, 566, 317, 554,
                "(Airways on the route will be replaced by the appropriate waypoints)");

    // The STAR block is the SID block 128 pixels lower.
    for (int star = 0; star < 2; ++star) {
        Procedure& p = proc_[star];
        // With star = 1 every widget moves down 128, e.g. the name field's top goes from 521 to
        // 393.
        const int dy = star ? -128 : 0;
        makeCaption(window_, 235, 541 + dy, 625, 529 + dy,
                    star ? "Standard Terminal Arrival Route (STAR):"
                         : "Standard Instrument Departure (SID):");
        makeWidget(235, 523 + dy, 615, 421 + dy, "", 0, window_, xpWidgetClass_SubWindow);
        makeCaption(window_, 245, 517 + dy, 317, 505 + dy, star ? "STAR:" : "SID:");
        p.name = makeField(window_, 280, 521 + dy, 345, 499 + dy, 0);
        // refreshPopup replaces these items once the airports are known.
        p.popup = createPopupButton(250, 499 + dy, 340, 477 + dy, 1,
                                    star ? "(no STAR;" : "(no SID;", window_);
        p.load =
            makePushButton(window_, 245, 467 + dy, 345, 445 + dy, star ? "Load STAR" : "Load SID");
        p.save =
            makePushButton(window_, 245, 445 + dy, 345, 423 + dy, star ? "Save STAR" : "Save SID");
        makeCaption(window_, 365, 521 + dy, 465, 509 + dy, "Waypoints:");
        p.list = createListBox(365, 507 + dy, 615, 445 + dy, 1, "", window_);
        p.clearOne = makePushButton(window_, 375, 445 + dy, 475, 423 + dy, "Clear WPT");
        p.clearAll = makePushButton(window_, 485, 445 + dy, 585, 423 + dy, "Clear ALL");
    }

    makeCaption(window_, 235, 285, 625, 273, "Add waypoints to SID/STAR:");
    makeWidget(235, 267, 615, 157, "", 0, window_, xpWidgetClass_SubWindow);
    makeCaption(window_, 245, 261, 295, 249, "Nav type:");
    navType_[kVorButton] = makeRadio(window_, 245, 243, 257, 221, true);
    makeCaption(window_, 260, 240, 375, 228, "VOR");
    navType_[kNdbButton] = makeRadio(window_, 290, 243, 302, 221, false);
    makeCaption(window_, 305, 240, 420, 228, "NDB");
    navType_[kDmeButton] = makeRadio(window_, 245, 221, 257, 199, false);
    makeCaption(window_, 260, 218, 375, 206, "DME");
    navType_[kFixButton] = makeRadio(window_, 290, 221, 302, 199, false);
    makeCaption(window_, 305, 218, 420, 206, "FIX");
    navType_[kLatLonButton] = makeRadio(window_, 245, 199, 257, 177, false);
    makeCaption(window_, 260, 196, 375, 184, "Lat/Lon (Example:");
    makeCaption(window_, 260, 184, 375, 172, "N47 23.07 E9 42.02)");
    makeCaption(window_, 365, 261, 415, 249, "Search:");
    searchField_ = makeField(window_, 415, 265, 545, 243, 0);
    searchList_ = createListBox(365, 243, 615, 181, 1, "", window_);
    proc_[0].add = makePushButton(window_, 375, 181, 475, 159, "Add to SID");
    proc_[1].add = makePushButton(window_, 485, 181, 585, 159, "Add to STAR");
    export_ = makePushButton(window_, 235, 151, 385, 129, "Export to FMC");
    close_ = makePushButton(window_, 535, 151, 615, 129, "Close");
    // The window receives the push, state-change and popup messages of its child controls.
    bindWidgetMessages(window_, *this);
    // Key presses reach the focused field before its class takes them.
    for (XPWidgetID field : {route_, proc_[0].name, proc_[1].name, searchField_})
        bindWidgetMessages(field, *this);
}

void FmcDialog::show() {
    if (window_) showAndRaise(window_);
}

void FmcDialog::hide() {
    if (window_) hideIfVisible(window_);
}

// ref receives kNavNotFound when no exact airport match exists, and filePath then yields no file.
// The caption reads "ID (name)", or "ID (unknown)" when the airport is missing or its info cannot
// be read.
void FmcDialog::setAirportCaption(XPWidgetID caption, const std::string& id, int& ref) {
    ref = findAirportExactly(nav_, id);
    NavaidInfo info;
    const std::string text = ref != kNavNotFound && nav_.info(ref, info)
                                 ? id + " (" + info.name + ")"
                                 : id + " (unknown)";
    XPSetWidgetDescriptor(caption, text.c_str());
}

void FmcDialog::setFromFlightPlan(const std::string& departure, const std::string& destination,
                                  const std::string& route, int altitude) {
    // Returns early when the widgets have been destroyed.
    if (!window_) return;
    XPSetWidgetDescriptor(route_, route.c_str());
    setAirportCaption(departureCaption_, departure, departure_);
    setAirportCaption(destinationCaption_, destination, destination_);
    // Stored for every entry that exportToFms writes.
    altitude_ = altitude;
    // Both popups are rebuilt because their files depend on the airports just resolved.
    refreshPopup(false);
    refreshPopup(true);
}

// Empty when the procedure's airport is unknown or procedureFileName gives no name. The name is
// appended directly, so sidStarFolder_ must end with a separator.
std::string FmcDialog::filePath(bool star) const {
    NavaidInfo info;
    if (airportOf(star) == kNavNotFound || !nav_.info(airportOf(star), info)) return "";
    const std::string name = procedureFileName(info.id, star);
    return name.empty() ? "" : sidStarFolder_ + name;
}

// Each section name in the file is one procedure. p.names keeps the popup's item order so
// kPopupPicked can index it by param2, and an empty file shows a single explanatory item.
void FmcDialog::refreshPopup(bool star) {
    Procedure& p = proc_[star];
    p.names.clear();
    const std::string path = filePath(star);
    if (!path.empty()) {
        IniFile file;
        file.read(path);
        p.names = file.listSectionNames();
    }
    const std::string items =
        p.names.empty() ? (star ? "(no STARs;" : "(no SIDs;") : joinItems(p.names);
    XPSetWidgetDescriptor(p.popup, items.c_str());
    XPSetWidgetProperty(p.popup, kPopupCurrent, 0);
}

void FmcDialog::loadPoints(bool star) {
    Procedure& p = proc_[star];
    const std::string name = textOf(p.name);
    const std::string path = filePath(star);
    // Names shorter than two characters are ignored.
    if (path.empty() || name.size() < 2) return;
    IniFile file;
    file.read(path);
    std::vector<std::string> items;
    loadProcedure(file, name, nav_, p.points, items);
    clearList(p.list);
    // The list is rebuilt from the texts loadProcedure returns, so its rows match p.points.
    for (const auto& item : items)
        addListItem(p.list, item);
}

void FmcDialog::savePoints(bool star) {
    Procedure& p = proc_[star];
    const std::string name = textOf(p.name);
    const std::string path = filePath(star);
    if (path.empty() || name.size() < 2) return;
    IniFile file;
    // The existing file is read first so the other procedures' sections survive the write.
    file.read(path);
    saveProcedure(file, name, p.points, nav_);
    // The folder is created before writing, since the file may be the first one in it.
    platform::createDirectories(sidStarFolder_);
    file.write(path);
    // Refreshed so a newly saved name appears in the popup.
    refreshPopup(star);
}

void FmcDialog::clearPoints(bool star, bool all) {
    Procedure& p = proc_[star];
    if (all) {
        clearList(p.list);
        p.points.clear();
        return;
    }
    // Only the selected row is removed, from the list and from points at the same index, keeping
    // both aligned. A selection outside points is ignored.
    const int at = currentItem(p.list);
    if (at < 0 || size_t(at) >= p.points.size()) return;
    XPSetWidgetProperty(p.list, kListBoxDelete, 1);
    p.points.erase(p.points.begin() + at);
}

void FmcDialog::addResult(bool star) {
    Procedure& p = proc_[star];
    const int at = currentItem(searchList_);
    if (at < 0 || size_t(at) >= results_.size()) return;
    // The search list's item store holds the display texts of the results, row for row with
    // results_.
    const auto* store = reinterpret_cast<const ListBoxItems*>(
        XPGetWidgetProperty(searchList_, kListBoxItemStore, nullptr));
    if (!store || size_t(at) >= store->texts.size()) return;
    // Selects the index the new point will take (3 when three points exist) before the row is
    // added.
    XPSetWidgetProperty(p.list, kListBoxCurrent, intptr_t(p.points.size()));
    p.points.push_back(results_[size_t(at)]);
    addListItem(p.list, store->texts[size_t(at)]);
}

// The first checked kind wins. Both VOR and Lat/Lon give kNavVor, because search tests the Lat/Lon
// button separately.
int FmcDialog::navKind() const {
    if (isChecked(navType_[kNdbButton])) return kNavNdb;
    if (isChecked(navType_[kDmeButton])) return kNavDme;
    if (isChecked(navType_[kFixButton])) return kNavFix;
    return kNavVor;
}

void FmcDialog::search() {
    const std::string text = toUpperAscii(trimWhitespace(textOf(searchField_)));
    results_.clear();
    clearList(searchList_);
    const int kind = navKind();
    // At least two characters are needed, or three when searching fixes.
    if (text.size() < 2 || (kind == kNavFix && text.size() < 3)) return;
    if (isChecked(navType_[kLatLonButton])) {
        float lat = 0, lon = 0;
        if (!parseLatLon(text, lat, lon)) return;
        // A lat/lon search yields exactly one result, marked with kLatLon instead of a navaid ref.
        results_.push_back({FmcPoint::kLatLon, lat, lon});
        addListItem(searchList_, latLonText(lat, lon));
        return;
    }
    NavaidInfo n;
    for (int ref = nav_.firstOfType(kind);
         ref != kNavNotFound && results_.size() < kMaxSearchResults; ref = nav_.next(ref)) {
        // The scan stops at the first entry of another type, so it reads only the run that starts
        // at firstOfType. It is also capped at kMaxSearchResults.
        if (!nav_.info(ref, n) || n.type != kind) break;
        // A navaid matches when the text occurs anywhere in its upper-cased id or name.
        if (toUpperAscii(n.id).find(text) == std::string::npos &&
            toUpperAscii(n.name).find(text) == std::string::npos)
            continue;
        results_.push_back({ref, 0, 0});
        addListItem(searchList_, navaidDescription(n));
    }
}

void FmcDialog::exportToFms() {
    const std::string route = textOf(route_);
    if (hooks_.setRoute) hooks_.setRoute(route);
    // Clears from the last index down to 0.
    for (int i = XPLMCountFMSEntries() - 1; i >= 0; --i)
        XPLMClearFMSEntry(i);
    // The route starts from the departure or the SID's last navaid.
    int last = departure_;
    // Lat/lon points are skipped because they have no navaid to start an airway from.
    for (const FmcPoint& p : proc_[0].points)
        if (p.navRef != FmcPoint::kLatLon) last = p.navRef;
    std::vector<int> routeNavaids;
    if (route.size() > 2) {
        // The airway database is loaded on the first export whose route is longer than two
        // characters, then reused.
        if (!airways_) airways_ = std::make_unique<AirwayDB>(airwayFile_, nav_);
        routeNavaids = airways_->decodeRoute(route, last);
    }
    const std::vector<FmcPoint> entries =
        fmsEntries(departure_, proc_[0].points, routeNavaids, proc_[1].points, destination_);
    for (size_t i = 0; i < entries.size(); ++i) {
        const FmcPoint& e = entries[i];
        // Every entry gets the same altitude, the one given by setFromFlightPlan.
        if (e.navRef == FmcPoint::kLatLon)
            XPLMSetFMSEntryLatLon(int(i), e.latitude, e.longitude, altitude_);
        else
            XPLMSetFMSEntryInfo(int(i), e.navRef, altitude_);
    }
    if (hooks_.refreshFlightPlan) hooks_.refreshFlightPlan();
}

// True only for buttons of this dialog. The else-continue skips the return so the STAR procedure
// is checked after the SID.
bool FmcDialog::onButton(XPWidgetID button) {
    if (button == close_) {
        hide();
        return true;
    }
    if (button == export_) {
        exportToFms();
        return true;
    }
    for (int star = 0; star < 2; ++star) {
        const Procedure& p = proc_[star];
        if (button == p.load)
            loadPoints(star);
        else if (button == p.save)
            savePoints(star);
        else if (button == p.clearOne)
            clearPoints(star, false);
        else if (button == p.clearAll)
            clearPoints(star, true);
        else if (button == p.add)
            addResult(star);
        else
            continue;
        return true;
    }
    return false;
}

int FmcDialog::handleMessage(XPWidgetMessage message, intptr_t param1, intptr_t param2) {
    switch (message) {
    // The close box hides the window; the widgets stay alive.
    case xpMessage_CloseButtonPushed:
        hide();
        return 1;
    case xpMsg_PushButtonPressed:
        return onButton(reinterpret_cast<XPWidgetID>(param1)) ? 1 : 0;
    case xpMsg_ButtonStateChanged: {
        const auto button = reinterpret_cast<XPWidgetID>(param1);
        bool ours = false;
        // Only state changes of the nav-type radios are handled here.
        for (XPWidgetID b : navType_)
            ours = ours || b == button;
        if (!ours) return 0;
        for (XPWidgetID b : navType_)
            setChecked(b, b == button);
        // The search is rerun because the result kind depends on the selected radio.
        search();
        return 0;
    }
    case kPopupPicked: {
        const auto popup = reinterpret_cast<XPWidgetID>(param1);
        for (int star = 0; star < 2; ++star) {
            const Procedure& p = proc_[star];
            if (popup != p.popup) continue;
            // Copies the picked name into the name field only; the points change when Load is
            // pressed.
            if (param2 >= 0 && size_t(param2) < p.names.size())
                XPSetWidgetDescriptor(p.name, p.names[size_t(param2)].c_str());
            return 1;
        }
        return 0;
    }
    case xpMsg_KeyPress: {
        auto* state = reinterpret_cast<XPKeyState_t*>(param1);
        if (!state) return 0;
        const XPWidgetID focus = XPGetWidgetWithFocus();
        // The search runs on the next draw rather than here, after the field has taken the key.
        if (focus == searchField_) searchChanged_ = true;
        char& key = state->key;
        // These key codes pass through to the field unchanged.
        if (key == 8 || key == 28 || key == 29 || key == 46) return 0;
        const bool nameField = focus == proc_[0].name || focus == proc_[1].name;
        if (!nameField && focus != route_) return 0;
        // Keys in the route and name fields are upper-cased in place, so the field receives the
        // changed key.
        if (key >= 'a' && key <= 'z') key = char(key - 'a' + 'A');
        if (!nameField) return 0;
        const bool allowed = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
        // Name fields accept only letters and digits; returning 1 swallows any other key.
        return allowed ? 0 : 1;
    }
    case xpMsg_Draw:
        // Handles the search deferred from key presses, once the field's text includes the new
        // key.
        if (searchChanged_) {
            searchChanged_ = false;
            search();
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace xwemp
