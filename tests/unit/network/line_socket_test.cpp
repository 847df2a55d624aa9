#include "plugin/network/line_socket.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include "plugin/network/line_buffer.h"
#include "tests/unit/network/poll.h"

using asio::ip::tcp;
using xwemp::LineBuffer;
using xwemp::LineSocket;
using xwemp::test::pollUntil;

namespace {

// A loopback listener; the kernel completes the connect, so no thread is needed.
class LoopbackPeer {
  public:
    LoopbackPeer() : acceptor_(io_, tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0)) {}
    std::string port() const { return std::to_string(acceptor_.local_endpoint().port()); }
    tcp::socket& accept() {
        peer_ = std::make_unique<tcp::socket>(acceptor_.accept());
        return *peer_;
    }
    void send(const std::string& bytes) { asio::write(*peer_, asio::buffer(bytes)); }
    void closePeer() {
        asio::error_code ignored;
        peer_->shutdown(tcp::socket::shutdown_both, ignored);
        peer_->close(ignored);
    }

  private:
    asio::io_context io_;
    tcp::acceptor acceptor_;
    std::unique_ptr<tcp::socket> peer_;
};

std::string nextLine(LineSocket& socket) {
    std::string line;
    pollUntil([&] { return socket.tryReadLine(line); });
    return line;
}

} // namespace

TEST(LineSocket, RefusesPortsOutsideOneTo65535WithoutErrorText) {
    for (const char* port : {"0", "65536", " 6809", "", "+80", "-1", "80a", "6809 ", "99999999"}) {
        LineSocket socket;
        EXPECT_FALSE(socket.open("127.0.0.1", port)) << port;
        EXPECT_EQ(socket.getLastError(), "") << port;
        EXPECT_FALSE(socket.isConnected()) << port;
    }
}

TEST(LineSocket, ConnectsAndReportsLocalAddress) {
    LoopbackPeer peer;
    LineSocket socket;
    ASSERT_TRUE(socket.open("127.0.0.1", peer.port()));
    peer.accept();
    EXPECT_TRUE(socket.isConnected());
    EXPECT_EQ(socket.getLocalAddressText(), "127.0.0.1");
    EXPECT_EQ(socket.getHostText(), "127.0.0.1");
}

TEST(LineSocket, RefusedConnectionKeepsTheErrorText) {
    std::string port;
    {
        LoopbackPeer closed;
        port = closed.port();
    }
    LineSocket socket;
    EXPECT_FALSE(socket.open("127.0.0.1", port));
    EXPECT_NE(socket.getLastError(), "");
    EXPECT_FALSE(socket.isConnected());
}

TEST(LineSocket, ReturnsAtOnceWhenNothingWaitsAndHoldsPartialLines) {
    LoopbackPeer peer;
    LineSocket socket;
    ASSERT_TRUE(socket.open("127.0.0.1", peer.port()));
    peer.accept();
    EXPECT_EQ(socket.readLine(), "");
    EXPECT_FALSE(socket.hasWaitingData());

    peer.send("first\r\nhal");
    EXPECT_EQ(nextLine(socket), "first");
    // The half line is buffered, not returned, and does not block.
    std::string line;
    EXPECT_FALSE(socket.tryReadLine(line));
    EXPECT_TRUE(socket.isConnected());
    peer.send("f\r\n");
    EXPECT_EQ(nextLine(socket), "half");
}

TEST(LineSocket, CrLfSplitAcrossReadsIsOneLineEnd) {
    LoopbackPeer peer;
    LineSocket socket;
    ASSERT_TRUE(socket.open("127.0.0.1", peer.port()));
    peer.accept();
    peer.send("one\r");
    EXPECT_EQ(nextLine(socket), "one");
    peer.send("\ntwo\nthree\rfour\r\n\r\n");
    EXPECT_EQ(nextLine(socket), "two");
    EXPECT_EQ(nextLine(socket), "three");
    EXPECT_EQ(nextLine(socket), "four");
    EXPECT_EQ(nextLine(socket), ""); // an empty line is a line
    std::string line;
    EXPECT_FALSE(socket.tryReadLine(line));
}

TEST(LineSocket, LineOverLimitClosesWithErrorText) {
    LoopbackPeer peer;
    LineSocket socket;
    ASSERT_TRUE(socket.open("127.0.0.1", peer.port()));
    peer.accept();
    peer.send(std::string(4096, 'x') + "\r\n");
    EXPECT_EQ(nextLine(socket).size(), 4096u);
    EXPECT_TRUE(socket.isConnected());

    peer.send(std::string(4097, 'y') + "\r\n");
    ASSERT_TRUE(pollUntil([&] { return socket.readLine(), !socket.isConnected(); }));
    EXPECT_NE(socket.getLastError(), "");
    EXPECT_TRUE(socket.hadReadError());
    EXPECT_EQ(socket.readLine(), "");
}

