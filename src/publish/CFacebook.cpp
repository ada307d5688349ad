/*
 * Drives an upload of photos to Facebook from one window: login state, album choice, progress and
 * result. The login lives in the shared FacebookSession, whose tokenChanged signal leads to
 * updateAuthorizationState, which sets the buttons and has the album list updated. The combo box
 * mirrors that list row by row, and the Upload handler turns the chosen row into an album id and
 * starts FacebookUpload. Progress and the end of the run come back as signals, with
 * onUploadFinished restoring the controls and reporting. One button serves as Cancel and Stop, and
 * m_bStopped tells the end of the run that the user broke it off.
 */
#include "publish/CFacebook.h"

#include "widgets/CMessageBoxes.h"
#include "publish/CFacebookWebView.h"
#include "publish/core/FacebookAlbums.h"
#include "publish/core/FacebookSession.h"
#include "publish/core/FacebookUpload.h"
#include "publish/core/HttpCall.h"
#include "publish/core/HttpClient.h"
#include "storage/CStyleSheets.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Returns the widget with its own type, so that creation, naming and assignment fit in one
// expression. It takes layouts too, as it needs no more than setObjectName.
template <typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

CFacebook::CFacebook(QWidget *parent)
    : CUploadWindow(QStringLiteral("Facebook"), parent)
    , m_pAlbums(new FacebookAlbums(this))
    , m_pUpload(new FacebookUpload(this))
{
    grpAccount = named(new QGroupBox(this), "grpAccount");
    lblWelcome = named(new QLabel(grpAccount), "lblWelcome");
    btnAuth = named(new QPushButton(tr("Authorize"), grpAccount), "btnAuth");
    btnChangeAccount = named(new QPushButton(tr("Change Account"), grpAccount), "btnChangeAccount");
    btnRemoveAuth = named(new QPushButton(tr("Remove Authentication"), grpAccount), "btnRemoveAuth");
    auto *account = named(new QGridLayout(grpAccount), "gridLayout_3");
    account->addWidget(lblWelcome, 0, 0, 1, 2);
    account->addWidget(btnAuth, 1, 0);
    account->addWidget(btnChangeAccount, 1, 1);
    account->addWidget(btnRemoveAuth, 1, 2);

    grpAlbum = named(new QGroupBox(this), "grpAlbum");
    rdoExist = named(new QRadioButton(tr("Existing Album"), grpAlbum), "rdoExist");
    rdoExist->setChecked(true);
    lblAlbum = named(new QLabel(tr("Album"), grpAlbum), "lblAlbum");
    lblAlbum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmbAlbum = named(new QComboBox(grpAlbum), "cmbAlbum");
    rdoCreate = named(new QRadioButton(tr("Create Album"), grpAlbum), "rdoCreate");
    lblAlbuName = named(new QLabel(tr("Album Name"), grpAlbum), "lblAlbuName");
    lblAlbuName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblAlbuName->setMargin(4);
    lblAlbuName->setIndent(6);
    txtAlbum = named(new QLineEdit(grpAlbum), "txtAlbum");
    // Matches the initially checked "Existing Album"; the two radio button handlers swap this
    // field and cmbAlbum from then on.
    txtAlbum->setEnabled(false);
    btnDeleteAlbum = named(new QPushButton(tr("Delete"), grpAlbum), "btnDeleteAlbum");
    btnDeleteAlbum->setEnabled(false);
    btnDeleteAlbum->hide();
    auto *album = new QGridLayout(grpAlbum);
    album->addWidget(rdoExist, 0, 0);
    album->addWidget(lblAlbum, 0, 1);
    album->addWidget(cmbAlbum, 0, 2);
    album->addWidget(btnDeleteAlbum, 0, 3);
    album->addWidget(rdoCreate, 1, 0);
    album->addWidget(lblAlbuName, 1, 1);
    album->addWidget(txtAlbum, 1, 2);
    album->setColumnStretch(2, 1);

    grpButton = named(new QGroupBox(this), "grpButton");
    // The object name differs from the member's name and is the same string that
    // getButtonStyleSheet is given below; change both together.
    btnFacebook = named(new QPushButton(grpButton), "faceBookButton");
    btnFacebook->setFixedSize(32, 32);
    btnFacebook->setStyleSheet(CStyleSheets::getButtonStyleSheet(
        QStringLiteral("faceBookButton"), QStringLiteral("icon_facebook_01_32x32.png"),
        QStringLiteral("icon_facebook_01_hover_32x32.png"), QStringLiteral("icon_facebook_01_active_32x32.png")));
    progressBar = named(new QProgressBar(grpButton), "progressBar");
    progressBar->setRange(0, 312);
    progressBar->setValue(0);
    progressBar->hide();
    btnUpload = named(new QPushButton(tr("Upload"), grpButton), "btnUpload");
    btnCancel = named(new QPushButton(tr("Cancel"), grpButton), "btnCancel");
    auto *buttons = new QHBoxLayout(grpButton);
    buttons->addWidget(btnFacebook);
    buttons->addWidget(progressBar, 1);
    // A hidden progress bar takes no room in the layout, so this stretch keeps Upload and Cancel
    // at the right edge between runs.
    buttons->addStretch();
    buttons->addWidget(btnUpload);
    buttons->addWidget(btnCancel);

    contentLayout()->addWidget(grpAccount);
    contentLayout()->addWidget(grpAlbum);
    contentLayout()->addWidget(grpButton);

    connect(btnFacebook, &QPushButton::clicked, this, &CFacebook::on_btnFacebook_clicked);
    connect(btnDeleteAlbum, &QPushButton::clicked, this, &CFacebook::on_btnDeleteAlbum_clicked);
    // clicked is emitted for the user's clicks but not for setChecked(), so code that switches the
    // radio buttons itself must also set the enabled states of cmbAlbum and txtAlbum.
    connect(rdoCreate, &QRadioButton::clicked, this, &CFacebook::on_rdoCreate_clicked);
    connect(rdoExist, &QRadioButton::clicked, this, &CFacebook::on_rdoExist_clicked);
    connect(btnCancel, &QPushButton::clicked, this, &CFacebook::on_btnCancel_clicked);
    connect(btnRemoveAuth, &QPushButton::clicked, this, &CFacebook::on_btnRemoveAuth_clicked);
    connect(btnChangeAccount, &QPushButton::clicked, this, &CFacebook::on_btnChangeAccount_clicked);
    connect(btnUpload, &QPushButton::clicked, this, &CFacebook::on_btnUpload_clicked);
    connect(btnAuth, &QPushButton::clicked, this, &CFacebook::on_btnAuth_clicked);
    connect(m_pUpload, &FacebookUpload::progress, this, [this](int done, int total) {
        // Scales the run to the bar's range, multiplying first because the division is in
        // integers: 1 of 3 gives 312 * 1 / 3 = 104, whereas 1 / 3 alone would be 0. A total of 0
        // shows an empty bar instead of dividing by zero.
        progressBar->setValue(total > 0 ? progressBar->maximum() * done / total : 0);
    });
    connect(m_pUpload, &FacebookUpload::albumCreated, this, [this](const QString &id, const QString &name) {
        if (m_pAlbums->ids().contains(id))
            return; // one the list already shows (found again after an unconfirmed creation)
        // The id list and the combo box grow together. Row n of cmbAlbum must stand for
        // ids().at(n), because the Upload and Delete handlers look the album up by the current
        // row.
        m_pAlbums->append(id, name);
        cmbAlbum->addItem(name);
    });
    connect(m_pAlbums, &FacebookAlbums::fetching, this, [this] {
        // The user waits on the list: Cancel stops the fetch while it runs.
        btnCancel->setText(tr("Stop"));
        // A message already on the status line, such as the outcome of a run, is left standing;
        // the reading notice fills an empty line only.
        if (statusText().isEmpty())
            setStatusText(tr("Reading the album list..."));
    });
    connect(m_pAlbums, &FacebookAlbums::listed, this, &CFacebook::showAlbums);
    connect(m_pAlbums, &FacebookAlbums::failed, this, [this](const QString &reason) {
        // The list can fail while an upload is running; the button must then go on reading "Stop"
        // for the upload.
        btnCancel->setText(m_pUpload->isRunning() ? tr("Stop") : tr("Cancel"));
        setStatusText(reason);
    });
    connect(m_pUpload, &FacebookUpload::finished, this, &CFacebook::onUploadFinished);

    FacebookSession *session = FacebookSession::getInstance();
    // Both connections are made before load() at the end of the constructor, so that whatever it
    // signals reaches this window. The explicit updateAuthorizationState() covers the case that
    // the shared session already holds a token and load() has nothing new to report.
    connect(session, &FacebookSession::tokenChanged, this, &CFacebook::updateAuthorizationState);
    connect(session, &FacebookSession::storageNotice, this, &CFacebook::setStatusText);
    setStatusText(QString());
    setMinimumSize(529, 309);
    setObjectName(QStringLiteral("this"));
    setStyleSheet(CStyleSheets::darkDialogStyleSheet());
    updateAuthorizationState();
    session->load();
}

