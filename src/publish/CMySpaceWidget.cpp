/*
 * Signs the user in to MySpace over OAuth, lists the account's albums and uploads photos into the
 * chosen one. One request runs at a time: send() notes its step and keeps the call, and
 * onFinished() reads the answer by that step and starts what follows. A login passes through
 * request token, approval page, access token, user id and albums; a stored login goes straight to
 * the albums. An upload alternates between encoding a photo in the background and posting it until
 * finishRun() closes the run. The running call, the encoding and the album parse together make the
 * window busy, while the two stop flags tell a run that it must end and whether the user wanted
 * that.
 */
#include "publish/CMySpaceWidget.h"

#include "widgets/CMessageBoxes.h"
#include "publish/CAccountBox.h"
#include "publish/CLoginPageAddress.h"
#include "publish/CUploadWindow.h"
#include "publish/core/HttpCall.h"
#include "publish/core/HttpClient.h"
#include "publish/core/MySpaceApi.h"
#include "publish/core/OAuth.h"
#include "publish/core/SecretStore.h"
#include "publish/core/ServiceAddresses.h"
#include "storage/CStyleSheets.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

// Only warnings and above are on by default, so the request lines that send() logs at debug level
// appear only when the category is switched on.
Q_LOGGING_CATEGORY(lcMySpace, "pelicanstone.myspace", QtWarningMsg)

namespace {
// These names serve for writing, reading and removing the keyring entries, and the read handler
// tells the two answers apart by them. Changing one would orphan the logins already stored.
const QString TokenKey = QStringLiteral("oauth_token");
const QString SecretKey = QStringLiteral("oauth_token_secret");
// The consumer credentials the service issued to this application; the settings may override them.
const char DefaultConsumerKey[] = "0123456789abcdef0123456789abcdef";
const char DefaultConsumerSecret[] = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// QSettings cannot be copied; returning the freshly built temporary works because no copy is made,
// so this must stay a single return expression.
QSettings mySpaceSettings()
{
    return QSettings(QStringLiteral("Quirinelle"), QStringLiteral("MySpace"));
}

// An empty setting counts as missing: with consumer_key stored as "" the fallback is returned,
// just as when the key is not there.
QByteArray settingOr(const char *key, const char *fallback)
{
    const QString value = mySpaceSettings().value(QLatin1String(key)).toString();
    return value.isEmpty() ? QByteArray(fallback) : value.toUtf8();
}

// Carries the parse result from the worker back to the widget. When read is false, error holds the
// text for the status line and albums is not used.
struct AlbumList
{
    bool read = false;
    QList<MySpaceApi::Album> albums;
    QString error;
};
} // namespace

