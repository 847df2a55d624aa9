// Times Sorbe-Updater's download and index check beside plain tools in one run
// and prints the medians and their ratios:
//   updater_bench [ROUNDS]
// - download: one 200 MiB file from a loopback server (its own thread, plain
//   sockets) through the update engine, beside `curl -o /dev/null`;
// - index check: 20,000 installed files checked by the index engine from its
//   local index copy, beside a plain stat() of the same files.
// The server listens on 127.0.0.211 port 80, so the program needs root.

#include "updater/index.h"
#include "updater/testserver/resident_memory.h"
#include "updater/store.h"
#include "updater/update.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char* const kAddress = "127.0.0.211";
constexpr qint64 kBigSize = qint64(200) << 20;

// Serves "/big.bin" (kBigSize pattern bytes) over keep-alive HTTP/1.1, one
// connection at a time; any other path is a 404.
class LoopbackServer {
  public:
    bool start() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(80);
        ::inet_pton(AF_INET, kAddress, &a.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) {
            std::perror("bind 127.0.0.211:80");
            return false;
        }
        thread = std::thread([this] { run(); });
        return true;
    }
    ~LoopbackServer() {
        stopping = true;
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        if (thread.joinable()) thread.join();
    }

  private:
    void run() {
        std::vector<char> block(1 << 20);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = char('a' + i % 26);
        while (!stopping) {
            const int c = ::accept(fd, nullptr, nullptr);
            if (c < 0) return;
            serve(c, block);
            ::close(c);
        }
    }
    static bool sendAll(int c, const char* p, size_t n) {
        while (n > 0) {
            const ssize_t k = ::send(c, p, n, MSG_NOSIGNAL);
            if (k <= 0) return false;
            p += k;
            n -= size_t(k);
        }
        return true;
    }
    static void serve(int c, const std::vector<char>& block) {
        std::string in;
        char buf[4096];
        for (;;) {
            size_t end;
            while ((end = in.find("\r\n\r\n")) == std::string::npos) {
                const ssize_t k = ::recv(c, buf, sizeof buf, 0);
                if (k <= 0) return;
                in.append(buf, size_t(k));
            }
            const std::string head = in.substr(0, end);
            in.erase(0, end + 4);
            const bool big = head.rfind("GET /big.bin ", 0) == 0;
            const std::string status = big ? "200 OK" : "404 Not Found";
            const qint64 size = big ? kBigSize : 0;
            const std::string reply = "HTTP/1.1 " + status +
                                      "\r\nContent-Length: " + std::to_string(size) +
                                      "\r\nContent-Type: application/octet-stream\r\n\r\n";
            if (!sendAll(c, reply.data(), reply.size())) return;
            for (qint64 sent = 0; sent < size;) {
                const size_t n = size_t(std::min<qint64>(qint64(block.size()), size - sent));
                if (!sendAll(c, block.data(), n)) return;
                sent += qint64(n);
            }
        }
    }

    int fd = -1;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Seconds curl takes for the transfer, by its own clock.
double curlSeconds(const QString& out = QStringLiteral("/dev/null")) {
    QProcess curl;
    curl.start(QStringLiteral("curl"), {"-s", "-o", out, "-w", "%{time_total}",
                                        QStringLiteral("http://%1/big.bin").arg(kAddress)});
    if (!curl.waitForFinished(120000) || curl.exitCode() != 0) return -1;
    return curl.readAllStandardOutput().trimmed().toDouble();
}

// Seconds the update engine takes for the same file; peak memory growth in KiB.
double updaterSeconds(const QString& csl, qint64& growthKiB) {
    Update update;
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&update, &BaseSteps::logLine, [&](const QString& l) {
        if (l == QLatin1String("OK!")) ok = true;
    });
    QObject::connect(&update, &Update::runEnded, &loop, &QEventLoop::quit);
    const qint64 before = residentKiB();
    qint64 peak = before;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, residentKiB()); });
    sampler.start(20);
    const IndexEntry entry{0, {"10", "big.bin", QString::number(kBigSize)}, -1};
    QElapsedTimer t;
    t.start();
    update.start({entry}, {0});
    loop.exec();
    const double s = t.nsecsElapsed() / 1e9;
    peak = std::max(peak, residentKiB());
    growthKiB = peak - before;
    const bool whole = QFileInfo(csl + "/big.bin").size() == kBigSize;
    QFile::remove(csl + "/big.bin");
    return ok && whole ? s : -1;
}

// A target that keeps nothing: the transfer alone, as `curl -o /dev/null` does it.
class Discard : public QIODevice {
  public:
    Discard() { open(QIODevice::WriteOnly); }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override { return size; }
};

