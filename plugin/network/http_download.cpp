#include "plugin/network/http_download.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "plugin/core/text_helpers.h"
#include "sdk/win/files.h"
#include "sdk/win/platform.h"

namespace xwemp {

namespace {

// Longest piece of a server's text quoted in an error.
constexpr size_t kQuoteLength = 80;

std::string quoted(const std::string& text) {
    return printableText(text.substr(0, kQuoteLength));
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    const std::string upper = toUpperAscii(text.substr(0, std::char_traits<char>::length(prefix)));
    return upper == prefix;
}

} // namespace

int HttpDownload::fail(const std::string& text) {
    state_ = kFailed;
    errorText_ = text;
    socket_.close();
    inHeader_ = true;
    return state_;
}

int HttpDownload::start(const std::string& url, const std::string& destination, float now) {
    lines_.clear();
    if (socket_.isConnected() || socket_.isConnecting()) socket_.close();
    requestWritten_ = true;
    inHeader_ = true;
    statusSeen_ = false;
    headerBytes_ = 0;
    bodyBytesLow_ = bodyBytesHigh_ = 0;
    contentLength_ = -1;

    const size_t scheme = url.find("//");
    if (scheme == std::string::npos) return fail("Invalid protocol");
    const std::string rest = url.substr(scheme + 2);
    const size_t slash = rest.find('/');
    if (slash == std::string::npos || slash < 3) return fail("Invalid host '" + rest + "'");
    const std::string host = rest.substr(0, slash);
    const std::string path = rest.substr(slash);
    // The request is built from these texts: no line end may hide in them.
    for (char c : rest)
        if (static_cast<unsigned char>(c) <= ' ')
            return fail("Invalid host '" + quoted(rest) + "'");
    std::string name = host, port = port_;
    if (host.find(':') != std::string::npos && !splitHost(host, name, port))
        return fail("Invalid host '" + quoted(rest) + "'");

    destination_ = destination;
    state_ = kWaiting;
    errorText_.clear();
    // The connect goes on while the lines queue; poll carries both on.
    socket_.open(name, port);
    const char* lines[] = {
        nullptr, nullptr, "Connection: close", "User-Agent: X-Wemp", "Cache-Control: max-age=0",
        ""};
    const std::string first = "GET " + path + " HTTP/1.1";
    const std::string second = "Host: " + host;
    for (int i = 0; i < 6; ++i) {
        const std::string line = i == 0 ? first : i == 1 ? second : std::string(lines[i]);
        requestWritten_ = socket_.writeLine(line);
        if (!requestWritten_) {
            const std::string why = socket_.getLastError();
            return fail(why.empty() ? "Could not connect to " + name + " port " + port : why);
        }
    }
    startTime_ = now;
    return state_;
}

bool HttpDownload::splitHost(const std::string& host, std::string& name, std::string& port) {
    const size_t colon = host.find(':');
    name = host.substr(0, colon);
    port = colon == std::string::npos ? std::string() : host.substr(colon + 1);
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
            return false;
    if (colon == std::string::npos) return true;
    // Digits only: strictDecimal alone would take a sign or blanks.
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int64_t number = strictDecimal(port);
    return number >= 1 && number <= 65535;
}

bool HttpDownload::takeHeaderLine(const std::string& line) {
    headerBytes_ += line.size() + 2;
    if (headerBytes_ > kMaxHeaderBytes) {
        fail("Response header too long");
        return false;
    }
    if (!statusSeen_) {
        statusSeen_ = true;
        // "HTTP/1.1 200 OK": anything but 200 keeps the old file.
        const size_t blank = line.find(' ');
        const std::string code = blank == std::string::npos ? "" : line.substr(blank + 1, 4);
        if (line.compare(0, 5, "HTTP/") != 0 || (code != "200" && code != "200 ")) {
            fail(line.compare(0, 5, "HTTP/") == 0 ? "Server answered '" + quoted(line) + "'"
                                                  : "Not an HTTP answer: '" + quoted(line) + "'");
            return false;
        }
        return true;
    }
    if (line.empty()) {
        inHeader_ = false;
        return true;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return true;
    const std::string value = trimWhitespace(line.substr(colon + 1));
    if (startsWithNoCase(line, "CONTENT-LENGTH:")) {
        const int64_t length = strictDecimal(value);
        if (length < 0 || (contentLength_ >= 0 && length != contentLength_)) {
            fail("Invalid Content-Length '" + quoted(value) + "'");
            return false;
        }
        contentLength_ = length;
    } else if (startsWithNoCase(line, "TRANSFER-ENCODING:") && toUpperAscii(value) != "IDENTITY") {
        fail("Unsupported transfer encoding '" + quoted(value) + "'");
        return false;
    }
    return true;
}

int HttpDownload::poll(float now, float timeout) {
    if (state_ == kDone || state_ == kFailed) return state_;
    if (state_ == kReceiving && now > startTime_ + timeout) {
        fail("Timeout reached");
        startTime_ = 0;
        return state_;
    }
    size_t budget = kMaxBytesPerPoll;
    std::string line;
    while (budget > 0 && socket_.isConnected() && socket_.hasWaitingData()) {
        if (!socket_.tryReadLine(line)) break; // the end of the stream, or a failure
        budget -= std::min(budget, line.size() + 2);
        if (!line.empty()) state_ = kReceiving;
        if (inHeader_ || !statusSeen_) {
            if (!takeHeaderLine(line)) return state_;
            continue;
        }
        bodyBytesLow_ += line.size() + 1;
        bodyBytesHigh_ += line.size() + 2;
        if (bodyBytesLow_ > kMaxBodyBytes) return fail("Download too large");
        if (!line.empty()) lines_.push_back(line);
    }
    if (socket_.isConnected()) {
        // The first byte of the answer has come, so the clock runs: a server
        // that stalls inside a line is as stalled as one between lines.
        if (socket_.hasPartialLine()) state_ = kReceiving;
        return state_;
    }
    return finish();
}

int HttpDownload::finish() {
    if (socket_.hadReadError()) return fail("Connection lost: " + socket_.getLastError());
    if (!inHeader_) {
        const std::string rest = socket_.takeUnterminatedRest();
        bodyBytesLow_ += rest.size();
        bodyBytesHigh_ += rest.size();
        if (!rest.empty()) lines_.push_back(rest);
    }
    const std::string socketError = socket_.getLastError();
    socket_.close();
    if (!statusSeen_ && !socketError.empty()) return fail(socketError);
    if (inHeader_ || lines_.empty()) return fail("Empty download");
    if (contentLength_ >= 0 && bodyBytesHigh_ < uint64_t(contentLength_))
        return fail("Download incomplete: connection closed early");
    if (contentLength_ >= 0 && bodyBytesLow_ > uint64_t(contentLength_))
        return fail("Download longer than announced");

    // Written beside the destination and renamed over it, so the old file
    // stays whole until the new one is.
    const std::string temp = destination_ + ".part";
    FILE* f = platform::openFile(temp, "w");
    if (!f) return fail("Could not open file for writing: " + destination_);
    bool ok = true;
    for (const auto& l : lines_) {
        if (std::fwrite(l.data(), 1, l.size(), f) != l.size() || std::fputs("\r\n", f) < 0)
            ok = false;
    }
    if (std::fclose(f) != 0) ok = false;
    if (ok && !platform::replaceFile(temp, destination_)) ok = false;
    if (!ok) {
        platform::removeFile(temp);
        return fail("Could not write file: " + destination_);
    }
    lines_.clear();
    state_ = kDone;
    return state_;
}

} // namespace xwemp
