/*
 * Drives CPrintActions from outside: directly with a printer set to write PDF, or through its
 * print and preview dialogs. Those dialogs and message boxes block the call that opens them, so
 * each test registers its ModalDialogs handler before making that call. The outcome is then judged
 * by the returned result, the message text, and the centre colour of each rendered page. The last
 * test needs no printer and checks how selected views turn into photos that are independent of
 * later edits.
 */
#include "FileSizeLimit.h"
#include "ModalDialogs.h"
#include "PdfPages.h"
#include "TestFixtures.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "workspace/CPrintActions.h"

#include <QDialog>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using PdfPages::isNear;

namespace {
// The order matters: photo i is filled with colour i, and the page checks expect the same
// sequence.
const QList<QColor> kColours{QColor(220, 30, 30), QColor(30, 170, 60), QColor(40, 60, 200)};
} // namespace

class TestPrintActions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everySelectedPhotoIsPrintedWhateverTheRange();
    void rejectedDialogPrintsNothing();
    void acceptedDialogPrints();
    void missingPrinterSaysSoAndPrintsNothing();
    void missingPhotoIsNamedInAMessage();
    void printoutCutShortIsNamedAndRemoved();
    void previewShowsOnePagePerPhoto();
    void selectedViewsBecomePhotoCopies();

private:
    QList<CPhotoPrinter::Photo> threePhotos();
    void pdfPrinter(QPrinter *printer, const QString &name);
    // A failed check in here returns only from this helper, although the test is still marked as
    // failed, so callers use it as their last step.
    void verifyColouredPages(const QString &pdf, const QList<QColor> &colours);
    QTemporaryDir m_dir;
};

void TestPrintActions::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Writes photo0.png to photo2.png anew on each call, with a fresh unrotated record for each, so
// tests cannot affect one another through edited records.
QList<CPhotoPrinter::Photo> TestPrintActions::threePhotos()
{
    QList<CPhotoPrinter::Photo> photos;
    for (int i = 0; i < kColours.size(); ++i) {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(kColours.at(i));
        const QString path = m_dir.filePath(QStringLiteral("photo%1.png").arg(i));
        TestFixtures::writeImage(image, path);
        photos.append({path, std::make_shared<CImageInfo>()});
    }
    return photos;
}

void TestPrintActions::pdfPrinter(QPrinter *printer, const QString &name)
{
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(m_dir.filePath(name));
}

void TestPrintActions::verifyColouredPages(const QString &pdf, const QList<QColor> &colours)
{
    const QList<QImage> pages = PdfPages::render(pdf);
    // Comparing the counts first also keeps the loop from indexing past the end of the colour
    // list.
    QCOMPARE(pages.size(), colours.size());
    for (int i = 0; i < pages.size(); ++i)
        QVERIFY2(isNear(pages.at(i).pixel(pages.at(i).width() / 2, pages.at(i).height() / 2), colours.at(i)),
                 qPrintable(QStringLiteral("page %1").arg(i + 1)));
}

void TestPrintActions::everySelectedPhotoIsPrintedWhateverTheRange()
{
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(&printer, QStringLiteral("range.pdf"));
    // If the range were obeyed, only the second and third photos would come out; three pages in
    // the full colour order show that it is not.
    printer.setFromTo(2, 3);
    const CPhotoPrinter::Result result = CPrintActions::printDocument(&printer, threePhotos(), nullptr);
    QCOMPARE(result.pagesPrinted, 3);
    verifyColouredPages(printer.outputFileName(), kColours);
}

void TestPrintActions::rejectedDialogPrintsNothing()
{
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(&printer, QStringLiteral("rejected.pdf"));
    bool dialogShown = false;
    ModalDialogs::whenShown("QPrintDialog", [&](QWidget *dialog) {
        // Stays false both when no dialog appears and when the one that does has another object
        // name.
        dialogShown = dialog->objectName() == QLatin1String("dialog");
        static_cast<QDialog *>(dialog)->reject();
    });
    // This call does not return until the handler above has closed the dialog.
    QVERIFY(!CPrintActions::print(nullptr, threePhotos(), &printer));
    QVERIFY(dialogShown);
    QVERIFY(!QFileInfo::exists(printer.outputFileName()));
}

