/*
 * Renders a PDF through an external program into a temporary folder, loads the pictures from there
 * and compares their pixels with expected colours.
 */
#include "PdfPages.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace PdfPages {

QList<QImage> render(const QString &pdfPath, int dpi)
{
    QList<QImage> pages;
    QTemporaryDir dir;
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                                pdfPath, dir.filePath(QStringLiteral("page"))});
    // The wait also returns false when pdftoppm cannot be started at all.
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0) {
        // qFail records the failure but does not leave the calling test, which goes on with an
        // empty list.
        QTest::qFail(qPrintable(QStringLiteral("pdftoppm failed on %1: %2").arg(pdfPath, QString::fromLocal8Bit(pdftoppm.readAllStandardError()))),
                     __FILE__, __LINE__);
        return pages;
    }
    // pdftoppm pads the page numbers to the same width, so the names sort in page order.
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    // Each picture is read into memory here, because the folder and its files go away on return.
    for (const QString &file : files)
        pages << QImage(dir.filePath(file)).convertToFormat(QImage::Format_RGB32);
    return pages;
}

bool isNear(QRgb pixel, const QColor &colour, int tolerance)
{
    // The limit is inclusive: with tolerance 30, a red of 200 matches 230 but not 231.
    return qAbs(qRed(pixel) - colour.red()) <= tolerance && qAbs(qGreen(pixel) - colour.green()) <= tolerance
        && qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

} // namespace PdfPages
