#pragma once
// What the message box shows, for tests that check what the pilot was told.
#include "host/widgets/widgets.h"
#include "plugin/app/pilot_client.h"

#include <string>

namespace xwemp::test {

// The box's three lines joined by blanks, or "" when it is not shown.
inline std::string messageBoxText(PilotClient& client) {
    if (!host::findWidget("Message")) return ""; // not built: nothing was said
    MessageDialog& box = client.getMessageDialog();
    if (!host::widgetShown(box.window())) return "";
    std::string text;
    for (int i = 0; i < 3; ++i)
        text += host::widgetDescriptor(box.line(i)) + (i < 2 ? " " : "");
    return text;
}

// A text as the box's lines show it.
inline std::string boxed(const std::string& text) {
    const auto lines = MessageDialog::splitLines(text);
    return lines[0] + " " + lines[1] + " " + lines[2];
}

} // namespace xwemp::test
