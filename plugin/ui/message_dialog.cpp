#include "plugin/ui/message_dialog.h"
#include "plugin/ui/text_wrap.h"
#include "plugin/xplane/widgets.h"

#include "XPStandardWidgets.h"
#include "XPWidgets.h"

namespace xwemp {

MessageDialog::MessageDialog(std::function<void()> returnFocus)
    : returnFocus_(std::move(returnFocus)) {
    window_ =
        XPCreateWidget(300, 500, 580, 380, 1, "Message", 1, nullptr, xpWidgetClass_MainWindow);
    XPSetWidgetProperty(window_, xpProperty_MainWindowHasCloseBoxes, 0);
    XPCreateWidget(310, 470, 570, 415, 1, "", 0, window_, xpWidgetClass_SubWindow);
    for (int n = 0; n < 3; ++n)
        lines_[n] = XPCreateWidget(320, 465 - 14 * n, 560, 453 - 14 * n, 1, "", 0, window_,
                                   xpWidgetClass_Caption);
    button_ = XPCreateWidget(330, 407, 550, 383, 1, "Understood", 0, window_, xpWidgetClass_Button);
    XPSetWidgetProperty(button_, xpProperty_ButtonType, xpPushButton);
    XPSetWidgetProperty(button_, xpProperty_ButtonBehavior, xpButtonBehaviorPushButton);
    bindWidgetMessages(window_, *this);
}

MessageDialog::~MessageDialog() {
    destroyWidgets();
}

void MessageDialog::destroyWidgets() {
    if (window_) XPDestroyWidget(window_, 1);
    window_ = nullptr;
    lines_[0] = lines_[1] = lines_[2] = nullptr;
    button_ = nullptr;
}

std::array<std::string, 3> MessageDialog::splitLines(const std::string& text) {
    std::array<std::string, 3> lines;
    std::vector<std::string> wrapped = wrapText(text, kMessageBoxWrap);
    for (size_t n = 0; n < wrapped.size() && n < lines.size(); ++n)
        lines[n] = wrapped[n];
    return lines;
}

void MessageDialog::showText(const std::string& text) {
    std::array<std::string, 3> lines = splitLines(text);
    for (int n = 0; n < 3; ++n)
        XPSetWidgetDescriptor(lines_[n], lines[n].c_str());
    showAndRaise(window_);
}

void MessageDialog::hide() {
    hideIfVisible(window_);
}

int MessageDialog::handleMessage(XPWidgetMessage message, intptr_t param1, intptr_t) {
    if (message == xpMessage_CloseButtonPushed) {
        hide();
        return 1;
    }
    if (message == xpMsg_PushButtonPressed) {
        if (returnFocus_) returnFocus_();
        if (reinterpret_cast<XPWidgetID>(param1) == button_) {
            hide();
            return 1;
        }
    }
    return 0;
}

} // namespace xwemp