CMySpaceWidget::CMySpaceWidget(QWidget *parent)
    : QWidget(parent)
{
    m_pOAuth = new OAuth(this);
    m_pOAuth->setConsumerCredentials(settingOr("consumer_key", DefaultConsumerKey),
                                     settingOr("consumer_secret", DefaultConsumerSecret));
    // The form must exist before the lines below, which hide its controls, and before
    // setLoggedIn(), which reaches into the account box and the Upload button.
    buildForm();
    m_singleImagePath.clear();
    // The controls for creating an album stay out of sight, and rdoExist is checked in
    // buildForm(), so an upload goes to an album from the list.
    rdoCreate->hide();
    lblAlbuName->hide();
    txtAlbum->hide();
    btnDeleteAlbum->hide();
    progressBar->hide();
    setLoggedIn(false);

    // The stored login: token, then its secret, from the keyring; the user id from the settings store.
    m_secrets = new SecretStore(QStringLiteral("Pelicanstone MySpace"), this);
    // The two reads are chained: the secret is asked for only when the token has arrived, so
    // m_storedToken is already filled when the second answer comes in.
    connect(m_secrets, &SecretStore::readFinished, this, [this](const QString &key, const QString &value) {
        if (key == TokenKey) {
            m_storedToken = value.toUtf8();
            m_secrets->read(SecretKey);
            return;
        }
        if (key != SecretKey)
            return;
        const QString userId = mySpaceSettings().value(QStringLiteral("user_id")).toString();
        // All three parts are needed. If the token, the secret or the user id is blank, the widget
        // stays logged out and reports idle without contacting the service.
        if (m_storedToken.trimmed().isEmpty() || value.trimmed().isEmpty() || userId.trimmed().isEmpty()) {
            emit idle();
            return;
        }
        m_pOAuth->setOAuthToken(m_storedToken);
        m_pOAuth->setOAuthTokenSecret(value.toUtf8());
        setLoggedIn(true);
        loadAlbums();
    });
    connect(m_secrets, &SecretStore::writeFinished, this, [this](const QString &, bool ok, const QString &error) {
        if (!ok)
            setStatus(tr("The login could not be kept: %1").arg(error));
        // The fallback notice is looked for after failed and successful writes alike, and when
        // there is one it replaces the error text set just before.
        const QString notice = SecretStore::takeFallbackNotice();
        if (!notice.isEmpty())
            setStatus(notice);
    });
    // Reading starts only after both handlers are connected, so no answer can arrive unheard.
    m_secrets->read(TokenKey);

    setObjectName(QStringLiteral("this"));
    // A plain QWidget subclass paints no style sheet background unless this attribute is set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(CStyleSheets::darkDialogStyleSheet());
    btnMySpace->setStyleSheet(CStyleSheets::getButtonStyleSheet(QStringLiteral("btnMySpace"),
                                                                 QStringLiteral("icon_myspace_01_32x32.png"),
                                                                 QStringLiteral("icon_myspace_01_hover_32x32.png"),
                                                                 QStringLiteral("icon_myspace_01_active_32x32.png")));
}

CMySpaceWidget::~CMySpaceWidget() = default;

