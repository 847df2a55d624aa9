#include "tools/koru-server/src/koru_server.h"

#include <asio.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "plugin/core/nav_helpers.h"
#include "plugin/network/handshake.h"
#include "plugin/network/packet.h"
#include "plugin/core/text_helpers.h"

namespace koru {

using asio::ip::tcp;
using xwemp::Packet;

namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A plain decimal number from 0 to 2^31 - 1, read in the "C" way whatever the
// locale; larger values would overflow the timers and the server number.
bool parseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    return result.ec == std::errc() && result.ptr == end && value >= 0 && value <= 2147483647.0;
}

// A signed decimal number, read in the "C" way.
bool parseSigned(const std::string& text, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const bool negative = begin != end && *begin == '-';
    if (negative) ++begin;
    const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != end) return false;
    if (negative) value = -value;
    return true;
}

} // namespace

void scriptedPilotPosition(const ScriptedPilot& pilot, double seconds, double& latitude,
                           double& longitude) {
    constexpr double kPi = 3.141592653589793;
    const double rad = kPi / 180;
    const double d = pilot.speedKt * seconds / 3600 * kPi / 10800; // central angle
    const double p1 = pilot.latitude * rad, l1 = pilot.longitude * rad;
    const double t = pilot.trackDeg * rad;
    const double p2 =
        std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(t));
    const double l2 = l1 + std::atan2(std::sin(t) * std::sin(d) * std::cos(p1),
                                      std::cos(d) - std::sin(p1) * std::sin(p2));
    latitude = p2 / rad;
    longitude = std::remainder(l2 / rad, 360.0);
}

std::string scriptedPilotReport(const ScriptedPilot& pilot, double seconds) {
    double latitude = 0, longitude = 0;
    scriptedPilotPosition(pilot, seconds, latitude, longitude);
    char text[160];
    std::snprintf(text, sizeof text, "@N:%s:%d:1:%.6f:%.6f:%d:%d:%u:0", pilot.callsign.c_str(),
                  pilot.squawk, latitude, longitude, pilot.altitudeFt, int(pilot.speedKt),
                  xwemp::packAttitude(0, 0, float(pilot.trackDeg), false));
    // Some C libraries write the locale's decimal point.
    for (char* c = text; *c; ++c)
        if (*c == ',') *c = '.';
    return text;
}

struct Connection;

struct KoruServer::Impl {
    ServerSettings settings;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::thread thread;
    uint16_t port = 0;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<std::string> received;
    std::vector<std::string> registered;
    std::vector<std::shared_ptr<Connection>> connections;
    std::function<void(int, const std::string&)> observer;
    std::string lastError;
    int nextId = 1;

    void accept();
    void runOnServerThread(const std::function<void()>& work);
    void noteChange() { changed.notify_all(); }
};

struct Connection : std::enable_shared_from_this<Connection> {
    Connection(KoruServer::Impl& server, tcp::socket socket, int id)
        : server(server), socket(std::move(socket)), id(id) {}

    KoruServer::Impl& server;
    tcp::socket socket;
    int id;
    asio::streambuf input;
    std::vector<std::unique_ptr<asio::steady_timer>> timers;
    std::string callsign;
    std::string vid;
    bool gotLogin = false;
    bool gotAnswer = false;
    bool isRegistered = false;
    bool open = true; // guarded by the server's mutex
    uint64_t seed = 0;
    uint64_t answer = 0;

    void start() {
        for (const ScriptedLine& s : server.settings.script)
            if (s.when == ScriptedLine::OnConnect) send(s.text);
        if (server.settings.sendIdentification)
            send("!SSERVER:CLIENT:KORU:" + std::to_string(server.settings.serverNumber));
        read();
    }

    void send(const std::string& line) {
        sendBytes(replaceAll(line, "{CALLSIGN}", callsign) + "\r\n");
    }
    void sendBytes(const std::string& bytes) {
        if (!socket.is_open()) return;
        asio::error_code ec;
        asio::write(socket, asio::buffer(bytes), ec);
    }

    void read() {
        auto self = shared_from_this();
        asio::async_read_until(socket, input, '\n', [self](asio::error_code ec, size_t) {
            if (ec) {
                self->closed();
                return;
            }
            std::istream stream(&self->input);
            std::string line;
            std::getline(stream, line);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            self->handle(line);
            self->read();
        });
    }

    void closed() {
        asio::error_code ignored;
        socket.close(ignored);
        for (auto& t : timers)
            t->cancel();
        std::lock_guard<std::mutex> lock(server.mutex);
        open = false;
        unregister();
        server.noteChange();
    }

