#pragma once
// What a custom widget told its dialog: the widget and the index of each pick
// message it sent up the parent chain.
#include "XPWidgets.h"

#include <cstdint>
#include <vector>

namespace widget_test {

struct Pick {
    XPWidgetID from;
    intptr_t index;
};

// One recorder per message number; install record<Message> as the dialog's callback.
template <XPWidgetMessage Message> struct PickRecorder {
    static inline std::vector<Pick> picks;
    static int record(XPWidgetMessage msg, XPWidgetID, intptr_t p1, intptr_t p2) {
        if (msg != Message) return 0;
        picks.push_back({reinterpret_cast<XPWidgetID>(p1), p2});
        return 1;
    }
};

} // namespace widget_test
