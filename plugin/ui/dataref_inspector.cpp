#include "plugin/ui/dataref_inspector.h"

#include "plugin/core/text_helpers.h"
#include "plugin/xplane/widgets.h"

#include "XPLMDataAccess.h"
#include "XPStandardWidgets.h"
#include "XPWidgets.h"

#include <charconv>
#include <climits>

namespace xwemp {

namespace {

constexpr const char* kInvalidReference = "Invalid reference";
constexpr const char* kUnknownType = "valid reference with unknown type";
constexpr const char* kInvalidValue = "Invalid value";

// An optional sign and digits, within the int range; nothing else.
bool parseInt(const std::string& text, int& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    if (first == last || (*first == '-' && first + 1 == last)) return false;
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last;
}

} // namespace

DatarefInspector::DatarefInspector(std::function<void()> returnFocus)
    : returnFocus_(std::move(returnFocus)) {
    window_ = makeWidget(50, 750, 400, 630, "X-Plane References Inspector", 1, nullptr,
                         xpWidgetClass_MainWindow);
    XPSetWidgetProperty(window_, xpProperty_MainWindowHasCloseBoxes, 1);
    makeCaption(window_, 60, 725, 120, 703, "Dataref:");
    name_ = makeField(window_, 120, 725, 390, 703, 0);
    makeCaption(window_, 60, 697, 120, 685, "Value:");
    value_ = makeField(window_, 120, 700, 250, 678, 0);
    read_ = makePushButton(window_, 260, 700, 320, 677, "Read");
    write_ = makePushButton(window_, 330, 700, 390, 677, "Write");
    result_ = makeCaption(window_, 60, 675, 390, 653, "The result");
    bindWidgetMessages(window_, *this);
}

DatarefInspector::~DatarefInspector() {
    destroyWidgets();
}

void DatarefInspector::destroyWidgets() {
    if (window_) XPDestroyWidget(window_, 1);
    window_ = name_ = value_ = result_ = read_ = write_ = nullptr;
}

void DatarefInspector::show() {
    if (window_) showAndRaise(window_);
}

void DatarefInspector::hide() {
    if (window_) hideIfVisible(window_);
}

std::string DatarefInspector::readText(const std::string& name) {
    XPLMDataRef ref = XPLMFindDataRef(name.c_str());
    if (!ref) return kInvalidReference;
    const XPLMDataTypeID types = XPLMGetDataRefTypes(ref);
    if (types == xplmType_Unknown) return kUnknownType;
    std::string text;
    if (types & xplmType_Int) text += " int " + std::to_string(XPLMGetDatai(ref));
    if (types & xplmType_Double)
        text += " float/double " + formatFixed5(XPLMGetDatad(ref));
    else if (types & xplmType_Float)
        text += " float/double " + formatFixed5(XPLMGetDataf(ref));
    if (types & xplmType_FloatArray) text += " float array";
    if (types & xplmType_IntArray) text += " int array";
    if (types & xplmType_Data) text += " data";
    return text;
}

std::string DatarefInspector::writeValue(const std::string& name, const std::string& value) {
    XPLMDataRef ref = XPLMFindDataRef(name.c_str());
    if (!ref) return kInvalidReference;
    const XPLMDataTypeID types = XPLMGetDataRefTypes(ref);
    if (types == xplmType_Unknown) return kUnknownType;
    if (types & xplmType_Int) {
        int v = 0;
        if (!parseInt(value, v)) return kInvalidValue;
        XPLMSetDatai(ref, v);
    } else if (types & xplmType_Double) {
        XPLMSetDatad(ref, lenientReal(value));
    } else if (types & xplmType_Float) {
        XPLMSetDataf(ref, float(lenientReal(value)));
    }
    return "";
}

int DatarefInspector::handleMessage(XPWidgetMessage message, intptr_t param1, intptr_t) {
    if (message == xpMessage_CloseButtonPushed) {
        hide();
        return 1;
    }
    if (message != xpMsg_PushButtonPressed) return 0;
    if (returnFocus_) returnFocus_();
    const auto button = reinterpret_cast<XPWidgetID>(param1);
    if (button == read_) {
        XPSetWidgetDescriptor(result_, readText(textOf(name_)).c_str());
        return 1;
    }
    if (button == write_) {
        const std::string shown = writeValue(textOf(name_), textOf(value_));
        if (!shown.empty()) XPSetWidgetDescriptor(result_, shown.c_str());
        return 1;
    }
    return 0;
}

} // namespace xwemp
