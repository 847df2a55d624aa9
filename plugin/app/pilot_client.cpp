#include "plugin/app/pilot_client.h"
#include "plugin/app/chat_hooks.h"
#include "plugin/app/flight_plan_hooks.h"
#include "plugin/core/folders.h"
#include "plugin/csl/csl.h"
#include "plugin/network/handshake.h"
#include "plugin/network/radio_text.h"
#include "plugin/core/ini_file.h"
#include "plugin/core/log.h"
#include "plugin/core/text_helpers.h"
#include "plugin/core/texts.h"
#include "plugin/app/callbacks.h"
#include "plugin/xplane/nav_database.h"
#include "plugin/ui/panel_graphics.h"
#include "plugin/audio/sound_player.h"

#include "XPLMDataAccess.h"
#include "XPLMDisplay.h"
#include "XPLMGraphics.h"
#include "XPLMMenus.h"
#include "XPLMNavigation.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"

#include <algorithm>
#include "plugin/multiplayer/socket_compat.h"
#include "sdk/win/files.h"
#include <cstdio>

namespace xwemp {

PilotClient::PilotClient()
    : session_(resourceDirectory() + kAliasFile), secretStore_(makeSystemSecretStore()) {
    connectHooks();
    voiceControl_.loadSdk(voiceLibraryLoaded_);
    flightPlan_.normalize();
    session_.setRevisionText(revision_);
    setPlaneInfo("C172", "", "");
}

PilotClient::~PilotClient() {
    connectDialog_.reset();
    disconnectDialog_.reset();
    flightPlanDialog_.reset();
    fmcDialog_.reset();
    messageDialog_.reset();
    datarefInspector_.reset();
    for (ChatWindow* w : chatWindows_)
        delete w;
    chatWindows_.clear();
    voiceControl_.unloadSdk(voiceLibraryLoaded_);
}

void PilotClient::connectHooks() {
    cduWindow_.setDebugSink([this](TextColor color, const std::string& text, bool enabled) {
        printDebug(color, text, enabled);
    });
    cduWindow_.setComTextSink([this](const std::string& text) { sendComText(text); });
    cduWindow_.setHooks(makeCduHooks());
    connectTcasHooks();
    debugConsole_.setReleaseFocus([this] { cduWindow_.releaseKeyboardFocus(); });
    // The finder reads the position when asked, not the last sample.
    navaidFinder_.setSources(&xplaneNavDatabase(), [](float& latitude, float& longitude) {
        latitude = float(DataRef<double>("sim/flightmodel/position/latitude").get());
        longitude = float(DataRef<double>("sim/flightmodel/position/longitude").get());
    });

    NetSessionHooks net;
    net.print = [this](int color, const std::string& text) {
        cduWindow_.print(toTextColor(color), text, true);
    };
    net.isAutopilotOn = [this] { return isAutopilotOn(); };
    net.describeAutopilotModes = [this] { return describeAutopilotModes(); };
    net.p2pMode = [this] { return multiplayer_.p2pMode(); };
    net.clientKey = [this] {
        IniFile ini;
        ini.read(configPath());
        return ini.get(kNetworkSection, kClientKeyName);
    };
    session_.setHooks(std::move(net));

    auto& mp = multiplayer_.hooks();
    mp.printDebug = [this](int color, const std::string& text) {
        printDebug(toTextColor(color), text);
    };
    mp.microseconds = [this] { return uint32_t(clock_.getElapsedMicroseconds()); };
    mp.elapsedSeconds = [] { return XPLMGetElapsedTime(); };
    mp.frameCounter = [] { return XPLMGetCycleNumber(); };
    mp.ownAircraft = [this] { return sampler_.ownAircraft(); };
    mp.updateLightsWord = [this] { return sampler_.updateLightsWord(); };
    mp.ownCallsign = [this] { return ownCallsign_; };
    mp.localAddress = [this] {
        in_addr address{};
        return inet_pton(AF_INET, session_.getLocalAddressText().c_str(), &address) == 1
                   ? uint32_t(address.s_addr)
                   : 0u;
    };
    mp.tagging = [this] { return prefs_.tagging; };
    mp.planeResolution = [this] { return prefs_.resolution; };
    mp.requestPlaneInfo = [this](const std::string& callsign) {
        session_.requestPlaneInfo(callsign);
    };
    mp.requestSurfaceFlags = [this](const std::string& callsign) {
        session_.requestSurfaceFlags(callsign);
    };
    mp.wakeCategory = [this](const std::string& icao) {
        return aircraftTypes_.find(icao).wakeCategory;
    };
    mp.updateTcasTarget = [this](const std::string& callsign, double lat, double lon, float alt,
                                 int mode, float speed, float heading) {
        tcas_.updateTarget(callsign, lat, lon, alt, mode, speed, heading);
    };
    mp.sampleOwnPosition = [this](PositionSample* sample) {
        return sampler_.samplePosition(sample);
    };
    mp.resourceDirectory = [] { return resourceDirectory(); };
    mp.multiplayerOn = [this] { return prefs_.multiplayer; };
    mp.sendP2pRequest = [this](const std::string& callsign, const std::string& payload, int mode,
                               const std::string& extra) {
        sendP2pRequest(callsign, payload, mode, extra);
    };
    mp.sendP2pReply = [this](const std::string& callsign, const std::string& payload, int mode,
                             const std::string& extra) {
        sendP2pReply(callsign, payload, mode, extra);
    };

    voiceControl_.hooks.printDebug = [this](TextColor color, const std::string& text) {
        printDebug(color, text);
    };
    voiceControl_.hooks.acceptRoom = [](const std::string& server, const std::string& channel) {
        return isAcceptableVoiceServer(server) && isAcceptableVoiceChannel(channel);
    };

    radios_.hooks.printDebug = [this](TextColor color, const std::string& text) {
        printDebug(color, text);
    };
    radios_.hooks.leaveVoiceRoom = [this] { leaveVoiceRoom(); };

    PacketDispatchHooks& ph = packets_.hooks;
    ph.printDebug = [this](TextColor color, const std::string& text) { printDebug(color, text); };
    ph.print = [this](TextColor color, const std::string& text) {
        cduWindow_.print(color, text, true);
    };
    ph.show = [this](TextColor color, const std::string& text) { show(color, text); };
    ph.disconnect = [this] { disconnect(); };
    ph.fileFlightPlan = [this] { fileFlightPlan(); };
    ph.flightPlanChanged = [this] { getFlightPlanDialog().fill(false); };
    ph.joinVoiceRoom = [this](const std::string& server, const std::string& channel) {
        voiceControl_.joinRoom(voiceLibraryLoaded_, session_.getVid(), session_.getPassword(),
                               server, session_.getCallsign(), channel);
        inVoiceRoom_ = true;
    };
    ph.configPath = [this] { return configPath(); };

    weatherInjector_.hooks.printDebug = [this](int color, const std::string& text) {
        printDebug(toTextColor(color), text);
    };
    weatherInjector_.hooks.settings = [this] {
        WeatherSettings s;
        s.fixedWindLayer = prefs_.fixedWindLayer;
        s.maxVisibility = prefs_.maxVisibility;
        s.turbulence = prefs_.turbulence;
        return s;
    };
}

std::string PilotClient::configPath() const {
    return resourceDirectory() + kConfigFileName;
}

void PilotClient::start() {
    XPLMHostApplicationID host = 0;
    int xplmVersion = 0;
    XPLMGetVersions(&xplaneVersion_, &xplmVersion, &host);

    sampler_.findDataRefs();
    radios_.findDataRefs();
    const DataRef<int> windowWidth("sim/graphics/view/window_width");
    const DataRef<int> windowHeight("sim/graphics/view/window_height");
    if (windowWidth) screenWidth_ = windowWidth.get();
    if (windowHeight) screenHeight_ = windowHeight.get();
    XPLMGetFontDimensions(xplmFont_Basic, &charWidth_, &charHeight_, nullptr);

    debugConsole_.create(screenWidth_, screenHeight_, charWidth_, charHeight_);

    hotKey_.registerKey(XPLM_VK_TAB, xplm_DownFlag, "Toggle X-Wemp window",
                        [this] { toggleMainWindow(); });

    cduWindow_.print(kWhite,
                     std::string(kPluginName) + " " + kPluginVersion + " for " + kPlatformName +
                         " (Rev. " + revision_ + ")" + " ready",
                     true);
    cduWindow_.create();
    messageOverlay_.create(screenWidth_, screenHeight_);
    tcas_.create();
    attachStatusPanel(true);

    identifyOwnAircraft();
    readStartConfig();
}

void PilotClient::readStartConfig() {
    const std::string path = configPath();
    switch (moveLegacyPassword(path, *secretStore_)) {
    case PasswordMove::Moved:
    case PasswordMove::AlreadyStored:
        printDebug(kYellow, "Your saved password now lives in the system's password storage");
        break;
    case PasswordMove::StoreFailed:
        printDebug(kYellow, "Your saved password stays in " + std::string(kConfigFileName) + ": " +
                                secretStore_->lastError());
        break;
    case PasswordMove::WriteFailed:
        printDebug(kRed, "Could not rewrite " + std::string(kConfigFileName));
        break;
    case PasswordMove::Nothing:
        break;
    }

    IniFile ini;
    ini.read(path);
    readStartSettings(ini, prefs_);
    session_.setConnectDeadline(prefs_.connectTimeout);

    const std::string icaoPath = resourceDirectory() + kIcaoTableFile;
    if (FILE* f = platform::openFile(icaoPath, "r"))
        std::fclose(f);
    else
        cduWindow_.print(kRed,
                         std::string("Warning: ") + kIcaoTableFile +
                             " could not be found! Check if " + resourceDirectory() + " exists!",
                         true);
    weatherStationDB_.loadIcaoTable(icaoPath);
}

void PilotClient::stop() {
    IniFile ini;
    ini.read(configPath());
    if (ini.get("SOUND", "QUITVOICE") == "1") {
        logText("X-Wemp: Stopping Teamspeak\n");
        voiceControl_.quit(voiceLibraryLoaded_, &voiceClientQuit_);
    }
    disconnect();
    // No thread of ours outlives the plug-in.
    cslStopLoading();
    debugConsole_.destroyWindows();
    cduWindow_.destroyWindow();
    messageOverlay_.destroyWindow();
    attachStatusPanel(false);
    tcas_.destroyWindow();
    for (ChatWindow* w : chatWindows_)
        delete w;
    chatWindows_.clear();
    // The dialogs' widgets go now, while the dialogs still answer their
    // messages: after this the simulator calls nothing of ours.
    if (connectDialog_) connectDialog_->destroyWidgets();
    if (disconnectDialog_) disconnectDialog_->destroyWidgets();
    if (flightPlanDialog_) flightPlanDialog_->destroyWidgets();
    if (messageDialog_) messageDialog_->destroyWidgets();
    if (datarefInspector_) datarefInspector_->destroyWidgets();
    if (fmcDialog_) fmcDialog_->destroyWidgets();
}

void PilotClient::onEnable() {
    if (prefs_.multiplayer && !multiplayer_.enable())
        cduWindow_.print(kRed, "Failed to start multiplayer: " + multiplayer_.errorText(), true);
    const std::string host = statusWebHost();
    std::string name, port;
    if (!HttpDownload::splitHost(host, name, port)) {
        // A broken setting is reported like any failed download, never sent.
        printDebug(kRed, std::string("Invalid ") + kNetworkSection + " " + kStatusHostName + " '" +
                             printableText(host.substr(0, 80)) + "' in " + kConfigFileName);
        cduWindow_.print(kRed, "Failed to download server list", true);
        downloadRunning_ = false;
        return;
    }
    download_.start("http://" + host + kStatusPagePath, resourceDirectory() + kServerListFile,
                    XPLMGetElapsedTime());
    downloadRunning_ = true;
}

std::string PilotClient::statusWebHost() const {
    IniFile ini;
    ini.read(configPath());
    const std::string host = trimWhitespace(ini.get(kNetworkSection, kStatusHostName));
    return host.empty() ? kStatusWebHost : host;
}

void PilotClient::onDisable() {
    disconnect();
    cslStopLoading();
}

void PilotClient::fileFlightPlan() {
    flightPlanFiled_ = true;
    panelStatusFlags |= 0x08;
    // Before registration the send gate would drop "$FP": keep it prefiled.
    if (session_.isSessionConnected() && session_.isRegistered()) {
        if (session_.sendFlightPlan(flightPlan_))
            cduWindow_.print(kYellow, "Flightplan sent", true);
        else if (session_.isSessionConnected())
            // The gate refuses a line of 400 characters or more.
            cduWindow_.print(
                kRed, "Flightplan not sent: route and remarks are too long for one network line",
                true);
        // A dead link was reported by the gate; the disconnect prefiles the plan.
    } else {
        flightPlanPrefiled_ = true;
        cduWindow_.print(kYellow, "Flightplan prefiled", true);
    }
}

void PilotClient::setPlaneInfo(const std::string& icao, const std::string& airline,
                               const std::string& livery) {
    planeIcao_ = icao;
    planeAirline_ = airline;
    planeLivery_ = livery;
    session_.sendPlaneInfo(makeModelText(icao, airline, livery));
}

void PilotClient::toggleMainWindow() {
    if (cduWindow_.isVisible()) {
        cduWindow_.hide();
        panelStatusFlags &= uint8_t(~0x01);
    } else {
        cduWindow_.show();
        panelStatusFlags |= 0x01;
    }
}

void PilotClient::printDebug(TextColor color, const std::string& text, bool enabled) {
    if (enabled) debugConsole_.print(color, text);
}

bool PilotClient::isDebugConsoleVisible() const {
    return debugConsole_.isVisible();
}

void PilotClient::setDebugConsoleVisible(bool visible) {
    debugConsole_.setVisible(visible);
}

ConnectDialogHooks PilotClient::connectDialogHooks() {
    ConnectDialogHooks h;
    h.configPath = configPath();
    h.secretStore = [this]() -> SecretStore& { return *secretStore_; };
    h.ownCallsign = [this] { return ownCallsign_; };
    h.realName = [this] { return realName_; };
    h.showMessage = [this](const std::string& text) { getMessageDialog().showText(text); };
    h.printDebug = [this](TextColor color, const std::string& text) { printDebug(color, text); };
    h.returnFocus = [this] { cduWindow_.takeKeyboardFocus(); };
    h.connect = [this](const ConnectRequest& r) {
        connect(r.callsign, r.vid, r.password, r.realName + " " + r.baseAirport, r.hideAdm, r.host,
                r.port, r.voice, r.followMeCar);
        setRealName(r.realName);
        getFlightPlanDialog().fillIdentity();
        getFlightPlanDialog().hide();
    };
    h.disconnect = [this] { disconnect(); };
    h.leaveSystemPage = [this] {
        if (cduWindow_.page() == kPageSystem) cduWindow_.setPage(kPageMain);
    };
    return h;
}

ConnectDialog& PilotClient::getConnectDialog() {
    if (!connectDialog_) connectDialog_ = std::make_unique<ConnectDialog>(connectDialogHooks());
    return *connectDialog_;
}

DisconnectDialog& PilotClient::getDisconnectDialog() {
    if (!disconnectDialog_)
        disconnectDialog_ = std::make_unique<DisconnectDialog>(connectDialogHooks());
    return *disconnectDialog_;
}

FlightPlanDialog& PilotClient::getFlightPlanDialog() {
    if (!flightPlanDialog_)
        flightPlanDialog_ = std::make_unique<FlightPlanDialog>(flightPlanDialogHooks(*this));
    return *flightPlanDialog_;
}

FmcDialog& PilotClient::getFmcDialog() {
    if (!fmcDialog_) {
        FmcDialogHooks hooks;
        hooks.setRoute = [this](const std::string& route) { flightPlan_.route = route; };
        hooks.refreshFlightPlan = [this] { getFlightPlanDialog().fill(true); };
        const std::string sep(1, kDirSeparator);
        fmcDialog_ = std::make_unique<FmcDialog>(
            xplaneNavDatabase(), std::move(hooks), resourceDirectory() + "SidStar" + sep,
            hostDirectory() + "Resources" + sep + "Earth Nav Data" + sep + "awy.dat");
    }
    return *fmcDialog_;
}

MessageDialog& PilotClient::getMessageDialog() {
    if (!messageDialog_)
        messageDialog_ =
            std::make_unique<MessageDialog>([this] { cduWindow_.takeKeyboardFocus(); });
    return *messageDialog_;
}

DatarefInspector& PilotClient::getDatarefInspector() {
    if (!datarefInspector_)
        datarefInspector_ =
            std::make_unique<DatarefInspector>([this] { cduWindow_.takeKeyboardFocus(); });
    return *datarefInspector_;
}

void PilotClient::hideChatWindow(ChatWindow* window) {
    if (std::find(chatWindows_.begin(), chatWindows_.end(), window) != chatWindows_.end())
        window->hide();
}

bool PilotClient::writeFlag(const char* section, const char* key, bool on) {
    if (writeConfigFlag(configPath(), section, key, on)) return true;
    printDebug(kRed, std::string("Could not save ") + key + " in " + kConfigFileName);
    return false;
}

void PilotClient::setTagging(bool on) {
    if (on == prefs_.tagging) return;
    prefs_.tagging = on;
    writeFlag("PREFERENCES", "TAGGING", on);
}

void PilotClient::setPrivateMessageSound(bool on) {
    if (on == prefs_.privateMessageSound) return;
    prefs_.privateMessageSound = on;
    writeFlag("PREFERENCES", "PRVTMSGSOUND", on);
}

void PilotClient::setRadioCoupling(bool on) {
    prefs_.coupling = on;
    writeFlag("PREFERENCES", "COUPLING", on);
}

void PilotClient::setVoiceEnabled(bool on) {
    if (on == prefs_.voice) return;
    prefs_.voice = on;
    if (on) {
        if (!voiceStarted_) {
            voiceControl_.startClient(voiceLibraryLoaded_);
            voiceStarted_ = true;
        }
    } else if (inVoiceRoom_ && voiceStarted_) {
        voiceControl_.disconnect(voiceLibraryLoaded_);
        inVoiceRoom_ = false;
        voiceStarted_ = false;
    }
    session_.sendVoiceCapability(on);
    writeFlag("SOUND", "VOICE", on);
}

void PilotClient::setWeatherEnabled(bool on) {
    if (on == prefs_.weather) return;
    weatherInjector_.start();
    weatherStationDB_.clearStations();
    prefs_.weather = on;
    if (on)
        session_.subscribeWeather();
    else
        session_.unsubscribeWeather();
    writeFlag("PREFERENCES", "WEATHER", on);
}

void PilotClient::setMultiplayerEnabled(bool on) {
    if (on == prefs_.multiplayer) return;
    prefs_.multiplayer = on;
    if (on) {
        if (!multiplayer_.isInitialised() && !multiplayer_.init(true, 1024, 5000, 0, "A320")) {
            cduWindow_.print(kRed, "Failed to initialize multiplayer: " + multiplayer_.errorText(),
                             true);
            prefs_.multiplayer = false;
            return;
        }
        multiplayer_.enable();
    } else {
        multiplayer_.removeAllPilots();
    }
    writeFlag("PREFERENCES", "MULTIPLAYER", on);
}

void PilotClient::setMenu(void* menu, int connectItem, int disconnectItem, int flightPlanItem) {
    menu_ = menu;
    connectMenuItem_ = connectItem;
    disconnectMenuItem_ = disconnectItem;
    flightPlanMenuItem_ = flightPlanItem;
}

void PilotClient::enableConnectMenu(bool connectEnabled) {
    if (!menu_) return;
    XPLMEnableMenuItem(menu_, disconnectMenuItem_, connectEnabled ? 0 : 1);
    XPLMEnableMenuItem(menu_, connectMenuItem_, connectEnabled ? 1 : 0);
}

void PilotClient::sendComText(const std::string& typed) {
    const std::string text = trimWhitespace(typed);
    if (text.empty()) return;
    if (text[0] == '.') {
        executeDotCommand(text);
        return;
    }
    if (session_.isSessionConnected() && session_.isRegistered()) {
        session_.sendTextMessage(destinationFromFrequency(activeComFrequencyText()), text);
        const std::string shown = (radios_.activeCom() == 1 ? "COM1> " : "COM2> ") + text;
        show(kGreen, shown);
    } else {
        cduWindow_.print(kRed, "not online or not verified!", true);
    }
}

void PilotClient::show(TextColor color, const std::string& text) {
    cduWindow_.print(color, text, true);
    messageOverlay_.addText(color, text);
}

void PilotClient::leaveVoiceRoom() {
    voiceControl_.disconnect(voiceLibraryLoaded_);
    inVoiceRoom_ = false;
}

void PilotClient::sendP2pRequest(const std::string& callsign, const std::string& payload, int mode,
                                 const std::string& extra) {
    if (mode < 2) return;
    const std::string text = "P2P:" + std::to_string(mode) + ":" + payload + ":" + extra;
    session_.sendQuery(callsign, text);
    printDebug(kRed, "SENT P2P request: " + text);
}

void PilotClient::sendP2pReply(const std::string& callsign, const std::string& payload, int mode,
                               const std::string& extra) {
    std::string text = std::to_string(mode) + ":" + payload;
    if (mode > 1) text += ":" + extra;
    session_.sendQueryReply(callsign, "P2P", text);
    printDebug(kRed, "SENT P2P reply: " + text);
}

ChatWindow& PilotClient::openChatWindow(const std::string& callsign) {
    int left = 20, top = 748;
    if (!chatWindows_.empty()) {
        left = chatWindows_.back()->left() + 15;
        top = chatWindows_.back()->top() - 15;
    }
    chatWindows_.push_back(
        new ChatWindow(toUpperAscii(trimWhitespace(callsign)), left, top, chatWindowHooks(*this)));
    return *chatWindows_.back();
}

} // namespace xwemp
