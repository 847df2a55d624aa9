// COM1 and COM2: the stations heard, six to a page, and tuning one of them.
#include "plugin/core/text_helpers.h"
#include "plugin/ui/cdu_window.h"

namespace xwemp {

namespace {
constexpr unsigned kStationsPerPage = 6;
}

void CduWindow::loadStations() {
    stationPageFirst_ = 0;
    stations_.clear();
    call(hooks_.listStations, stations_, sortOrder_);
    for (std::string& f : lskFrequency_)
        f.clear();
}

bool CduWindow::selectStation(int k) {
    if (k < 1 || k > int(kStationsPerPage)) return false;
    const std::string& text = lskFrequency_[size_t(k - 1)];
    if (text.size() < 6 || text[3] != '.') return false;
    const int frequency = strictDecimalInt(text.substr(0, 3) + text.substr(4, 3));
    // A frequency that is no number tunes nothing.
    if (frequency < 0) return false;
    const std::string callsign = lskCallsign_[size_t(k - 1)];
    call(hooks_.tuneCom, page_ == kPageCom2 ? 2 : 1, frequency, callsign);
    return true;
}

void CduWindow::buildComPage() {
    const bool com2 = page_ == kPageCom2;
    addLine(kCentre, 0, kDarkGreen, com2 ? "COM2" : "COM1");
    addLine(kLeft, com2 ? 2 : 0, kDarkGreen, call(hooks_.makeComLabel, com2 ? 2 : 1));
    addLine(kLeft, com2 ? 3 : 1, kWhite, com2 ? "<ACT COM2" : "<ACT COM1");
    addLine(kLeft, 4, kDarkGreen, "SORT ORDER");
    static const char* const kSortNames[] = {"<DISTANCE", "<FREQ", "<CALLSIGN"};
    addLine(kLeft, 5, kWhite, sortOrder_ >= 0 && sortOrder_ <= 2 ? kSortNames[sortOrder_] : "");
    addLine(kLeft, 7, kWhite, "<PREV PG");
    addLine(kLeft, 9, kWhite, "<NEXT PG");
    const size_t count = stations_.size();
    const size_t pages = count == 0 ? 1 : (count - 1) / kStationsPerPage + 1;
    addLine(kLeft, 8, kDarkGreen,
            "PG " + std::to_string(stationPageFirst_ / kStationsPerPage + 1) + "/" +
                std::to_string(pages) + " (" + std::to_string(count) + ")");

    for (std::string& f : lskFrequency_)
        f.clear();
    for (unsigned i = 0; i < kStationsPerPage && stationPageFirst_ + i < count; ++i) {
        const Station& station = stations_[stationPageFirst_ + i];
        addLine(kRight, int(2 * i), kDarkGreen, station.callsign);
        addLine(kRight, int(2 * i + 1), kWhite, station.frequency);
        lskFrequency_[i] = station.frequency;
        lskCallsign_[i] = station.callsign;
    }
    addLine(kLeft, 11, kWhite, "<MAIN");
}

void CduWindow::pressComKey(int key) {
    const bool com2 = page_ == kPageCom2;
    switch (key) {
    case 1:
    case 2:
        if (key == (com2 ? 2 : 1)) {
            call(hooks_.setActiveCom, key);
            page_ = kPageMain;
        }
        break;
    case 3:
        if (sortOrder_ >= 0 && sortOrder_ <= 2) sortOrder_ = (sortOrder_ + 1) % 3;
        loadStations();
        break;
    case 4:
        if (stationPageFirst_ != 0) stationPageFirst_ -= kStationsPerPage;
        break;
    case 5:
        if (stations_.size() > stationPageFirst_ + kStationsPerPage)
            stationPageFirst_ += kStationsPerPage;
        break;
    case 6:
        page_ = kPageMain;
        break;
    default:
        if (key >= 7 && key <= 12 && selectStation(key - 6)) page_ = kPageMain;
        break;
    }
}

} // namespace xwemp
