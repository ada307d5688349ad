/*
 * Downloads the photos of one Facebook album and announces the saved files by signal. A token
 * change or a granted login leads to updateAuthorizationState, which sets the buttons and has the
 * album list read; showAlbums then fills the combo box, whose rows follow the order of the album
 * ids. The Import handler starts FacebookAlbumImport for the chosen row, and onImportFinished
 * composes the report, emits the signals and closes the dialog if nothing is left to read. Leaving
 * the dialog by Cancel, Escape or the window's close button ends in reject(), which stops both the
 * fetch and the download.
 */
#include "publish/CFacebookImportWidget.h"

#include "library/core/CPhotoImport.h"
#include "publish/CFacebook.h"
#include "publish/CStatusText.h"
#include "publish/core/FacebookAlbumImport.h"
#include "publish/core/FacebookAlbums.h"
#include "publish/core/FacebookSession.h"
#include "storage/CStyleSheets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
// Gives the widget back with its own type, so that it can be created, named and assigned in one
// expression.
template <typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

CFacebookImportWidget::CFacebookImportWidget(QWidget *parent)
    : QDialog(parent)
    , m_pAlbums(new FacebookAlbums(this))
    , m_pImport(new FacebookAlbumImport(this))
{
    setWindowTitle(tr("Facebook Import"));
    groupBox = named(new QGroupBox(this), "groupBox");
    lblAuth = named(new QLabel(tr("Not Authorized"), groupBox), "lblAuth");
    btnAuthorize = named(new QPushButton(tr("Authorize"), groupBox), "btnAuthorize");
    btnChangeAcc = named(new QPushButton(tr("Change Account"), groupBox), "btnChangeAcc");
    btnRemoveAuth = named(new QPushButton(tr("Remove Authentication"), groupBox), "btnRemoveAuth");
    auto *account = new QHBoxLayout(groupBox);
    account->addWidget(lblAuth, 1);
    account->addWidget(btnAuthorize);
    account->addWidget(btnChangeAcc);
    account->addWidget(btnRemoveAuth);

    groupBox_2 = named(new QGroupBox(this), "groupBox_2");
    lblAlbum = named(new QLabel(tr("Album"), groupBox_2), "lblAlbum");
    cmbAlbum = named(new QComboBox(groupBox_2), "cmbAlbum");
    auto *album = new QHBoxLayout(groupBox_2);
    album->addWidget(lblAlbum);
    album->addWidget(cmbAlbum, 1);

    groupBox_3 = named(new QGroupBox(this), "groupBox_3");
    progressBar = named(new QProgressBar(groupBox_3), "progressBar");
    progressBar->setValue(0);
    progressBar->hide();
    btnCancel = named(new QPushButton(tr("Cancel"), groupBox_3), "btnCancel");
    // Push buttons in a QDialog are auto-default, so a focused Cancel would take the Enter key.
    // With that switched off, Enter goes to Import, the default button.
    btnCancel->setAutoDefault(false);
    btnImport = named(new QPushButton(tr("Import..."), groupBox_3), "btnImport");
    btnImport->setAutoDefault(false);
    btnImport->setDefault(true);
    auto *buttons = new QHBoxLayout(groupBox_3);
    buttons->addWidget(progressBar, 1);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnImport);

    m_pStatus = new CStatusText(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(groupBox);
    layout->addWidget(groupBox_2);
    layout->addWidget(m_pStatus);
    layout->addWidget(groupBox_3);

    connect(btnRemoveAuth, &QPushButton::clicked, this, &CFacebookImportWidget::on_btnRemoveAuth_clicked);
    connect(btnImport, &QPushButton::clicked, this, &CFacebookImportWidget::on_btnImport_clicked);
    connect(btnCancel, &QPushButton::clicked, this, &CFacebookImportWidget::on_btnCancel_clicked);
    connect(btnChangeAcc, &QPushButton::clicked, this, &CFacebookImportWidget::on_btnChangeAcc_clicked);
    connect(btnAuthorize, &QPushButton::clicked, this, &CFacebookImportWidget::on_btnAuthorize_clicked);
    connect(m_pImport, &FacebookAlbumImport::progress, this, [this](int done, int total) {
        // The range is set with each report, so the total need not be known when the import
        // starts: 3 of 12 shows 25%. With a total of 0 minimum and maximum are equal, and
        // QProgressBar shows its busy indicator.
        progressBar->setRange(0, total);
        progressBar->setValue(done);
    });
    connect(m_pAlbums, &FacebookAlbums::fetching, this, [this] {
        // The user waits on the list: Cancel stops the fetch while it runs.
        btnCancel->setText(tr("Stop"));
        // Leaves a message that is already shown in place, for instance a notice from the session.
        if (statusText().isEmpty())
            setStatusText(tr("Reading the album list..."));
    });
    connect(m_pAlbums, &FacebookAlbums::listed, this, &CFacebookImportWidget::showAlbums);
    connect(m_pAlbums, &FacebookAlbums::failed, this, [this](const QString &reason) {
        btnCancel->setText(tr("Cancel"));
        setStatusText(reason);
    });
    connect(m_pImport, &FacebookAlbumImport::finished, this, &CFacebookImportWidget::onImportFinished);
    FacebookSession *session = FacebookSession::getInstance();
    // Connected before load() below, so its signals are not missed; updateAuthorizationState() is
    // also called directly, for a token the shared session already holds.
    connect(session, &FacebookSession::tokenChanged, this, &CFacebookImportWidget::updateAuthorizationState);
    connect(session, &FacebookSession::storageNotice, this, &CFacebookImportWidget::setStatusText);

    setMinimumSize(452, 221);
    setObjectName(QStringLiteral("this"));
    setStyleSheet(CStyleSheets::darkDialogStyleSheet());
    updateAuthorizationState();
    session->load();
}

