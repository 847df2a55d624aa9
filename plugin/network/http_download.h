#pragma once
// One small text file fetched over HTTP/1.1 and stored line by line. Nothing
// here waits: start queues the request while the connect goes on, and poll
// reads only what has arrived, a bounded amount at a time. The destination is
// replaced only by a complete answer with status 200, so a failed download
// leaves the previous file as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "plugin/network/line_socket.h"

namespace xwemp {

class HttpDownload {
  public:
    enum State { kWaiting = 0, kReceiving = 1, kDone = 2, kFailed = 3 };

    // Most bytes one poll takes from the socket, so a flooding server cannot
    // hold a frame.
    static constexpr size_t kMaxBytesPerPoll = 256 * 1024;
    static constexpr size_t kMaxHeaderBytes = 64 * 1024;
    static constexpr size_t kMaxBodyBytes = 4 * 1024 * 1024;

    // Sends "GET path HTTP/1.1" for a URL "scheme://host/path" or
    // "scheme://host:port/path"; the body will go to destination. Returns
    // kWaiting, or kFailed with the error text set.
    int start(const std::string& url, const std::string& destination, float now);
    // Reads what has arrived; the time-out runs from the request once the
    // answer's first byte is in. kDone once the file is written.
    int poll(float now, float timeout);

    // Splits "name" or "name:port" (port 1 to 65535, decimal); false for
    // anything else, such as a blank, a '/' or an empty name.
    static bool splitHost(const std::string& host, std::string& name, std::string& port);

    int state() const { return state_; }
    const std::string& errorText() const { return errorText_; }
    // The server's port when the URL names none: 80 unless a test says otherwise.
    void setPort(const std::string& port) { port_ = port; }
    const std::string& port() const { return port_; }

  private:
    int fail(const std::string& text);
    // False when the line ends the download (the error text set).
    bool takeHeaderLine(const std::string& line);
    int finish();

    std::string destination_;
    std::string errorText_;
    LineSocket socket_;
    std::vector<std::string> lines_;
    int state_ = kWaiting;
    bool requestWritten_ = true;
    bool inHeader_ = true;
    float startTime_ = 0;
    std::string port_ = "80";
    bool statusSeen_ = false;
    size_t headerBytes_ = 0;
    // Body bytes received: lines as read, with one or two bytes of line end.
    uint64_t bodyBytesLow_ = 0;
    uint64_t bodyBytesHigh_ = 0;
    int64_t contentLength_ = -1;
};

} // namespace xwemp
