#pragma once
// Builders and small helpers for the standard XPWidgets the dialogs are made
// of. Every widget is created visible; coordinates are screen pixels.
#include "XPWidgetDefs.h"

#include <string>

namespace xwemp {

XPWidgetID makeWidget(int left, int top, int right, int bottom, const char* text, int isRoot,
                      XPWidgetID container, XPWidgetClass widgetClass);
XPWidgetID makeCaption(XPWidgetID window, int left, int top, int right, int bottom,
                       const char* text);
// A text entry field taking at most maxChars characters.
XPWidgetID makeField(XPWidgetID window, int left, int top, int right, int bottom, int maxChars);
XPWidgetID makeCheckBox(XPWidgetID window, int left, int top, int right, int bottom, bool on);
XPWidgetID makePushButton(XPWidgetID window, int left, int top, int right, int bottom,
                          const char* text);

// A widget's descriptor, read whole up to 511 characters.
std::string textOf(XPWidgetID widget);
bool isChecked(XPWidgetID box);
void setChecked(XPWidgetID box, bool on);
void showAndRaise(XPWidgetID window);
void hideIfVisible(XPWidgetID window);

} // namespace xwemp
