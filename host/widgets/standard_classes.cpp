// The standard widget classes: main window (with its close boxes and title
// bar drag), sub window, button (push button, check box, radio button), text
// field (caret, selection, maximum length, password mode, scrolling), caption,
// scroll bar, general graphics and progress indicator.
#include "host/state.h"
#include "host/widgets/engine.h"

#include "XPLMGraphics.h"
#include "XPStandardWidgets.h"
#include "XPUIGraphics.h"
#include "XPWidgetUtils.h"
#include "XPWidgets.h"

#include <algorithm>
#include <string>

namespace xwemp::host::widgets {

namespace {

constexpr int kCharWidth = kScreenDefaultCharWidth;
constexpr int kCharHeight = kScreenDefaultCharHeight;
constexpr int kTitleBarHeight = 18;
constexpr int kCloseBoxSize = 14;
constexpr int kFieldPadding = 3;

float kTextColor[3] = {0.9f, 0.9f, 0.9f};
float kLitTextColor[3] = {1.0f, 1.0f, 0.6f};
float kDarkTextColor[3] = {0.0f, 0.0f, 0.0f};
float kDisabledTextColor[3] = {0.5f, 0.5f, 0.5f};

intptr_t prop(XPWidgetID id, XPWidgetPropertyID p, intptr_t fallback = 0) {
    int exists = 0;
    intptr_t v = XPGetWidgetProperty(id, p, &exists);
    return exists ? v : fallback;
}

bool enabled(XPWidgetID id) {
    return prop(id, xpProperty_Enabled, 1) != 0;
}

const XPMouseState_t* mouseOf(intptr_t p1) {
    return reinterpret_cast<const XPMouseState_t*>(p1);
}

bool inside(const Widget* w, int x, int y) {
    return x >= w->left && x <= w->right && y >= w->bottom && y <= w->top;
}

// Text baseline that centres a line of the basic font in a band.
int textY(int bottom, int top) {
    return bottom + (top - bottom - kCharHeight) / 2;
}

void drawText(float* color, int x, int y, const std::string& text) {
    if (!text.empty())
        XPLMDrawString(color, x, y, const_cast<char*>(text.c_str()), nullptr, xplmFont_Basic);
}

// The standard widgets keep their children where they are relative to
// themselves when they move.
int layout(XPWidgetMessage msg, XPWidgetID id, intptr_t p1, intptr_t p2) {
    return msg == xpMsg_Reshape ? XPUFixedLayout(msg, id, p1, p2) : 0;
}

// ---- main window ----

struct CloseBoxes {
    int left[4];
    int right[4];
};

CloseBoxes closeBoxes(const Widget* w) {
    int t = w->top - 2, b = w->top - 2 - kCloseBoxSize;
    return {{w->left + 2, b, w->left + 2 + kCloseBoxSize, t},
            {w->right - 2 - kCloseBoxSize, b, w->right - 2, t}};
}

bool inBox(const int* box, int x, int y) {
    return x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3];
}

bool inCloseBox(const Widget* w, int x, int y) {
    CloseBoxes boxes = closeBoxes(w);
    return inBox(boxes.left, x, y) || inBox(boxes.right, x, y);
}

Widget* pressedCloseBox = nullptr;

int mainWindowFunc(XPWidgetMessage msg, XPWidgetID id, intptr_t p1, intptr_t p2) {
    Widget* w = live(id);
    if (!w) return 0;
    if (layout(msg, id, p1, p2)) return 1;
    bool hasCloseBoxes = prop(id, xpProperty_MainWindowHasCloseBoxes) != 0;
    switch (msg) {
    case xpMsg_Create:
    case xpMsg_Destroy:
        if (pressedCloseBox == w) pressedCloseBox = nullptr;
        return 1;
    case xpMsg_Draw: {
        if (prop(id, xpProperty_MainWindowType) == xpMainWindowStyle_Translucent)
            XPLMDrawTranslucentDarkBox(w->left, w->top, w->right, w->bottom);
        else
            XPDrawWindow(w->left, w->bottom, w->right, w->top, xpWindow_MainWindow);
        int width = static_cast<int>(w->descriptor.size()) * kCharWidth;
        drawText(kTextColor, w->left + (w->right - w->left - width) / 2,
                 textY(w->top - kTitleBarHeight, w->top), w->descriptor);
        if (hasCloseBoxes) {
            CloseBoxes boxes = closeBoxes(w);
            int style =
                pressedCloseBox == w ? xpElement_WindowCloseBoxPressed : xpElement_WindowCloseBox;
            for (const int* b : {boxes.left, boxes.right})
                XPDrawElement(b[0], b[1], b[2], b[3], style, 0);
        }
        return 1;
    }
    case xpMsg_MouseDown: {
        const XPMouseState_t* m = mouseOf(p1);
        XPUSelectIfNeeded(msg, id, p1, p2, 0);
        if (hasCloseBoxes && inCloseBox(w, m->x, m->y)) {
            pressedCloseBox = w;
            return 1;
        }
        XPUDragWidget(msg, id, p1, p2, w->left, w->top, w->right, w->top - kTitleBarHeight);
        // A window takes every click inside it, so nothing behind it sees one.
        return 1;
    }
    case xpMsg_MouseDrag:
        if (pressedCloseBox != w) XPUDragWidget(msg, id, p1, p2, 0, 0, 0, 0);
        return 1;
    case xpMsg_MouseUp: {
        const XPMouseState_t* m = mouseOf(p1);
        if (pressedCloseBox == w) {
            pressedCloseBox = nullptr;
            if (inCloseBox(w, m->x, m->y))
                XPSendMessageToWidget(id, xpMessage_CloseButtonPushed, xpMode_UpChain,
                                      reinterpret_cast<intptr_t>(id), 0);
            return 1;
        }
        XPUDragWidget(msg, id, p1, p2, 0, 0, 0, 0);
        return 1;
    }
    default:
        return 0;
    }
}

// ---- sub window ----

int subWindowFunc(XPWidgetMessage msg, XPWidgetID id, intptr_t p1, intptr_t p2) {
    Widget* w = live(id);
    if (!w) return 0;
    if (layout(msg, id, p1, p2)) return 1;
    switch (msg) {
    case xpMsg_Create:
    case xpMsg_Destroy:
        return 1;
    case xpMsg_Draw: {
        XPWindowStyle style = xpWindow_SubWindow;
        switch (prop(id, xpProperty_SubWindowType)) {
        case xpSubWindowStyle_Screen:
            style = xpWindow_Screen;
            break;
        case xpSubWindowStyle_ListView:
            style = xpWindow_ListView;
            break;
        default:
            break;
        }
        XPDrawWindow(w->left, w->bottom, w->right, w->top, style);
        return 1;
    }
    default:
        return 0;
    }
}

// ---- caption ----

int captionFunc(XPWidgetMessage msg, XPWidgetID id, intptr_t p1, intptr_t p2) {
    Widget* w = live(id);
    if (!w) return 0;
    if (layout(msg, id, p1, p2)) return 1;
    switch (msg) {
    case xpMsg_Create:
    case xpMsg_Destroy:
        return 1;
    case xpMsg_Draw:
        drawText(prop(id, xpProperty_CaptionLit) ? kLitTextColor : kTextColor, w->left,
                 textY(w->bottom, w->top), w->descriptor);
        return 1;
    default:
        return 0;
    }
}

// ---- button ----

int buttonFunc(XPWidgetMessage msg, XPWidgetID id, intptr_t p1, intptr_t p2) {
    Widget* w = live(id);
    if (!w) return 0;
    if (layout(msg, id, p1, p2)) return 1;
    intptr_t type = prop(id, xpProperty_ButtonType, xpPushButton);
    bool pressed = prop(id, xpProperty_Hilited) != 0;
    switch (msg) {
    case xpMsg_Create:
    case xpMsg_Destroy:
        return 1;
    case xpMsg_Draw: {
        int side = w->top - w->bottom;
        switch (type) {
        case xpRadioButton: {
            // The box at its own size, centred on the button's height, as
            // X-Plane draws it; the text follows it.
            bool on = prop(id, xpProperty_ButtonState) != 0;
            XPElementStyle style = on ? xpElement_CheckBoxLit : xpElement_CheckBox;
            int boxWidth = 0, boxHeight = 0;
            XPGetElementDefaultDimensions(style, &boxWidth, &boxHeight, nullptr);
            int boxBottom = w->bottom + (side - boxHeight) / 2;
            XPDrawElement(w->left, boxBottom, w->left + boxWidth, boxBottom + boxHeight, style,
                          pressed);
            drawText(kTextColor, w->left + boxWidth + 4, textY(w->bottom, w->top), w->descriptor);
            break;
        }
        case xpWindowCloseBox:
            XPDrawElement(w->left, w->bottom, w->right, w->top,
                          pressed ? xpElement_WindowCloseBoxPressed : xpElement_WindowCloseBox, 0);
            break;
        case xpLittleDownArrow:
        case xpLittleUpArrow:
            XPDrawElement(w->left, w->bottom, w->right, w->top,
                          type == xpLittleDownArrow ? xpElement_LittleDownArrow
                                                    : xpElement_LittleUpArrow,
                          pressed);
            break;
        default: {
            XPDrawElement(w->left, w->bottom, w->right, w->top,
                          pressed ? xpElement_PushButtonLit : xpElement_PushButton, 0);
            int width = static_cast<int>(w->descriptor.size()) * kCharWidth;
            drawText(enabled(id) ? kTextColor : kDisabledTextColor,
                     w->left + (w->right - w->left - width) / 2, textY(w->bottom, w->top),
                     w->descriptor);
            break;
        }
        }
        return 1;
    }
    case xpMsg_MouseDown:
        if (!enabled(id)) return 0;
        XPSetWidgetProperty(id, xpProperty_Hilited, 1);
        return 1;
    case xpMsg_MouseDrag: {
        const XPMouseState_t* m = mouseOf(p1);
        int in = inside(w, m->x, m->y) ? 1 : 0;
        if (in != (pressed ? 1 : 0)) XPSetWidgetProperty(id, xpProperty_Hilited, in);
        return 1;
    }
    case xpMsg_MouseUp: {
        const XPMouseState_t* m = mouseOf(p1);
        XPSetWidgetProperty(id, xpProperty_Hilited, 0);
        if (!inside(w, m->x, m->y) || !w->alive) return 1;
        intptr_t self = reinterpret_cast<intptr_t>(id);
        switch (prop(id, xpProperty_ButtonBehavior, xpButtonBehaviorPushButton)) {
        case xpButtonBehaviorCheckBox: {
            intptr_t state = prop(id, xpProperty_ButtonState) ? 0 : 1;
            XPSetWidgetProperty(id, xpProperty_ButtonState, state);
            XPSendMessageToWidget(id, xpMsg_ButtonStateChanged, xpMode_UpChain, self, state);
            break;
        }
        case xpButtonBehaviorRadioButton:
            // A radio button only turns on; its group turns the others off.
            if (!prop(id, xpProperty_ButtonState)) {
                XPSetWidgetProperty(id, xpProperty_ButtonState, 1);
                XPSendMessageToWidget(id, xpMsg_ButtonStateChanged, xpMode_UpChain, self, 1);
            }
            break;
        default:
            XPSendMessageToWidget(id, xpMsg_PushButtonPressed, xpMode_UpChain, self, 0);
            break;
        }
        return 1;
    }
    default:
        return 0;
    }
}

// ---- text field ----

struct Field {
    XPWidgetID id;
    Widget* w;
    int length() const { return static_cast<int>(w->descriptor.size()); }
    int get(XPWidgetPropertyID p, int fallback = 0) const {
        return static_cast<int>(prop(id, p, fallback));
    }
    int selStart() const { return std::clamp(get(xpProperty_EditFieldSelStart), 0, length()); }
    int selEnd() const { return std::clamp(get(xpProperty_EditFieldSelEnd), selStart(), length()); }
    bool endActive() const { return get(xpProperty_ActiveEditSide, 1) != 0; }
    int caret() const { return endActive() ? selEnd() : selStart(); }
    int anchor() const { return endActive() ? selStart() : selEnd(); }
    int visibleChars() const {
        return std::max(1, (w->right - w->left - 2 * kFieldPadding) / kCharWidth);
    }
    int textLeft() const { return w->left + kFieldPadding; }

