#pragma once
// The message box "Message": three lines of text and the button "Understood",
// for what the pilot must acknowledge. Built once, then only shown and hidden.
#include "plugin/xplane/widget_binding.h"

#include "XPWidgetDefs.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace xwemp {

class MessageDialog : public WidgetHandler {
  public:
    // Creates the widgets, shown. returnFocus gives the keyboard back to the
    // main window when a button is pressed.
    explicit MessageDialog(std::function<void()> returnFocus = {});
    ~MessageDialog() override;
    MessageDialog(const MessageDialog&) = delete;
    MessageDialog& operator=(const MessageDialog&) = delete;

    // Puts the text on the three lines, shows the box and brings it to the front.
    void showText(const std::string& text);
    void hide();
    // Once, when the plug-in stops; the dialog is then a shell.
    void destroyWidgets();
    int handleMessage(XPWidgetMessage message, intptr_t param1, intptr_t param2) override;

    // The three lines a text takes: the first two wrapped at 37 characters,
    // the third keeping whatever is left.
    static std::array<std::string, 3> splitLines(const std::string& text);

    XPWidgetID window() const { return window_; }
    XPWidgetID line(int n) const { return lines_[n]; }
    XPWidgetID button() const { return button_; }

  private:
    std::function<void()> returnFocus_;
    XPWidgetID window_ = nullptr;
    XPWidgetID lines_[3] = {};
    XPWidgetID button_ = nullptr;
};

} // namespace xwemp
