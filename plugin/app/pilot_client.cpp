#include "plugin/app/pilot_client.h"
#include "plugin/core/folders.h"
#include "plugin/network/handshake.h"
#include "plugin/core/ini_file.h"
#include "plugin/core/log.h"
#include "plugin/core/version.h"
#include "plugin/app/callbacks.h"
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
#include <arpa/inet.h>
#include <cstdio>

namespace xwemp {

namespace {

constexpr const char* kStatusPagePath = "/network/status.asp";
constexpr const char* kServerListFile = "serverlist.txt";
constexpr const char* kIcaoTableFile = "icao.dat";
} // namespace

PilotClient::PilotClient()
    : session_(resourceDirectory() + "drbalias.txt"), secretStore_(makeSystemSecretStore()) {
    voiceControl_.loadSdk(voiceLibraryLoaded_);
    connectHooks();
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
    debugConsole_.setReleaseFocus([this] { cduWindow_.releaseKeyboardFocus(); });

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
        return ini.get(kClientKeySection, kClientKeyName);
    };
    session_.setHooks(std::move(net));

    auto& mp = multiplayer_.hooks();
    mp.printDebug = [this](int color, const std::string& text) {
        printDebug(toTextColor(color), text);
    };
    mp.microseconds = [this] { return uint32_t(clock_.getElapsedMicroseconds()); };
    mp.elapsedSeconds = [] { return XPLMGetElapsedTime(); };
    mp.frameCounter = [] { return XPLMGetCycleNumber(); };
    mp.ownAircraft = [this] {
        OwnAircraft a;
        a.latitude = own_.latitude;
        a.longitude = own_.longitude;
        a.elevationM = own_.elevation;
        a.pitch = own_.pitch;
        a.roll = own_.bank;
        a.heading = own_.heading;
        a.onGround = own_.onGround;
        return a;
    };
    mp.updateLightsWord = [this] { return updateLightsWord(); };
    mp.ownCallsign = [this] { return ownCallsign_; };
    mp.localAddress = [this] {
        in_addr address{};
        return inet_pton(AF_INET, session_.getLocalAddressText().c_str(), &address) == 1
                   ? uint32_t(address.s_addr)
                   : 0u;
    };
    mp.tagging = [this] { return tagging_; };
    mp.planeResolution = [this] { return resolution_; };
    mp.requestPlaneInfo = [this](const std::string& callsign) {
        session_.requestPlaneInfo(callsign);
    };
    mp.requestSurfaceFlags = [this](const std::string& callsign) {
        session_.requestSurfaceFlags(callsign);
    };

    weatherInjector_.hooks.printDebug = [this](int color, const std::string& text) {
        printDebug(toTextColor(color), text);
    };
    weatherInjector_.hooks.log = [](const std::string& text) { logText(text); };
    weatherInjector_.hooks.settings = [this] {
        WeatherSettings s;
        s.fixedWindLayer = fixedWindLayer_;
        s.maxVisibility = maxVisibility_;
        s.turbulence = turbulence_;
        return s;
    };
}

std::string PilotClient::configPath() const {
    return resourceDirectory() + kConfigFileName;
}

