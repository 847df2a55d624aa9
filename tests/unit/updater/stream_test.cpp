#include "updater_fixture.h"

#include "updater/testserver/resident_memory.h"
#include "updater/index.h"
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

    QString csl;

  private slots:
    void initTestCase() {
        QVERIFY(tmp.isValid());
        isolateStore(tmp.filePath("store"));
        csl = tmp.filePath("CSL");
        QDir().mkpath(csl);
        serveTree(server, tmp, kHost, csl, this);
        if (QTest::currentTestFailed()) return;
        openStore()->setValue("curServer", "http://" + kHost.toString() + "/package/");
    }

    void oneGibibyteKeepsMemoryFlat() {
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

    void overLongIndexLineKeepsMemoryFlat() {
        // The copy as a download leaves it: no line break for 64 MiB, below a
        // package line whose check reads the line again.
        {
            QFile f(csl + "/sorbe-indexes.idx");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("0\n11%P%1%x%1%a\n");
            const QByteArray block(1 << 20, 'x');
            for (int i = 0; i < 64; ++i)
                f.write(block);
            f.write("\n10%P/f.txt%1\n11%Q%1%x%1%a\n");
        }
        // The kernel's high-water mark sees a peak that no sampling would.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
            QSKIP("the peak of resident memory cannot be reset here");
        clear.close();
        const qint64 before = residentKiB();

        Index index;
        QStringList log;
        connect(&index, &BaseSteps::logLine, this, [&](const QString& l) { log << l; });
        QList<PackageRow> rows;
        connect(&index, &Index::packageRead, this, [&](const PackageRow& r) { rows << r; });
        QSignalSpy ended(&index, &Index::runEnded);
        index.parseIndex();
        const qint64 peak = peakResidentKiB();

        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended[0][0].toBool(), true);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].check, 1); // P/f.txt is still checked, and missing
        QCOMPARE(index.entries().size(), 1);
        QFile::remove(csl + "/sorbe-indexes.idx");
        QVERIFY(before > 0 && peak > 0);
        QVERIFY2(peak - before < 16 * 1024,
                 qPrintable(QStringLiteral("resident memory grew by %1 KiB").arg(peak - before)));
    }
};

QTEST_MAIN(StreamTest)
#include "stream_test.moc"