CFacebook::~CFacebook() = default;

CFacebookWebView *CFacebook::showLoginDialog(QWidget *receiver)
{
    auto *dialog = new CFacebookWebView(receiver);
    // The connection is by name because receiver is a plain QWidget here; CFacebook and
    // CFacebookImportWidget both declare the slot. A renamed or missing slot is not caught by the
    // compiler: Qt prints a warning at run time and the login result is lost.
    connect(dialog, SIGNAL(loginStatus(bool)), receiver, SLOT(loginStatusHandler(bool)));
    dialog->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    // The dialog is gone once it has closed, so a caller must not keep the returned pointer beyond
    // that. show() does not wait: the result arrives through the slot, while window modality
    // blocks the receiver's window.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    return dialog;
}

bool CFacebook::hasAccessToken()
{
    return FacebookSession::getInstance()->hasAccessToken();
}

QString CFacebook::accessToken()
{
    return FacebookSession::getInstance()->accessToken();
}

bool CFacebook::isAuthorized() const
{
    return hasAccessToken();
}

bool CFacebook::isUploading() const
{
    return m_pUpload->isRunning();
}

int CFacebook::uploadedCount() const
{
    return m_pUpload->uploadedCount();
}

void CFacebook::setLoggedIn(bool loggedIn)
{
    btnAuth->setEnabled(!loggedIn);
    lblWelcome->setText(loggedIn ? tr("Authorized") : QString());
    // A token change can arrive during an upload. Without this test it would enable Upload, Change
    // Account and Remove Authentication in the middle of the run.
    const bool idle = !m_pUpload->isRunning();
    btnChangeAccount->setEnabled(loggedIn && idle);
    btnRemoveAuth->setEnabled(loggedIn && idle);
    btnUpload->setEnabled(loggedIn && idle);
}