void CMySpaceWidget::buildForm()
{
    setWindowTitle(QStringLiteral("Myspace"));
    setFixedSize(537, 328);
    // The object name matters as much as the caption: connectSlotsByName() finds a slot such as
    // on_btnUpload_clicked by it, so a renamed button would lose its slot.
    auto make = [](const QString &text, const char *name, QWidget *parent) {
        auto *button = new QPushButton(text, parent);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    btnMySpace = make(QString(), "btnMySpace", this);
    btnMySpace->setFixedSize(32, 32);

    m_pAccount = new CAccountBox(this);
    // These members are second names for the account box's own buttons, so enabling or disabling
    // them here changes the buttons shown in the box.
    btnAuth = m_pAccount->btnAuth;
    btnChangeAccount = m_pAccount->btnChangeAccount;
    btnRemoveAuth = m_pAccount->btnRemoveAuth;

    auto *grpAlbum = new QGroupBox(this);
    grpAlbum->setObjectName(QStringLiteral("grpAlbum"));
    auto *albumGrid = new QGridLayout(grpAlbum);
    rdoExist = new QRadioButton(tr("Existing Album"), grpAlbum);
    rdoExist->setObjectName(QStringLiteral("rdoExist"));
    rdoExist->setChecked(true);
    auto *lblAlbum = new QLabel(tr("Album"), grpAlbum);
    lblAlbum->setObjectName(QStringLiteral("lblAlbum"));
    lblAlbum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmbAlbum = new QComboBox(grpAlbum);
    cmbAlbum->setObjectName(QStringLiteral("cmbAlbum"));
    rdoCreate = new QRadioButton(tr("Create Album"), grpAlbum);
    rdoCreate->setObjectName(QStringLiteral("rdoCreate"));
    lblAlbuName = new QLabel(tr("Album Name"), grpAlbum);
    lblAlbuName->setObjectName(QStringLiteral("lblAlbuName"));
    lblAlbuName->setMargin(4);
    lblAlbuName->setIndent(6);
    txtAlbum = new QLineEdit(grpAlbum);
    txtAlbum->setObjectName(QStringLiteral("txtAlbum"));
    txtAlbum->setEnabled(false);
    btnDeleteAlbum = make(tr("Delete"), "btnDeleteAlbum", grpAlbum);
    btnDeleteAlbum->setEnabled(false);
    albumGrid->addWidget(rdoExist, 0, 0);
    albumGrid->addWidget(lblAlbum, 0, 1);
    albumGrid->addWidget(cmbAlbum, 0, 2);
    albumGrid->addWidget(rdoCreate, 1, 0);
    albumGrid->addWidget(lblAlbuName, 1, 1);
    albumGrid->addWidget(txtAlbum, 1, 2);
    albumGrid->addWidget(btnDeleteAlbum, 1, 3);
    albumGrid->setColumnStretch(2, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    // The service's replies end up here: shown as text, never rendered as markup.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_loginAddress = new CLoginPageAddress(this);

    auto *grpButton = new QGroupBox(this);
    grpButton->setObjectName(QStringLiteral("grpButton"));
    auto *row = new QHBoxLayout(grpButton);
    btnUpload = make(tr("Upload"), "btnUpload", grpButton);
    progressBar = new QProgressBar(grpButton);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setMaximum(312);
    progressBar->setValue(0);
    btnCancel = make(tr("Cancel"), "btnCancel", grpButton);
    row->addWidget(btnUpload);
    row->addWidget(progressBar, 1);
    row->addStretch(0);
    row->addWidget(btnCancel);

    auto *top = new QHBoxLayout;
    top->addWidget(btnMySpace, 0, Qt::AlignTop);
    top->addWidget(m_pAccount, 1);
    auto *column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(grpAlbum);
    column->addWidget(m_status, 1);
    column->addWidget(m_loginAddress);
    column->addWidget(grpButton);
    // Must come after the widgets are built and named, because only children that exist at this
    // moment are matched with their on_name_signal slots.
    QMetaObject::connectSlotsByName(this);
}

// Covers the three kinds of work that end later through a callback. The login and upload buttons
// do nothing while one of them is under way.
bool CMySpaceWidget::isBusy() const
{
    return !m_pCall.isNull() || m_encoding.isRunning() || m_albumParse.isRunning();
}

QString CMySpaceWidget::statusText() const
{
    return m_status->text();
}

void CMySpaceWidget::setStatus(const QString &text)
{
    m_status->setText(text);
}

// Upload is enabled only with a login. finishRun() calls this with the unchanged state to give
// back the button that was disabled for the run.
void CMySpaceWidget::setLoggedIn(bool loggedIn)
{
    m_loggedIn = loggedIn;
    m_pAccount->setLoggedIn(loggedIn);
    btnUpload->setEnabled(loggedIn);
}

// There is room for one step and one call. A request started while another is pending would
// replace both, and the first answer would then be looked up under the wrong call and step.
void CMySpaceWidget::send(Step step, const QByteArray &method, const QUrl &url, const QByteArray &body)
{
    m_step = step;
    // The OAuth signature covers the HTTP method, so the verb signed must match the one sent.
    // Whatever is not "POST" is signed as GET.
    const OAuth::HttpMethod verb = method == "POST" ? OAuth::POST : OAuth::GET;
    // A fresh timestamp, nonce and signature for every request.
    QList<QPair<QByteArray, QByteArray>> headers{{"Authorization", m_pOAuth->authorizationHeader(url, verb)}};
    // Only a photo upload passes a body, which is why a body here means a JPEG.
    if (!body.isEmpty())
        headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("image/jpg")));
    m_pCall = HttpClient::getInstance()->sendWithHeaders(method, url, headers, body, this);
    // The token pair is held before the reply that carries it reaches the trace log.
    if (step == Step::RequestToken || step == Step::AccessToken)
        m_pCall->readBeforeTrace(&OAuth::holdTokensOf);
    connect(m_pCall, &HttpCall::finished, this, &CMySpaceWidget::onFinished);
    // Host and path are logged without the query string or the Authorization header.
    qCDebug(lcMySpace) << method << url.host() << url.path();
}

