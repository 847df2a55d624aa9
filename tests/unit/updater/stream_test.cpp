#include "updater_fixture.h"

#include "updater/testserver/resident_memory.h"
#include "updater/update.h"

#include <QTimer>

using namespace fixture;

#if defined(__SANITIZE_ADDRESS__)
// Freed blocks wait in AddressSanitizer's quarantine (256 MB by default) before
// their memory is reused, which would look like growth; a small quarantine
// leaves what the program itself holds.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=4";
}
#endif

namespace {
const QHostAddress kHost(QStringLiteral("127.0.0.205"));
constexpr qint64 kSize = qint64(1) << 30;

} // namespace

// A download far larger than any buffer goes to its file as it arrives.
class StreamTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    PackageServer* server = nullptr;

  private slots:
    void oneGibibyteKeepsMemoryFlat() {
        QVERIFY(tmp.isValid());
        isolateStore(tmp.filePath("store"));
        const QString csl = tmp.filePath("CSL");
        QDir().mkpath(csl);
        serveTree(server, tmp, kHost, csl, this);
        if (QTest::currentTestFailed()) return;
        openStore()->setValue("curServer", "http://" + kHost.toString() + "/package/");
        PackageServer::Reply big;
        big.generated = kSize;
        server->setReply("/package/Big/big.bin", big);

        Update update;
        QStringList log;
        connect(&update, &BaseSteps::logLine, this, [&](const QString& l) { log << l; });
        QSignalSpy ended(&update, &Update::runEnded);
        qint64 baseline = -1;
        qint64 peak = 0;
        auto sample = [&] {
            const qint64 now = residentKiB();
            peak = qMax(peak, now);
        };
        // The first megabytes settle buffers and the allocator; growth is
        // measured from there.
        connect(&update, &BaseSteps::progressChanged, this, [&](int, int max, int value) {
            if (baseline < 0 && max > 0 && value > max / 64) baseline = residentKiB();
        });
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, sample);
        sampler.start(10);

        const IndexEntry entry{0, {"10", "Big/big.bin", QString::number(kSize)}, -1};
        update.start({entry}, {0});
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 120000);
        sampler.stop();
        sample();

        const QString path = csl + "/Big/big.bin";
        QCOMPARE(log.value(log.size() - 2), QStringLiteral("OK!"));
        QCOMPARE(QFileInfo(path).size(), kSize);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly) && f.seek(kSize - 1000));
            const QByteArray tail = f.read(1000);
            for (int i = 0; i < tail.size(); ++i)
                QCOMPARE(tail[i], PackageServer::generatedByte(kSize - 1000 + i));
        }
        QFile::remove(path);
        QVERIFY(baseline > 0);
        QVERIFY2(peak - baseline < 8 * 1024,
                 qPrintable(QStringLiteral("resident memory grew by %1 KiB").arg(peak - baseline)));
    }
};

QTEST_MAIN(StreamTest)
#include "stream_test.moc"
