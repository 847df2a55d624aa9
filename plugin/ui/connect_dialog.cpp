#include "plugin/ui/connect_dialog.h"
#include "plugin/core/config_file.h"
#include "plugin/core/folders.h"
#include "plugin/core/ini_file.h"
#include "plugin/core/text_helpers.h"
#include "plugin/ui/connect_form.h"
#include "plugin/ui/popup_button.h"
#include "plugin/xplane/widgets.h"

#include "XPStandardWidgets.h"
#include "XPWidgets.h"

#include <vector>

namespace xwemp {

namespace {

// The new-version notice is looked for once per plug-in load.
bool versionNoticeHandled = false;

const char* flag(bool on) {
    return on ? "1" : "0";
}

} // namespace

ConnectDialog::ConnectDialog(ConnectDialogHooks hooks) : hooks_(std::move(hooks)) {
    loadServerLists();
    createWidgets();
}

// The widgets go with the dialog at the latest: their callbacks must not
// outlive the plug-in's code.
ConnectDialog::~ConnectDialog() {
    destroyWidgets();
}

void ConnectDialog::destroyWidgets() {
    if (window_) XPDestroyWidget(window_, 1);
    window_ = callsign_ = realName_ = base_ = vid_ = password_ = nullptr;
    hideAdm_ = remember_ = port_ = followMe_ = connect_ = cancel_ = server_ = voice_ = nullptr;
}

void ConnectDialog::createWidgets() {
    window_ =
        makeWidget(50, 750, 400, 475, "Koru Network Connect", 1, nullptr, xpWidgetClass_MainWindow);
    XPSetWidgetProperty(window_, xpProperty_MainWindowHasCloseBoxes, 1);
    makeCaption(window_, 60, 725, 120, 703, "Callsign:");
    callsign_ = makeField(window_, 120, 725, 192, 703, 9);
    makeCaption(window_, 60, 700, 120, 688, "Pilot Account");
    XPWidgetID account = makeWidget(60, 684, 390, 613, "", 0, window_, xpWidgetClass_SubWindow);
    XPSetWidgetProperty(account, xpProperty_SubWindowType, xpSubWindowStyle_SubWindow);
    makeCaption(window_, 70, 682, 130, 660, "Real Name:");
    realName_ = makeField(window_, 145, 682, 255, 660, 30);
    makeCaption(window_, 70, 660, 130, 638, "Base Airport:");
    base_ = makeField(window_, 145, 660, 188, 638, 4);
    makeCaption(window_, 261, 682, 313, 660, "VID:");
    vid_ = makeField(window_, 316, 682, 380, 660, 6);
    makeCaption(window_, 261, 660, 313, 638, "Password:");
    password_ = makeField(window_, 316, 660, 380, 638, 30);
    XPSetWidgetProperty(password_, xpProperty_PasswordMode, 1);
    hideAdm_ = makeCheckBox(window_, 71, 635, 85, 613, false);
    makeCaption(window_, 90, 637, 370, 613, "Hide SUP/ADM (if applicable)");
    remember_ = makeCheckBox(window_, 270, 635, 284, 613, true);
    makeCaption(window_, 290, 637, 370, 613, "Remember me");
    makeCaption(window_, 60, 605, 120, 593, "Koru Network Connection");
    XPWidgetID connection = makeWidget(60, 589, 390, 510, "", 0, window_, xpWidgetClass_SubWindow);
    XPSetWidgetProperty(connection, xpProperty_SubWindowType, xpSubWindowStyle_SubWindow);
    makeCaption(window_, 70, 587, 130, 575, "For optimal performance you should connect to the");
    makeCaption(window_, 70, 575, 130, 563, "geographically closest server.");
    makeCaption(window_, 70, 558, 130, 536, "Server:");
    server_ = createPopupButton(117, 558, 290, 536, 1, servers_.popupItems().c_str(), window_);
    makeCaption(window_, 303, 558, 340, 536, "Port:");
    port_ = makeField(window_, 340, 558, 380, 536, 5);
    XPSetWidgetDescriptor(port_, kDefaultPort);
    voice_ = makeCheckBox(window_, 71, 535, 85, 513, false);
    makeCaption(window_, 90, 536, 370, 515, "Use Voice");
    followMe_ = makeCheckBox(window_, 270, 535, 284, 513, false);
    makeCaption(window_, 290, 536, 370, 515, "Follow me car");
    connect_ = makePushButton(window_, 260, 505, 320, 482, "Connect");
    cancel_ = makePushButton(window_, 330, 505, 390, 482, "Cancel");

    // Filled before the callbacks are attached: the dialog does not exist for
    // its owner until this constructor returns.
    fillFromConfig();
    for (XPWidgetID w : {window_, callsign_, base_, port_})
        bindWidgetMessages(w, *this);
}

void ConnectDialog::fillFromConfig() {
    IniFile ini;
    ini.read(hooks_.configPath);
    XPSetWidgetDescriptor(callsign_, ini.get("ACCOUNT", "CALLSIGN").c_str());
    XPSetWidgetDescriptor(vid_, ini.get("ACCOUNT", "VID").c_str());
    XPSetWidgetDescriptor(realName_, ini.get("ACCOUNT", "REALNAME").c_str());
    XPSetWidgetDescriptor(base_, ini.get("ACCOUNT", "BASE").c_str());
    const std::optional<std::string> stored = hooks_.secretStore().load(kPasswordSecretEntry);
    XPSetWidgetDescriptor(password_, (stored ? *stored : ini.get("ACCOUNT", "PASSWORD")).c_str());
    XPSetWidgetDescriptor(port_, conf::accountPort(ini.get("ACCOUNT", "PORT")).c_str());
    XPSetWidgetProperty(server_, kPopupCurrent, servers_.indexOfHost(ini.get("ACCOUNT", "SERVER")));
    setChecked(hideAdm_, conf::onlyWhenOne(ini.get("ACCOUNT", "HIDEADM")));
    if (ini.get("ACCOUNT", "REMEMBER") == "0") setChecked(remember_, false);
    setChecked(followMe_, conf::onlyWhenOne(ini.get("ACCOUNT", "FOLLOWME")));
    setChecked(voice_, conf::onlyWhenOne(ini.get("SOUND", "VOICE")));
}

void ConnectDialog::show() {
    showAndRaise(window_);
}

void ConnectDialog::hide() {
    hideIfVisible(window_);
}

bool ConnectDialog::isVisible() const {
    return XPIsWidgetVisible(window_) != 0;
}

void ConnectDialog::fillIdentity() {
    const std::string callsign = hooks_.ownCallsign();
    if (!callsign.empty()) XPSetWidgetDescriptor(callsign_, callsign.c_str());
    const std::string name = trimWhitespace(hooks_.realName());
    if (!name.empty()) XPSetWidgetDescriptor(realName_, name.c_str());
}

void ConnectDialog::loadServerLists() {
    servers_.clear();
    const std::string dir = resourceDirectory();
    if (parseServerList(dir + kServerListFile, true) == 0) servers_.addBuiltIn();
    parseServerList(dir + kOwnServersFile, false);
}

int ConnectDialog::parseServerList(const std::string& path, bool versionCheck) {
    bool newVersion = false;
    const int added = servers_.parseFile(path, versionCheck, versionNoticeHandled, newVersion);
    if (newVersion) hooks_.showMessage(std::string(kNewVersionNotice) + kDownloadPageAddress + "!");
    return added;
}

int ConnectDialog::handleMessage(XPWidgetMessage message, intptr_t param1, intptr_t) {
    switch (message) {
    case xpMessage_CloseButtonPushed:
        hide();
        return 1;
    case xpMsg_KeyPress: {
        auto* state = reinterpret_cast<XPKeyState_t*>(param1);
        if (!state) return 0;
        const XPWidgetID focus = XPGetWidgetWithFocus();
        const ConnectField field = focus == callsign_ ? ConnectField::Callsign
                                   : focus == base_   ? ConnectField::BaseAirport
                                   : focus == port_   ? ConnectField::Port
                                                      : ConnectField::Other;
        return filterConnectKey(field, state->key) ? 0 : 1;
    }
    case xpMsg_PushButtonPressed: {
        const auto button = reinterpret_cast<XPWidgetID>(param1);
        if (button != connect_ && button != cancel_) return 0;
        hooks_.returnFocus();
        if (button == cancel_)
            hide();
        else
            onConnectPressed();
        return 1;
    }
    default:
        return 0;
    }
}

void ConnectDialog::onConnectPressed() {
    ConnectForm form;
    form.callsign = textOf(callsign_);
    form.realName = textOf(realName_);
    form.baseAirport = textOf(base_);
    form.port = textOf(port_);
    const std::string vid = textOf(vid_);
    const std::string password = textOf(password_);
    const std::string host =
        servers_.hostAt(int(XPGetWidgetProperty(server_, kPopupCurrent, nullptr)));
    const bool hideAdm = isChecked(hideAdm_);
    const bool remember = isChecked(remember_);
    const bool followMe = isChecked(followMe_);
    const bool voice = isChecked(voice_);

    const std::string refusal = validateConnectForm(form);
    if (!refusal.empty()) {
        hooks_.showMessage(refusal);
        return;
    }
    hide();
    hooks_.connect(ConnectRequest{form.callsign, vid, password, form.realName, form.baseAirport,
                                  hideAdm, host, form.port, voice, followMe});
    saveAccount(remember, form.callsign, vid, password, form.realName, form.baseAirport, host,
                form.port, hideAdm, followMe, voice);
    hooks_.leaveSystemPage();
}

void ConnectDialog::saveAccount(bool remember, const std::string& callsign, const std::string& vid,
                                const std::string& password, const std::string& realName,
                                const std::string& base, const std::string& host,
                                const std::string& port, bool hideAdm, bool followMe, bool voice) {
    IniFile ini;
    const std::string path = hooks_.configPath;
    ini.read(path);
    if (remember) {
        ini.set("ACCOUNT", "CALLSIGN", callsign);
        ini.set("ACCOUNT", "VID", vid);
        // The password itself never goes into the file.
        ini.set("ACCOUNT", "PASSWORD", "");
        ini.set("ACCOUNT", "REALNAME", realName);
        ini.set("ACCOUNT", "BASE", base);
        ini.set("ACCOUNT", "SERVER", host);
        ini.set("ACCOUNT", "PORT", port);
        ini.set("ACCOUNT", "HIDEADM", flag(hideAdm));
        ini.set("ACCOUNT", "REMEMBER", "1");
        ini.set("ACCOUNT", "FOLLOWME", flag(followMe));
        ini.set("SOUND", "VOICE", flag(voice));
        if (!hooks_.secretStore().save(kPasswordSecretEntry, password))
            hooks_.printDebug(kYellow, "Your password could not be remembered: " +
                                           hooks_.secretStore().lastError());
    } else {
        for (const char* key : {"CALLSIGN", "VID", "PASSWORD", "REALNAME", "BASE", "SERVER"})
            ini.set("ACCOUNT", key, "");
        ini.set("ACCOUNT", "PORT", kDefaultPort);
        ini.set("ACCOUNT", "HIDEADM", "0");
        ini.set("SOUND", "VOICE", "1");
        ini.set("ACCOUNT", "REMEMBER", "0");
        ini.set("ACCOUNT", "FOLLOWME", "0");
        hooks_.secretStore().remove(kPasswordSecretEntry);
    }
    if (!ini.write(path))
        hooks_.printDebug(kRed, std::string("Could not save your account in ") + kConfigFileName);
}

DisconnectDialog::DisconnectDialog(ConnectDialogHooks hooks) : hooks_(std::move(hooks)) {
    window_ = makeWidget(150, 500, 390, 420, "Disconnect", 1, nullptr, xpWidgetClass_MainWindow);
    makeCaption(window_, 160, 472, 350, 460, "Are you sure that you want to disconnect?");
    yes_ = makePushButton(window_, 180, 452, 260, 429, "Yes");
    no_ = makePushButton(window_, 280, 452, 360, 429, "No");
    bindWidgetMessages(window_, *this);
}

DisconnectDialog::~DisconnectDialog() {
    destroyWidgets();
}

void DisconnectDialog::destroyWidgets() {
    if (window_) XPDestroyWidget(window_, 1);
    window_ = yes_ = no_ = nullptr;
}

void DisconnectDialog::show() {
    showAndRaise(window_);
}

void DisconnectDialog::hide() {
    hideIfVisible(window_);
}

bool DisconnectDialog::isVisible() const {
    return XPIsWidgetVisible(window_) != 0;
}

int DisconnectDialog::handleMessage(XPWidgetMessage message, intptr_t param1, intptr_t) {
    if (message == xpMessage_CloseButtonPushed) {
        hide();
        return 1;
    }
    if (message != xpMsg_PushButtonPressed) return 0;
    const auto button = reinterpret_cast<XPWidgetID>(param1);
    if (button != yes_ && button != no_) return 0;
    hooks_.returnFocus();
    hide();
    if (button == yes_) {
        hooks_.disconnect();
        hooks_.leaveSystemPage();
    }
    return 1;
}

} // namespace xwemp