QString CMySpaceWidget::refusalText(const QByteArray &body)
{
    const QString reason = MySpaceApi::refusalReason(body);
    return reason.isEmpty() ? QString() : tr("MySpace refused the request: %1").arg(reason);
}

// The reason given in the service's reply comes before the transport's error text; the latter is
// used only when the body holds no reason.
QString CMySpaceWidget::failureText(HttpCall *call) const
{
    const QString refusal = refusalText(call->body());
    return refusal.isEmpty() ? call->errorString() : refusal;
}

// Has two roles. Normally it begins a new login, but when the approval address is still shown and
// a request token is held, the click means that the user has approved, and the login goes on from
// there. Starting over would discard the token just approved.
void CMySpaceWidget::on_btnAuth_clicked()
{
    if (isBusy())
        return;
    if (m_loginAddress->isShown() && !m_pOAuth->oauthToken().isEmpty()) {
        // The user opened the approval page shown in the window: the login goes on with the access token.
        m_loginAddress->withdraw();
        setStatus(tr("Connecting MySpace..."));
        requestAccess();
        return;
    }
    m_loginAddress->withdraw();
    // A new login starts from the consumer credentials alone.
    m_pOAuth->setOAuthToken(QByteArray());
    m_pOAuth->setOAuthTokenSecret(QByteArray());
    setStatus(tr("Connecting MySpace..."));
    send(Step::RequestToken, "GET", ServiceAddresses::join(ServiceAddresses::current().myspaceApi, QStringLiteral("/request_token")));
}

void CMySpaceWidget::on_btnChangeAccount_clicked()
{
    // The old login has to go first, otherwise its stored tokens and albums would outlive the
    // switch if the new login is never completed.
    on_btnRemoveAuth_clicked();
    on_btnAuth_clicked();
}

void CMySpaceWidget::on_btnRemoveAuth_clicked()
{
    if (m_pCall)
        m_pCall->abort();
    // Without this, a list still being parsed would fill the album box again after it has been
    // emptied below.
    m_albumParse.cancel();
    m_loginAddress->withdraw();
    m_secrets->remove(TokenKey);
    m_secrets->remove(SecretKey);
    QSettings settings = mySpaceSettings();
    settings.remove(QStringLiteral("user_id"));
    m_pOAuth->setOAuthToken(QByteArray());
    m_pOAuth->setOAuthTokenSecret(QByteArray());
    // Ids and captions are matched by index, so the two are emptied together.
    m_albumIds.clear();
    cmbAlbum->clear();
    setLoggedIn(false);
    setStatus(QString());
}

void CMySpaceWidget::loginStatusHandler(bool b)
{
    if (!b)
        return;
    setLoggedIn(true);
    loadAlbums();
}

// Signed with whatever token m_pOAuth holds, so the request token must have been parsed before
// this is called; the reply replaces it with the access token.
void CMySpaceWidget::requestAccess()
{
    send(Step::AccessToken, "GET", ServiceAddresses::join(ServiceAddresses::current().myspaceApi, QStringLiteral("/access_token")));
}

void CMySpaceWidget::loadAlbums()
{
    // An earlier list still being parsed is dropped, so it cannot arrive later and overwrite the
    // newer one.
    m_albumParse.cancel();
    send(Step::Albums, "GET", ServiceAddresses::join(ServiceAddresses::current().myspaceApi, QStringLiteral("/1.0/albums/@me/@self")));
}