    // Sets the selection from an anchor and a caret and keeps the caret seen.
    void select(int anchorAt, int caretAt) {
        anchorAt = std::clamp(anchorAt, 0, length());
        caretAt = std::clamp(caretAt, 0, length());
        XPSetWidgetProperty(id, xpProperty_EditFieldSelStart, std::min(anchorAt, caretAt));
        XPSetWidgetProperty(id, xpProperty_EditFieldSelEnd, std::max(anchorAt, caretAt));
        XPSetWidgetProperty(id, xpProperty_ActiveEditSide, caretAt >= anchorAt ? 1 : 0);
        int scroll = get(xpProperty_ScrollPosition);
        if (caretAt < scroll) scroll = caretAt;
        if (caretAt > scroll + visibleChars()) scroll = caretAt - visibleChars();
        scroll = std::clamp(scroll, 0, std::max(0, length()));
        if (scroll != get(xpProperty_ScrollPosition))
            XPSetWidgetProperty(id, xpProperty_ScrollPosition, scroll);
    }

    // Replaces the selection with text; false when the maximum length forbids it.
    bool replaceSelection(const std::string& text) {
        int start = selStart(), end = selEnd();
        int max = get(xpProperty_MaxCharacters);
        int newLength = length() - (end - start) + static_cast<int>(text.size());
        if (max > 0 && !text.empty() && newLength > max) return false;
        std::string s = w->descriptor;
        s.replace(start, end - start, text);
        XPSetWidgetDescriptor(id, s.c_str());
        select(start + static_cast<int>(text.size()), start + static_cast<int>(text.size()));
        XPSendMessageToWidget(id, xpMsg_TextFieldChanged, xpMode_UpChain,
                              reinterpret_cast<intptr_t>(id), 0);
        return true;
    }