    void unregister() {
        if (!isRegistered) return;
        isRegistered = false;
        auto& list = server.registered;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == callsign) {
                list.erase(it);
                break;
            }
        }
    }

    void handle(const std::string& line) {
        std::function<void(int, const std::string&)> observer;
        {
            std::lock_guard<std::mutex> lock(server.mutex);
            server.received.push_back(line);
            observer = server.observer;
        }
        if (observer) observer(id, line);
        const Packet packet(line);
        switch (packet.type) {
        case xwemp::PT_ADD_PILOT:
            callsign = packet.source;
            vid = packet.param(0);
            gotLogin = true;
            break;
        case xwemp::PT_CLIENT_ID: {
            const std::string& key = server.settings.clientKey.empty() ? xwemp::defaultClientKey()
                                                                       : server.settings.clientKey;
            const uint32_t expected = xwemp::handshakeAnswer(key, server.settings.serverNumber);
            if (packet.param(1) != std::to_string(expected)) {
                send("$ERSERVER:" + callsign + ":Client authentication failed");
                closed();
                return;
            }
            answer = expected;
            seed = std::strtoull(packet.param(4).c_str(), nullptr, 10);
            gotAnswer = true;
            break;
        }
        case xwemp::PT_DEL_PILOT: {
            std::lock_guard<std::mutex> lock(server.mutex);
            unregister();
            server.noteChange();
            break;
        }
        case xwemp::PT_POSITION:
            // Every other pilot hears a position, as on the network.
            if (isRegistered && packet.destination == callsign) relay(line, std::string());
            break;
        case xwemp::PT_QUERY:
        case xwemp::PT_QUERY_REPLY:
            // Queries between clients go to the one named; nobody speaks for another.
            if (isRegistered && packet.source == callsign && !packet.destination.empty() &&
                packet.destination != callsign)
                relay(line, packet.destination);
            break;
        default:
            break;
        }
        if (gotLogin && gotAnswer && !isRegistered) registerLogin();
        std::lock_guard<std::mutex> lock(server.mutex);
        server.noteChange();
    }

    // To the registered client called `to`, or to every other one when empty.
    void relay(const std::string& line, const std::string& to) {
        std::vector<std::shared_ptr<Connection>> targets;
        {
            std::lock_guard<std::mutex> lock(server.mutex);
            for (auto& c : server.connections)
                if (c.get() != this && c->open && c->isRegistered &&
                    (to.empty() || c->callsign == to))
                    targets.push_back(c);
        }
        for (auto& c : targets)
            c->send(line);
    }

    void registerLogin() {
        uint32_t proof = xwemp::handshakeProof(vid, seed, answer);
        if (server.settings.badProof) proof = (proof + 1) & 0x7FFFFFFFu;
        asio::error_code ec;
        const auto remote = socket.remote_endpoint(ec);
        const std::string address = ec ? "" : remote.address().to_string();
        send("!RSERVER:" + callsign + ":KORU:" + std::to_string(proof) + ":" +
             std::to_string(server.settings.serverValue) + ":0:" + address);
        {
            std::lock_guard<std::mutex> lock(server.mutex);
            isRegistered = true;
            server.registered.push_back(callsign);
        }
        for (const ScriptedLine& s : server.settings.script) {
            if (s.when == ScriptedLine::OnRegister) send(s.text);
            if (s.when == ScriptedLine::After || s.when == ScriptedLine::Every) schedule(s);
        }
        for (const ScriptedPilot& p : server.settings.pilots)
            if (p.interval > 0) schedulePilot(p);
    }

    // Reports the pilot where it is now, then again after its interval.
    void schedulePilot(const ScriptedPilot& p) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - server.started)
                .count();
        send(scriptedPilotReport(p, seconds));
        timers.push_back(std::make_unique<asio::steady_timer>(socket.get_executor()));
        asio::steady_timer& timer = *timers.back();
        timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(p.interval)));
        auto self = shared_from_this();
        timer.async_wait([self, p](asio::error_code ec) {
            if (ec || !self->socket.is_open()) return;
            self->schedulePilot(p);
        });
    }

    void schedule(const ScriptedLine& s) {
        timers.push_back(std::make_unique<asio::steady_timer>(socket.get_executor()));
        asio::steady_timer& timer = *timers.back();
        timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(s.seconds)));
        auto self = shared_from_this();
        timer.async_wait([self, s](asio::error_code ec) {
            if (ec || !self->socket.is_open()) return;
            self->send(s.text);
            if (s.when == ScriptedLine::Every) self->schedule(s);
        });
    }
};

