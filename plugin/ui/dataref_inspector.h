#pragma once
// "X-Plane References Inspector": reads or writes any dataref by name, to
// check the plug-in against the simulator. Built once, then shown and hidden.
#include "plugin/xplane/widget_binding.h"

#include "XPWidgetDefs.h"

#include <cstdint>
#include <functional>
#include <string>

namespace xwemp {

class DatarefInspector : public WidgetHandler {
  public:
    // Creates the window, shown. returnFocus gives the keyboard back to the
    // main window when a button is pressed.
    explicit DatarefInspector(std::function<void()> returnFocus = {});
    ~DatarefInspector() override;
    DatarefInspector(const DatarefInspector&) = delete;
    DatarefInspector& operator=(const DatarefInspector&) = delete;

    void show();
    void hide();
    void destroyWidgets();
    int handleMessage(XPWidgetMessage message, intptr_t param1, intptr_t param2) override;

    // What "Read" shows for a dataref name.
    static std::string readText(const std::string& name);
    // "Write": "" when written (the result line stays), else what to show.
    static std::string writeValue(const std::string& name, const std::string& value);

    XPWidgetID window() const { return window_; }
    XPWidgetID nameField() const { return name_; }
    XPWidgetID valueField() const { return value_; }
    XPWidgetID resultCaption() const { return result_; }
    XPWidgetID readButton() const { return read_; }
    XPWidgetID writeButton() const { return write_; }

  private:
    std::function<void()> returnFocus_;
    XPWidgetID window_ = nullptr;
    XPWidgetID name_ = nullptr;
    XPWidgetID value_ = nullptr;
    XPWidgetID result_ = nullptr;
    XPWidgetID read_ = nullptr;
    XPWidgetID write_ = nullptr;
};

} // namespace xwemp
