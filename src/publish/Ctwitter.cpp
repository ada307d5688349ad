/*
 * Signs the user in with a user id and password and posts the chosen photos, one request at a
 * time. postTwitPic starts a run, sendNext posts one file, and readRply settles its outcome and
 * calls sendNext again until no file is left or m_stopRequested is set; finishRun then resets the
 * window and reports. m_pCall doubles as the busy flag: sendNext sets it and readRply clears it.
 * The user id is read at once but the password arrives through a signal of the secret store, so
 * the window starts logged out.
 */
#include "publish/Ctwitter.h"

#include "widgets/CMessageBoxes.h"
#include "publish/CAccountBox.h"
#include "publish/CUploadWindow.h"
#include "publish/authdlg.h"
#include "publish/core/QtFlickr.h"
#include "publish/core/HttpCall.h"
#include "publish/core/HttpClient.h"
#include "publish/core/SecretStore.h"
#include "publish/core/ServiceAddresses.h"
#include "storage/CStyleSheets.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QGroupBox>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>

Q_LOGGING_CATEGORY(lcTwitter, "pelicanstone.twitter", QtWarningMsg)

namespace {
const char PasswordKey[] = "pass";

// QSettings cannot be copied; returning the temporary works because C++17 constructs it directly
// in the caller's variable.
QSettings twitterSettings()
{
    return QSettings(QStringLiteral("pelicanstone"), QStringLiteral("Twitter"));
}
} // namespace

Ctwitter::Ctwitter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("this"));
    // Without this attribute a plain QWidget subclass does not paint the background its style
    // sheet sets.
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(QStringLiteral("Twitter"));
    // Taller than the form of old by one line: where the password is kept is said there.
    setFixedSize(526, 190);
    setStyleSheet(CStyleSheets::darkDialogStyleSheet());

    auto make = [](const QString &text, const char *name, QWidget *parent) {
        auto *button = new QPushButton(text, parent);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    m_pAccount = new CAccountBox(this);
    // These three buttons belong to the account box; the members are only shortcuts to them.
    btnAuth = m_pAccount->btnAuth;
    btnChangeAccount = m_pAccount->btnChangeAccount;
    btnRemoveAuth = m_pAccount->btnRemoveAuth;

    auto *grpButton = new QGroupBox(this);
    grpButton->setObjectName(QStringLiteral("grpButton"));
    auto *row = new QHBoxLayout(grpButton);
    btnTwitter = make(QString(), "twitterButton", grpButton);
    btnTwitter->setFixedSize(32, 32);
    btnTwitter->setStyleSheet(CStyleSheets::getButtonStyleSheet(QStringLiteral("twitterButton"),
                                                                 QStringLiteral("icon_twitter_01_32x32.png"),
                                                                 QStringLiteral("icon_twitter_01_hover_32x32.png"),
                                                                 QStringLiteral("icon_twitter_01_active_32x32.png")));
    btnUpload = make(tr("Upload"), "btnUpload", grpButton);
    progressBar = new QProgressBar(grpButton);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setMaximum(312);
    progressBar->setValue(0);
    btnCancel = make(tr("Cancel"), "btnCancel", grpButton);
    row->addWidget(btnTwitter);
    row->addWidget(btnUpload);
    row->addWidget(progressBar, 1);
    row->addWidget(btnCancel);

    auto *column = new QVBoxLayout(this);
    column->addWidget(m_pAccount);
    column->addWidget(grpButton);
    m_pNotice = new QLabel(this);
    m_pNotice->setObjectName(QStringLiteral("lblNotice"));
    m_pNotice->setWordWrap(true);
    m_pNotice->setTextFormat(Qt::PlainText);
    column->addWidget(m_pNotice);

    m_secrets = new SecretStore(QStringLiteral("Pelicanstone Twitter"), this);
    // The user id must be in m_userName before this runs, since isLoggedIn needs both values;
    // loadCredentials therefore reads it before it asks for the password.
    connect(m_secrets, &SecretStore::readFinished, this, [this](const QString &key, const QString &value) {
        if (key != QLatin1String(PasswordKey))
            return;
        m_password = value;
        setLoggedIn(isLoggedIn());
        emit credentialsLoaded();
    });
    connect(m_secrets, &SecretStore::writeFinished, this, [this](const QString &, bool ok, const QString &error) {
        if (!ok)
            m_pNotice->setText(tr("The password could not be kept: %1").arg(error));
        // Asked for after a failed write as well as a good one; a notice that is not empty
        // replaces the failure text set just above.
        const QString notice = SecretStore::takeFallbackNotice();
        if (!notice.isEmpty())
            m_pNotice->setText(notice);
    });
    connect(btnAuth, &QPushButton::clicked, this, &Ctwitter::authClicked);
    connect(btnChangeAccount, &QPushButton::clicked, this, &Ctwitter::changeAuthClicked);
    connect(btnRemoveAuth, &QPushButton::clicked, this, &Ctwitter::removeAuthClicked);
    connect(btnCancel, &QPushButton::clicked, this, &Ctwitter::cancelClicked);
    connect(btnUpload, &QPushButton::clicked, this, &Ctwitter::postTwitPic);
    connect(btnTwitter, &QPushButton::clicked, this, &Ctwitter::openUrl);
    // Logged out until the password is read. loadCredentials comes last, when the handlers above
    // are connected and the buttons they change exist.
    setLoggedIn(false);
    loadCredentials();
}

