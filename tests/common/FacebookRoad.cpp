/*
 * Drives the real Facebook windows from login to import, pressing their buttons and waiting on
 * their signals. Each step needs the one before it, so the first that fails ends the run and its
 * text tells which it was.
 */
#include "FacebookRoad.h"

#include "ModalDialogs.h"

#include "publish/CFacebook.h"
#include "publish/CFacebookImportWidget.h"
#include "publish/CFacebookWebView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace FacebookRoad {

QString loginUploadAndImport(const QString &newAlbumName)
{
    constexpr int Wait = 30000; // only keeps a broken run from hanging; nothing here is timed
    {
        // The scope closes the upload window before the import dialog is made.
        CFacebook window;
        window.show();
        CFacebookWebView *login = CFacebook::showLoginDialog(&window);
        QSignalSpy status(login, &CFacebookWebView::loginStatus);
        if (!status.wait(Wait) || !status.first().first().toBool())
            return QStringLiteral("the login was not granted");
        // Exactly two albums are expected, so this number has to follow the list the server hands
        // out.
        if (!QTest::qWaitFor([&] { return window.cmbAlbum->count() == 2; }, Wait))
            return QStringLiteral("the album list did not come");
        window.rdoCreate->click();
        window.txtAlbum->setText(newAlbumName);
        // The spy and the answer to the message box are both set up before the click, since the
        // box holds up the code that opened it.
        QSignalSpy finished(&window, &CFacebook::uploadFinished);
        ModalDialogs::answerNextMessageBox(QMessageBox::No); // no home page
        window.btnUpload->click();
        if (!finished.wait(Wait * 2) || window.uploadedCount() == 0)
            return QStringLiteral("the upload did not end well");
    }
    CFacebookImportWidget dialog;
    QSignalSpy finished(&dialog, &CFacebookImportWidget::importFinished);
    dialog.show();
    if (!QTest::qWaitFor([&] { return dialog.btnImport->isEnabled(); }, Wait))
        return QStringLiteral("the import offered no album");
    // findText() gives -1 for an unknown album, which clears the selection and is caught by the
    // next check.
    dialog.cmbAlbum->setCurrentIndex(dialog.cmbAlbum->findText(newAlbumName));
    if (dialog.cmbAlbum->currentIndex() < 0)
        return QStringLiteral("the new album is not listed for the import");
    dialog.btnImport->click();
    // A failed photo adds a line to the closing text.
    if (!finished.wait(Wait * 2) || dialog.statusText().contains(QLatin1Char('\n')))
        return QStringLiteral("the import did not end well: ") + dialog.statusText();
    return QString();
}

} // namespace FacebookRoad
