#include "plugin/network/line_socket.h"

#include <asio.hpp>

#include "plugin/core/text_helpers.h"

namespace xwemp {

namespace {

// Stop pulling bytes once this much waits; the rest stays in the kernel.
constexpr size_t kBufferLimit = 64 * 1024;

} // namespace

struct LineSocket::Impl {
    asio::io_context io;
    asio::ip::tcp::socket socket{io};
    // Looks names up on asio's own thread; its answer comes through io.poll().
    asio::ip::tcp::resolver resolver{io};
    unsigned attempt = 0; // handlers of an earlier open find a newer number and do nothing
};

struct LineSocket::Endpoint {
    asio::ip::tcp::endpoint value;
};

LineSocket::LineSocket() : impl_(std::make_unique<Impl>()) {}

LineSocket::~LineSocket() {
    close();
}

bool LineSocket::open(const std::string& host, const std::string& port) {
    readError_ = false;
    const int64_t number = strictDecimal(port);
    if (number < 1 || number > 65535) return false;
    close();
    host_ = host;
    port_ = port;
    buffer_.clear();
    atEnd_ = false;
    // A new connection starts without the previous one's failure text.
    lastError_.clear();
    open_ = true;
    connecting_ = true;
    const unsigned attempt = ++impl_->attempt;

    asio::error_code ec;
    const auto address = asio::ip::make_address_v4(host, ec);
    if (!ec) {
        startConnect({{address, static_cast<uint16_t>(number)}});
    } else {
        impl_->resolver.async_resolve(
            asio::ip::tcp::v4(), host, port, asio::ip::resolver_base::numeric_service,
            [this, attempt](const asio::error_code& error,
                            const asio::ip::tcp::resolver::results_type& results) {
                if (attempt != impl_->attempt || !connecting_) return;
                if (error || results.empty()) {
                    fail(error ? error.message() : "Host not found", false);
                    return;
                }
                startConnect({results.begin()->endpoint()});
            });
    }
    pollConnect();
    return open_;
}

void LineSocket::startConnect(const Endpoint& endpoint) {
    const unsigned attempt = impl_->attempt;
    impl_->socket.async_connect(endpoint.value, [this, attempt](const asio::error_code& error) {
        if (attempt != impl_->attempt || !connecting_) return;
        asio::error_code ec = error;
        // Reads and writes never wait.
        if (!ec) impl_->socket.non_blocking(true, ec);
        if (ec) {
            fail(ec.message(), false);
            return;
        }
        connecting_ = false;
        flushOutgoing();
    });
}

void LineSocket::pollConnect() {
    if (!connecting_) return;
    // Runs the look-up and connect handlers that are ready; never waits.
    impl_->io.restart();
    impl_->io.poll();
}

void LineSocket::close() {
    asio::error_code ignored;
    const bool connected = open_ && !connecting_;
    connecting_ = false;
    impl_->resolver.cancel();
    if (impl_->socket.is_open()) {
        // What the socket takes at once still goes out (a logoff line), without waiting.
        if (connected) sendQueued(ignored);
        impl_->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        impl_->socket.close(ignored);
    }
    open_ = false;
    buffer_.clear();
    outgoing_.clear();
    outgoingStart_ = 0;
}

bool LineSocket::isConnected() const {
    // Lines that arrived before the peer closed are still handed out.
    return open_ && (!atEnd_ || buffer_.hasCompleteLine());
}

void LineSocket::fail(const std::string& message, bool readError) {
    close();
    lastError_ = message;
    if (readError) readError_ = true;
}

void LineSocket::fillBuffer() {
    pollConnect();
    if (!open_ || atEnd_ || connecting_) return;
    // Large reads: a flood costs few system calls.
    char chunk[16 * 1024];
    while (buffer_.size() < kBufferLimit) {
        asio::error_code ec;
        const size_t n = impl_->socket.read_some(asio::buffer(chunk), ec);
        if (n > 0) buffer_.append(chunk, n);
        if (ec == asio::error::would_block || ec == asio::error::try_again) return;
        if (ec == asio::error::eof) {
            atEnd_ = true;
            return;
        }
        if (ec) {
            fail(ec.message(), true);
            return;
        }
    }
}

bool LineSocket::takeLine(std::string& line) {
    if (!open_) return false;
    switch (buffer_.take(line)) {
    case LineBuffer::Take::Line:
        return true;
    case LineBuffer::Take::TooLong:
        fail("Line longer than " + std::to_string(kMaxLineLength) + " characters", true);
        return false;
    default:
        return false;
    }
}

bool LineSocket::tryReadLine(std::string& line) {
    line.clear();
    if (!open_) return false;
    if (takeLine(line)) return true;
    fillBuffer();
    return takeLine(line);
}

std::string LineSocket::readLine() {
    std::string line;
    tryReadLine(line);
    return line;
}

bool LineSocket::hasWaitingData() {
    if (!open_) return false;
    fillBuffer();
    if (!open_ || atEnd_) return true;
    return buffer_.hasCompleteLine() || buffer_.size() > kMaxLineLength;
}

void LineSocket::sendQueued(std::error_code& ec) {
    ec.clear();
    while (outgoingStart_ < outgoing_.size()) {
        // Asio sends with MSG_NOSIGNAL, so a closed peer is an error, not SIGPIPE.
        outgoingStart_ += impl_->socket.send(
            asio::buffer(outgoing_.data() + outgoingStart_, outgoing_.size() - outgoingStart_), 0,
            ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            ec.clear();
            break;
        }
        if (ec) break;
    }
    if (outgoingStart_ == outgoing_.size()) {
        outgoing_.clear();
        outgoingStart_ = 0;
    }
}

void LineSocket::flushOutgoing() {
    pollConnect();
    if (!open_ || connecting_) return;
    std::error_code ec;
    sendQueued(ec);
    if (ec) fail(ec.message(), false);
}

bool LineSocket::writeLine(const std::string& text) {
    if (!isConnected()) return false;
    if (outgoingSize() + text.size() + 2 > kMaxOutgoing) {
        fail("Outgoing buffer full: the server takes no data", false);
        return false;
    }
    if (outgoingStart_ > 0) {
        outgoing_.erase(0, outgoingStart_);
        outgoingStart_ = 0;
    }
    outgoing_ += text;
    outgoing_ += "\r\n";
    flushOutgoing();
    return open_;
}

std::string LineSocket::takeUnterminatedRest() {
    if (!open_ || !atEnd_ || buffer_.hasCompleteLine()) return "";
    return buffer_.takeRest();
}

std::string LineSocket::getLastError() const {
    return lastError_;
}

std::string LineSocket::getLocalAddressText() const {
    if (!open_ || connecting_) return "";
    asio::error_code ec;
    const auto endpoint = impl_->socket.local_endpoint(ec);
    if (ec || !endpoint.address().is_v4()) return "";
    const auto bytes = endpoint.address().to_v4().to_bytes();
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
           std::to_string(bytes[2]) + "." + std::to_string(bytes[3]);
}

} // namespace xwemp