void CMySpaceWidget::onFinished()
{
    HttpCall *call = m_pCall;
    // The call and the step are released before the answer is handled, because the branches below
    // may start the next request, which sets both again.
    m_pCall = nullptr;
    if (!call)
        return;
    // Deletion is deferred because this slot runs from the call's own signal, and its body and
    // outcome are still read below.
    call->deleteLater();
    const Step step = m_step;
    m_step = Step::None;
    const ServiceAddresses addresses = ServiceAddresses::current();

    if (step == Step::Photo) {
        // The photo counts as uploaded only under the media item's id; a reply without it may still be a yes.
        UploadAnswer answer = UploadAnswer::of(*call);
        if (call->succeeded())
            answer.id = MySpaceApi::mediaItemId(call->body());
        answer.refusal = refusalText(call->body());
        m_run.settle(m_currentPath, answer);
        // Decides whether the run goes on. A plain HTTP error such as 500 leaves m_stopRequested
        // as it is, since the next photo may fare better; a 401 or a failure without an HTTP
        // answer sets it, and sendNextPhoto() then ends the run.
        if (call->outcome() == HttpCall::Outcome::Aborted) {
            m_stopRequested = true;
        } else if (!call->succeeded() && !call->answeredBeforeWholeRequest()) {
            // A refused token, a lost connection or an unreachable service fails every photo alike; the
            // photos not tried are named.
            if (call->outcome() != HttpCall::Outcome::HttpError || call->status() == 401)
                m_stopRequested = true;
            // The photos not tried name the real cause: a refused certificate is not a silent service.
            if (call->serviceUnreachable())
                m_run.failRemaining(call->outcome() == HttpCall::Outcome::TimedOut
                                        ? tr("not sent: MySpace stopped answering.")
                                        : tr("not sent: %1").arg(call->errorString()));
            else if (m_stopRequested)
                m_run.failRemaining(tr("not sent after the failure of %1.").arg(UploadRun::shownName(m_currentPath)));
        }
        // Each photo moves the bar by one share, whether it was accepted or not. The division
        // drops the remainder: with five files a share is 312 / 5 = 62, so the bar ends at 310.
        // The size cannot be zero, as a run starts only with files.
        progressBar->setValue(progressBar->value() + progressBar->maximum() / int(m_run.files().size()));
        sendNextPhoto();
        return;
    }
    if (!call->succeeded()) {
        // An abort was asked for by the user or by closing, so it leaves the status text alone.
        if (call->outcome() != HttpCall::Outcome::Aborted)
            setStatus(failureText(call));
        // Only a failure in the two token steps ends the login; a failed user id or album request
        // keeps it.
        if (step == Step::AccessToken || step == Step::RequestToken)
            setLoggedIn(false);
        emit idle();
        return;
    }
    switch (step) {
    case Step::RequestToken: {
        m_pOAuth->parseTokens(call->body());
        if (m_pOAuth->oauthToken().isEmpty()) {
            setStatus(tr("MySpace did not start the login."));
            emit idle();
            return;
        }
        // When the page does not open, the login pauses here with the request token kept, and the
        // next click on the login button continues with requestAccess().
        if (!m_loginAddress->open(MySpaceApi::authorizeUrl(addresses.myspaceApi, addresses.myspaceHome, m_pOAuth->oauthToken()))) {
            // Nothing opened: a question about a page the user never saw would lead nowhere.
            setStatus(CLoginPageAddress::instructions());
            emit idle();
            return;
        }
        // A request token can be exchanged only once the user has approved it, so the exchange
        // comes after this message.
        CMessageBoxes::showInformation(tr("Press Ok button when you have completed authorization through web browser."));
        requestAccess();
        return;
    }
    case Step::AccessToken: {
        // Kept for comparison: if the held token is the same after parsing, the reply brought no
        // access token and the login counts as refused, not as done.
        const QByteArray requestToken = m_pOAuth->oauthToken();
        m_pOAuth->parseTokens(call->body());
        if (m_pOAuth->oauthToken().isEmpty() || m_pOAuth->oauthToken() == requestToken) {
            setStatus(tr("MySpace did not grant the access."));
            setLoggedIn(false);
            emit idle();
            return;
        }
        m_secrets->write(TokenKey, QString::fromUtf8(m_pOAuth->oauthToken()));
        m_secrets->write(SecretKey, QString::fromUtf8(m_pOAuth->oauthTokenSecret()));
        setLoggedIn(true);
        setStatus(QString());
        send(Step::UserId, "GET", ServiceAddresses::join(addresses.myspaceApi, QStringLiteral("/1.0/statusmood/@me/@self")));
        return;
    }
    case Step::UserId: {
        const QString userId = MySpaceApi::parseUserId(call->body());
        // Without an id the settings are left untouched and the albums are loaded all the same;
        // the id matters when the stored login is restored at the next start.
        if (!userId.isEmpty()) {
            QSettings settings = mySpaceSettings();
            settings.setValue(QStringLiteral("user_id"), userId);
        }
        loadAlbums();
        return;
    }
    case Step::Albums: {
        // A list of megabytes is parsed, and its names cut, off the GUI thread.
        const QByteArray body = call->body();
        // The worker gets its own copy of the body and fills only its own AlbumList. Widgets and
        // members are touched in the second function alone.
        m_albumParse = BackgroundWork::start(
            this,
            [body] {
                AlbumList list;
                list.read = MySpaceApi::parseAlbums(body, &list.albums, &list.error);
                return list;
            },
            [this](const AlbumList &list) {
                // A list that could not be read leaves the albums shown before in place and only
                // changes the status.
                if (!list.read) {
                    setStatus(list.error);
                } else {
                    // The list is read afresh: loading twice must not list every album twice.
                    m_albumIds.clear();
                    cmbAlbum->clear();
                    for (const MySpaceApi::Album &album : list.albums) {
                        // Id and caption are added in step, so the third album sits at index 2 in
                        // both; on_btnUpload_clicked() relies on this to turn the selected row
                        // into an id.
                        m_albumIds << album.id;
                        cmbAlbum->addItem(album.caption);
                    }
                }
                emit idle();
            });
        return;
    }
    default:
        emit idle();
        return;
    }
}

