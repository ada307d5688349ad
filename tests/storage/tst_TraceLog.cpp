// The trace log appends whole lines "FBApi <time>  <message>" to log.txt in the current folder.

#include "storage/TraceLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TraceLogTest : public QObject
{
    Q_OBJECT

private slots:
    void appendsLinesInCallOrder();
    void followsTheCurrentFolder();
    void unwritableLogIsIgnored();

private:
    static QByteArray logIn(const QString &folder)
    {
        QFile file(QDir(folder).filePath("log.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

void TraceLogTest::appendsLinesInCallOrder()
{
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    {
        QFile earlier("log.txt");
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("FBApi from an earlier run\n");
    }

    TraceLog::instance().log("GET /me?fields=name");
    TraceLog::instance().log(QString());
    TraceLog::instance().log(QString::fromUtf8("reply: Grüße"));

    const QList<QByteArray> lines = logIn(dir.path()).split('\n');
    QCOMPARE(lines.size(), 5); // four lines, each ending with a bare line feed
    QCOMPARE(lines.at(0), QByteArray("FBApi from an earlier run"));
    const QStringList messages{"GET /me?fields=name", "", QString::fromUtf8("reply: Grüße")};
    const QRegularExpression shape("^FBApi (.+)  (.*)$");
    for (int i = 0; i < messages.size(); ++i) {
        const QRegularExpressionMatch match = shape.match(QString::fromUtf8(lines.at(i + 1)));
        QVERIFY2(match.hasMatch(), lines.at(i + 1).constData());
        QCOMPARE(match.captured(2), messages.at(i));
        // The time stamp is the local date and time in its default text form.
        const QDateTime stamp = QDateTime::fromString(match.captured(1));
        QVERIFY2(stamp.isValid(), qPrintable(match.captured(1)));
        QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 60);
    }
    QVERIFY(lines.last().isEmpty());
}

void TraceLogTest::followsTheCurrentFolder()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(QDir::setCurrent(first.path()));
    TraceLog::instance().log("one");
    QVERIFY(QDir::setCurrent(second.path()));
    TraceLog::instance().log("two");

    QVERIFY(logIn(first.path()).endsWith("  one\n"));
    QVERIFY(logIn(second.path()).endsWith("  two\n"));
    QVERIFY(!logIn(second.path()).contains("one"));
}

void TraceLogTest::unwritableLogIsIgnored()
{
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(QDir().mkdir("log.txt")); // a folder where the file should be
    TraceLog::instance().log("lost");
    QVERIFY(QFileInfo("log.txt").isDir());
}

QTEST_GUILESS_MAIN(TraceLogTest)
#include "tst_TraceLog.moc"
