// Every writer names a write stopped by the file size limit (ulimit -f) as the system does. Qt names a write
// that stopped part way through "Unknown error", which told the user nothing.
#include "FileSizeLimit.h"

#include "output/core/CExportFileWriter.h"
#include "render/CCropWriter.h"
#include "storage/CDataFolder.h"
#include "storage/CSafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>

namespace {
// Noise: a picture no encoder makes smaller than the limit.
QImage noise()
{
    QImage image(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, QRandomGenerator::global()->generate() | 0xFF000000u);
    }
    return image;
}
} // namespace

class TestWriteFailure : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aWritePastTheSizeLimitIsNamedFileTooLarge_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::newRow("catalogue file") << "catalogue";
        QTest::newRow("export") << "export";
        QTest::newRow("crop") << "crop";
    }

    void aWritePastTheSizeLimitIsNamedFileTooLarge()
    {
        QFETCH(QString, writer);
        CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
        const QString folder = QDir::homePath() + QStringLiteral("/out");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/written.png");
        const QImage picture = noise();
        const QByteArray bytes(64 * 1024, 'x');
        QString error;
        bool written = true;
        {
            FileSizeLimit limit(4096);
            if (writer == QLatin1String("catalogue"))
                written = CSafeFileWriter::writeAtomically(path, bytes, &error);
            else if (writer == QLatin1String("export"))
                written = CExportFileWriter::write(picture, path, "png", -1, 0, &error);
            else
                written = CCropWriter::writeImageAtomically(picture, path, &error);
        }
        QVERIFY(!written);
        QVERIFY2(error.contains(QStringLiteral("File too large")), qPrintable(error));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestWriteFailure)
#include "tst_write_failure.moc"