void CMySpaceWidget::on_btnUpload_clicked()
{
    if (isBusy() || !m_loggedIn)
        return;
    // Both flags may still be set from an earlier run or from closing the window, and a leftover
    // m_stopRequested would end the new run before its first photo.
    m_stopRequested = false;
    m_userStopped = false;
    m_albumId.clear();
    // value() returns an empty text for an index outside the list, so a mismatch ends in the
    // message below and not in a crash.
    if (!m_albumIds.isEmpty() && rdoExist->isChecked() && cmbAlbum->currentIndex() >= 0)
        m_albumId = m_albumIds.value(cmbAlbum->currentIndex());
    if (m_albumId.isEmpty()) {
        setStatus(tr("Choose an album first."));
        return;
    }
    const QStringList files = CUploadWindow::filesToUpload(m_singleImagePath);
    if (files.isEmpty())
        return;
    m_run.start(files);
    m_running = true;
    // The bar starts at the photos the run already counts as accepted: with two of five it begins
    // at 62 * 2 = 124.
    progressBar->setValue(progressBar->maximum() / int(files.size()) * m_run.acceptedCount());
    progressBar->show();
    // The account must not change under a running upload, so its buttons are locked along with
    // Upload. The Cancel button becomes Stop, and m_running tells its slot which meaning applies.
    btnChangeAccount->setEnabled(false);
    btnUpload->setEnabled(false);
    btnRemoveAuth->setEnabled(false);
    btnCancel->setText(tr("Stop"));
    sendNextPhoto();
}