Ctwitter::~Ctwitter() = default;

bool Ctwitter::isRunning() const
{
    return !m_pCall.isNull();
}

bool Ctwitter::isLoggedIn() const
{
    // A user id of blanks is none.
    return !m_userName.trimmed().isEmpty() && !m_password.isEmpty();
}

// Upload stays disabled while a request is out, even with a complete login, so a password that
// arrives or changes during a run does not enable it.
void Ctwitter::setLoggedIn(bool loggedIn)
{
    m_pAccount->setLoggedIn(loggedIn);
    btnUpload->setEnabled(loggedIn && !isRunning());
}

void Ctwitter::loadCredentials()
{
    QSettings settings = twitterSettings();
    m_userName = settings.value(QStringLiteral("Twitter/uname")).toString();
    // Continues when the keyring answers.
    m_secrets->read(QLatin1String(PasswordKey));
}

void Ctwitter::saveCredentials()
{
    QSettings settings = twitterSettings();
    settings.setValue(QStringLiteral("Twitter/uname"), m_userName);
    settings.sync();
    m_secrets->write(QLatin1String(PasswordKey), m_password);
}

// Empties the whole Twitter settings store, not just the user id, so any other value kept there
// would go too. The copies in memory are left to the caller.
void Ctwitter::clearCredentials()
{
    QSettings settings = twitterSettings();
    settings.clear();
    m_secrets->remove(QLatin1String(PasswordKey));
}

void Ctwitter::authClicked()
{
    // A dialog left from an earlier login is deleted first, so each login starts with empty fields
    // and dialogs do not pile up under this window.
    delete m_pAuthDlg.data();
    m_pAuthDlg = new authdlg(this);
    m_pAuthDlg->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    // exec() blocks here with its own event loop; closing the dialog counts as a rejection and
    // leaves the account as it is.
    if (m_pAuthDlg->exec() != QDialog::Accepted)
        return;
    m_userName = m_pAuthDlg->m_userId;
    m_password = m_pAuthDlg->m_password;
    if (isLoggedIn())
        setLoggedIn(true);
    saveCredentials();
}

void Ctwitter::changeAuthClicked()
{
    clearCredentials();
    m_stopRequested = false;
    authClicked();
}

void Ctwitter::removeAuthClicked()
{
    clearCredentials();
    // Forgotten in memory too: nothing may post with a removed account.
    m_userName.clear();
    m_password.clear();
    setLoggedIn(false);
}

// Does nothing when there is no file, a request is already out or the login is incomplete. A stop
// or network failure of the previous run must be cleared here, or sendNext would end the new run
// before its first request.
void Ctwitter::postTwitPic()
{
    const QStringList files = CUploadWindow::filesToUpload(m_singleImagePath);
    if (files.isEmpty() || isRunning() || !isLoggedIn())
        return;
    m_run.start(files);
    m_stopRequested = false;
    m_networkFailed = false;
    btnUpload->setEnabled(false);
    // Photos accepted earlier count as done from the start. With 5 files a step is 312 / 5 = 62,
    // so 2 accepted photos put the bar at 124. The division comes first and drops the remainder;
    // readRply adds the same step for each answer.
    progressBar->setValue(progressBar->maximum() / int(files.size()) * m_run.acceptedCount());
    sendNext();
}

