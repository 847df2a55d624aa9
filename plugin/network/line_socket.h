#pragma once
// A TCP client for CR LF text lines. Reads never wait for data that has not
// arrived: bytes are gathered in a buffer and only complete lines come out.
#include <memory>
#include <string>

#include "plugin/network/line_buffer.h"

namespace xwemp {

class LineSocket {
  public:
    // Longest line accepted from the peer, line end not counted.
    static constexpr size_t kMaxLineLength = 4096;

    LineSocket();
    ~LineSocket();
    LineSocket(const LineSocket&) = delete;
    LineSocket& operator=(const LineSocket&) = delete;

    // Looks the host up and connects (blocking). False without an error text
    // when the port is not a number from 1 to 65535.
    bool open(const std::string& host, const std::string& port);
    void close();
    // Open, and the peer has not closed the stream or complete lines it sent
    // before closing still wait.
    bool isConnected() const;
    // The next complete line without its line end, or "" when none is complete.
    std::string readLine();
    // Same, but tells an empty line apart from "nothing to read".
    bool tryReadLine(std::string& line);
    // Writes text + CR LF, blocking until the whole line is taken.
    bool writeLine(const std::string& text);
    std::string getLastError() const;
    // Own address of the connection as dotted decimal; "" when not open.
    std::string getLocalAddressText() const;
    // True when a complete line is buffered or the stream has ended.
    bool hasWaitingData();
    bool hadReadError() const { return readError_; }

    const std::string& getHostText() const { return host_; }
    const std::string& getPortText() const { return port_; }

  private:
    void fillBuffer();
    bool takeLine(std::string& line);
    void fail(const std::string& message, bool readError);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string host_;
    std::string port_;
    std::string lastError_;
    LineBuffer buffer_{kMaxLineLength};
    bool open_ = false;
    bool readError_ = false;
    bool atEnd_ = false;
};

} // namespace xwemp