// Seconds the updater's HTTP client takes for the file into a Discard target.
double clientSeconds() {
    HttpClient http;
    http.setHost(QString::fromLatin1(kAddress), 80);
    Discard sink;
    QEventLoop loop;
    bool failed = true;
    QObject::connect(&http, &HttpClient::requestFinished, [&](int, bool error) {
        failed = error;
        loop.quit();
    });
    QElapsedTimer t;
    t.start();
    http.get("/big.bin", &sink);
    loop.exec();
    const double s = t.nsecsElapsed() / 1e9;
    return !failed && http.bytesReceived() == kBigSize ? s : -1;
}

// 200 packages of 100 files each, every file installed with its listed size.
QStringList buildInstalledTree(const QString& csl) {
    QStringList paths;
    QByteArray index = "0 bench index\n";
    const QByteArray bytes(100, 'x');
    for (int p = 0; p < 200; ++p) {
        const QString pkg = QStringLiteral("Package_%1").arg(p);
        QDir().mkpath(csl + "/" + pkg + "/objects");
        index += "11%" + pkg.toUtf8() + "%1%x%1.0%bench\n";
        for (int f = 0; f < 100; ++f) {
            const QString rel = QStringLiteral("%1/objects/model_%2.obj").arg(pkg).arg(f);
            const int size = (p + f) % 100;
            QFile file(csl + "/" + rel);
            if (file.open(QIODevice::WriteOnly)) file.write(bytes.constData(), size);
            index += "10%" + rel.toUtf8() + "%" + QByteArray::number(size) + "\n";
            paths << csl + "/" + rel;
        }
    }
    QFile idx(csl + "/sorbe-indexes.idx");
    if (idx.open(QIODevice::WriteOnly)) idx.write(index);
    return paths;
}

double indexSeconds(int& installedFiles) {
    Index index;
    QElapsedTimer t;
    t.start();
    index.parseIndex();
    const double s = t.nsecsElapsed() / 1e9;
    installedFiles = 0;
    for (const IndexEntry& e : index.entries())
        installedFiles += e.result == 0 ? 1 : 0;
    return s;
}

double statSeconds(const std::vector<std::string>& paths, int& matching) {
    QElapsedTimer t;
    t.start();
    matching = 0;
    struct stat st;
    for (const std::string& p : paths)
        if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ++matching;
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir tmp;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.filePath("store"));
    openStore()->clear();
    const QString csl = tmp.filePath("CSL");
    QDir().mkpath(csl);
    openStore()->setValue("FolderName", csl);
    openStore()->setValue("curServer", QStringLiteral("http://%1/").arg(kAddress));

    LoopbackServer server;
    if (!server.start()) return 1;

    // curl writing a file as the updater does: what the file costs on this disk.
    std::vector<double> curl, curlFile, updater, client;
    qint64 growth = 0;
    for (int r = 0; r < rounds; ++r) {
        qint64 g = 0;
        const double c = curlSeconds();
        const double u = updaterSeconds(csl, g);
        const double cf = curlSeconds(csl + "/curl.bin");
        QFile::remove(csl + "/curl.bin");
        curlFile.push_back(cf);
        client.push_back(clientSeconds());
        if (c <= 0 || u <= 0) {
            std::fprintf(stderr, "download round %d failed (curl %g s, updater %g s)\n", r, c, u);
            return 1;
        }
        curl.push_back(c);
        updater.push_back(u);
        growth = std::max(growth, g);
    }
    const double mc = median(curl), mu = median(updater), mf = median(curlFile);
    std::printf("download 200 MiB, %d rounds: updater median %.3f s, curl -o /dev/null median "
                "%.3f s, ratio %.2f; peak memory growth %lld KiB\n",
                rounds, mu, mc, mu / mc, static_cast<long long>(growth));
    std::printf("  the transfer alone (HTTP client into a discarding target): median %.3f s, "
                "ratio %.2f to curl -o /dev/null\n",
                median(client), median(client) / mc);
    std::printf("  beside curl writing the same file: curl -o FILE median %.3f s, ratio %.2f\n", mf,
                mu / mf);

    const QStringList files = buildInstalledTree(csl);
    std::vector<std::string> paths;
    for (const QString& f : files)
        paths.push_back(QFile::encodeName(f).toStdString());
    std::vector<double> idx, st;
    int installed = 0, matching = 0;
    indexSeconds(installed); // warms the caches for both
    for (int r = 0; r < rounds; ++r) {
        idx.push_back(indexSeconds(installed));
        st.push_back(statSeconds(paths, matching));
    }
    if (installed != files.size() || matching != files.size()) {
        std::fprintf(stderr, "index check found %d of %d files installed\n", installed,
                     int(files.size()));
        return 1;
    }
    const double mi = median(idx), ms = median(st);
    std::printf("index check of %d files, %d rounds: updater median %.4f s, plain stat median "
                "%.4f s, ratio %.2f\n",
                int(files.size()), rounds, mi, ms, mi / ms);
    return 0;
}