TEST(LineSocket, WriteLinePutsTextAndCrLf) {
    LoopbackPeer peer;
    LineSocket socket;
    ASSERT_TRUE(socket.open("127.0.0.1", peer.port()));
    tcp::socket& server = peer.accept();
    ASSERT_TRUE(socket.writeLine("abc"));
    char bytes[5];
    asio::read(server, asio::buffer(bytes));
    EXPECT_EQ(std::string(bytes, 5), "abc\r\n");
    EXPECT_EQ(server.available(), 0u);
}

TEST(LineSocket, EndOfStreamDisconnectsAndWriteFailsWithoutWriting) {
    LoopbackPeer peer;
    LineSocket socket;
    ASSERT_TRUE(socket.open("127.0.0.1", peer.port()));
    peer.accept();
    peer.send("last\r\n");
    peer.closePeer();
    EXPECT_EQ(nextLine(socket), "last");
    ASSERT_TRUE(pollUntil([&] { return socket.readLine(), !socket.isConnected(); }));
    EXPECT_FALSE(socket.hadReadError());
    EXPECT_FALSE(socket.writeLine("abc"));
}

TEST(LineSocket, WritingToAVanishedPeerFailsWithoutKillingTheProcess) {
    LoopbackPeer peer;
    LineSocket socket;
    ASSERT_TRUE(socket.open("127.0.0.1", peer.port()));
    peer.accept();
    peer.closePeer();
    // Without a read the socket does not know yet; the writes find out.
    bool failed = pollUntil([&] { return !socket.writeLine("ping"); });
    EXPECT_TRUE(failed);
    EXPECT_NE(socket.getLastError(), "");
    EXPECT_FALSE(socket.isConnected());
}

TEST(LineSocket, CanBeOpenedAgainAfterClose) {
    LoopbackPeer peer;
    LineSocket socket;
    ASSERT_TRUE(socket.open("127.0.0.1", peer.port()));
    peer.accept();
    peer.send("stale");
    socket.close();
    EXPECT_FALSE(socket.isConnected());
    ASSERT_TRUE(socket.open("127.0.0.1", peer.port()));
    peer.accept();
    peer.send("fresh\r\n");
    EXPECT_EQ(nextLine(socket), "fresh");
}

TEST(LineBuffer, SplitsOnEveryKindOfLineEnd) {
    struct Case {
        std::vector<std::string> chunks;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {{"a\r\nb\nc\rd"}, {"a", "b", "c"}},  {{"a\r", "\n", "b\n"}, {"a", "b"}},
        {{"a\r", "", "\nb\r\n"}, {"a", "b"}}, {{"\n\n"}, {"", ""}},
        {{"a\r", "\r\n"}, {"a", ""}},         {{"a\n\rb\n"}, {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        LineBuffer buffer(10);
        std::vector<std::string> lines;
        std::string line;
        for (const std::string& chunk : c.chunks) {
            buffer.append(chunk.data(), chunk.size());
            while (buffer.take(line) == LineBuffer::Take::Line)
                lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines) << c.chunks[0];
    }
}

TEST(LineBuffer, PartialLineIsOnlyALineBegunAndNotEnded) {
    struct Case {
        std::vector<std::string> chunks;
        bool partial; // after every complete line was taken
    };
    const std::vector<Case> cases = {
        {{"abc"}, true},        {{"a\r\n"}, false},     {{"a\r"}, false},
        {{"a\r", "\n"}, false}, {{"a\r", "\nb"}, true}, {{"a\nb\n"}, false},
    };
    for (const Case& c : cases) {
        LineBuffer buffer(10);
        std::string line;
        for (const std::string& chunk : c.chunks) {
            buffer.append(chunk.data(), chunk.size());
            while (buffer.take(line) == LineBuffer::Take::Line) {
            }
        }
        EXPECT_EQ(buffer.hasPartialLine(), c.partial) << c.chunks.back();
    }
}

TEST(LineBuffer, ReportsTooLongBeforeTheLineEndArrives) {
    LineBuffer buffer(4);
    std::string line;
    buffer.append("abcd", 4);
    EXPECT_EQ(buffer.take(line), LineBuffer::Take::Nothing);
    buffer.append("\r\n", 2);
    EXPECT_EQ(buffer.take(line), LineBuffer::Take::Line);
    EXPECT_EQ(line, "abcd");
    buffer.append("abcde", 5);
    EXPECT_EQ(buffer.take(line), LineBuffer::Take::TooLong);
}