CFacebookImportWidget::~CFacebookImportWidget() = default;

bool CFacebookImportWidget::isAuthorized() const
{
    return CFacebook::hasAccessToken();
}

bool CFacebookImportWidget::isImporting() const
{
    return m_pImport->isRunning();
}

QString CFacebookImportWidget::statusText() const
{
    return m_pStatus->text();
}

void CFacebookImportWidget::setStatusText(const QString &text)
{
    m_pStatus->setText(text);
}

QStringList CFacebookImportWidget::albumIds() const
{
    return m_pAlbums->ids();
}

void CFacebookImportWidget::updateAuthorizationState()
{
    // The buttons are set from the list as it is before the update; Import is decided again in
    // showAlbums once the new list has arrived.
    updateButtons();
    fetchAlbums();
}

void CFacebookImportWidget::updateButtons()
{
    const bool loggedIn = isAuthorized();
    btnAuthorize->setEnabled(!loggedIn);
    lblAuth->setText(loggedIn ? tr("Authorized") : tr("Not Authorized"));
    btnChangeAcc->setEnabled(loggedIn && !isImporting());
    btnRemoveAuth->setEnabled(loggedIn && !isImporting());
    btnImport->setEnabled(loggedIn && !isImporting() && !m_pAlbums->ids().isEmpty());
}

void CFacebookImportWidget::fetchAlbums()
{
    m_pAlbums->update();
}

void CFacebookImportWidget::showAlbums()
{
    btnCancel->setText(tr("Cancel"));
    // Clears the line only if it still holds the reading notice. The string must match the one set
    // on fetching word for word.
    if (m_pStatus->text() == tr("Reading the album list..."))
        setStatusText(QString());
    cmbAlbum->clear();
    // Names go in the order of ids(), because the Import handler uses the current row as the index
    // of the album's id.
    cmbAlbum->addItems(m_pAlbums->names());
    btnImport->setEnabled(!m_pAlbums->ids().isEmpty() && !isImporting());
}

void CFacebookImportWidget::on_btnRemoveAuth_clicked()
{
    FacebookSession::getInstance()->removeToken();
}