void PilotClient::findDataRefs() {
    struct DataRefName {
        void* DataRefs::*member;
        const char* name;
    };
    static const DataRefName names[] = {
        {&DataRefs::latitude, "sim/flightmodel/position/latitude"},
        {&DataRefs::longitude, "sim/flightmodel/position/longitude"},
        {&DataRefs::elevation, "sim/flightmodel/position/elevation"},
        {&DataRefs::pitch, "sim/flightmodel/position/theta"},
        {&DataRefs::bank, "sim/flightmodel/position/phi"},
        {&DataRefs::heading, "sim/flightmodel/position/psi"},
        {&DataRefs::groundSpeed, "sim/flightmodel/position/groundspeed"},
        {&DataRefs::heightAgl, "sim/flightmodel/position/y_agl"},
        {&DataRefs::transponderCode, "sim/cockpit/radios/transponder_code"},
        {&DataRefs::transponderMode, "sim/cockpit/radios/transponder_mode"},
        {&DataRefs::transponderIdent, "sim/cockpit/radios/transponder_id"},
        {&DataRefs::com1Frequency, "sim/cockpit/radios/com1_freq_hz"},
        {&DataRefs::com2Frequency, "sim/cockpit/radios/com2_freq_hz"},
        {&DataRefs::audioPanelOut, "sim/cockpit/switches/audio_panel_out"},
        {&DataRefs::barometer, "sim/cockpit/misc/barometer_setting"},
        {&DataRefs::indicatedAltitude, "sim/flightmodel/misc/h_ind"},
        {&DataRefs::autopilotMode, "sim/cockpit/autopilot/autopilot_mode"},
        {&DataRefs::autopilotState, "sim/cockpit/autopilot/autopilot_state"},
        {&DataRefs::gearHandle, "sim/cockpit/switches/gear_handle_status"},
        {&DataRefs::beaconLights, "sim/cockpit/electrical/beacon_lights_on"},
        {&DataRefs::landingLights, "sim/cockpit/electrical/landing_lights_on"},
        {&DataRefs::navLights, "sim/cockpit/electrical/nav_lights_on"},
        {&DataRefs::strobeLights, "sim/cockpit/electrical/strobe_lights_on"},
        {&DataRefs::taxiLight, "sim/cockpit/electrical/taxi_light_on"},
        {&DataRefs::propMode, "sim/flightmodel/engine/ENGN_propmode"},
        {&DataRefs::throttle, "sim/flightmodel/engine/ENGN_thro"},
        {&DataRefs::engineRunning, "sim/flightmodel/engine/ENGN_running"},
        {&DataRefs::flapRatio, "sim/flightmodel/controls/flaprat"},
        {&DataRefs::speedBrake, "sim/flightmodel/controls/sbrkrqst"},
        {&DataRefs::tailNumber, "sim/aircraft/view/acf_tailnum"},
        {&DataRefs::description, "sim/aircraft/view/acf_descrip"},
        {&DataRefs::windowWidth, "sim/graphics/view/window_width"},
        {&DataRefs::windowHeight, "sim/graphics/view/window_height"},
    };
    for (const auto& n : names)
        refs_.*(n.member) = XPLMFindDataRef(n.name);
}

void PilotClient::start() {
    XPLMHostApplicationID host = 0;
    int xplmVersion = 0;
    XPLMGetVersions(&xplaneVersion_, &xplmVersion, &host);

    findDataRefs();
    if (refs_.windowWidth) screenWidth_ = XPLMGetDatai(refs_.windowWidth);
    if (refs_.windowHeight) screenHeight_ = XPLMGetDatai(refs_.windowHeight);
    XPLMGetFontDimensions(xplmFont_Basic, &charWidth_, &charHeight_, nullptr);

    debugConsole_.create(screenWidth_, screenHeight_, charWidth_, charHeight_);

    hotKey_ = XPLMRegisterHotKey(XPLM_VK_TAB, xplm_DownFlag, "Toggle X-Wemp window",
                                 toggleMainWindowCallback, this);

    cduWindow_.print(kWhite,
                     std::string(kPluginName) + " " + kPluginVersion + " for " + kPlatformName +
                         " (Rev. " + revision_ + ")" + " ready",
                     true);
    cduWindow_.create();
    messageOverlay_.create();
    tcas_.create();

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
    StartSettings s;
    s.voice = voice_;
    s.coupling = coupling_;
    s.weather = weather_;
    s.multiplayer = multiplayer_on_;
    s.tagging = tagging_;
    s.fixedWindLayer = fixedWindLayer_;
    s.maxVisibility = maxVisibility_;
    s.turbulence = turbulence_;
    s.privateMessageSound = privateMessageSound_;
    s.p2pEnable = p2pEnable_;
    s.forcedPort = forcedPort_;
    s.maxSendBps = maxSendBps_;
    s.maxRecvBps = maxRecvBps_;
    s.stunServer = stunServer_;
    s.resolution = resolution_;
    readStartSettings(ini, s);
    voice_ = s.voice;
    coupling_ = s.coupling;
    weather_ = s.weather;
    multiplayer_on_ = s.multiplayer;
    tagging_ = s.tagging;
    fixedWindLayer_ = s.fixedWindLayer;
    maxVisibility_ = s.maxVisibility;
    turbulence_ = s.turbulence;
    privateMessageSound_ = s.privateMessageSound;
    p2pEnable_ = s.p2pEnable;
    forcedPort_ = s.forcedPort;
    maxSendBps_ = s.maxSendBps;
    maxRecvBps_ = s.maxRecvBps;
    stunServer_ = s.stunServer;
    session_.setConnectDeadline(s.connectTimeout);

    const std::string icaoPath = resourceDirectory() + kIcaoTableFile;
    if (FILE* f = std::fopen(icaoPath.c_str(), "r"))
        std::fclose(f);
    else
        cduWindow_.print(kRed,
                         std::string("Warning: ") + kIcaoTableFile +
                             " could not be found! Check if " + resourceDirectory() + " exists!",
                         true);
    weatherStationDB_.loadIcaoTable(icaoPath);

    resolution_ = s.resolution;
}

