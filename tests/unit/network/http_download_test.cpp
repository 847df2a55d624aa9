// The server-list download against real servers on loopback: python3's
// http.server for the ordinary case and a raw peer for the ones that lie,
// stall, flood or cut the connection. The old file must survive every failure.
#include <gmock/gmock.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <functional>

#include "plugin/network/http_download.h"
#include "tests/unit/core/temp_dir.h"
#include "tests/unit/network/poll.h"
#include "tests/unit/network/raw_peer.h"

using namespace xwemp;
using xwemp::test::RawPeer;

namespace {

constexpr float kTimeout = 30;
const char* kGoodList = "good list\r\n";

class HttpDownloadTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        writeFile("serverlist.txt", kGoodList);
    }
    std::string dest() const { return path("serverlist.txt"); }
    int startAt(const RawPeer& peer, const std::string& path = "/network/status.asp") {
        download.setPort(peer.port());
        return download.start("http://127.0.0.1" + path, dest(), 1);
    }
    // Polls (the clock standing at now) until the download leaves state 0 and 1.
    int pollToEnd(float now = 2) {
        int state = download.state();
        test::pollUntil([&] {
            state = download.poll(now, kTimeout);
            return state >= HttpDownload::kDone;
        });
        return state;
    }
    // Reads what the client sent up to the end of its request.
    static std::string readRequest(int fd) {
        std::string got;
        char buf[1024];
        test::pollUntil([&] {
            const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) got.append(buf, size_t(n));
            return got.find("\r\n\r\n") != std::string::npos;
        });
        return got;
    }
    // Polls the download while reading its request to the blank line.
    std::string pollForRequest(int fd) {
        std::string got;
        char buf[1024];
        test::pollUntil([&] {
            download.poll(1, kTimeout);
            const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) got.append(buf, size_t(n));
            return got.find("\r\n\r\n") != std::string::npos;
        });
        return got;
    }
    // Starts the download, accepts it and sends the first part of the answer.
    int startAndAnswer(RawPeer& peer, const std::string& answer) {
        startAt(peer);
        const int fd = acceptRequest(peer);
        peer.send(fd, answer);
        return fd;
    }
    // Accepts the download's connection once its request is out.
    int acceptRequest(RawPeer& peer) {
        const int fd = peer.accept();
        test::pollUntil([&] {
            download.poll(1, kTimeout);
            pollfd p{fd, POLLIN, 0};
            return ::poll(&p, 1, 0) > 0;
        });
        readRequest(fd);
        return fd;
    }

    HttpDownload download;
};

TEST_F(HttpDownloadTest, SendsTheSixRequestLinesToTheHost) {
    RawPeer peer;
    EXPECT_EQ(startAt(peer), HttpDownload::kWaiting);
    const int fd = peer.accept();
    const std::string request = pollForRequest(fd);
    EXPECT_EQ(request, "GET /network/status.asp HTTP/1.1\r\n"
                       "Host: 127.0.0.1\r\n"
                       "Connection: close\r\n"
                       "User-Agent: X-Wemp\r\n"
                       "Cache-Control: max-age=0\r\n"
                       "\r\n");
    EXPECT_EQ(download.port(), peer.port());
    EXPECT_EQ(HttpDownload().port(), "80");
}

