#pragma once
// The connect dialog (identity, server, options) and the disconnect question.
// Both are built once, on first use, and then only shown and hidden.
#include "plugin/core/text_colors.h"
#include "plugin/network/server_list.h"
#include "plugin/xplane/widget_binding.h"
#include "sdk/secrets/secret_store.h"

#include "XPWidgetDefs.h"

#include <cstdint>
#include <functional>
#include <string>

namespace xwemp {

// What the pilot asked for with "Connect".
struct ConnectRequest {
    std::string callsign;
    std::string vid;
    std::string password;
    std::string realName;
    std::string baseAirport;
    bool hideAdm = false;
    std::string host;
    std::string port;
    bool voice = false;
    bool followMeCar = false;
};

// What the dialogs need of the application.
struct ConnectDialogHooks {
    std::string configPath;
    std::function<SecretStore&()> secretStore;
    std::function<std::string()> ownCallsign;
    std::function<std::string()> realName;
    std::function<void(const std::string&)> showMessage;
    std::function<void(TextColor, const std::string&)> printDebug;
    // Gives the keyboard back to the main window.
    std::function<void()> returnFocus;
    std::function<void(const ConnectRequest&)> connect;
    std::function<void()> disconnect;
    // Leaves the SYSTEM page of the main window for MAIN after a connect or
    // disconnect.
    std::function<void()> leaveSystemPage;
};

class ConnectDialog : public WidgetHandler {
  public:
    explicit ConnectDialog(ConnectDialogHooks hooks);
    ~ConnectDialog() override;
    ConnectDialog(const ConnectDialog&) = delete;
    ConnectDialog& operator=(const ConnectDialog&) = delete;

    void show();
    void hide();
    bool isVisible() const;
    // Once, when the plug-in stops; the dialog is then a shell.
    void destroyWidgets();
    // The callsign and real name the client remembers, where they are set.
    void fillIdentity();
    void loadServerLists();
    // Adds the entries of one list file; the version line counts only with
    // versionCheck. Returns the number of entries added.
    int parseServerList(const std::string& path, bool versionCheck);
    int handleMessage(XPWidgetMessage message, intptr_t param1, intptr_t param2) override;

    const ServerList& serverList() const { return servers_; }
    XPWidgetID window() const { return window_; }

  private:
    void createWidgets();
    void fillFromConfig();
    void onConnectPressed();
    void saveAccount(bool remember, const std::string& callsign, const std::string& vid,
                     const std::string& password, const std::string& realName,
                     const std::string& base, const std::string& host, const std::string& port,
                     bool hideAdm, bool followMe, bool voice);

    ConnectDialogHooks hooks_;
    XPWidgetID window_ = nullptr;
    XPWidgetID callsign_ = nullptr;
    XPWidgetID realName_ = nullptr;
    XPWidgetID base_ = nullptr;
    XPWidgetID vid_ = nullptr;
    XPWidgetID password_ = nullptr;
    XPWidgetID hideAdm_ = nullptr;
    XPWidgetID remember_ = nullptr;
    XPWidgetID port_ = nullptr;
    XPWidgetID followMe_ = nullptr;
    XPWidgetID connect_ = nullptr;
    XPWidgetID cancel_ = nullptr;
    XPWidgetID server_ = nullptr;
    XPWidgetID voice_ = nullptr;
    ServerList servers_;
};

class DisconnectDialog : public WidgetHandler {
  public:
    explicit DisconnectDialog(ConnectDialogHooks hooks);
    ~DisconnectDialog() override;
    DisconnectDialog(const DisconnectDialog&) = delete;
    DisconnectDialog& operator=(const DisconnectDialog&) = delete;

    void show();
    void hide();
    bool isVisible() const;
    // Once, when the plug-in stops; the dialog is then a shell.
    void destroyWidgets();
    int handleMessage(XPWidgetMessage message, intptr_t param1, intptr_t param2) override;

  private:
    ConnectDialogHooks hooks_;
    XPWidgetID window_ = nullptr;
    XPWidgetID yes_ = nullptr;
    XPWidgetID no_ = nullptr;
};

} // namespace xwemp
