#pragma once

#include "workspace/core/CPhotoPrinter.h"

#include <QList>

#include <memory>

class CViewerThumbnail;
class QPrinter;
class QProgressDialog;
class QWidget;

// Printing and print preview of the selected photos through Qt's print dialogs: one photo per page with
// all its edits (the page layout itself is CPhotoPrinter's). A rejected dialog prints nothing.
class CPrintActions
{
public:
    // The photos of the selected view entries, in order, each with a copy of its record. Entries whose
    // photo tile is gone are left out.
    static QList<CPhotoPrinter::Photo> photosOf(const QList<CViewerThumbnail *> &views);

    // Shows the print dialog for the printer (a new high-resolution printer when none is given) and prints
    // when it is accepted. True when pages were printed.
    static bool print(QWidget *parent, const QList<CPhotoPrinter::Photo> &photos, QPrinter *printer = nullptr);
    // Shows the print preview; every redraw of the preview prints the photos again onto its pages.
    static void preview(QWidget *parent, const QList<CPhotoPrinter::Photo> &photos, QPrinter *printer = nullptr);
    // Prints every photo, one per page, whatever page range the dialog returned, under a cancellable
    // window-modal progress dialog; photos that could not be printed are named in one message afterwards.
    // A PDF file that was not written whole (a full disk, the file size limit) is named and removed, and
    // counts as no page printed.
    static CPhotoPrinter::Result printDocument(QPrinter *printer, const QList<CPhotoPrinter::Photo> &photos, QWidget *parent);
    // The window-modal progress window of printing count photos, wide enough for its whole title.
    static std::unique_ptr<QProgressDialog> progressWindow(int count, QWidget *parent);
};