void KoruServer::Impl::accept() {
    acceptor.async_accept([this](asio::error_code ec, tcp::socket socket) {
        if (ec) return;
        std::shared_ptr<Connection> connection;
        {
            std::lock_guard<std::mutex> lock(mutex);
            connection = std::make_shared<Connection>(*this, std::move(socket), nextId++);
            connections.push_back(connection);
            noteChange();
        }
        connection->start();
        accept();
    });
}

KoruServer::KoruServer(ServerSettings settings) : impl_(std::make_unique<Impl>()) {
    impl_->settings = std::move(settings);
}

KoruServer::~KoruServer() {
    stop();
}

bool KoruServer::start(uint16_t port) {
    asio::error_code ec;
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
    impl_->acceptor.open(endpoint.protocol(), ec);
    if (!ec) impl_->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) impl_->acceptor.bind(endpoint, ec);
    if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->lastError = ec.message();
        return false;
    }
    impl_->port = impl_->acceptor.local_endpoint().port();
    impl_->started = std::chrono::steady_clock::now();
    impl_->accept();
    impl_->thread = std::thread([this] { impl_->io.run(); });
    return true;
}

void KoruServer::stop() {
    if (!impl_->thread.joinable()) return;
    asio::post(impl_->io, [this] {
        asio::error_code ignored;
        impl_->acceptor.close(ignored);
        std::vector<std::shared_ptr<Connection>> connections;
        {
            std::lock_guard<std::mutex> lock(impl_->mutex);
            connections.swap(impl_->connections);
        }
        for (auto& c : connections)
            c->closed();
        impl_->io.stop();
    });
    impl_->thread.join();
}

uint16_t KoruServer::port() const {
    return impl_->port;
}

std::chrono::steady_clock::time_point KoruServer::startTime() const {
    return impl_->started;
}

std::string KoruServer::lastError() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->lastError;
}

// Runs work on the server thread and returns when it has run; without a
// running server thread there is nobody to run it, so nothing happens.
void KoruServer::Impl::runOnServerThread(const std::function<void()>& work) {
    if (!thread.joinable()) return;
    std::mutex done;
    std::condition_variable doneChanged;
    bool finished = false;
    asio::post(io, [&] {
        work();
        std::lock_guard<std::mutex> lock(done);
        finished = true;
        doneChanged.notify_all();
    });
    std::unique_lock<std::mutex> lock(done);
    doneChanged.wait(lock, [&] { return finished; });
}

void KoruServer::sendToAll(const std::string& line) {
    // Returns once the line is on the wire, so tests can poll for it at once.
    impl_->runOnServerThread([&] {
        std::vector<std::shared_ptr<Connection>> connections;
        {
            std::lock_guard<std::mutex> lock(impl_->mutex);
            connections = impl_->connections;
        }
        for (auto& c : connections)
            c->send(line);
    });
}

void KoruServer::sendBytesToAll(const std::string& bytes) {
    impl_->runOnServerThread([&] {
        std::vector<std::shared_ptr<Connection>> connections;
        {
            std::lock_guard<std::mutex> lock(impl_->mutex);
            connections = impl_->connections;
        }
        for (auto& c : connections)
            c->sendBytes(bytes);
    });
}

double KoruServer::reportScriptedPilots() {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - impl_->started).count();
    impl_->runOnServerThread([&] {
        std::vector<std::shared_ptr<Connection>> connections;
        {
            std::lock_guard<std::mutex> lock(impl_->mutex);
            connections = impl_->connections;
        }
        for (auto& c : connections)
            if (c->isRegistered)
                for (const ScriptedPilot& p : impl_->settings.pilots)
                    c->send(scriptedPilotReport(p, seconds));
    });
    return seconds;
}

void KoruServer::disconnectAll() {
    impl_->runOnServerThread([&] {
        std::vector<std::shared_ptr<Connection>> connections;
        {
            std::lock_guard<std::mutex> lock(impl_->mutex);
            connections.swap(impl_->connections);
        }
        for (auto& c : connections) {
            asio::error_code ignored;
            c->socket.shutdown(tcp::socket::shutdown_both, ignored);
            c->closed();
        }
    });
}

std::vector<std::string> KoruServer::receivedLines() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->received;
}

std::vector<std::string> KoruServer::registeredCallsigns() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->registered;
}

size_t KoruServer::connectionCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    size_t open = 0;
    for (const auto& c : impl_->connections)
        if (c->open) ++open;
    return open;
}