QStringList CFacebook::albumIds() const
{
    return m_pAlbums->ids();
}

void CFacebook::updateAuthorizationState()
{
    const bool loggedIn = isAuthorized();
    setLoggedIn(loggedIn);
    m_pAlbums->update();
}

void CFacebook::showAlbums()
{
    btnCancel->setText(m_pUpload->isRunning() ? tr("Stop") : tr("Cancel"));
    // The notice is removed by comparing its text, so this string must stay identical to the one
    // set when fetching begins. Other messages are kept.
    if (statusText() == tr("Reading the album list..."))
        setStatusText(QString());
    cmbAlbum->clear();
    cmbAlbum->addItems(m_pAlbums->names());
}

void CFacebook::on_btnFacebook_clicked()
{
    QDesktopServices::openUrl(FacebookSession::getInstance()->homePage());
}

void CFacebook::on_btnDeleteAlbum_clicked()
{
    const int index = cmbAlbum->currentIndex();
    if (CMessageBoxes::askYesNo(this, tr("Do you want to delete this album?")) != CMessageBoxes::ConfirmYes || index < 0
        || index >= m_pAlbums->ids().size() || !isAuthorized())
        return;
    const QUrl album = FacebookSession::getInstance()->objectUrl(m_pAlbums->ids().at(index));
    if (!album.isValid()) {
        setStatusText(tr("The album cannot be used: Facebook gave it an id that is no id."));
        return;
    }
    HttpCall *call = HttpClient::getInstance()->deleteResource(album, this);
    // deleteLater waits for the event loop, so the call object is not destroyed while its own
    // finished signal is still being delivered.
    connect(call, &HttpCall::finished, call, &QObject::deleteLater);
    btnDeleteAlbum->setEnabled(!m_pAlbums->ids().isEmpty());
}

void CFacebook::on_rdoCreate_clicked(bool checked)
{
    if (!checked)
        return;
    cmbAlbum->setEnabled(false);
    txtAlbum->setEnabled(true);
}

void CFacebook::on_rdoExist_clicked(bool checked)
{
    if (!checked)
        return;
    txtAlbum->setEnabled(false);
    cmbAlbum->setEnabled(true);
}

void CFacebook::loginStatusHandler(bool b)
{
    if (b)
        updateAuthorizationState();
    else
        setStatusText(tr("The Facebook login was not granted; nothing changed."));
}