void Ctwitter::sendNext()
{
    const QString next = m_run.next();
    // An empty path means the run has nothing left to send. The stop flag is tested here too, so
    // every way of ending a run from readRply goes through finishRun once.
    if (next.isEmpty() || m_stopRequested) {
        finishRun();
        return;
    }
    m_currentPath = next;
    const ServiceAddresses addresses = ServiceAddresses::current();
    m_pCall = HttpClient::getInstance()->postFile(
        ServiceAddresses::join(addresses.twitpic, QStringLiteral("/api/uploadAndPost")),
        {{QStringLiteral("username"), m_userName}, {QStringLiteral("password"), m_password}},
        QStringLiteral("media"), next, HttpClient::imageContentType(next), this);
    connect(m_pCall, &HttpCall::finished, this, &Ctwitter::readRply);
}

// Handles the end of the request sendNext made for m_currentPath. m_pCall is cleared first, so
// that isRunning() is already false when sendNext or finishRun is reached and Upload can be
// enabled again.
void Ctwitter::readRply()
{
    HttpCall *call = m_pCall;
    m_pCall = nullptr;
    if (!call)
        return;
    // Deleted later and not at once, because this slot runs inside the call's own finished signal
    // and still reads from it below.
    call->deleteLater();
    // The photo was posted only when the service named the media id it gave it.
    QtfResponse response;
    QtfError error;
    QtFlickr::read(*call, {{QStringLiteral("mediaid"), QString()}}, response, error);
    m_run.settle(m_currentPath, error.uploadAnswer(response.elements.value(QStringLiteral("mediaid")).text.trimmed()));
    // An aborted request is settled above like the others, then ends the run; with m_networkFailed
    // still false, finishRun shows no message for it.
    if (call->outcome() == HttpCall::Outcome::Aborted) {
        m_stopRequested = true;
        finishRun();
        return;
    }
    // The service cannot be reached or stopped answering: the other photos would fail the same way, so
    // they are not tried, and their line names the cause (a refused certificate is not a silent service).
    if (call->serviceUnreachable()) {
        // Both flags are needed: m_stopRequested makes the sendNext below end the run, and
        // m_networkFailed keeps finishRun from treating that as the user's stop and staying
        // silent.
        m_networkFailed = true;
        m_stopRequested = true;
        m_run.failRemaining(call->outcome() == HttpCall::Outcome::TimedOut ? tr("not sent: twitpic stopped answering.")
                                                                           : tr("not sent: %1").arg(call->errorString()));
    }
    qCDebug(lcTwitter) << "photo answered; accepted so far" << m_run.acceptedCount();
    progressBar->setValue(progressBar->value() + progressBar->maximum() / int(m_run.files().size()));
    sendNext();
}

// Restores the window first and emits uploadRunFinished before any message box, so listeners do
// not wait for the user to answer one. After that, a stop by the user ends quietly, problems are
// shown as a summary, and only a complete run offers to open the home page.
void Ctwitter::finishRun()
{
    progressBar->setValue(0);
    setLoggedIn(isLoggedIn());
    emit uploadRunFinished();
    if (m_stopRequested && !m_networkFailed)
        return;
    if (m_run.hasProblems()) {
        CMessageBoxes::showInformation(tr("Error::") + m_run.summary());
        return;
    }
    if (m_stopRequested || !m_run.complete())
        return;
    if (CMessageBoxes::askYesNo(this, tr("Upload Sucessfull. \n\n Launch Twitter homepage?")) == CMessageBoxes::ConfirmYes)
        openUrl();
}

void Ctwitter::cancelClicked()
{
    // Taken before the abort: once readRply has handled the end of the call, m_pCall is null and
    // isRunning() would say that nothing was under way.
    const bool wasRunning = isRunning();
    // Set before the abort, so that an answer handled from now on cannot lead sendNext to post
    // another photo.
    m_stopRequested = true;
    if (m_pCall)
        m_pCall->abort();
    // Photos posted before the Cancel stay posted: the user is told how many before the window goes, which
    // photo may have been posted too (its request went out whole, its answer did not come) and which were not sent.
    if (wasRunning) {
        m_run.stop();
        CMessageBoxes::showInformation(m_run.stoppedSummary(QStringLiteral("twitpic")));
    }
    close();
}

void Ctwitter::openUrl()
{
    QDesktopServices::openUrl(ServiceAddresses::current().twitterHome);
}
