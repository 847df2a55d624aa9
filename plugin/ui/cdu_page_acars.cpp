// ACARS: weather reports, ATIS and the flight plan.
#include "plugin/ui/cdu_window.h"

namespace xwemp {

namespace {
constexpr int kMetar = 0;
constexpr int kTaf = 1;
constexpr int kShortTaf = 2;
} // namespace

void CduWindow::buildAcarsPage() {
    addLine(kCentre, 0, kDarkGreen, "ACARS");
    addLine(kLeft, 0, kDarkGreen, "REQ WX DEP");
    addLine(kLeft, 1, kWhite, "<" + call(hooks_.departureAirport));
    addLine(kLeft, 2, kDarkGreen, "REQ WX ARR");
    addLine(kLeft, 3, kWhite, "<" + call(hooks_.destinationAirport));
    addLine(kLeft, 5, kWhite, "<REQ TAF");
    addLine(kLeft, 7, kWhite, "<REQ SHORTTAF");
    addLine(kLeft, 9, kWhite, "<REQ METAR");
    addLine(kRight, 1, kWhite, "SEND FPLN>");
    addLine(kRight, 3, kWhite, "RQ ATIS>");
    addLine(kRight, 9, kWhite, "MAIN>");
    addLine(kLeft, 10, kDarkGreen, std::string(kColumns, '-'));
}

void CduWindow::pressAcarsKey(int key) {
    // The requests check the station text themselves.
    const auto requestFromScratchpad = [this](int kind) {
        const std::string station = scratchpad_;
        scratchpad_.clear();
        call(hooks_.requestWeatherReport, kind, station);
    };
    switch (key) {
    case 1:
        call(hooks_.requestWeatherReport, kMetar, call(hooks_.departureAirport));
        break;
    case 2:
        call(hooks_.requestWeatherReport, kMetar, call(hooks_.destinationAirport));
        break;
    case 3:
        requestFromScratchpad(kTaf);
        break;
    case 4:
        requestFromScratchpad(kShortTaf);
        break;
    case 5:
        requestFromScratchpad(kMetar);
        break;
    case 7:
        call(hooks_.showFlightPlanDialog);
        break;
    case 8: {
        const std::string callsign = scratchpad_;
        scratchpad_.clear();
        call(hooks_.sendQuery, callsign, std::string("ATIS"));
        break;
    }
    case 11:
        break;
    default:
        return;
    }
    page_ = kPageMain;
}

} // namespace xwemp
