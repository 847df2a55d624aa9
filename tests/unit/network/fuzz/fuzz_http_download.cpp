// A server's answer to the server-list download (status line, headers,
// Content-Length and body) of any bytes, arriving in pieces of the size the
// first byte chooses so that every byte boundary falls between two polls
// somewhere. Once the server closes, the download ends within a bounded
// number of polls; a finished one wrote only non-empty lines of the answer,
// within the body limit; a failed one says why and leaves the previous file
// as it was.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "plugin/network/http_download.h"
#include "tests/unit/network/raw_peer.h"

namespace {

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static xwemp::test::RawPeer peer(64);
    const size_t piece = 1 + (data[0] & 0x3f);
    const bool closeAtEnd = (data[0] & 0x40) == 0;
    const std::string answer(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string destination = "/tmp/xwemp-fuzz-" + std::to_string(getpid()) + "-list.txt";
    const std::string previous = "previous list\r\n";
    { std::ofstream(destination, std::ios::binary) << previous; }
    xwemp::HttpDownload download;
    download.setPort(peer.port());
    float now = 1;
    const float timeout = 30;
    if (download.start("http://127.0.0.1/serverlist.txt", destination, now) !=
        xwemp::HttpDownload::kWaiting)
        std::abort();
    const int fd = peer.accept();
    for (size_t at = 0; at < answer.size(); at += piece) {
        peer.send(fd, answer.substr(at, piece));
        download.poll(now += 0.01f, timeout);
    }
    if (closeAtEnd) peer.finish(fd);
    // Whatever has arrived is read within a few polls; then the close or the
    // time-out ends the download.
    for (int i = 0; i < 8 + int(answer.size() / xwemp::HttpDownload::kMaxBytesPerPoll); ++i)
        download.poll(now += 0.01f, timeout);
    const int state = download.poll(now + timeout + 1, timeout);
    peer.reset(fd);

    const std::string written = contentOf(destination);
    std::remove(destination.c_str());
    if (state == xwemp::HttpDownload::kFailed) {
        if (download.errorText().empty() || written != previous) std::abort();
        return 0;
    }
    if (state != xwemp::HttpDownload::kDone) {
        // Only a server that keeps its side open may leave it waiting; the
        // file is untouched meanwhile.
        if (closeAtEnd || written != previous) std::abort();
        return 0;
    }
    // The body: everything after the first empty line (CR LF or LF) that
    // follows the header, as non-empty lines ending in CR LF.
    if (written.empty() || written.size() > 2 * xwemp::HttpDownload::kMaxBodyBytes) std::abort();
    size_t pos = 0;
    while (pos < written.size()) {
        const size_t end = written.find("\r\n", pos);
        if (end == std::string::npos || end == pos) std::abort();
        const std::string line = written.substr(pos, end - pos);
        if (line.find('\n') != std::string::npos || answer.find(line) == std::string::npos)
            std::abort();
        pos = end + 2;
    }
    return 0;
}