// Takes one step of the run: picks a photo, has it encoded and posts it. onFinished() calls it
// again after each answer. An empty path means either a requested stop or nothing left, and both
// lead to finishRun().
void CMySpaceWidget::sendNextPhoto()
{
    const QString next = m_stopRequested ? QString() : m_run.next();
    if (next.isEmpty()) {
        finishRun();
        return;
    }
    // onFinished() is not told which photo it answers for, so the path is kept here until the
    // result is settled.
    m_currentPath = next;
    const QUrl address = MySpaceApi::mediaUrl(ServiceAddresses::current().myspaceApi, m_albumId);
    // The address depends on the album, not on the photo, so a bad one would fail each photo in
    // the same way. The run ends before any encoding is done.
    if (!address.isValid()) {
        m_run.fail(next, tr("The album cannot be used: MySpace gave it an id that is no id."));
        m_stopRequested = true;
        finishRun();
        return;
    }
    // The photo is encoded afresh on the thread pool (seconds at 24 MP): the window answers, Stop among it.
    m_encoding = BackgroundWork::start(
        this, [next] { return MySpaceApi::photoBody(next); },
        [this, next, address](const QByteArray &jpeg) {
            if (jpeg.isEmpty()) {
                m_run.fail(next, tr("The photo cannot be read."));
                sendNextPhoto(); // from the event loop: one photo per turn, whatever the run holds
                return;
            }
            send(Step::Photo, "POST", address, jpeg);
        });
}

// Ends the run when it is stopped during encoding, where there is no call whose abort would do so.
// Callers set m_stopRequested first; without it sendNextPhoto() would go on with the next photo.
// With no encoding running it does nothing.
void CMySpaceWidget::dropEncoding()
{
    if (!m_encoding.isRunning())
        return;
    m_encoding.cancel();
    sendNextPhoto();
}

void CMySpaceWidget::finishRun()
{
    m_running = false;
    progressBar->hide();
    progressBar->setValue(0);
    setLoggedIn(m_loggedIn);
    btnCancel->setText(tr("Cancel"));
    txtAlbum->clear();
    // Announced before the message boxes below, so listeners need not wait for the user to answer
    // them.
    emit idle();
    // A stop by the user is checked before problems, so stopping gives a status line and no
    // failure box.
    if (m_userStopped) {
        // The user knows the run stopped: the status says how far it got and which photos did not go.
        m_run.stop();
        setStatus(m_run.stoppedSummary(QStringLiteral("MySpace")));
        return;
    }
    if (m_run.hasProblems()) {
        setStatus(m_run.summary());
        CMessageBoxes::showInformation(tr("Upload Failed") + QLatin1Char('\n') + m_run.summary());
        return;
    }
    setStatus(m_run.summary());
    // The homepage is offered only after a run that went to its end without a stop or a problem.
    if (m_stopRequested || !m_run.complete())
        return;
    if (CMessageBoxes::askYesNo(this, tr("Upload Sucessfull. \n\n Launch MySpace homepage?")) == CMessageBoxes::ConfirmYes)
        on_btnMySpace_clicked();
}

// During a run this button stops it: an aborted request ends the run through onFinished(), an
// encoding through dropEncoding(). Otherwise it closes the window.
void CMySpaceWidget::on_btnCancel_clicked()
{
    if (m_running) {
        m_stopRequested = true;
        m_userStopped = true;
        if (m_pCall)
            m_pCall->abort();
        dropEncoding();
        return;
    }
    close();
}

void CMySpaceWidget::closeEvent(QCloseEvent *event)
{
    m_stopRequested = true;
    // Closing during a run counts as a stop by the user, so finishRun() writes its summary without
    // opening a message box over a closing window. With no run the flag stays false.
    m_userStopped = m_running;
    if (m_pCall)
        m_pCall->abort();
    dropEncoding();
    m_albumParse.cancel();
    QWidget::closeEvent(event);
}

void CMySpaceWidget::on_btnMySpace_clicked()
{
    QDesktopServices::openUrl(ServiceAddresses::current().myspaceHome);
}

// This slot and the next keep just one of the two inputs enabled: the album list for an existing
// album, the name field for a new one.
void CMySpaceWidget::on_rdoExist_clicked(bool checked)
{
    if (!checked)
        return;
    txtAlbum->setEnabled(false);
    cmbAlbum->setEnabled(true);
}

void CMySpaceWidget::on_rdoCreate_clicked(bool checked)
{
    if (!checked)
        return;
    cmbAlbum->setEnabled(false);
    txtAlbum->setEnabled(true);
}
