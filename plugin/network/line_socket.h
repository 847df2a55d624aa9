#pragma once
// A TCP client for CR LF text lines. Reads never wait for data that has not
// arrived: bytes are gathered in a buffer and only complete lines come out.
#include <memory>
#include <string>
#include <system_error>

#include "plugin/network/line_buffer.h"

namespace xwemp {

class LineSocket {
  public:
    // Longest line accepted from the peer, line end not counted.
    static constexpr size_t kMaxLineLength = 4096;
    // Most bytes waiting to be sent; a peer that takes none for this long is dropped.
    static constexpr size_t kMaxOutgoing = 64 * 1024;

    LineSocket();
    ~LineSocket();
    LineSocket(const LineSocket&) = delete;
    LineSocket& operator=(const LineSocket&) = delete;

    // Starts looking the host up and connecting, without waiting: lines written
    // meanwhile queue, and reads, writes and pollConnect carry the connect on.
    // False without an error text when the port is not a number from 1 to
    // 65535; false with one when the connect has already failed.
    bool open(const std::string& host, const std::string& port);
    // Carries a pending look-up and connect on; never waits.
    void pollConnect();
    // Open, and the look-up or connect still under way.
    bool isConnecting() const { return open_ && connecting_; }
    void close();
    // Open, and the peer has not closed the stream or complete lines it sent
    // before closing still wait.
    bool isConnected() const;
    // The next complete line without its line end, or "" when none is complete.
    std::string readLine();
    // Same, but tells an empty line apart from "nothing to read".
    bool tryReadLine(std::string& line);
    // Queues text + CR LF and sends what the socket takes now; never waits.
    // False, and the socket closed, when the queue would exceed kMaxOutgoing.
    bool writeLine(const std::string& text);
    // Sends what the socket takes now of the queued bytes; never waits.
    void flushOutgoing();
    size_t outgoingSize() const { return outgoing_.size() - outgoingStart_; }
    std::string getLastError() const;
    // Own address of the connection as dotted decimal; "" when not open.
    std::string getLocalAddressText() const;
    // True when a complete line is buffered or the stream has ended.
    bool hasWaitingData();
    bool hadReadError() const { return readError_; }
    // Open, and the bytes of a line begun but not ended are all that waits.
    bool hasPartialLine() const { return open_ && buffer_.hasPartialLine(); }
    // Lines read since this object was made; a changed count means the peer
    // finished a line.
    uint64_t linesRead() const { return buffer_.linesTaken(); }
    // After the peer closed: the bytes of a last line it never ended.
    std::string takeUnterminatedRest();

    const std::string& getHostText() const { return host_; }
    const std::string& getPortText() const { return port_; }

  private:
    void fillBuffer();
    struct Endpoint;
    void startConnect(const Endpoint& endpoint);
    bool takeLine(std::string& line);
    void fail(const std::string& message, bool readError);
    // Sends what the socket takes now; the error, if any, in ec.
    void sendQueued(std::error_code& ec);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string host_;
    std::string port_;
    std::string lastError_;
    LineBuffer buffer_{kMaxLineLength};
    std::string outgoing_;
    size_t outgoingStart_ = 0; // outgoing_ before it is already sent
    bool open_ = false;
    bool readError_ = false;
    bool connecting_ = false;
    bool atEnd_ = false;
};

} // namespace xwemp
