// Bytes a server sends, fed into a logged-in session over loopback: no poll
// hands on more lines than its budget, the session either reads everything in
// a bounded number of polls or ends with a reason. The first byte chooses
// whether the server then closes its side.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugin/network/net_session.h"
#include "tests/unit/network/raw_peer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static xwemp::test::RawPeer peer(64);
    const bool closeAfter = data[0] & 1;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    xwemp::NetSession session;
    session.sendPlaneInfo("C172"); // announced at login; without it there is no login
    session.login("127.0.0.1", peer.port(), "FUZZ1", "1", "pw", false, 16, "Fuzz");
    const int fd = peer.accept();
    peer.send(fd, bytes);
    if (closeAfter) peer.finish(fd);

    double now = 1;
    // Enough polls for every line at the smallest share a poll may take.
    const size_t polls = 8 + bytes.size() / 2;
    for (size_t i = 0; i < polls && session.isSessionConnected(); ++i, now += 0.05) {
        session.pump(now);
        size_t lines = 0;
        while (session.receivePacket().type != xwemp::PT_INVALID)
            ++lines;
        if (lines > xwemp::NetSession::kPollLineBudget) std::abort();
        if (!session.pollEndedOnBudget() && i > 4) break;
    }
    if (!session.isSessionConnected() && session.endReason().empty()) std::abort();
    session.logoff();
    // A reset leaves no port waiting on either side across many runs.
    peer.reset(fd);
    return 0;
}