void KoruServer::setLineObserver(std::function<void(int, const std::string&)> observer) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->observer = std::move(observer);
}

bool KoruServer::waitUntil(const std::function<bool()>& pred,
                           std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pred()) return true;
        std::unique_lock<std::mutex> lock(impl_->mutex);
        if (impl_->changed.wait_until(lock,
                                      std::min(deadline, std::chrono::steady_clock::now() +
                                                             std::chrono::milliseconds(20))) ==
                std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= deadline) {
            lock.unlock();
            return pred();
        }
    }
}

bool KoruServer::waitForLine(const std::string& prefix, std::chrono::milliseconds timeout) const {
    return waitUntil(
        [&] {
            for (const std::string& line : receivedLines())
                if (line.compare(0, prefix.size(), prefix) == 0) return true;
            return false;
        },
        timeout);
}

bool loadScenario(const std::string& path, ServerSettings& settings, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read scenario file " + path;
        return false;
    }
    std::string raw;
    for (int number = 1; std::getline(file, raw); ++number) {
        const std::string line = xwemp::trimWhitespace(raw);
        if (line.empty() || line[0] == '#') continue;
        const size_t blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        std::string rest =
            blank == std::string::npos ? "" : xwemp::trimWhitespace(line.substr(blank));
        auto bad = [&](const std::string& why) {
            error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        double value = 0;
        if (word == "badproof") {
            settings.badProof = true;
        } else if (word == "clientkey") {
            if (rest.empty()) return bad("clientkey needs a value");
            settings.clientKey = rest;
        } else if (word == "number" || word == "value") {
            if (!parseNumber(rest, value)) return bad("not a number");
            if (word == "number")
                settings.serverNumber = static_cast<uint32_t>(value);
            else
                settings.serverValue = static_cast<int32_t>(value);
        } else if (word == "on-connect" || word == "on-register") {
            if (rest.empty()) return bad(word + " needs a line");
            settings.script.push_back(
                {word == "on-connect" ? ScriptedLine::OnConnect : ScriptedLine::OnRegister, 0,
                 rest});
        } else if (word == "after" || word == "every") {
            const size_t gap = rest.find(' ');
            if (gap == std::string::npos || !parseNumber(rest.substr(0, gap), value))
                return bad(word + " needs seconds and a line");
            if (word == "every" && value < 0.1) return bad("every needs at least 0.1 seconds");
            settings.script.push_back({word == "after" ? ScriptedLine::After : ScriptedLine::Every,
                                       value, xwemp::trimWhitespace(rest.substr(gap))});
        } else if (word == "pilot") {
            // pilot CALLSIGN LAT LON ALT-FT SPEED-KT TRACK INTERVAL
            std::vector<std::string> f;
            for (size_t at = 0; at < rest.size();) {
                const size_t next = rest.find(' ', at);
                if (next != at) f.push_back(rest.substr(at, next - at));
                if (next == std::string::npos) break;
                at = next + 1;
            }
            ScriptedPilot p;
            double numbers[6] = {};
            bool ok = f.size() == 7;
            for (size_t i = 0; ok && i < 6; ++i)
                ok = parseSigned(f[i + 1], numbers[i]);
            if (!ok || std::fabs(numbers[0]) > 90 || std::fabs(numbers[1]) > 180 ||
                numbers[5] < 0.1 || std::fabs(numbers[2]) > 100000 || numbers[3] < 0)
                return bad("pilot needs CALLSIGN LAT LON ALT SPEED TRACK INTERVAL");
            p.callsign = f[0];
            p.latitude = numbers[0];
            p.longitude = numbers[1];
            p.altitudeFt = int(numbers[2]);
            p.speedKt = numbers[3];
            p.trackDeg = numbers[4];
            p.interval = numbers[5];
            settings.pilots.push_back(p);
        } else {
            return bad("unknown word '" + word + "'");
        }
    }
    return true;
}

std::string maskSecrets(const std::string& line) {
    Packet packet(line);
    if (packet.type != xwemp::PT_ADD_PILOT || packet.params.size() < 2) return line;
    // Field 4 of the line: token+source, destination, VID, password.
    size_t at = 0;
    for (int colon = 0; colon < 3; ++colon) {
        at = line.find(':', at);
        if (at == std::string::npos) return line;
        ++at;
    }
    const size_t end = line.find(':', at);
    return line.substr(0, at) + "***" + (end == std::string::npos ? "" : line.substr(end));
}

} // namespace koru
