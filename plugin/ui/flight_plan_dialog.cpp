#include "plugin/ui/flight_plan_dialog.h"

#include "plugin/core/text_helpers.h"
#include "plugin/ui/popup_button.h"
#include "plugin/xplane/widgets.h"
#include "sdk/win/platform.h"

#include "XPStandardWidgets.h"
#include "XPWidgets.h"

#include <algorithm>

namespace xwemp {

namespace {

// Popup positions to plan letters.
const char* const kRules[] = {"V", "I", "Y", "Z"};
const char* const kFlightTypes[] = {"S", "N", "G", "M", "X"};
const char* const kWake[] = {"L", "M", "H"};
const char* const kSpeedUnits[] = {"N", "M"};
const char* const kLevelTypes[] = {"F", "A", "VFR"};

template <size_t N> void pickLetter(std::string& field, const char* const (&table)[N], int item) {
    if (item >= 0 && item < int(N)) field = table[item];
}

// A widget's whole descriptor, however long.
std::string fieldText(XPWidgetID widget) {
    const int length = XPGetWidgetDescriptor(widget, nullptr, 0);
    if (length <= 0) return {};
    std::string text(size_t(length) + 1, '\0');
    const int n = XPGetWidgetDescriptor(widget, text.data(), length + 1);
    text.resize(size_t(std::clamp(n, 0, length)));
    return text;
}

// Item lists are ';'-separated: a ';' inside a name would split it.
std::string listItem(const std::string& text) {
    std::string out = text;
    std::replace(out.begin(), out.end(), ';', ',');
    return out + ";";
}

std::string padFront(std::string text, size_t width) {
    while (text.size() < width)
        text = "0" + text;
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

FlightPlan FlightPlanDialog::builtInPlan() {
    FlightPlan p;
    p.depIcao = "LOIH";
    p.destIcao = "LSZE";
    p.altIcao = "EDNY";
    p.acType = "C172";
    p.rules = "V";
    p.flightType = "G";
    p.number = "1";
    p.pob = "2";
    p.levelType = "VFR";
    p.eetHours = "00";
    p.eetMinutes = "30";
    p.enduranceHours = "01";
    p.enduranceMinutes = "00";
    p.depTime = "1200";
    p.wakeCat = "L";
    p.equipment = "S";
    p.transponder = "C";
    p.speedType = "N";
    p.speed = "0120";
    p.route = "DCT VFR";
    p.other = "X-Wemp";
    return p;
}

int FlightPlanDialog::fmcAltitude(int levelTypeItem, const std::string& level) {
    if (levelTypeItem != 0 && levelTypeItem != 1) return 0;
    // An unreadable level programs no altitude rather than a negative one.
    const int hundreds = strictDecimalInt(level);
    return hundreds < 0 ? 0 : hundreds * 100;
}

FlightPlanDialog::FlightPlanDialog(FlightPlanDialogHooks hooks) : hooks_(std::move(hooks)) {
    if (!hooks_.plan) hooks_.plan = [this]() -> FlightPlan& { return fallbackPlan_; };
    createWidgets();
    loadDefault();
    for (XPWidgetID field : {callsign_, acType_, equipment_, departure_, depTime_, transponder_,
                             speed_, level_, route_, destination_, eet_, alternate_, alternate2_,
                             other_, endurance_, pob_, pic_, airline_})
        bindWidgetMessages(field, *this);
    typeChanged_ = false;
    airlineChanged_ = false;
}

FlightPlanDialog::~FlightPlanDialog() {
    destroyWidgets();
}

void FlightPlanDialog::destroyWidgets() {
    if (window_) XPDestroyWidget(window_, 1);
    window_ = nullptr;
}

void FlightPlanDialog::createWidgets() {
    window_ = makeWidget(200, 700, 600, 255, kTitle, 1, nullptr, xpWidgetClass_MainWindow);
    XPSetWidgetProperty(window_, xpProperty_MainWindowHasCloseBoxes, 1);
    XPHideWidget(window_);
    XPWidgetID w = window_;
    makeCaption(w, 257, 675, 345, 663, "7 aircraft ident.");
    makeCaption(w, 352, 675, 422, 663, "8 flight rules");
    makeCaption(w, 435, 675, 530, 663, "type of flight");
    makeCaption(w, 210, 663, 252, 641, "<<=(FPL");
    callsign_ = makeField(w, 257, 663, 328, 641, 9);
    makeCaption(w, 338, 663, 348, 641, "-");
    rulesPopup_ = createPopupButton(357, 663, 397, 641, 1,
                                    "V  (VFR);I  (IFR);Y  (IFR -> VFR);Z  (VFR -> IFR);", w);
    makeCaption(w, 422, 663, 430, 641, "-");
    flightTypePopup_ =
        createPopupButton(440, 663, 480, 641, 1,
                          "S  (Scheduled Air Transport);N  (Non-Scheduled Air "
                          "Transport);G  (General Aviation);M  (Military);X  (Other);",
                          w);
    makeCaption(w, 504, 663, 526, 641, "<<=");
    makeCaption(w, 230, 639, 277, 627, "9 number");
    makeCaption(w, 288, 639, 372, 627, "type of aircraft");
    makeCaption(w, 384, 639, 457, 627, "wake cat.");
    makeCaption(w, 451, 639, 521, 627, "10 equipment");
    makeCaption(w, 218, 627, 230, 605, "-");
    number_ = makeField(w, 230, 627, 254, 605, 1);
    acType_ = makeField(w, 288, 627, 362, 605, 0);
    followMeCaption_ = makeCaption(w, 288, 619, 368, 614, "ZZZC");
    XPHideWidget(followMeCaption_);
    makeCaption(w, 368, 627, 378, 605, "/");
    wakePopup_ = createPopupButton(384, 627, 430, 605, 1, "L  (Light);M  (Medium);H  (Heavy);", w);
    makeCaption(w, 431, 627, 443, 605, "-");
    equipment_ = makeField(w, 451, 627, 505, 605, 30);
    makeCaption(w, 508, 627, 528, 605, "/");
    transponder_ = makeField(w, 528, 627, 570, 605, 10);
    makeCaption(w, 570, 627, 580, 605, "<<=");
    typeSearchPopup_ = createPopupButton(288, 603, 505, 581, 1, ";", w);
    airlineCaption_ = makeCaption(w, 230, 577, 277, 563, "Airline");
    airline_ = makeField(w, 275, 579, 330, 557, 0);
    airlineSearchPopup_ = createPopupButton(345, 579, 560, 557, 1, "none;", w);
    makeCaption(w, 230, 553, 285, 539, "Special livery");
    liveryPopup_ = createPopupButton(310, 555, 560, 533, 1, "n/a;", w);
    makeCaption(w, 230, 527, 310, 515, "13 departure");
    makeCaption(w, 324, 527, 420, 515, "dep. time");
    makeCaption(w, 218, 515, 230, 493, "-");
    departure_ = makeField(w, 230, 515, 276, 493, 4);
    depTime_ = makeField(w, 324, 515, 370, 493, 4);
    makeCaption(w, 381, 515, 410, 493, "<<=");
    makeCaption(w, 230, 491, 310, 479, "15 crusing speed");
    makeCaption(w, 335, 491, 420, 479, "level");
    makeCaption(w, 218, 479, 230, 457, "-");
    speedUnitPopup_ = createPopupButton(230, 479, 265, 457, 1, "N  (Knots);M  (Mach);", w);
    speed_ = makeField(w, 271, 479, 310, 457, 4);
    levelTypePopup_ =
        createPopupButton(335, 479, 382, 457, 1, "F  (Flight Level);A  (Altitude);VFR;", w);
    level_ = makeField(w, 388, 479, 430, 457, 4);
    makeCaption(w, 230, 455, 310, 443, "route");
    route_ = makeField(w, 230, 443, 556, 421, 512);
    makeCaption(w, 565, 443, 580, 421, "<<=");
    makeCaption(w, 230, 419, 310, 407, "16 destination");
    makeCaption(w, 322, 419, 360, 407, "total EET");
    makeCaption(w, 400, 419, 460, 407, "alternate");
    makeCaption(w, 490, 419, 550, 407, "2nd alternate");
    makeCaption(w, 218, 407, 230, 385, "-");
    destination_ = makeField(w, 230, 407, 276, 385, 4);
    eet_ = makeField(w, 322, 407, 368, 385, 4);
    alternate_ = makeField(w, 400, 407, 446, 385, 4);
    alternate2_ = makeField(w, 490, 407, 536, 385, 4);
    makeCaption(w, 565, 407, 580, 385, "<<=");
    makeCaption(w, 230, 383, 390, 371, "other information");
    makeCaption(w, 218, 371, 230, 349, "-");
    other_ = makeField(w, 230, 371, 556, 349, 512);
    makeCaption(w, 565, 371, 580, 349, "<<=");
    makeCaption(w, 230, 347, 390, 335, "supplementary information");
    makeCaption(w, 252, 333, 360, 321, "19 endurance");
    makeCaption(w, 364, 333, 390, 321, "POB");
    makeCaption(w, 450, 333, 560, 321, "pilot in command");
    makeCaption(w, 218, 321, 250, 299, "- E /");
    endurance_ = makeField(w, 252, 321, 298, 299, 4);
    makeCaption(w, 330, 321, 370, 299, "- P /");
    pob_ = makeField(w, 364, 321, 394, 299, 4);
    makeCaption(w, 416, 321, 465, 299, "- C /");
    pic_ = makeField(w, 450, 321, 556, 299, 30);
    makeCaption(w, 565, 321, 580, 299, "<<=");
    fmcButton_ = makePushButton(w, 230, 286, 320, 264, "FMC Utility");
    resetButton_ = makePushButton(w, 338, 286, 393, 264, "Reset");
    sendButton_ = makePushButton(w, 430, 286, 510, 264, "Send FPL");
    cancelButton_ = makePushButton(w, 515, 286, 580, 264, "Cancel");
    refreshTypePopup();
    refreshAirlinePopup();
    bindWidgetMessages(window_, *this);
}

void FlightPlanDialog::show() {
    if (window_) showAndRaise(window_);
}

void FlightPlanDialog::hide() {
    if (window_) hideIfVisible(window_);
}

bool FlightPlanDialog::isVisible() const {
    return window_ && XPIsWidgetVisible(window_);
}

void FlightPlanDialog::setText(XPWidgetID field, const std::string& text) {
    if (!field) return;
    XPSetWidgetDescriptor(field, text.c_str());
    // Show the start of the text, not wherever the caret was.
    XPSetWidgetProperty(field, xpProperty_ScrollPosition, 0);
}

void FlightPlanDialog::setItem(XPWidgetID popup, int index) {
    if (popup) XPSetWidgetProperty(popup, kPopupCurrent, index);
}

int FlightPlanDialog::item(XPWidgetID popup) const {
    return popup ? int(XPGetWidgetProperty(popup, kPopupCurrent, nullptr)) : -1;
}

void FlightPlanDialog::fillIdentity() {
    const std::string callsign = hooks_.ownCallsign ? hooks_.ownCallsign() : "";
    if (!callsign.empty()) setText(callsign_, callsign);
    const std::string name = hooks_.realName ? trimWhitespace(hooks_.realName()) : "";
    if (!name.empty()) setText(pic_, name);
}

void FlightPlanDialog::loadDefault() {
    fillIdentity();
    plan().load(hooks_.defaultPlanPath);
    fill(true);
}

void FlightPlanDialog::fill(bool defaultAllowed) {
    FlightPlan& p = plan();
    if (!p.validate()) {
        if (!defaultAllowed) {
            if (hooks_.showError) hooks_.showError("Flight plan error: " + p.lastError);
            return;
        }
        p = builtInPlan();
    }
    const char rule = p.rules.empty() ? ' ' : p.rules[0];
    setItem(rulesPopup_, rule == 'V' ? 0 : rule == 'Y' ? 2 : rule == 'Z' ? 3 : 1);
    const char type = p.flightType.empty() ? ' ' : p.flightType[0];
    setItem(flightTypePopup_, type == 'S'   ? 0
                              : type == 'N' ? 1
                              : type == 'G' ? 2
                              : type == 'M' ? 3
                                            : 4);
    setItem(wakePopup_, p.wakeCat == "L" ? 0 : p.wakeCat == "M" ? 1 : 2);
    setItem(speedUnitPopup_, p.speedType.rfind('N', 0) == 0 ? 0 : 1);
    setItem(levelTypePopup_, p.levelType == "F" ? 0 : p.levelType == "A" ? 1 : 2);
    setText(number_, p.number);
    setText(acType_, p.acType);
    setText(airline_, p.airline);
    setText(equipment_, p.equipment);
    setText(transponder_, p.transponder);
    setText(departure_, p.depIcao);
    setText(depTime_, p.depTime);
    setText(speed_, p.speed);
    setText(level_, p.level);
    setText(route_, p.route);
    setText(destination_, p.destIcao);
    setText(alternate_, p.altIcao);
    setText(alternate2_, p.alt2Icao);
    setText(other_, p.other);
    setText(pob_, p.pob);
    setText(eet_, p.eetHours + p.eetMinutes);
    setText(endurance_, p.enduranceHours + p.enduranceMinutes);
    if (!online()) {
        setText(callsign_, p.callsign);
        setText(pic_, p.pic);
    }
    refreshTypePopup();
    refreshAirlinePopup();
    if (!p.livery.empty())
        for (size_t i = 0; i < liveries_.size(); ++i)
            if (liveries_[i].code == p.livery) setItem(liveryPopup_, int(i) + 1);
    // A plan filled in follow-me-car mode is still a follow-me car's.
    if (followMe_) setFollowMeCarMode(true);
}

bool FlightPlanDialog::submit(bool send) {
    FlightPlan& p = plan();
    p.callsign = trimWhitespace(toUpperAscii(fieldText(callsign_)));
    p.pic = trimWhitespace(fieldText(pic_));
    if (!online() && hooks_.remember) hooks_.remember(p.callsign, p.pic);
    pickLetter(p.rules, kRules, item(rulesPopup_));
    pickLetter(p.flightType, kFlightTypes, item(flightTypePopup_));
    pickLetter(p.wakeCat, kWake, item(wakePopup_));
    pickLetter(p.speedType, kSpeedUnits, item(speedUnitPopup_));
    pickLetter(p.levelType, kLevelTypes, item(levelTypePopup_));
    p.number = fieldText(number_);
    p.acType = fieldText(acType_);
    p.airline = fieldText(airline_);
    p.equipment = fieldText(equipment_);
    p.transponder = fieldText(transponder_);
    p.depIcao = fieldText(departure_);
    p.depTime = fieldText(depTime_);
    p.speed = fieldText(speed_);
    p.level = fieldText(level_);
    p.route = fieldText(route_);
    p.destIcao = fieldText(destination_);
    p.altIcao = fieldText(alternate_);
    p.alt2Icao = fieldText(alternate2_);
    p.other = fieldText(other_);
    p.pob = fieldText(pob_);
    const std::string eet = padFront(fieldText(eet_), 4);
    p.eetHours = eet.substr(0, 2);
    p.eetMinutes = eet.substr(2, 2);
    const std::string endurance = padFront(fieldText(endurance_), 4);
    p.enduranceHours = endurance.substr(0, 2);
    p.enduranceMinutes = endurance.substr(2, 2);

    p.livery.clear();
    const int m = item(liveryPopup_);
    if (followMe_) {
        if (m >= 0 && size_t(m) < liveries_.size()) p.livery = liveries_[size_t(m)].code;
    } else if (m > 0 && size_t(m - 1) < liveries_.size()) {
        p.livery = liveries_[size_t(m - 1)].code;
    }
    p.normalize();
    if (!send) return false;
    if (!p.validate()) {
        if (hooks_.showError) hooks_.showError("Flight plan error: " + p.lastError);
        return false;
    }
    if (hooks_.setPlaneInfo) hooks_.setPlaneInfo(p.acType, p.airline, p.livery);
    if (hooks_.fileFlightPlan) hooks_.fileFlightPlan();
    plan().save(hooks_.defaultPlanPath);
    if (hooks_.afterFiling) hooks_.afterFiling();
    hide();
    return true;
}

void FlightPlanDialog::setAircraftTypeFromSim() {
    if (hooks_.simAircraftType) setText(acType_, hooks_.simAircraftType());
    refreshTypePopup();
}

void FlightPlanDialog::refreshTypePopup() {
    typeResults_.clear();
    if (hooks_.aircraftTypes) typeResults_ = hooks_.aircraftTypes->search(fieldText(acType_));
    std::string items;
    for (const AircraftType& t : typeResults_)
        items += listItem(t.designator + " (" + t.manufacturer + " " + t.model + ")");
    if (items.empty()) items = ";";
    XPSetWidgetDescriptor(typeSearchPopup_, items.c_str());
    if (item(typeSearchPopup_) >= int(typeResults_.size())) setItem(typeSearchPopup_, 0);
}

void FlightPlanDialog::refreshAirlinePopup() {
    const std::string code = fieldText(airline_);
    airlineResults_.clear();
    if (hooks_.airlines) airlineResults_ = hooks_.airlines->search(code);
    std::string items = "none;";
    for (const Airline& a : airlineResults_)
        items += listItem(a.code + " (" + a.name + (a.isVirtual ? " VA" : "") + ")");
    XPSetWidgetDescriptor(airlineSearchPopup_, items.c_str());
    if (airlineResults_.empty())
        setItem(airlineSearchPopup_, 0);
    else if (item(airlineSearchPopup_) > int(airlineResults_.size()) || airlineResults_.size() == 1)
        setItem(airlineSearchPopup_, 1);

    liveries_.clear();
    if (hooks_.airlines) liveries_ = hooks_.airlines->liveriesOf(code);
    std::string liveryItems = "none;";
    for (const Livery& l : liveries_)
        liveryItems += listItem(l.description);
    XPSetWidgetDescriptor(liveryPopup_, liveryItems.c_str());
    if (liveries_.empty()) setItem(liveryPopup_, 0);
}

void FlightPlanDialog::setFollowMeCarMode(bool on) {
    followMe_ = on;
    if (on) {
        setText(acType_, "ZZZC");
        refreshTypePopup();
        setText(airline_, "   ");
        for (XPWidgetID hidden : {acType_, airline_, airlineSearchPopup_, airlineCaption_})
            XPHideWidget(hidden);
        XPShowWidget(followMeCaption_);
        refreshAirlinePopup();
        liveries_.clear();
        if (hooks_.airlines) liveries_ = hooks_.airlines->liveriesOf("FMC");
        std::string items;
        for (const Livery& l : liveries_)
            items += listItem(l.description);
        XPSetWidgetDescriptor(liveryPopup_, items.c_str());
    } else {
        if (hooks_.identifyOwnAircraft) hooks_.identifyOwnAircraft();
        refreshTypePopup();
        for (XPWidgetID shown : {acType_, airline_, airlineSearchPopup_, airlineCaption_})
            XPShowWidget(shown);
        XPHideWidget(followMeCaption_);
        refreshAirlinePopup();
    }
}

void FlightPlanDialog::onPopupPicked(XPWidgetID popup) {
    if (popup == typeSearchPopup_) {
        const int i = item(typeSearchPopup_);
        if (i < 0 || size_t(i) >= typeResults_.size()) return;
        const AircraftType type = typeResults_[size_t(i)];
        setText(acType_, type.designator);
        setItem(wakePopup_, type.wakeCategory == 'L' ? 0 : type.wakeCategory == 'M' ? 1 : 2);
        refreshTypePopup();
    } else if (popup == airlineSearchPopup_) {
        const int i = item(airlineSearchPopup_);
        if (i == 0)
            setText(airline_, "");
        else if (i > 0 && size_t(i - 1) < airlineResults_.size())
            setText(airline_, airlineResults_[size_t(i - 1)].code);
        refreshAirlinePopup();
    }
}

// The dataref holds the window handle's low 32 bits; Windows keeps handles
// within them, sign-extended in 64-bit processes.
std::intptr_t FlightPlanDialog::clipboardOwner() const {
    return std::intptr_t(std::int32_t(systemWindow_.get()));
}

bool FlightPlanDialog::clipboardKey(XPWidgetID field, const XPKeyState_t& state) {
    const char c = char(toupper(static_cast<unsigned char>(state.key)));
    if (!(state.flags & xplm_ControlFlag) || !(state.flags & xplm_DownFlag) ||
        (c != 'C' && c != 'X' && c != 'V'))
        return false;
    std::string text = fieldText(field);
    const int start = int(XPGetWidgetProperty(field, xpProperty_EditFieldSelStart, nullptr));
    const int end = int(XPGetWidgetProperty(field, xpProperty_EditFieldSelEnd, nullptr));
    const int length = int(text.size());
    if (c == 'C' || c == 'X') {
        if (start < 0 || start >= end || end > length) return true;
        if (platform::setClipboardText(text.substr(size_t(start), size_t(end - start)),
                                       clipboardOwner()) &&
            c == 'X') {
            text.erase(size_t(start), size_t(end - start));
            XPSetWidgetDescriptor(field, text.c_str());
            XPSetWidgetProperty(field, xpProperty_EditFieldSelEnd, start);
        }
        return true;
    }
    std::string pasted;
    if (!platform::getClipboardText(pasted, clipboardOwner()) || pasted.empty()) return true;
    if (start < 0 || start > length) return true;
    // One line of text: a pasted line end would end up on the wire.
    pasted = printableText(pasted);
    if (start < end && end <= length)
        text.replace(size_t(start), size_t(end - start), pasted);
    else
        text.insert(size_t(start), pasted);
    const int max = int(XPGetWidgetProperty(field, xpProperty_MaxCharacters, nullptr));
    if (max > 0 && int(text.size()) > max) text.resize(size_t(max));
    XPSetWidgetDescriptor(field, text.c_str());
    const int caret = std::min(start + int(pasted.size()), int(text.size()));
    XPSetWidgetProperty(field, xpProperty_EditFieldSelStart, caret);
    XPSetWidgetProperty(field, xpProperty_EditFieldSelEnd, caret);
    return true;
}

// True when the key goes on to the field (perhaps changed in place).
bool FlightPlanDialog::filterKey(XPWidgetID focus, XPKeyState_t& state) {
    if (focus == acType_) typeChanged_ = true;
    if (focus == airline_) airlineChanged_ = true;
    const unsigned char key = static_cast<unsigned char>(state.key);
    if (key == 8 || key == 28 || key == 29 || key == 46) return true;
    if (online() && (focus == callsign_ || focus == pic_)) return false;
    if ((focus == route_ || focus == other_) && clipboardKey(focus, state)) return false;

    const bool upperCased = focus == callsign_ || focus == departure_ || focus == acType_ ||
                            focus == equipment_ || focus == destination_ || focus == alternate_ ||
                            focus == alternate2_ || focus == airline_ || focus == other_ ||
                            focus == transponder_ || focus == route_;
    if (upperCased && key >= 'a' && key <= 'z') state.key = char(key - 'a' + 'A');
    const char k = state.key;
    if (focus == callsign_ || focus == departure_ || focus == destination_ || focus == alternate_ ||
        focus == alternate2_)
        return (k >= 'A' && k <= 'Z') || isDigit(k);
    if (focus == depTime_ || focus == level_ || focus == speed_ || focus == eet_ ||
        focus == endurance_ || focus == pob_)
        return isDigit(k);
    return true;
}

int FlightPlanDialog::handleMessage(XPWidgetMessage message, intptr_t param1, intptr_t) {
    switch (message) {
    case xpMessage_CloseButtonPushed:
        hide();
        return 1;
    case xpMsg_PushButtonPressed: {
        const auto button = reinterpret_cast<XPWidgetID>(param1);
        if (button == cancelButton_) {
            loadDefault();
            hide();
        } else if (button == resetButton_) {
            loadDefault();
        } else if (button == sendButton_) {
            submit(true);
        } else if (button == fmcButton_) {
            const int altitude = fmcAltitude(item(levelTypePopup_), fieldText(level_));
            submit(false);
            if (hooks_.openFmc)
                hooks_.openFmc(fieldText(departure_), fieldText(destination_), fieldText(route_),
                               altitude);
        } else {
            return 0;
        }
        return 1;
    }
    case kPopupPicked: {
        const auto popup = reinterpret_cast<XPWidgetID>(param1);
        if (popup == levelTypePopup_) {
            if (item(levelTypePopup_) == 2) setText(level_, "");
            return 0;
        }
        if (popup != typeSearchPopup_ && popup != airlineSearchPopup_) return 0;
        onPopupPicked(popup);
        return 1;
    }
    case xpMsg_KeyPress: {
        auto* state = reinterpret_cast<XPKeyState_t*>(param1);
        if (!state) return 0;
        return filterKey(XPGetWidgetWithFocus(), *state) ? 0 : 1;
    }
    case xpMsg_Draw:
        if (typeChanged_) {
            typeChanged_ = false;
            refreshTypePopup();
        }
        if (airlineChanged_) {
            airlineChanged_ = false;
            refreshAirlinePopup();
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace xwemp