void CFacebookImportWidget::loginStatusHandler(bool b)
{
    if (b)
        updateAuthorizationState();
    else
        setStatusText(tr("The Facebook login was not granted; nothing changed."));
}

void CFacebookImportWidget::on_btnImport_clicked()
{
    const int index = cmbAlbum->currentIndex();
    // The handler checks for itself and does not rely on the button being disabled. An empty combo
    // box has the index -1 and ends here.
    if (isImporting() || !isAuthorized() || index < 0 || index >= m_pAlbums->ids().size())
        return;
    // Remembered now because the list may be refilled during the download; the report and the
    // signal must name the album that was started.
    m_albumName = cmbAlbum->currentText();
    progressBar->setValue(0);
    progressBar->show();
    // Disabled by hand, as updateButtons() would still find no import running before start().
    // onImportFinished calls updateButtons() to bring them back.
    btnImport->setEnabled(false);
    btnChangeAcc->setEnabled(false);
    btnRemoveAuth->setEnabled(false);
    setStatusText(tr("Downloading the photos of \"%1\"...").arg(m_albumName));
    m_pImport->start(m_pAlbums->ids().at(index), CPhotoImport::facebookHandOverDirPath());
}

void CFacebookImportWidget::onImportFinished()
{
    progressBar->hide();
    const QStringList saved = m_pImport->savedFiles();
    QString text = m_pImport->runError();
    if (text.isEmpty()) {
        // An error of the whole run takes the place of the counts. Otherwise an empty album gets
        // its own sentence, and 9 files out of 12 read "9 of 12 photos downloaded.", with
        // "Stopped: " in front if the user broke it off.
        text = m_pImport->photoCount() == 0 ? tr("The album \"%1\" has no photos.").arg(m_albumName)
                                            : tr("%1 of %2 photos downloaded.").arg(saved.size()).arg(m_pImport->photoCount());
        if (m_pImport->wasStopped())
            text = tr("Stopped: ") + text;
    }
    // The first few failures are named; an album of thousands that all fail must still fit the window.
    const QStringList failures = m_pImport->failures();
    constexpr int Shown = 8;
    // mid() copes with fewer than eight entries. With 11 failures, eight are listed and the line
    // after them speaks of 3 more.
    for (const QString &failure : failures.mid(0, Shown))
        text += QLatin1Char('\n') + failure;
    if (failures.size() > Shown)
        text += QLatin1Char('\n') + tr("... and %1 more photos that were not downloaded.").arg(failures.size() - Shown);
    setStatusText(text);
    updateButtons();
    // A partial result is handed over too: photos saved before a stop or beside failed ones still
    // reach the listener, while an empty list is not announced.
    if (!saved.isEmpty())
        emit notifyFacebookImport(saved, m_albumName);
    // Emitted for failed runs as well, after the files have been announced and before accept() can
    // close the dialog.
    emit importFinished();
    // The dialog stays open while there is something the user should read.
    if (m_pImport->failures().isEmpty() && m_pImport->runError().isEmpty() && !saved.isEmpty())
        accept();
}

void CFacebookImportWidget::on_btnCancel_clicked()
{
    // While the list is being read, the button ends just the fetch and the dialog stays open.
    // During a download it stops the import and closes the dialog in one click.
    if (m_pAlbums->isFetching()) {
        m_pAlbums->stop();
        return;
    }
    m_pImport->stop();
    close();
}

void CFacebookImportWidget::on_btnChangeAcc_clicked()
{
    // The stored token is removed before the login dialog opens, so the new login does not start
    // beside the old one.
    on_btnRemoveAuth_clicked();
    CFacebook::showLoginDialog(this);
}

void CFacebookImportWidget::on_btnAuthorize_clicked()
{
    CFacebook::showLoginDialog(this);
}

void CFacebookImportWidget::reject()
{
    // QDialog routes Escape and the closing of a visible dialog through here, so after Cancel the
    // import's stop() is called a second time and must accept that. accept() does not pass this
    // way.
    m_pAlbums->stop();
    m_pImport->stop();
    QDialog::reject();
}
