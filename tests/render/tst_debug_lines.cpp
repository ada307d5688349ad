// The program's debug lines stay off unless asked for by category (QT_LOGGING_RULES): an export writes
// nothing on stderr per photo.
#include "render/CRenderPipeline.h"

#include <QImage>
#include <QLoggingCategory>
#include <QTest>

namespace {
// Not cleared between the two calls of the test, so the final count covers the default state too.
QStringList s_lines;

void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    s_lines << QString::fromLatin1(context.category) + QLatin1Char(' ') + message;
}
} // namespace

class TestDebugLines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void offByDefaultOnByCategory()
    {
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        QImage photo(8, 8, QImage::Format_RGB32);
        CRenderPipeline::setImageDPI(&photo, 0);
        // Snapshot taken while the category is still at its default; the later append leaves this
        // copy as it is.
        const QStringList byDefault = s_lines;

        QLoggingCategory::setFilterRules(QStringLiteral("pelicanstone.render.debug=true"));
        CRenderPipeline::setImageDPI(&photo, 0);
        QLoggingCategory::setFilterRules(QString());
        // Restored before the checks, because a failing QCOMPARE returns from the slot and would
        // leave capture installed.
        qInstallMessageHandler(previous);

        QCOMPARE(byDefault, QStringList());
        QCOMPARE(s_lines.size(), 1);
        QVERIFY2(s_lines.first().startsWith(QStringLiteral("pelicanstone.render ")), qPrintable(s_lines.first()));
    }
};

QTEST_GUILESS_MAIN(TestDebugLines)
#include "tst_debug_lines.moc"
