#include "plugin/xplane/widgets.h"

#include "XPStandardWidgets.h"
#include "XPWidgets.h"

#include <algorithm>
#include <vector>

namespace xwemp {

XPWidgetID makeWidget(int left, int top, int right, int bottom, const char* text, int isRoot,
                      XPWidgetID container, XPWidgetClass widgetClass) {
    return XPCreateWidget(left, top, right, bottom, 1, text, isRoot, container, widgetClass);
}

XPWidgetID makeCaption(XPWidgetID window, int left, int top, int right, int bottom,
                       const char* text) {
    return makeWidget(left, top, right, bottom, text, 0, window, xpWidgetClass_Caption);
}

XPWidgetID makeField(XPWidgetID window, int left, int top, int right, int bottom, int maxChars) {
    XPWidgetID field = makeWidget(left, top, right, bottom, "", 0, window, xpWidgetClass_TextField);
    XPSetWidgetProperty(field, xpProperty_TextFieldType, xpTextEntryField);
    XPSetWidgetProperty(field, xpProperty_MaxCharacters, maxChars);
    return field;
}

XPWidgetID makeCheckBox(XPWidgetID window, int left, int top, int right, int bottom, bool on) {
    XPWidgetID box = makeWidget(left, top, right, bottom, "", 0, window, xpWidgetClass_Button);
    XPSetWidgetProperty(box, xpProperty_ButtonType, xpRadioButton);
    XPSetWidgetProperty(box, xpProperty_ButtonBehavior, xpButtonBehaviorCheckBox);
    XPSetWidgetProperty(box, xpProperty_ButtonState, on ? 1 : 0);
    return box;
}

XPWidgetID makePushButton(XPWidgetID window, int left, int top, int right, int bottom,
                          const char* text) {
    XPWidgetID button = makeWidget(left, top, right, bottom, text, 0, window, xpWidgetClass_Button);
    XPSetWidgetProperty(button, xpProperty_ButtonType, xpPushButton);
    XPSetWidgetProperty(button, xpProperty_ButtonBehavior, xpButtonBehaviorPushButton);
    return button;
}

std::string textOf(XPWidgetID widget) {
    std::vector<char> buffer(512, '\0');
    const int n = XPGetWidgetDescriptor(widget, buffer.data(), int(buffer.size()) - 1);
    return std::string(buffer.data(), size_t(std::clamp(n, 0, int(buffer.size()) - 1)));
}

bool isChecked(XPWidgetID box) {
    return XPGetWidgetProperty(box, xpProperty_ButtonState, nullptr) != 0;
}

void setChecked(XPWidgetID box, bool on) {
    XPSetWidgetProperty(box, xpProperty_ButtonState, on ? 1 : 0);
}

void showAndRaise(XPWidgetID window) {
    if (!XPIsWidgetVisible(window)) XPShowWidget(window);
    XPBringRootWidgetToFront(window);
}

void hideIfVisible(XPWidgetID window) {
    if (XPIsWidgetVisible(window)) XPHideWidget(window);
}

} // namespace xwemp
