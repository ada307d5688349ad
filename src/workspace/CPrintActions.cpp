/*
 * Takes view entries to printed pages: photosOf() pairs each photo's path with a copy of its
 * record, print() and preview() show their dialogs over such a list, and both leave the drawing to
 * printDocument(). That function sets the page range, drives CPhotoPrinter with a progress
 * callback and tells the user about problems. Both dialogs run modally, so their functions return
 * only after the dialog has closed.
 */
#include "workspace/CPrintActions.h"
#include "workspace/core/CPrintedFileCheck.h"

#include "app/core/CWindowTitleRoom.h"
#include "library/CLibraryItemThumbnail.h"
#include "widgets/CMessageBoxes.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "storage/CStyleSheets.h"

#include <QCoreApplication>
#include <QObject>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <memory>

QList<CPhotoPrinter::Photo> CPrintActions::photosOf(const QList<CViewerThumbnail *> &views)
{
    QList<CPhotoPrinter::Photo> photos;
    for (CViewerThumbnail *view : views) {
        CLibraryItemThumbnail *item = view ? view->getLibItemThumbnail() : nullptr;
        if (!item)
            continue;
        // The list's entry owns the clone, so the record stays valid and unchanged while the
        // dialogs run, whatever happens to the tile.
        photos.append({item->getImagePath(), std::shared_ptr<const CImageInfo>(item->getImageInfo()->clone())});
    }
    return photos;
}

bool CPrintActions::print(QWidget *parent, const QList<CPhotoPrinter::Photo> &photos, QPrinter *printer)
{
    if (photos.isEmpty())
        return false;
    // Declared before the dialog, so a printer made here is destroyed after the dialog that points
    // to it.
    std::unique_ptr<QPrinter> ownPrinter;
    if (!printer) {
        ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = ownPrinter.get();
    }
    QPrintDialog dialog(printer, parent);
    dialog.setObjectName(QStringLiteral("dialog"));
    dialog.setStyleSheet(QStringLiteral("QPrintDialog#dialog{background-color: rgb(76, 76, 76);}"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!printer->isValid()) {
        CMessageBoxes::showInformation(QObject::tr("No printer is available."));
        return false;
    }
    // One printed page is enough for true, even when other photos had problems. A PDF that failed
    // its check has its page count set to 0 and gives false.
    return printDocument(printer, photos, parent).pagesPrinted > 0;
}

void CPrintActions::preview(QWidget *parent, const QList<CPhotoPrinter::Photo> &photos, QPrinter *printer)
{
    if (photos.isEmpty())
        return;
    std::unique_ptr<QPrinter> ownPrinter;
    if (!printer) {
        ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = ownPrinter.get();
    }
    QPrintPreviewDialog dialog(printer, parent);
    // Capturing by reference is enough because exec() blocks until the preview closes, and both
    // the photos and the dialog last that long. The preview is also the parent of the progress
    // window, so that window is modal to it.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&photos, &dialog](QPrinter *target) { printDocument(target, photos, &dialog); });
    dialog.exec();
}

std::unique_ptr<QProgressDialog> CPrintActions::progressWindow(int count, QWidget *parent)
{
    auto progress = std::make_unique<QProgressDialog>(QObject::tr("Preparing images..."), QObject::tr("&Cancel"), 0,
                                                      count, parent);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setStyleSheet(CStyleSheets::progressDialogStyleSheet());
    progress->setWindowModality(Qt::WindowModal);
    progress->setWindowTitle(QObject::tr("Preparing images"));
    // The window would be as narrow as its short text, and the window manager would cut its title.
    progress->setMinimumWidth(CWindowTitleRoom::widthFor(progress->windowTitle()));
    return progress;
}

CPhotoPrinter::Result CPrintActions::printDocument(QPrinter *printer, const QList<CPhotoPrinter::Photo> &photos, QWidget *parent)
{
    if (!printer || photos.isEmpty())
        return {};
    const int count = int(photos.size());
    // Every selected photo is printed, whatever range the dialog returned.
    printer->setFromTo(1, count);

    const std::unique_ptr<QProgressDialog> progress = progressWindow(count, parent);
    // For 5 photos the page range 1 to 5 gives a bar from 0 to 5, so it is empty before the first
    // page and full after the last.
    progress->setMinimum(printer->fromPage() - 1);
    progress->setMaximum(printer->toPage());

    CPhotoPrinter::Result result = CPhotoPrinter::print(printer, photos, [&progress](int handled) {
        progress->setValue(handled);
        // The Cancel button is pressed between pages, so the events are let through here.
        QCoreApplication::processEvents();
        return !progress->wasCanceled();
    });
    // The PDF writer says nothing of a write that failed: the file itself shows whether it was written whole.
    if (result.pagesPrinted > 0 && printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        // An empty answer means the file passed. Otherwise the pages already counted are taken
        // back and deviceFailed is set, so the caller sees a failed job. The message carries the
        // earlier problems too, and returning here keeps the second message below from following
        // it.
        const QString failure = CPrintedFileCheck::removeUnlessWhole(printer->outputFileName());
        if (!failure.isEmpty()) {
            result.pagesPrinted = 0;
            result.deviceFailed = true;
            result.problems << failure;
            CMessageBoxes::showInformation(QObject::tr("The photos could not be printed:\n%1").arg(result.problems.join(QLatin1Char('\n'))));
            return result;
        }
    }
    if (!result.problems.isEmpty())
        CMessageBoxes::showInformation(QObject::tr("Not every photo could be printed:\n%1").arg(result.problems.join(QLatin1Char('\n'))));
    return result;
}