void CFacebook::on_btnCancel_clicked()
{
    // One click ends one thing, in this order: the album fetch, then the upload, then the window.
    // With a fetch and an upload both running, the first click stops the fetch and leaves the
    // upload alone.
    if (m_pAlbums->isFetching()) {
        m_pAlbums->stop();
        return;
    }
    if (m_pUpload->isRunning()) {
        // Set before stop(), because the run may end inside that call and onUploadFinished reads
        // the flag to decide whether to ask its question.
        m_bStopped = true;
        m_pUpload->stop();
        return;
    }
    close();
}

void CFacebook::on_btnRemoveAuth_clicked()
{
    // The controls are not touched here; their refresh hangs on the tokenChanged connection, which
    // serves the import dialog in the same way.
    FacebookSession::getInstance()->removeToken();
}

void CFacebook::on_btnChangeAccount_clicked()
{
    on_btnRemoveAuth_clicked();
    showLoginDialog(this);
}

void CFacebook::on_btnAuth_clicked()
{
    showLoginDialog(this);
}

void CFacebook::on_btnUpload_clicked()
{
    if (m_pUpload->isRunning() || !isAuthorized())
        return;
    m_bStopped = false;
    const QStringList files = filesToUpload(m_strImagePath);
    if (files.isEmpty()) {
        setStatusText(tr("There are no photos to upload."));
        return;
    }
    // "me" stands for the account's default album and remains when no row is chosen, as with an
    // empty list, where currentIndex() is -1. For a new album it is passed along with a name that
    // is not empty; a name of blanks alone is trimmed to nothing and refused.
    QString albumId = QStringLiteral("me");
    QString newAlbum;
    if (rdoCreate->isChecked()) {
        newAlbum = txtAlbum->text().trimmed();
        if (newAlbum.isEmpty()) {
            setStatusText(tr("Please enter album name"));
            return;
        }
    } else if (cmbAlbum->currentIndex() >= 0 && cmbAlbum->currentIndex() < m_pAlbums->ids().size()) {
        albumId = m_pAlbums->ids().at(cmbAlbum->currentIndex());
    }
    // Must come before start(): if the run ends at once, onUploadFinished calls setRunning(false),
    // and a later setRunning(true) would leave the window looking busy with nothing running.
    setRunning(true);
    setStatusText(files.size() == 1 ? tr("Uploading 1 photo to Facebook...")
                                     : tr("Uploading %1 photos to Facebook...").arg(files.size()));
    m_pUpload->start(files, albumId, newAlbum);
}

void CFacebook::setRunning(bool running)
{
    progressBar->setValue(0);
    progressBar->setVisible(running);
    btnCancel->setText(running ? tr("Stop") : tr("Cancel"));
    // Switched directly rather than through setLoggedIn, which asks m_pUpload whether it runs and
    // would still find it idle just before start(). After a run setLoggedIn has the last word, so
    // the buttons do not stay enabled without a login.
    btnChangeAccount->setEnabled(!running);
    btnUpload->setEnabled(!running);
    btnRemoveAuth->setEnabled(!running);
    if (!running)
        setLoggedIn(isAuthorized());
}

void CFacebook::onUploadFinished()
{
    setRunning(false);
    setStatusText(m_pUpload->summary());
    // The name of the new album is kept when nothing was sent or the run failed, so the user can
    // try again without typing it anew.
    if (m_pUpload->uploadedCount() > 0 && m_pUpload->runError().isEmpty())
        txtAlbum->clear();
    // Emitted before the question below, so listeners learn of the end without waiting for the
    // user's answer.
    emit uploadFinished();
    // The home page is offered only after a run that sent every photo.
    const bool allSent = m_pUpload->runError().isEmpty() && m_pUpload->run().complete();
    // No question after a stop or in a window that is no longer visible: closing sets m_bStopped
    // as well, and a run it ends must not bring up a message box.
    if (allSent && !m_bStopped && isVisible()
        && CMessageBoxes::askYesNo(this, m_pUpload->summary() + QStringLiteral("\n\n")
                                             + tr("Launch Facebook homepage?")) == CMessageBoxes::ConfirmYes)
        on_btnFacebook_clicked();
}

void CFacebook::closeEvent(QCloseEvent *event)
{
    // The flag comes first for the same reason as in the Cancel handler. Both stop() calls are
    // made without asking whether anything runs, so they must also accept an idle object.
    m_bStopped = true;
    m_pAlbums->stop();
    m_pUpload->stop();
    event->accept();
}