    int positionAt(int x) const {
        int column = (x - textLeft() + kCharWidth / 2) / kCharWidth;
        return std::clamp(get(xpProperty_ScrollPosition) + std::max(column, 0), 0, length());
    }
};

// What a key does in a field; 0 for keys the field leaves to its parents.
enum class Edit { None, Insert, Backspace, Delete, Left, Right, Home, End };

Edit editFor(const XPKeyState_t& k) {
    unsigned char key = static_cast<unsigned char>(k.key);
    unsigned char vkey = static_cast<unsigned char>(k.vkey);
    if (k.flags & (xplm_ControlFlag | xplm_OptionAltFlag)) return Edit::None;
    if (key == XPLM_KEY_DELETE) return Edit::Backspace;
    if (key == XPLM_KEY_LEFT) return Edit::Left;
    if (key == XPLM_KEY_RIGHT) return Edit::Right;
    if (key >= 32 && key < 127) return Edit::Insert;
    if (key == 0 || key == 127) {
        if (vkey == XPLM_VK_DELETE) return Edit::Delete;
        if (vkey == XPLM_VK_HOME) return Edit::Home;
        if (vkey == XPLM_VK_END) return Edit::End;
    }
    return Edit::None;
}

int textFieldFunc(XPWidgetMessage msg, XPWidgetID id, intptr_t p1, intptr_t p2) {
    Widget* w = live(id);
    if (!w) return 0;
    if (layout(msg, id, p1, p2)) return 1;
    Field f{id, w};
    switch (msg) {
    case xpMsg_Create:
    case xpMsg_Destroy:
        return 1;
    case xpMsg_Draw: {
        intptr_t type = prop(id, xpProperty_TextFieldType, xpTextEntryField);
        if (type == xpTextEntryField)
            XPDrawElement(w->left, w->bottom, w->right, w->top, xpElement_TextField, 0);
        else if (type == xpTextTranslucent)
            XPLMDrawTranslucentDarkBox(w->left, w->top, w->right, w->bottom);
        int scroll = std::clamp(f.get(xpProperty_ScrollPosition), 0, f.length());
        std::string shown =
            prop(id, xpProperty_PasswordMode) ? std::string(f.length(), '*') : w->descriptor;
        int y = textY(w->bottom, w->top);
        drawText(type == xpTextEntryField ? kDarkTextColor : kTextColor, f.textLeft(), y,
                 shown.substr(scroll, f.visibleChars()));
        if (engine().focus == w) {
            auto columnX = [&](int pos) {
                return f.textLeft() + std::clamp(pos - scroll, 0, f.visibleChars()) * kCharWidth;
            };
            if (f.selStart() != f.selEnd())
                recordShape({DrawnShape::Selection, columnX(f.selStart()), w->bottom + 2,
                             columnX(f.selEnd()), w->top - 2, 0, 0, 0, 0, 0});
            int x = columnX(f.caret());
            recordShape({DrawnShape::Caret, x, w->bottom + 2, x, w->top - 2, 0, 0, 0, 0, 0});
        }
        return 1;
    }
    case xpMsg_KeyTakeFocus:
        return enabled(id) ? 1 : 0;
    case xpMsg_KeyLoseFocus:
        return 1;
    case xpMsg_DescriptorChanged:
        // Text set from outside: the selection stays within it.
        if (f.get(xpProperty_EditFieldSelEnd) > f.length() ||
            f.get(xpProperty_EditFieldSelStart) > f.length())
            f.select(std::min(f.anchor(), f.length()), std::min(f.caret(), f.length()));
        return 0;
    case xpMsg_MouseDown: {
        if (!enabled(id)) return 0;
        XPSetKeyboardFocus(id);
        int pos = f.positionAt(mouseOf(p1)->x);
        XPSetWidgetProperty(id, xpProperty_EditFieldSelDragStart, pos);
        f.select(pos, pos);
        return 1;
    }
    case xpMsg_MouseDrag: {
        int from = f.get(xpProperty_EditFieldSelDragStart, -1);
        if (from >= 0) f.select(from, f.positionAt(mouseOf(p1)->x));
        return 1;
    }
    case xpMsg_MouseUp:
        XPSetWidgetProperty(id, xpProperty_EditFieldSelDragStart, -1);
        return 1;
    case xpMsg_KeyPress: {
        const XPKeyState_t* k = reinterpret_cast<const XPKeyState_t*>(p1);
        Edit edit = editFor(*k);
        if (edit == Edit::None) return 0;
        // The field owns its keys: the release is taken too, but does nothing.
        if (!(k->flags & xplm_DownFlag)) return 1;
        bool extend = (k->flags & xplm_ShiftFlag) != 0;
        int caret = f.caret();
        bool hasSelection = f.selStart() != f.selEnd();
        switch (edit) {
        case Edit::Insert:
            f.replaceSelection(std::string(1, k->key));
            break;
        case Edit::Backspace:
            if (!hasSelection && caret > 0) f.select(caret - 1, caret);
            if (f.selStart() != f.selEnd()) f.replaceSelection("");
            break;
        case Edit::Delete:
            if (!hasSelection && caret < f.length()) f.select(caret, caret + 1);
            if (f.selStart() != f.selEnd()) f.replaceSelection("");
            break;
        case Edit::Left:
        case Edit::Right: {
            int to = caret;
            if (extend || !hasSelection)
                to = edit == Edit::Left ? caret - 1 : caret + 1;
            else
                to = edit == Edit::Left ? f.selStart() : f.selEnd();
            f.select(extend ? f.anchor() : to, to);
            break;
        }
        case Edit::Home:
            f.select(extend ? f.anchor() : 0, 0);
            break;
        case Edit::End:
            f.select(extend ? f.anchor() : f.length(), f.length());
            break;
        default:
            break;
        }
        return 1;
    }
    default:
        return 0;
    }
}

// ---- scroll bar ----

struct Track {
    int isVertical, downButton, downPage, thumb, upPage, upButton;
};

Track trackOf(XPWidgetID id, const Widget* w) {
    Track t{};
    XPGetTrackMetrics(
        w->left, w->bottom, w->right, w->top, static_cast<int>(prop(id, xpProperty_ScrollBarMin)),
        static_cast<int>(prop(id, xpProperty_ScrollBarMax)),
        static_cast<int>(prop(id, xpProperty_ScrollBarSliderPosition)),
        prop(id, xpProperty_ScrollBarType) == xpScrollBarTypeSlider ? xpTrack_Slider
                                                                    : xpTrack_ScrollBar,
        &t.isVertical, &t.downButton, &t.downPage, &t.thumb, &t.upPage, &t.upButton);
    return t;
}

void setSlider(XPWidgetID id, intptr_t value) {
    value = std::clamp(value, prop(id, xpProperty_ScrollBarMin), prop(id, xpProperty_ScrollBarMax));
    if (value == prop(id, xpProperty_ScrollBarSliderPosition)) return;
    XPSetWidgetProperty(id, xpProperty_ScrollBarSliderPosition, value);
    XPSendMessageToWidget(id, xpMsg_ScrollBarSliderPositionChanged, xpMode_UpChain,
                          reinterpret_cast<intptr_t>(id), 0);
}

int scrollBarFunc(XPWidgetMessage msg, XPWidgetID id, intptr_t p1, intptr_t p2) {
    Widget* w = live(id);
    if (!w) return 0;
    if (layout(msg, id, p1, p2)) return 1;
    switch (msg) {
    case xpMsg_Create:
    case xpMsg_Destroy:
        return 1;
    case xpMsg_Draw:
        XPDrawTrack(w->left, w->bottom, w->right, w->top,
                    static_cast<int>(prop(id, xpProperty_ScrollBarMin)),
                    static_cast<int>(prop(id, xpProperty_ScrollBarMax)),
                    static_cast<int>(prop(id, xpProperty_ScrollBarSliderPosition)),
                    prop(id, xpProperty_ScrollBarType) == xpScrollBarTypeSlider ? xpTrack_Slider
                                                                                : xpTrack_ScrollBar,
                    prop(id, xpProperty_Hilited) ? 1 : 0);
        return 1;
    case xpMsg_MouseDown: {
        if (!enabled(id)) return 0;
        const XPMouseState_t* m = mouseOf(p1);
        Track t = trackOf(id, w);
        int along = t.isVertical ? m->y - w->bottom : m->x - w->left;
        intptr_t value = prop(id, xpProperty_ScrollBarSliderPosition);
        intptr_t page = std::max<intptr_t>(1, prop(id, xpProperty_ScrollBarPageAmount, 1));
        int thumbStart = t.downButton + t.downPage;
        if (along < t.downButton)
            setSlider(id, value - 1);
        else if (along < thumbStart)
            setSlider(id, value - page);
        else if (along <= thumbStart + t.thumb) {
            XPSetWidgetProperty(id, xpProperty_Hilited, 1);
            XPSetWidgetProperty(id, xpProperty_DragXOff, along - thumbStart);
        } else if (along < thumbStart + t.thumb + t.upPage)
            setSlider(id, value + page);
        else
            setSlider(id, value + 1);
        return 1;
    }
    case xpMsg_MouseDrag: {
        if (!prop(id, xpProperty_Hilited)) return 1;
        const XPMouseState_t* m = mouseOf(p1);
        Track t = trackOf(id, w);
        int along = t.isVertical ? m->y - w->bottom : m->x - w->left;
        int travel = t.downPage + t.upPage;
        if (travel <= 0) return 1;
        intptr_t min = prop(id, xpProperty_ScrollBarMin), max = prop(id, xpProperty_ScrollBarMax);
        int offset = along - static_cast<int>(prop(id, xpProperty_DragXOff)) - t.downButton;
        setSlider(id, min + (max - min) * std::clamp(offset, 0, travel) / travel);
        return 1;
    }
    case xpMsg_MouseUp:
        XPSetWidgetProperty(id, xpProperty_Hilited, 0);
        return 1;
    default:
        return 0;
    }
}

// ---- general graphics and progress ----

int generalGraphicsFunc(XPWidgetMessage msg, XPWidgetID id, intptr_t p1, intptr_t p2) {
    Widget* w = live(id);
    if (!w) return 0;
    if (layout(msg, id, p1, p2)) return 1;
    if (msg == xpMsg_Create || msg == xpMsg_Destroy) return 1;
    if (msg != xpMsg_Draw) return 0;
    // The element numbers of the graphics follow their type numbers.
    int type = static_cast<int>(prop(id, xpProperty_GeneralGraphicsType, xpShip));
    XPDrawElement(w->left, w->bottom, w->right, w->top, xpElement_Ship + (type - xpShip), 0);
    return 1;
}

int progressFunc(XPWidgetMessage msg, XPWidgetID id, intptr_t p1, intptr_t p2) {
    Widget* w = live(id);
    if (!w) return 0;
    if (layout(msg, id, p1, p2)) return 1;
    if (msg == xpMsg_Create || msg == xpMsg_Destroy) return 1;
    if (msg != xpMsg_Draw) return 0;
    XPDrawTrack(w->left, w->bottom, w->right, w->top,
                static_cast<int>(prop(id, xpProperty_ProgressMin)),
                static_cast<int>(prop(id, xpProperty_ProgressMax)),
                static_cast<int>(prop(id, xpProperty_ProgressPosition)), xpTrack_Progress, 0);
    return 1;
}

} // namespace

XPWidgetFunc_t classFunction(XPWidgetClass widgetClass) {
    switch (widgetClass) {
    case xpWidgetClass_MainWindow:
        return mainWindowFunc;
    case xpWidgetClass_SubWindow:
        return subWindowFunc;
    case xpWidgetClass_Button:
        return buttonFunc;
    case xpWidgetClass_TextField:
        return textFieldFunc;
    case xpWidgetClass_ScrollBar:
        return scrollBarFunc;
    case xpWidgetClass_Caption:
        return captionFunc;
    case xpWidgetClass_GeneralGraphics:
        return generalGraphicsFunc;
    case xpWidgetClass_Progress:
        return progressFunc;
    default:
        return nullptr;
    }
}

} // namespace xwemp::host::widgets
