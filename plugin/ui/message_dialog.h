#pragma once
// The message box "Message": three lines of text and the button "Understood",
// for what the pilot must acknowledge. Built once, then only shown and hidden.
#include "XPWidgetDefs.h"

#include <array>
#include <cstdint>
#include <string>

namespace xwemp {

class MessageDialog {
  public:
    // Creates the widgets, shown, with the entry unit's callback attached.
    MessageDialog();
    ~MessageDialog();
    MessageDialog(const MessageDialog&) = delete;
    MessageDialog& operator=(const MessageDialog&) = delete;

    // Puts the text on the three lines, shows the box and brings it to the front.
    void showText(const std::string& text);
    void hide();
    // Once, when the plug-in stops; the dialog is then a shell.
    void destroyWidgets();
    int handleMessage(int message, intptr_t param1, intptr_t param2);

    // The three lines a text takes: the first two wrapped at 37 characters,
    // the third keeping whatever is left.
    static std::array<std::string, 3> splitLines(const std::string& text);

    XPWidgetID window() const { return window_; }
    XPWidgetID line(int n) const { return lines_[n]; }
    XPWidgetID button() const { return button_; }

  private:
    XPWidgetID window_ = nullptr;
    XPWidgetID lines_[3] = {};
    XPWidgetID button_ = nullptr;
};

} // namespace xwemp