void PilotClient::stop() {
    IniFile ini;
    ini.read(configPath());
    if (ini.get("SOUND", "QUITVOICE") == "1") {
        logText("X-Wemp: Stopping Teamspeak\n");
        voiceControl_.quit(voiceLibraryLoaded_);
        voiceClientQuit_ = true;
    }
    disconnect();
    debugConsole_.destroyWindows();
    cduWindow_.destroyWindow();
    messageOverlay_.destroyWindow();
    tcas_.destroyWindow();
    for (ChatWindow* w : chatWindows_)
        delete w;
    chatWindows_.clear();
    // The dialogs' widgets go now, while the dialogs still answer their
    // messages: after this the simulator calls nothing of ours.
    if (connectDialog_) connectDialog_->destroyWidgets();
    if (disconnectDialog_) disconnectDialog_->destroyWidgets();
    if (messageDialog_) messageDialog_->destroyWidgets();
}

void PilotClient::onEnable() {
    if (multiplayer_on_ && !multiplayer_.enable())
        cduWindow_.print(kRed, "Failed to start multiplayer: " + multiplayer_.errorText(), true);
    download_.start(std::string("http://") + kStatusWebHost + kStatusPagePath,
                    resourceDirectory() + kServerListFile, XPLMGetElapsedTime());
    downloadRunning_ = true;
}

void PilotClient::onDisable() {
    disconnect();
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

void PilotClient::drawDebugConsole() {
    debugConsole_.draw();
}

int PilotClient::releaseFocusOnClick() {
    return debugConsole_.releaseFocusOnClick();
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
    if (!flightPlanDialog_) flightPlanDialog_ = std::make_unique<FlightPlanDialog>();
    return *flightPlanDialog_;
}

FmcDialog& PilotClient::getFmcDialog() {
    if (!fmcDialog_) fmcDialog_ = std::make_unique<FmcDialog>();
    return *fmcDialog_;
}

MessageDialog& PilotClient::getMessageDialog() {
    if (!messageDialog_)
        messageDialog_ =
            std::make_unique<MessageDialog>([this] { cduWindow_.takeKeyboardFocus(); });
    return *messageDialog_;
}

DatarefInspector& PilotClient::getDatarefInspector() {
    if (!datarefInspector_) datarefInspector_ = std::make_unique<DatarefInspector>();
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
    if (on == tagging_) return;
    tagging_ = on;
    writeFlag("PREFERENCES", "TAGGING", on);
}

void PilotClient::setPrivateMessageSound(bool on) {
    if (on == privateMessageSound_) return;
    privateMessageSound_ = on;
    writeFlag("PREFERENCES", "PRVTMSGSOUND", on);
}

void PilotClient::setRadioCoupling(bool on) {
    coupling_ = on;
    writeFlag("PREFERENCES", "COUPLING", on);
}

void PilotClient::setVoiceEnabled(bool on) {
    if (on == voice_) return;
    voice_ = on;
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
    if (on == weather_) return;
    weatherInjector_.start();
    weatherStationDB_.clearStations();
    weather_ = on;
    if (on)
        session_.subscribeWeather();
    else
        session_.unsubscribeWeather();
    writeFlag("PREFERENCES", "WEATHER", on);
}

void PilotClient::setMultiplayerEnabled(bool on) {
    if (on == multiplayer_on_) return;
    multiplayer_on_ = on;
    if (on) {
        if (!multiplayer_.isInitialised() && !multiplayer_.init(true, 1024, 5000, 0, "A320")) {
            cduWindow_.print(kRed, "Failed to initialize multiplayer: " + multiplayer_.errorText(),
                             true);
            multiplayer_on_ = false;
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

} // namespace xwemp