TEST_F(HttpDownloadTest, BadUrlsFailAtOnce) {
    const struct {
        const char* url;
        const char* error;
    } cases[] = {
        {"www.example.invalid/status.asp", "Invalid protocol"},
        {"http://ab/status.asp", "Invalid host 'ab/status.asp'"},
        {"http://www.example.invalid", "Invalid host 'www.example.invalid'"},
        {"http:///status.asp", "Invalid host '/status.asp'"},
        {"http://host.invalid/a\r\nX: y", "Invalid host 'host.invalid/a??X: y'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(download.start(c.url, dest(), 1), HttpDownload::kFailed);
        EXPECT_EQ(download.errorText(), c.error);
        EXPECT_EQ(download.poll(2, kTimeout), HttpDownload::kFailed);
    }
    EXPECT_EQ(readFile("serverlist.txt"), kGoodList);
}

TEST_F(HttpDownloadTest, HeaderAndBodyMaySplitAnywhereAndEmptyLinesAreDropped) {
    RawPeer peer;
    const int fd = startAndAnswer(peer, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n");
    EXPECT_TRUE(test::pollUntil([&] { return download.poll(2, kTimeout) == 1; }));
    peer.send(fd, "\r\nSERVER1 1.2.3.4\r\n\r\n\nSERV");
    // The state stays 1 while lines come; nothing is written yet.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(download.poll(3, kTimeout), HttpDownload::kReceiving);
    EXPECT_EQ(readFile("serverlist.txt"), kGoodList);
    peer.send(fd, "ER2 5.6.7.8\n\r\nlast line without an end");
    peer.finish(fd);
    EXPECT_EQ(pollToEnd(), HttpDownload::kDone);
    EXPECT_EQ(readFile("serverlist.txt"),
              "SERVER1 1.2.3.4\r\nSERVER2 5.6.7.8\r\nlast line without an end\r\n");
    EXPECT_FALSE(std::filesystem::exists(path("serverlist.txt.part")));
}

TEST_F(HttpDownloadTest, SilentServerWaitsButAStalledAnswerTimesOut) {
    RawPeer peer;
    startAt(peer);
    const int fd = acceptRequest(peer);
    // Nothing arrives: no time-out however late it is.
    EXPECT_EQ(download.poll(1000, kTimeout), HttpDownload::kWaiting);
    EXPECT_EQ(download.poll(2000, kTimeout), HttpDownload::kWaiting);
    peer.send(fd, "HTTP/1.1 200 OK\r\n");
    EXPECT_TRUE(test::pollUntil([&] { return download.poll(2, kTimeout) == 1; }));
    EXPECT_EQ(download.poll(31, kTimeout), HttpDownload::kReceiving);
    EXPECT_EQ(download.poll(31.5, kTimeout), HttpDownload::kFailed);
    EXPECT_EQ(download.errorText(), "Timeout reached");
    EXPECT_EQ(readFile("serverlist.txt"), kGoodList);
}

// The clock starts with the answer's first byte, whole line or not; before
// it the download waits however long the server is silent.
TEST_F(HttpDownloadTest, TimeOutRunsOnceTheFirstByteIsIn) {
    const struct {
        const char* sent;
        int early; // the state a poll inside the time-out gives
        int late;  // and one after it
    } cases[] = {
        {"", HttpDownload::kWaiting, HttpDownload::kWaiting},
        {"H", HttpDownload::kReceiving, HttpDownload::kFailed},
        {"HTTP/1.1 2", HttpDownload::kReceiving, HttpDownload::kFailed},
        {"HTTP/1.1 200 OK\r\n", HttpDownload::kReceiving, HttpDownload::kFailed},
        {"HTTP/1.1 200 OK\r\n\r\nSERVER1 1.2", HttpDownload::kReceiving, HttpDownload::kFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        RawPeer peer;
        startAndAnswer(peer, c.sent);
        // Polled until the bytes are surely read, the clock still inside the time-out.
        test::pollUntil([&] { return download.poll(2, kTimeout) == c.early; },
                        std::chrono::milliseconds(200));
        EXPECT_EQ(download.poll(2, kTimeout), c.early);
        EXPECT_EQ(download.poll(31.5, kTimeout), c.late);
        if (c.late == HttpDownload::kFailed) {
            EXPECT_EQ(download.errorText(), "Timeout reached");
        }
        EXPECT_EQ(readFile("serverlist.txt"), kGoodList);
    }
}

TEST_F(HttpDownloadTest, PortInTheUrlIsUsedAndNamedInTheHostLine) {
    RawPeer peer;
    // The URL's port wins over the default one.
    download.setPort("1");
    const std::string host = "127.0.0.1:" + peer.port();
    ASSERT_EQ(download.start("http://" + host + "/network/status.asp", dest(), 1),
              HttpDownload::kWaiting);
    const int fd = peer.accept();
    const std::string request = pollForRequest(fd);
    EXPECT_EQ(request, "GET /network/status.asp HTTP/1.1\r\n"
                       "Host: " +
                           host +
                           "\r\n"
                           "Connection: close\r\n"
                           "User-Agent: X-Wemp\r\n"
                           "Cache-Control: max-age=0\r\n"
                           "\r\n");

    for (const char* bad :
         {"http://127.0.0.1:0/x", "http://127.0.0.1:65536/x", "http://127.0.0.1:/x",
          "http://127.0.0.1:+80/x", "http://127.0.0.1: 80/x", "http://:8080/x", "http://a:1:2/x",
          "http://host.invalid:http/x"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(download.start(bad, dest(), 1), HttpDownload::kFailed);
        EXPECT_EQ(download.errorText().compare(0, 14, "Invalid host '"), 0);
    }
    EXPECT_EQ(readFile("serverlist.txt"), kGoodList);
}

// Every answer that is not a complete 200 with a body keeps the old file.
TEST_F(HttpDownloadTest, BadAnswersKeepTheOldFile) {
    const struct {
        const char* what;
        std::string answer;
        bool reset;
        const char* error;
    } cases[] = {
        {"header only", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\n", false, "Empty download"},
        {"empty lines only", "HTTP/1.1 200 OK\r\n\r\n\r\n\r\n", false, "Empty download"},
        {"header never ends", "HTTP/1.1 200 OK\r\nServer: x\r\n", false, "Empty download"},
        {"nothing at all", "", false, "Empty download"},
        {"404", "HTTP/1.1 404 Not Found\r\n\r\nnot here\r\n", false,
         "Server answered 'HTTP/1.1 404 Not Found'"},
        {"2000", "HTTP/1.1 2000 OK\r\n\r\nx\r\n", false, "Server answered 'HTTP/1.1 2000 OK'"},
        {"not HTTP", "SERVER1 1.2.3.4\r\n", false, "Not an HTTP answer: 'SERVER1 1.2.3.4'"},
        {"cut before the announced length",
         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nSERVER1 1.2.3.4\r\n", false,
         "Download incomplete: connection closed early"},
        {"longer than announced", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nSERVER1 1.2.3.4\r\n",
         false, "Download longer than announced"},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\ncontent-length: 4\r\n\r\nab\r\n",
         false, "Invalid Content-Length '4'"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab\r\n\r\n0\r\n\r\n",
         false, "Unsupported transfer encoding 'chunked'"},
        {"reset", "HTTP/1.1 200 OK\r\n\r\nSERVER1 1.2.3.4\r\n", true, "Connection lost: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawPeer peer;
        const int fd = startAndAnswer(peer, c.answer);
        if (c.reset) {
            // The answer is read before the reset, so the reset is what ends it.
            test::pollUntil([&] { return download.poll(2, kTimeout) == 1; });
            peer.reset(fd);
        } else {
            peer.finish(fd);
        }
        EXPECT_EQ(pollToEnd(), HttpDownload::kFailed);
        EXPECT_THAT(download.errorText(), ::testing::StartsWith(c.error));
        EXPECT_EQ(readFile("serverlist.txt"), kGoodList);
    }
}

TEST_F(HttpDownloadTest, AnnouncedLengthMatchingEitherLineEndIsComplete) {
    for (const char* body : {"A 1\r\nB 2\r\n", "A 1\nB 2\n", "A 1\nB 2"}) {
        SCOPED_TRACE(body);
        RawPeer peer;
        const int fd = startAndAnswer(
            peer, "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(std::strlen(body)) +
                      "\r\n\r\n" + body);
        peer.finish(fd);
        EXPECT_EQ(pollToEnd(), HttpDownload::kDone) << download.errorText();
        EXPECT_EQ(readFile("serverlist.txt"), "A 1\r\nB 2\r\n");
    }
}

TEST_F(HttpDownloadTest, UnwritableDestinationFailsWithItsPath) {
    RawPeer peer;
    download.setPort(peer.port());
    const std::string nowhere = path("no such folder/serverlist.txt");
    download.start("http://127.0.0.1/status.asp", nowhere, 1);
    const int fd = acceptRequest(peer);
    peer.send(fd, "HTTP/1.1 200 OK\r\n\r\nSERVER1 1.2.3.4\r\n");
    peer.finish(fd);
    EXPECT_EQ(pollToEnd(), HttpDownload::kFailed);
    EXPECT_EQ(download.errorText(), "Could not open file for writing: " + nowhere);
}

TEST_F(HttpDownloadTest, ClosedPortFailsWithTheSocketsError) {
    int port;
    {
        RawPeer gone;
        port = std::stoi(gone.port());
    }
    download.setPort(std::to_string(port));
    download.start("http://127.0.0.1/status.asp", dest(), 1);
    EXPECT_EQ(pollToEnd(), HttpDownload::kFailed);
    EXPECT_THAT(download.errorText(), ::testing::Not(::testing::IsEmpty()));
    EXPECT_EQ(readFile("serverlist.txt"), kGoodList);
}

// A server that floods: each poll takes a bounded share, and the limits end it.
TEST_F(HttpDownloadTest, FloodsAreReadInBoundedPollsAndEndInAFailure) {
    const struct {
        const char* what;
        std::string head;
        std::string line;
        const char* error;
        int fewestPolls;
    } cases[] = {
        {"endless header", "HTTP/1.1 200 OK\r\n", "X-Filler: " + std::string(1000, 'x') + "\r\n",
         "Response header too long", 1},
        {"endless body", "HTTP/1.1 200 OK\r\n\r\n", std::string(1000, 'y') + "\r\n",
         "Download too large", int(HttpDownload::kMaxBodyBytes / HttpDownload::kMaxBytesPerPoll)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawPeer peer;
        const int fd = startAndAnswer(peer, c.head);
        int polls = 0;
        std::string chunk;
        for (int i = 0; i < 512; ++i)
            chunk += c.line;
        while (download.state() < HttpDownload::kDone && polls < 1000) {
            // Sends until the socket is full, so every poll finds a flood waiting.
            ::send(fd, chunk.data(), chunk.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            download.poll(2, kTimeout);
            ++polls;
        }
        EXPECT_EQ(download.state(), HttpDownload::kFailed);
        EXPECT_EQ(download.errorText(), c.error);
        EXPECT_GE(polls, c.fewestPolls);
        EXPECT_EQ(readFile("serverlist.txt"), kGoodList);
    }
}

// python3's http.server, serving a folder of the test on an ephemeral port.
class PythonHttpServer {
  public:
    explicit PythonHttpServer(const std::string& folder) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::close(out[0]);
            ::execlp("python3", "python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                     "--directory", folder.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // "Serving HTTP on 127.0.0.1 port 40123 (http://127.0.0.1:40123/) ..."
        std::string said;
        test::pollUntil(
            [&] {
                pollfd p{out[0], POLLIN, 0};
                char buf[256];
                if (::poll(&p, 1, 0) > 0) {
                    const ssize_t n = ::read(out[0], buf, sizeof buf);
                    if (n <= 0) return true;
                    said.append(buf, size_t(n));
                }
                return said.find(") ...") != std::string::npos;
            },
            std::chrono::seconds(20));
        output_ = out[0];
        const size_t at = said.find(" port ");
        if (at != std::string::npos) port_ = said.substr(at + 6, said.find(' ', at + 6) - at - 6);
    }
    ~PythonHttpServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
    }
    const std::string& port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string port_;
};

TEST_F(HttpDownloadTest, RealHttpServerDeliversTheListAndA404KeepsIt) {
    std::filesystem::create_directories(path("www/network"));
    writeFile("www/network/status.asp", "SERVER1 127.0.0.1 Somewhere\n\nSERVER2 127.0.0.2 Else\n");
    PythonHttpServer server(path("www"));
    ASSERT_FALSE(server.port().empty()) << "python3 http.server did not start";
    download.setPort(server.port());

    EXPECT_EQ(download.start("http://127.0.0.1/network/status.asp", dest(), 1),
              HttpDownload::kWaiting);
    EXPECT_EQ(pollToEnd(), HttpDownload::kDone) << download.errorText();
    const std::string fetched = "SERVER1 127.0.0.1 Somewhere\r\nSERVER2 127.0.0.2 Else\r\n";
    EXPECT_EQ(readFile("serverlist.txt"), fetched);

    download.start("http://127.0.0.1/network/missing.asp", dest(), 1);
    EXPECT_EQ(pollToEnd(), HttpDownload::kFailed);
    EXPECT_THAT(download.errorText(), ::testing::HasSubstr("404"));
    EXPECT_EQ(readFile("serverlist.txt"), fetched);
}

} // namespace