void TestPrintActions::acceptedDialogPrints()
{
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(&printer, QStringLiteral("accepted.pdf"));
    ModalDialogs::whenShown("QPrintDialog", [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    QVERIFY(CPrintActions::print(nullptr, threePhotos(), &printer));
    verifyColouredPages(printer.outputFileName(), kColours);
}

void TestPrintActions::missingPrinterSaysSoAndPrintsNothing()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(QStringLiteral("no-such-printer"));
    // The dialog's own choice is left out, so the printer that is gone reaches the print step.
    ModalDialogs::whenShown("QPrintDialog", [](QWidget *dialog) { static_cast<QDialog *>(dialog)->done(QDialog::Accepted); });
    QString message;
    // Two windows appear in turn during one print call, first the dialog and then the message, so
    // both handlers have to be in place beforehand.
    ModalDialogs::closeNextMessageBox(&message);
    QVERIFY(!CPrintActions::print(nullptr, threePhotos(), &printer));
    // Known as missing before printing, or found so when the printer does not start.
    QVERIFY2(message == QLatin1String("No printer is available.") || message.contains(QLatin1String("The printer could not be started.")),
             qPrintable(message));
}

void TestPrintActions::missingPhotoIsNamedInAMessage()
{
    QList<CPhotoPrinter::Photo> photos = threePhotos();
    // The absent photo goes between red and green, so a blank page or a shifted order would show
    // in the colour check at the end.
    photos.insert(1, {m_dir.filePath(QStringLiteral("moved-away.jpg")), std::make_shared<CImageInfo>()});
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(&printer, QStringLiteral("missing.pdf"));
    QString message;
    ModalDialogs::closeNextMessageBox(&message);
    const CPhotoPrinter::Result result = CPrintActions::printDocument(&printer, photos, nullptr);
    QCOMPARE(result.pagesPrinted, 3);
    QVERIFY2(message.contains(QStringLiteral("moved-away.jpg")), qPrintable(message));
    verifyColouredPages(printer.outputFileName(), kColours);
}

// Past the file size limit (as on a full disk) the PDF writer leaves a file without its trailer and its
// painter ends as if all went well.
void TestPrintActions::printoutCutShortIsNamedAndRemoved()
{
    // The pictures are written before the limit is set; otherwise the limit could cut them short
    // as well and the test would fail for the wrong reason.
    const QList<CPhotoPrinter::Photo> photos = threePhotos();
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(&printer, QStringLiteral("cut.pdf"));
    QString message;
    ModalDialogs::closeNextMessageBox(&message);
    CPhotoPrinter::Result result;
    {
        // The limit lasts only for this block, so it no longer applies when the results are
        // checked.
        FileSizeLimit limit(4096);
        result = CPrintActions::printDocument(&printer, photos, nullptr);
    }
    // Pages may have been painted before the failure, but none counts as printed because the file
    // as a whole is unusable.
    QCOMPARE(result.pagesPrinted, 0);
    QVERIFY(result.deviceFailed);
    // The message has to give the system's reason as well as the name of the file.
    QVERIFY2(message.contains(QStringLiteral("File too large")) && message.contains(QStringLiteral("cut.pdf")),
             qPrintable(message));
    QVERIFY(!QFileInfo::exists(printer.outputFileName()));
}

void TestPrintActions::previewShowsOnePagePerPhoto()
{
    // The negative values tell failures apart: -1 means the dialog never appeared, -2 that it held
    // no preview widget.
    int previewPages = -1;
    ModalDialogs::whenShown("QPrintPreviewDialog", [&](QWidget *dialog) {
        auto *pages = dialog->findChild<QPrintPreviewWidget *>();
        // The count is read while the dialog is open, since the widget belongs to the dialog and
        // may be gone once the preview call returns.
        previewPages = pages ? pages->pageCount() : -2;
        static_cast<QDialog *>(dialog)->reject();
    });
    CPrintActions::preview(nullptr, threePhotos());
    QCOMPARE(previewPages, 3);
}

void TestPrintActions::selectedViewsBecomePhotoCopies()
{
    auto *first = new CLibraryItemThumbnail;
    first->setImagePath(QStringLiteral("/photos/a.jpg"));
    first->getImageInfo()->setRotateAngle(90);
    auto *gone = new CLibraryItemThumbnail;
    CViewerThumbnail firstView(first);
    CViewerThumbnail goneView(gone);
    // Deleting the item while its view lives on gives a view with nothing behind it, as when a
    // photo is removed from the library while still selected.
    delete gone;

    // Three entries go in, one live view, one whose item is gone and one null pointer, and only
    // the live one may come out.
    const QList<CPhotoPrinter::Photo> photos = CPrintActions::photosOf({&firstView, &goneView, nullptr});
    QCOMPARE(photos.size(), 1);
    QCOMPARE(photos.first().path, QStringLiteral("/photos/a.jpg"));
    // Editing on while the pages are made does not change what is printed.
    first->getImageInfo()->setRotateAngle(180);
    // The record still says 90 after the item was turned to 180, so it must be a copy and not the
    // item's own record.
    QCOMPARE(photos.first().record->getRotateAngle(), 90);
    // The item goes before firstView, which is destroyed at the end of the function, so a view
    // must survive the loss of its item here too.
    delete first;
}

QTEST_MAIN(TestPrintActions)
#include "tst_printactions.moc"
