/*
 * Runs the Flickr upload window: it logs the user in, sends the chosen photos one after another
 * and builds the settings, history, help and about pages on request. Login is a chain of answers:
 * the stored token is read first; when there is none a frob is fetched, the login page is opened
 * for it, and the frob is then exchanged for a token. Answers from m_pFlickr arrive in
 * requestFinished, which tells them apart by the request ids kept in members; answers from the
 * keyring arrive in secretRead. An upload run is kept in m_run: uploadPhoto starts it, sendNext
 * and requestFinished take turns until no photo is left or a stop is asked for, and finishRun
 * reports the outcome. The proxy has to be in place before the token is read, because that read
 * may lead straight to a network request.
 */
#include "publish/CFlickrWidget.h"

#include "widgets/CMessageBoxes.h"
#include "publish/CLoginPageAddress.h"
#include "publish/CUploadWindow.h"
#include "publish/core/FlickrSettings.h"
#include "publish/core/QtFlickr.h"
#include "publish/core/SecretStore.h"
#include "publish/core/ServiceText.h"
#include "storage/CStyleSheets.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextBrowser>
#include <QTextEdit>

Q_LOGGING_CATEGORY(lcFlickrWindow, "pelicanstone.flickr.window", QtWarningMsg)

namespace {
// The object name lets style sheets and findChild reach the button. A null parent is allowed:
// buildControls passes null for the grouped choices, and until their box adopts them no widget
// owns them.
QRadioButton *radio(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QRadioButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Counterpart of radio() for push buttons. The text may be empty, as for the history arrows, which
// get theirs afterwards.
QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// True for Ok alone; Cancel, Escape and closing the box all give false. exec() runs an event loop
// of its own, so network and keyring answers can still be handled while the question stands.
bool confirm(const QString &text)
{
    QMessageBox box;
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    // Cancel is the default because the callers ask before they delete or overwrite something: a
    // stray Enter then changes nothing.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}
} // namespace

CFlickrWidget::CFlickrWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("this"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(CStyleSheets::darkDialogStyleSheet());
    // The compact size, to which showMore returns when the details are folded away again.
    setFixedSize(700, 309);
    setWindowTitle(QStringLiteral("Flickr"));
    // Comes before the connections and the first keyring read: both use the widgets made here, the
    // slots as soon as an answer arrives.
    buildControls();

    m_pFlickr = new QtFlickr(FlickrSettings::apiKey(), FlickrSettings::apiSecret(), this);
    m_secrets = new SecretStore(QStringLiteral("Pelicanstone Flickr"), this);
    // Connected before the first read below, so that an answer given at once is not lost.
    connect(m_secrets, &SecretStore::readFinished, this, &CFlickrWidget::secretRead);
    connect(m_secrets, &SecretStore::writeFinished, this, &CFlickrWidget::secretWritten);
    m_maintainHistory = FlickrSettings::maintainHistory();
    // An invalid size means that no predefined size applies; the width and height copied from it
    // are then no usable numbers (a default QSize holds -1 in both). m_usePredefinedSize tells the
    // two cases apart.
    const QSize size = FlickrSettings::predefinedSize();
    m_usePredefinedSize = size.isValid();
    m_predefinedWidth = size.width();
    m_predefinedHeight = size.height();

    connect(m_pFlickr, &QtFlickr::requestFinished, this, &CFlickrWidget::requestFinished);
    connect(m_pFlickr, &QtFlickr::uploadProgress, this, &CFlickrWidget::showUpdate);
    connect(m_authorizeButton, &QPushButton::clicked, this, &CFlickrWidget::onLoginClicked);
    connect(m_changeAccountButton, &QPushButton::clicked, this, &CFlickrWidget::onChangeAccountClicked);
    connect(m_removeAuthButton, &QPushButton::clicked, this, &CFlickrWidget::onRemoveAuthenticationClicked);
    connect(m_moreButton, &QPushButton::clicked, this, &CFlickrWidget::showMore);
    // One connection covers both directions: Public and Private exclude each other, so choosing
    // Public also toggles the private button, with false.
    connect(m_privateRadio, &QRadioButton::toggled, this, &CFlickrWidget::privatePrivacySelected);
    connect(m_cancelButton, &QPushButton::clicked, this, &CFlickrWidget::onClickCancel);
    connect(m_uploadButton, &QPushButton::clicked, this, &CFlickrWidget::uploadPhoto);
    // The proxy's password comes from the keyring first: no request may leave before the proxy is set.
    if (FlickrSettings::proxyNeedsPassword())
        m_secrets->read(QStringLiteral("proxyPassword"));
    else
        applyStoredProxy(QString());

    // Made without a parent, since the help and about pages share this one view and showTextPage
    // moves it into the page being opened.
    m_textView = new QTextBrowser;
    m_textView->setReadOnly(true);
    m_textView->setOpenExternalLinks(false);
    // The window starts folded; showMore reads the visibility of this box to know which way to
    // switch.
    m_detailsBox->hide();
}

// The settings and history pages are made without a parent, so nothing else deletes them. Deleting
// a null pointer does nothing, which covers a page that was never opened.
CFlickrWidget::~CFlickrWidget()
{
    delete m_settingsPage.data();
    delete m_historyPage.data();
    // The help and about pages are children; the text view is their central widget or nobody's.
    if (m_textView && !m_textView->parent())
        delete m_textView;
}

// Builds one scroll area around a column of four boxes: account, title, details and upload. The
// widgets start as for a user who is not logged in. The constructor connects the signals
// afterwards, so the setChecked calls here run no slot, and whatever depends on a choice has to be
// enabled or disabled by hand.
void CFlickrWidget::buildControls()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("mainScroll"));
    // The selector names this one object, so the colour is not inherited by the controls inside
    // it.
    m_scroll->setStyleSheet(QStringLiteral("QWidget#mainScroll{background-color:rgb(76, 76, 76);}"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFixedSize(700, 309);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The frame follows the width of the viewport, and its height may exceed it; then the vertical
    // bar appears.
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignTop);
    auto *frame = new QFrame;
    m_frame = frame;
    frame->setObjectName(QStringLiteral("mainFrame"));
    frame->setStyleSheet(QStringLiteral("QWidget#mainFrame{background-color:rgb(76, 76, 76);}"));
    frame->setFrameShape(QFrame::NoFrame);
    auto *column = new QVBoxLayout(frame);
    // Keeps the frame at least as large as its contents need, so that with the details open the
    // area scrolls instead of squeezing the fields.
    column->setSizeConstraint(QLayout::SetMinimumSize);

    auto *account = new QGroupBox(frame);
    auto *accountColumn = new QVBoxLayout(account);
    auto *accountRow = new QHBoxLayout;
    m_statusLabel = new QLabel(tr("Connecting Flickr..."), account);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setWordWrap(true);
    // The service's own words end up here: shown as text, selectable, never rendered as markup.
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_authorizeButton = button(tr("Authorize"), "btnAuthorize", account);
    m_changeAccountButton = button(tr("Change Account"), "btnChangeAccount", account);
    // Changing or removing an account needs a login; setLoggedIn enables both buttons and
    // setLoggedOut disables them again.
    m_changeAccountButton->setEnabled(false);
    m_removeAuthButton = button(tr("Remove Authentication"), "btnRemoveAuth", account);
    m_removeAuthButton->setEnabled(false);
    accountRow->addWidget(m_statusLabel, 1);
    accountRow->addWidget(m_authorizeButton);
    accountRow->addWidget(m_changeAccountButton);
    accountRow->addWidget(m_removeAuthButton);
    // Takes the login page's address when no browser could be opened for it; see requestFinished.
    m_loginAddress = new CLoginPageAddress(account);
    accountColumn->addLayout(accountRow);
    accountColumn->addWidget(m_loginAddress);

    auto *titleBox = new QGroupBox(frame);
    auto *titleColumn = new QVBoxLayout(titleBox);
    auto *titleRow = new QHBoxLayout;
    m_titleLabel = new QLabel(tr("Title"), titleBox);
    // The title and the details stay disabled until enableUploadIfImages finds a photo to send.
    m_titleLabel->setEnabled(false);
    txtTitle = new QLineEdit(titleBox);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setEnabled(false);
    titleRow->addWidget(m_titleLabel);
    titleRow->addWidget(txtTitle, 1);
    auto *moreRow = new QHBoxLayout;
    m_moreButton = button(tr("More Details..."), "btnMore", titleBox);
    moreRow->addStretch(1);
    moreRow->addWidget(m_moreButton);
    titleColumn->addLayout(titleRow);
    titleColumn->addLayout(moreRow);

    m_detailsBox = new QGroupBox(frame);
    m_detailsBox->setObjectName(QStringLiteral("detailsBox"));
    m_detailsBox->setEnabled(false);
    auto *details = new QVBoxLayout(m_detailsBox);
    details->addWidget(new QLabel(tr("Description"), m_detailsBox));
    txtDescription = new QTextEdit(m_detailsBox);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    // Pasted formatting is dropped on entry; uploadFields reads these boxes as plain text in any
    // case.
    txtDescription->setAcceptRichText(false);
    details->addWidget(txtDescription);
    details->addWidget(new QLabel(tr("Tags"), m_detailsBox));
    txtTags = new QTextEdit(m_detailsBox);
    txtTags->setObjectName(QStringLiteral("txtTags"));
    txtTags->setAcceptRichText(false);
    details->addWidget(txtTags);
    // A few lines each, so the choices below show without scrolling.
    for (QTextEdit *edit : {txtDescription, txtTags})
        edit->setFixedHeight(54);
    auto *choices = new QHBoxLayout;
    auto *privacy = new QGroupBox(tr("Privacy"), m_detailsBox);
    auto *privacyColumn = new QVBoxLayout(privacy);
    // Private and Public share the parent box, and radio buttons with the same parent exclude each
    // other. The two check boxes between them take no part in that.
    m_privateRadio = radio(tr("Private"), "rdoPrivate", privacy);
    m_friendsCheck = new QCheckBox(tr("To friends"), privacy);
    m_friendsCheck->setObjectName(QStringLiteral("chkFriends"));
    m_familyCheck = new QCheckBox(tr("To family"), privacy);
    m_familyCheck->setObjectName(QStringLiteral("chkFamily"));
    // Friends and family mean something for a private photo alone; privatePrivacySelected enables
    // them.
    m_friendsCheck->setEnabled(false);
    m_familyCheck->setEnabled(false);
    m_publicRadio = radio(tr("Public"), "rdoPublic", privacy);
    m_publicRadio->setChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{m_privateRadio, m_friendsCheck, m_familyCheck, m_publicRadio})
        privacyColumn->addWidget(w);
    // Adopts radio buttons made without a parent. Exclusion works per parent, so giving each set
    // its own box makes safety, content type and hidden three independent choices; in one common
    // box, picking a content type would clear the safety level.
    auto group = [this](const QString &title, std::initializer_list<QRadioButton *> buttons) {
        auto *box = new QGroupBox(title, m_detailsBox);
        auto *layout = new QVBoxLayout(box);
        for (QRadioButton *b : buttons) {
            b->setParent(box);
            layout->addWidget(b);
        }
        layout->addStretch(1);
        return box;
    };
    m_safeRadio = radio(tr("Safe"), "rdoSafe", nullptr);
    m_moderateRadio = radio(tr("Moderate"), "rdoModerate", nullptr);
    m_restrictedRadio = radio(tr("Restricted"), "rdoRestricted", nullptr);
    m_photoRadio = radio(tr("Photo"), "rdoPhoto", nullptr);
    m_screenshotRadio = radio(tr("ScreenShot"), "rdoScreenShot", nullptr);
    m_otherRadio = radio(tr("Others"), "rdoOthers", nullptr);
    m_hideRadio = radio(tr("Hide from public search"), "rdoHide", nullptr);
    m_showRadio = radio(tr("Show in public search"), "rdoShow", nullptr);
    choices->addWidget(privacy);
    choices->addWidget(group(tr("Safety"), {m_safeRadio, m_moderateRadio, m_restrictedRadio}));
    choices->addWidget(group(tr("Content Type"), {m_photoRadio, m_screenshotRadio, m_otherRadio}));
    choices->addWidget(group(tr("Hidden"), {m_hideRadio, m_showRadio}));
    // The choices sent when the user touches nothing: uploadFields turns them into safety_level 1,
    // content_type 1 and hidden 1.
    m_safeRadio->setChecked(true);
    m_photoRadio->setChecked(true);
    m_showRadio->setChecked(true);
    details->addLayout(choices);

    m_uploadBox = new QGroupBox(frame);
    auto *uploadRow = new QHBoxLayout(m_uploadBox);
    m_progressBar = new QProgressBar(m_uploadBox);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setFixedWidth(450);
    // Stands until the first run: uploadPhoto sets the maximum to the number of photos.
    m_progressBar->setMaximum(450);
    m_progressBar->hide();
    m_cancelButton = button(tr("Cancel"), "btnCancel", m_uploadBox);
    m_uploadButton = button(tr("Upload"), "btnUpload", m_uploadBox);
    m_uploadButton->setEnabled(false);
    uploadRow->addWidget(m_progressBar);
    uploadRow->addStretch(1);
    uploadRow->addWidget(m_cancelButton);
    uploadRow->addWidget(m_uploadButton);

    column->addWidget(account);
    column->addWidget(titleBox);
    column->addWidget(m_detailsBox);
    column->addWidget(m_uploadBox);
    // The scroll area takes ownership of the frame, and with it of all the boxes built above.
    m_scroll->setWidget(frame);
}

QString CFlickrWidget::statusText() const
{
    return m_statusLabel->text();
}

// Sets the proxy kept in the settings, then goes on with the login. The password is empty when
// none is needed or the keyring held none; the proxy is then set without it. Calling this starts
// the login chain, so a change made on the settings page does not come through here.
void CFlickrWidget::applyStoredProxy(const QString &password)
{
    QNetworkProxy proxy = FlickrSettings::proxy();
    if (FlickrSettings::proxyNeedsPassword() && !password.isEmpty())
        proxy.setPassword(password);
    // DefaultProxy means that nothing was configured: m_pFlickr then keeps what it has.
    if (proxy.type() != QNetworkProxy::DefaultProxy)
        m_pFlickr->setProxy(proxy);
    requestFrob();
}

// Continues whatever asked for a secret. A proxy password may have been wanted by saveSettings or
// by the constructor; a token is the first step of a login. Other keys are ignored.
void CFlickrWidget::secretRead(const QString &key, const QString &value)
{
    if (key == QLatin1String("proxyPassword")) {
        // saveSettings leaves an HttpProxy here before it asks, whereas at start-up the pending
        // proxy still has the default type. This is what separates the two askers.
        if (m_pendingProxy.type() == QNetworkProxy::HttpProxy) {
            m_pendingProxy.setPassword(value);
            m_pFlickr->setProxy(m_pendingProxy);
            // Back to the default type, or the next password read would be taken for another save.
            // Returning here also keeps a settings change from starting the login again.
            m_pendingProxy = QNetworkProxy();
            return;
        }
        applyStoredProxy(value);
        return;
    }
    if (key != QLatin1String("token"))
        return;
    // An empty or blank value means that no login is kept. The service is not asked about a stored
    // token here: one it no longer accepts shows itself in the answer to a later request.
    if (!value.trimmed().isEmpty()) {
        m_pFlickr->setToken(value);
        setLoggedIn(FlickrSettings::value(QStringLiteral("username")));
        return;
    }
    // No stored login: the frob is the ticket that the user approves in the browser. The second
    // list names the reply element wanted, and the id lets requestFinished recognise the answer.
    m_frobRequestId = m_pFlickr->get({QStringLiteral("flickr.auth.getFrob"), {}}, {{QStringLiteral("frob"), QString()}});
    // Authorize stays usable while the frob is on its way, so that a failed request can be started
    // again by hand.
    m_authorizeButton->setEnabled(true);
    m_changeAccountButton->setEnabled(false);
    m_removeAuthButton->setEnabled(false);
}

// Adds to the status text instead of replacing it, so a welcome line already there stays readable.
// A failed write does not undo the login: m_pFlickr was given the token before the write was asked
// for.
void CFlickrWidget::secretWritten(const QString &key, bool ok, const QString &error)
{
    Q_UNUSED(key);
    if (!ok)
        m_statusLabel->setText(m_statusLabel->text() + QLatin1Char('\n') + tr("The login could not be kept: %1").arg(error));
    // Asked after failed writes as well as good ones; an empty text means there is nothing to
    // tell.
    const QString notice = SecretStore::takeFallbackNotice();
    if (!notice.isEmpty())
        m_statusLabel->setText(m_statusLabel->text() + QLatin1Char('\n') + notice);
}

// Clears the texts alone; privacy, safety, content type and hidden keep their last choice for the
// next photos.
void CFlickrWidget::clearUploadFields()
{
    txtTitle->clear();
    txtTags->clear();
    txtDescription->clear();
}

// Makes the window ready for another upload. closeEvent leaves m_isCancelled set, and with it set
// sendNext would end a new run before its first photo, so it is cleared here even when there is
// nothing to send.
void CFlickrWidget::enableUploadIfImages()
{
    m_isCancelled = false;
    // Without photos the controls are left as they are, not disabled.
    if (CUploadWindow::filesToUpload(QString()).isEmpty())
        return;
    m_titleLabel->setEnabled(true);
    txtTitle->setEnabled(true);
    m_detailsBox->setEnabled(true);
    // Photos may be chosen before the login is through; in that case requestFinished enables the
    // button when the token arrives.
    if (m_isAuthorized)
        m_uploadButton->setEnabled(true);
}

// Shows the logged-in state and changes widgets and m_isAuthorized only; the token must already be
// with m_pFlickr. The Upload button is left to the callers and to enableUploadIfImages.
void CFlickrWidget::setLoggedIn(const QString &userName)
{
    m_loginAddress->withdraw();
    m_statusLabel->setText(tr("Welcome, ") + userName);
    m_isAuthorized = true;
    m_authorizeButton->setEnabled(false);
    m_changeAccountButton->setEnabled(true);
    m_removeAuthButton->setEnabled(true);
}

// Counterpart of setLoggedIn. It does not erase the stored login: forgetLogin does, and is called
// first. An empty status keeps the text now shown.
void CFlickrWidget::setLoggedOut(const QString &status)
{
    m_loginAddress->withdraw();
    m_isAuthorized = false;
    m_authorizeButton->setEnabled(true);
    m_changeAccountButton->setEnabled(false);
    m_removeAuthButton->setEnabled(false);
    m_uploadButton->setEnabled(false);
    if (!status.isEmpty())
        m_statusLabel->setText(status);
}

// Entered at start-up, from Authorize and after a change of account. A stored token is taken
// before any new frob is asked for, so a login that should not come back has to be removed
// beforehand.
void CFlickrWidget::requestFrob()
{
    // Continues in secretRead with the stored token, or with none.
    m_secrets->read(QStringLiteral("token"));
}

// The login is held in three places: the token in the keyring, the name in the settings and the
// working copy in m_pFlickr. All three go together; the widgets are left to setLoggedOut.
void CFlickrWidget::forgetLogin()
{
    m_secrets->remove(QStringLiteral("token"));
    FlickrSettings::remove(QStringLiteral("username"));
    // A removed login must not keep signing uploads.
    m_pFlickr->setToken(QString());
}

// The button has two meanings. While the login address stands in the window and a frob is held, a
// click says that the user has been to the page, and the frob is exchanged. Otherwise the login
// starts from the beginning.
void CFlickrWidget::onLoginClicked()
{
    if (m_loginAddress->isShown() && !m_frob.isEmpty()) {
        requestToken();
        return;
    }
    requestFrob();
}

// Exchanges the approved frob for a token. Both callers get here after finding m_frob filled. The
// reply is asked for the token's text and for two attributes of the user element; requestFinished
// reads the username from there.
void CFlickrWidget::requestToken()
{
    m_loginAddress->withdraw();
    m_tokenRequestId = m_pFlickr->get({QStringLiteral("flickr.auth.getToken"), {{QStringLiteral("frob"), m_frob}}},
                                      {{QStringLiteral("token"), QString()},
                                       {QStringLiteral("user"), QStringLiteral("username,fullname")}});
}

void CFlickrWidget::onChangeAccountClicked()
{
    cookieClearAction();
}

// The order matters: the stored token is removed before requestFrob reads it, otherwise the old
// account would be logged in again at once.
void CFlickrWidget::cookieClearAction()
{
    if (!confirm(tr("Do you really want to clear current cookie?")))
        return;
    forgetLogin();
    setLoggedOut(tr("Cookie cleared!\nNow connecting Flickr..."));
    requestFrob();
}

// Unlike a change of account this asks nothing and starts no new login; the window waits until
// Authorize is pressed.
void CFlickrWidget::onRemoveAuthenticationClicked()
{
    forgetLogin();
    setLoggedOut(tr("Not Authorized"));
}

// Handles the answers to all requests, by id: a frob leads to the login page, a token completes
// the login, and an upload settles one photo and sends the next. An id that matches none of the
// three is dropped.
void CFlickrWidget::requestFinished(int reqId, QtfResponse data, QtfError err, void *userData)
{
    Q_UNUSED(userData);
    if (reqId == m_frobRequestId || reqId == m_tokenRequestId) {
        if (!err.ok()) {
            // The service's own words say what went wrong (an unapproved frob, a wrong key).
            m_statusLabel->setText(tr("Error connecting Flickr!") + QLatin1Char('\n') + err.message);
            // A refused frob is not tried twice: with m_frob empty, the next click on Authorize
            // fetches a new one.
            if (reqId == m_tokenRequestId)
                m_frob.clear();
            return;
        }
        if (reqId == m_frobRequestId) {
            m_frob = data.elements.value(QStringLiteral("frob")).text.trimmed();
            if (m_frob.isEmpty()) {
                m_statusLabel->setText(tr("Error connecting Flickr!") + QLatin1Char('\n')
                                       + tr("The service's reply held no login ticket."));
                return;
            }
            // The frob is tied to the permission asked for here; uploading needs "write".
            const QUrl loginPage = m_pFlickr->authorizationUrl(m_frob, QStringLiteral("write"));
            if (!m_loginAddress->open(loginPage)) {
                // Nothing opened: a question about a page the user never saw would lead nowhere. The address
                // stands in the window to be copied, and Authorize carries on once the user was there.
                m_statusLabel->setText(CLoginPageAddress::instructions());
                return;
            }
            // The box holds the login until the user comes back from the browser. Its single
            // button also answers for Escape, so leaving the box counts as Ok; if the page was not
            // approved, the exchange fails and the error branch above shows why.
            QMessageBox box;
            box.setText(tr("Press Ok button when you have completed authorization through web browser"));
            box.setStandardButtons(QMessageBox::Ok);
            if (box.exec() == QMessageBox::Ok)
                requestToken();
            return;
        }
        const QString token = data.elements.value(QStringLiteral("token")).text.trimmed();
        // The name the service gives is shown in the status line ("Welcome, ..."): cut as its other texts are.
        const QString user = ServiceText::shown(
            data.elements.value(QStringLiteral("user")).attributes.value(QStringLiteral("username")));
        // A reply without a token logs nobody in, even if it reported no error; nothing has been
        // stored at this point.
        if (token.isEmpty()) {
            m_statusLabel->setText(tr("Error connecting Flickr!"));
            return;
        }
        // m_pFlickr gets the token first, so the login works for this session whether or not the
        // keyring accepts it. The name goes to the ordinary settings, the token to the keyring
        // alone.
        m_pFlickr->setToken(token);
        FlickrSettings::setValue(QStringLiteral("username"), user);
        m_secrets->write(QStringLiteral("token"), token);
        setLoggedIn(user);
        // Enabled without looking for photos: uploadPhoto simply returns false when there are
        // none.
        m_uploadButton->setEnabled(true);
        return;
    }
    if (reqId != m_uploadRequestId)
        return;
    // A photo counts only when the service named the id it gave it.
    const QString photoId = data.elements.value(QStringLiteral("photoid")).text.trimmed();
    // Only one upload is under way at a time, so m_currentUploadPath still names the photo this
    // answer belongs to.
    m_run.settle(m_currentUploadPath, err.uploadAnswer(photoId));
    if (err.unreachable) {
        // The service cannot be reached or stopped answering: the other photos are not tried, and their line
        // names the cause (a refused certificate is not a silent service).
        m_stopRequested = true;
        // Lets finishRun tell a lost service from a stop by the user, since both set
        // m_stopRequested.
        m_serviceLost = true;
        m_run.failRemaining(err.timedOut ? tr("not sent: Flickr stopped answering.") : tr("not sent: %1").arg(err.message));
    }
    // Cleared before sendNext, which stores the id of the next upload or finishes the run.
    m_uploadRequestId = 0;
    // Counts settled photos, not just accepted ones: with five files and two still pending the bar
    // stands at 3.
    m_progressBar->setValue(m_run.files().size() - m_run.pending().size());
    sendNext();
}

// Turns the form into the service's upload parameters. sendNext calls this for each photo, so text
// changed during a run goes with the photos not yet sent. A private photo shown to friends alone
// gives is_public 0, is_friend 1 and is_family 0.
QMap<QString, QString> CFlickrWidget::uploadFields() const
{
    QMap<QString, QString> fields;
    // An empty text is left out entirely instead of being sent as an empty value.
    auto addText = [&fields](const char *name, const QString &text) {
        if (!text.isEmpty())
            fields.insert(QLatin1String(name), text);
    };
    addText("title", txtTitle->text());
    addText("description", txtDescription->toPlainText());
    addText("tags", txtTags->toPlainText());
    const bool isPrivate = m_privateRadio->isChecked();
    fields.insert(QStringLiteral("is_public"), isPrivate ? QStringLiteral("0") : QStringLiteral("1"));
    // The two flags accompany private photos only; for a public one they are not sent at all.
    if (isPrivate) {
        fields.insert(QStringLiteral("is_friend"), m_friendsCheck->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        fields.insert(QStringLiteral("is_family"), m_familyCheck->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // The last value is the fall-through: 3 is sent when neither of the first two buttons is
    // checked. The content type below works the same way.
    fields.insert(QStringLiteral("safety_level"), m_safeRadio->isChecked()       ? QStringLiteral("1")
                                                  : m_moderateRadio->isChecked() ? QStringLiteral("2")
                                                                                 : QStringLiteral("3"));
    fields.insert(QStringLiteral("content_type"), m_photoRadio->isChecked()        ? QStringLiteral("1")
                                                  : m_screenshotRadio->isChecked() ? QStringLiteral("2")
                                                                                   : QStringLiteral("3"));
    // The numbers run against intuition: 1 shows the photo in public searches and 2 hides it.
    fields.insert(QStringLiteral("hidden"), m_hideRadio->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
    return fields;
}

// Starts a run over the chosen photos. True means that the run was started, not that anything
// arrived; its end is announced by uploadRunFinished. False means there is no photo to send or an
// upload is still waiting for its answer.
bool CFlickrWidget::uploadPhoto()
{
    const QStringList files = CUploadWindow::filesToUpload(m_singleImagePath);
    if (files.isEmpty() || m_uploadRequestId != 0)
        return false;
    m_run.start(files);
    // Both flags are left over from the previous run and would end this one in sendNext or falsify
    // its report.
    m_stopRequested = false;
    m_serviceLost = false;
    m_progressBar->setMaximum(int(files.size()));
    // Photos of the list that are no longer pending count from the start: five files with three
    // pending begin at 2 of 5.
    m_progressBar->setValue(int(files.size() - m_run.pending().size()));
    // Has to precede sendNext, which may finish the run at once; in the other order the window
    // would be left showing a running upload.
    setRunning(true);
    sendNext();
    return true;
}

// Sends one photo and returns; the answer in requestFinished settles it and calls this again. The
// run ends when nothing is left, when a stop was asked for or when the window was closed.
void CFlickrWidget::sendNext()
{
    const QString next = m_run.next();
    if (next.isEmpty() || m_stopRequested || m_isCancelled) {
        finishRun();
        return;
    }
    // Remembered before the request goes out, because the answer carries an id but no file name.
    m_currentUploadPath = next;
    m_uploadRequestId = m_pFlickr->upload({next, QString(), uploadFields()}, {{QStringLiteral("photoid"), QString()}});
}

// Ends a run of whatever outcome: the controls are released first, then the result is written to
// the status line and, where it is news to the user, shown in a box.
void CFlickrWidget::finishRun()
{
    m_uploadRequestId = 0;
    setRunning(false);
    // A lost service sets m_stopRequested too, but it is a failure and not the user's wish, so it
    // gets the ordinary summary with the reason for each photo.
    const bool userStopped = m_stopRequested && !m_serviceLost;
    if (userStopped)
        m_run.stop();
    const QString summary = userStopped ? m_run.stoppedSummary(QStringLiteral("Flickr")) : m_run.summary();
    // Rebuilt from the login state, since the status line may still hold an older message; the
    // summary is then added to it or takes its place.
    m_statusLabel->setText(m_isAuthorized ? tr("Welcome, ") + FlickrSettings::value(QStringLiteral("username")) : tr("Not Authorized"));
    if (m_run.complete()) {
        m_statusLabel->setText(m_statusLabel->text() + QLatin1Char('\n') + summary);
        if (!m_isCancelled)
            CMessageBoxes::showInformation(tr("Upload successful!"));
    } else {
        m_statusLabel->setText(summary);
        // No box after a stop by the user, who knows about it, nor after the window was closed. A
        // lost service does get one, although it also counts as a requested stop.
        if (!m_isCancelled && (!m_stopRequested || m_serviceLost))
            CMessageBoxes::showInformation(tr("Upload unsuccesful.") + QLatin1Char('\n') + summary);
    }
    // Emitted however the run ended, and last, so a receiver finds the controls already released.
    emit uploadRunFinished();
}

// Switches the controls between a run and rest. The account buttons work during a run, so the
// login can be gone when it ends; Upload is therefore enabled again only if the user is still
// authorized.
void CFlickrWidget::setRunning(bool running)
{
    m_progressBar->setVisible(running);
    m_uploadButton->setEnabled(!running && m_isAuthorized);
    // During a run the Cancel button stops it; the photos already accepted stay counted.
    m_cancelButton->setText(running ? tr("Stop") : tr("Cancel"));
}

void CFlickrWidget::showUpdate(int percent)
{
    Q_UNUSED(percent);
    // The bar counts photos; the per-photo percentage only keeps the window painting.
}

// With an upload waiting for its answer the button stops the run and the window stays open;
// otherwise it closes the window.
void CFlickrWidget::onClickCancel()
{
    if (m_uploadRequestId != 0) {
        // Set before stop(), so that an answer delivered from inside that call already finds the
        // run stopped and no further photo is sent.
        m_stopRequested = true;
        m_pFlickr->stop();
        return;
    }
    close();
}

// m_isCancelled is set before the requests are stopped: a run that ends because of it then sends
// nothing more and shows no message box. The flag stays set until enableUploadIfImages clears it.
void CFlickrWidget::closeEvent(QCloseEvent *event)
{
    m_isCancelled = true;
    // Whatever the window still waits for ends with it: a login step answered later must not open the
    // browser behind a closed window.
    m_pFlickr->stop();
    QWidget::closeEvent(event);
}

// Folds the details in or out and fits three sizes to it: the window, the scroll area and the
// frame inside. Visibility decides the direction, and a box inside a hidden window does not count
// as visible.
void CFlickrWidget::showMore()
{
    if (m_detailsBox->isVisible()) {
        m_detailsBox->hide();
        m_moreButton->setText(tr("More Details..."));
        m_uploadBox->show();
        setFixedSize(700, 309);
        m_scroll->setFixedSize(700, 309);
        // Forces the frame back to the compact size, which it would not give up by itself after
        // having been tall.
        m_frame->setFixedSize(700, 309);
        // Lifts the limits just set by that call: 0 and QWIDGETSIZE_MAX are the values of a widget
        // without limits. Left fixed, the frame could not grow when the details are opened again.
        m_frame->setMinimumSize(0, 0);
        m_frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return;
    }
    m_detailsBox->show();
    m_moreButton->setText(tr("Less Details..."));
    // The details with Upload below them may need more than 500 pixels with the fonts at hand: the window
    // grows to show them whole, as far as the screen allows; only beyond that does the page scroll.
    int height = qMax(500, m_frame->sizeHint().height());
    // The 60 pixels leave room around the window on the screen. For contents 640 high, a screen
    // with 768 available gives 640 and one with 600 gives 540; with 500 available the result would
    // be 440, and the outer limit raises it to 500.
    if (const QScreen *shownOn = screen())
        height = qMax(500, qMin(height, shownOn->availableGeometry().height() - 60));
    setFixedSize(700, height);
    m_scroll->setFixedSize(700, height);
}

// Leaving Private also clears the two check boxes, so coming back to it starts with the photo
// visible to the user alone.
void CFlickrWidget::privatePrivacySelected(bool on)
{
    if (!on) {
        m_friendsCheck->setChecked(false);
        m_familyCheck->setChecked(false);
    }
    m_friendsCheck->setEnabled(on);
    m_familyCheck->setEnabled(on);
}

// ---- Settings, history, help and about pages ----

QMainWindow *CFlickrWidget::makePage(const QString &title, QWidget *parent, void (CFlickrWidget::*back)())
{
    // Makes an empty window whose Back action runs the given member function. With a parent the
    // page is deleted along with it; without one the owner has to delete it, as the destructor
    // does for settings and history.
    auto *page = new QMainWindow(parent);
    page->setWindowTitle(title);
    // A widget with a parent would otherwise be shown inside it; this flag makes it a window of
    // its own.
    if (parent)
        page->setWindowFlags(Qt::Window);
    auto *backAction = new QAction(tr("Back"), page);
    backAction->setObjectName(QStringLiteral("actionBack"));
    page->addAction(backAction);
    connect(backAction, &QAction::triggered, this, back);
    return page;
}

// Builds the settings page, connects it, then fills it from the store. As the handlers are
// connected before the values are set, each setChecked that changes a button runs the same slot as
// a click; stored texts are therefore put in after the choice they belong to.
void CFlickrWidget::settingsAction()
{
    m_settingsPage = makePage(tr("Flickr settings"), nullptr, &CFlickrWidget::settingsBackAction);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    m_maintainHistoryCheck = new QCheckBox(tr("Maintain history"), content);
    m_maintainHistoryCheck->setObjectName(QStringLiteral("chkMaintainHistory"));
    column->addWidget(m_maintainHistoryCheck);

    auto *sizeBox = new QGroupBox(tr("Upload image size"), content);
    auto *sizeColumn = new QVBoxLayout(sizeBox);
    m_originalSizeRadio = radio(tr("Original size"), "rdoOriginalSize", sizeBox);
    m_predefinedRadio = radio(tr("Predefined size"), "rdoPredefinedSize", sizeBox);
    m_presetBox = new QGroupBox(sizeBox);
    // Opened by uploadImageSizeToggled once a predefined size is chosen. The custom, proxy and
    // credentials boxes below follow their own switch in the same way.
    m_presetBox->setEnabled(false);
    auto *presetColumn = new QVBoxLayout(m_presetBox);
    m_documentRadio = radio(tr("Document 1024x768px"), "rdoDocument", m_presetBox);
    m_webLargeRadio = radio(tr("Web (large) 800x600px"), "rdoWebLarge", m_presetBox);
    m_webSmallRadio = radio(tr("Web (small) 640x480px"), "rdoWebSmall", m_presetBox);
    m_customRadio = radio(tr("Custom"), "rdoCustom", m_presetBox);
    m_customBox = new QGroupBox(m_presetBox);
    m_customBox->setFlat(true);
    m_customBox->setEnabled(false);
    auto *customRow = new QHBoxLayout(m_customBox);
    m_widthEdit = new QLineEdit(QStringLiteral("1024"), m_customBox);
    m_widthEdit->setObjectName(QStringLiteral("txtWidth"));
    m_heightEdit = new QLineEdit(QStringLiteral("768"), m_customBox);
    m_heightEdit->setObjectName(QStringLiteral("txtHeight"));
    for (QLineEdit *edit : {m_widthEdit, m_heightEdit}) {
        // Up to four digits and nothing else, none of them required.
        edit->setInputMask(QStringLiteral("0000"));
        edit->setFixedWidth(72);
    }
    customRow->addWidget(m_widthEdit);
    customRow->addWidget(new QLabel(QStringLiteral("x"), m_customBox));
    customRow->addWidget(m_heightEdit);
    customRow->addWidget(new QLabel(QStringLiteral("px"), m_customBox));
    for (QWidget *w : std::initializer_list<QWidget *>{m_documentRadio, m_webLargeRadio, m_webSmallRadio, m_customRadio, m_customBox})
        presetColumn->addWidget(w);
    sizeColumn->addWidget(m_originalSizeRadio);
    sizeColumn->addWidget(m_predefinedRadio);
    sizeColumn->addWidget(m_presetBox);
    sizeColumn->addWidget(new QLabel(tr("Max. resolution allowed by Flickr\n1024x768px."), sizeBox));
    column->addWidget(sizeBox);

    m_useProxyCheck = new QCheckBox(tr("Use proxy"), content);
    m_useProxyCheck->setObjectName(QStringLiteral("chkUseProxy"));
    column->addWidget(m_useProxyCheck);
    m_proxyBox = new QGroupBox(content);
    m_proxyBox->setEnabled(false);
    auto *proxyGrid = new QGridLayout(m_proxyBox);
    m_proxyAddressEdit = new QLineEdit(QStringLiteral("127.0.0.1"), m_proxyBox);
    m_proxyAddressEdit->setObjectName(QStringLiteral("txtProxyAddress"));
    // Four groups of up to three digits: a numeric address can be typed, a host name cannot.
    m_proxyAddressEdit->setInputMask(QStringLiteral("000.000.000.000"));
    m_proxyAddressEdit->setFixedWidth(120);
    m_proxyPortEdit = new QLineEdit(QStringLiteral("80"), m_proxyBox);
    m_proxyPortEdit->setObjectName(QStringLiteral("txtProxyPort"));
    m_proxyPortEdit->setInputMask(QStringLiteral("0000D"));
    m_proxyPortEdit->setFixedWidth(60);
    proxyGrid->addWidget(new QLabel(tr("Address"), m_proxyBox), 0, 0);
    proxyGrid->addWidget(m_proxyAddressEdit, 0, 1);
    proxyGrid->addWidget(new QLabel(tr("Port"), m_proxyBox), 1, 0);
    proxyGrid->addWidget(m_proxyPortEdit, 1, 1);
    m_proxyAuthCheck = new QCheckBox(tr("Authorization"), m_proxyBox);
    m_proxyAuthCheck->setObjectName(QStringLiteral("chkProxyAuthorization"));
    proxyGrid->addWidget(m_proxyAuthCheck, 2, 0, 1, 2);
    m_credentialsBox = new QGroupBox(m_proxyBox);
    m_credentialsBox->setEnabled(false);
    auto *credentials = new QVBoxLayout(m_credentialsBox);
    m_proxyUserEdit = new QLineEdit(m_credentialsBox);
    m_proxyUserEdit->setObjectName(QStringLiteral("txtProxyUser"));
    m_proxyPasswordEdit = new QLineEdit(m_credentialsBox);
    m_proxyPasswordEdit->setObjectName(QStringLiteral("txtProxyPassword"));
    m_proxyPasswordEdit->setEchoMode(QLineEdit::Password);
    for (QLineEdit *edit : {m_proxyUserEdit, m_proxyPasswordEdit})
        edit->setFixedWidth(120);
    credentials->addWidget(new QLabel(tr("Username"), m_credentialsBox));
    credentials->addWidget(m_proxyUserEdit);
    credentials->addWidget(new QLabel(tr("Password"), m_credentialsBox));
    credentials->addWidget(m_proxyPasswordEdit);
    proxyGrid->addWidget(m_credentialsBox, 3, 0, 1, 2);
    column->addWidget(m_proxyBox);
    column->addStretch(1);

    auto *scroll = new QScrollArea(m_settingsPage);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setWidget(content);
    m_settingsPage->setCentralWidget(scroll);
    QAction *save = m_settingsPage->menuBar()->addAction(tr("Save"));
    save->setObjectName(QStringLiteral("actionSave"));
    QAction *restore = m_settingsPage->menuBar()->addAction(tr("Restore default"));
    restore->setObjectName(QStringLiteral("actionRestoreDefault"));
    // Edits on the page have no effect until Save; Restore default writes to the store itself.
    // Both ask first.
    connect(save, &QAction::triggered, this, &CFlickrWidget::saveSettings);
    connect(restore, &QAction::triggered, this, &CFlickrWidget::restoreSettings);
    connect(m_predefinedRadio, &QRadioButton::toggled, this, &CFlickrWidget::uploadImageSizeToggled);
    connect(m_customRadio, &QRadioButton::toggled, this, &CFlickrWidget::uploadImageCustomSizeToggled);
    connect(m_useProxyCheck, &QCheckBox::toggled, this, &CFlickrWidget::useProxyCheckToggled);
    connect(m_proxyAuthCheck, &QCheckBox::toggled, this, &CFlickrWidget::proxyAuthorizationCheckToggled);

    // From the store; missing choices are written with their defaults.
    const QString history = FlickrSettings::value(QStringLiteral("maintainHistory"));
    // Empty means never chosen: history is then on, and that default is written down.
    if (history.isEmpty()) {
        m_maintainHistoryCheck->setChecked(true);
        FlickrSettings::setValue(QStringLiteral("maintainHistory"), QStringLiteral("true"));
    } else {
        m_maintainHistoryCheck->setChecked(FlickrSettings::readsTrue(history));
    }
    const QString size = FlickrSettings::value(QStringLiteral("Upload image size"));
    if (size.isEmpty()) {
        m_originalSizeRadio->setChecked(true);
        FlickrSettings::setValue(QStringLiteral("Upload image size"), QStringLiteral("Original"));
    } else if (size == QLatin1String("Original")) {
        m_originalSizeRadio->setChecked(true);
    } else if (size == QLatin1String("Predefined")) {
        m_predefinedRadio->setChecked(true);
        m_presetBox->setEnabled(true);
        const QString preset = FlickrSettings::value(QStringLiteral("Predefined size"));
        // The codes are those saveSettings writes: 1, 2 and 3 for the fixed sizes, 4 for a custom
        // one. Any other text that is not empty is read as custom too.
        if (preset == QLatin1String("1")) {
            m_documentRadio->setChecked(true);
        } else if (preset == QLatin1String("2")) {
            m_webLargeRadio->setChecked(true);
        } else if (preset == QLatin1String("3")) {
            m_webSmallRadio->setChecked(true);
        } else if (!preset.isEmpty()) {
            m_customRadio->setChecked(true);
            m_customBox->setEnabled(true);
            const QString width = FlickrSettings::value(QStringLiteral("PredefinedSize Width"));
            const QString height = FlickrSettings::value(QStringLiteral("PredefinedSize Height"));
            // A missing number leaves the field at the 1024 or 768 it was made with.
            if (!width.isEmpty())
                m_widthEdit->setText(width);
            if (!height.isEmpty())
                m_heightEdit->setText(height);
        }
    }
    const QString proxyCheck = FlickrSettings::value(QStringLiteral("ProxyCheck"));
    // Three cases: never chosen, which stores "false"; on, which fills the proxy fields; and off,
    // which leaves them disabled with their defaults.
    if (proxyCheck.isEmpty()) {
        m_useProxyCheck->setChecked(false);
        FlickrSettings::setValue(QStringLiteral("ProxyCheck"), QStringLiteral("false"));
    } else if (FlickrSettings::readsTrue(proxyCheck)) {
        m_useProxyCheck->setChecked(true);
        m_proxyBox->setEnabled(true);
        const QString address = FlickrSettings::value(QStringLiteral("Proxy Value"));
        if (!address.isEmpty()) {
            const QStringList pieces = address.split(QLatin1Char(':'));
            m_proxyAddressEdit->setText(pieces.first());
            m_proxyPortEdit->setText(pieces.last());
        }
        const QString authorization = FlickrSettings::value(QStringLiteral("Proxy Authorization"));
        if (!authorization.isEmpty()) {
            const bool on = FlickrSettings::readsTrue(authorization);
            m_proxyAuthCheck->setChecked(on);
            m_credentialsBox->setEnabled(on);
            if (on)
                m_proxyUserEdit->setText(FlickrSettings::value(QStringLiteral("Proxy Username")));
            // The password stays in the keyring; an empty field keeps it when saving.
        }
    }
    m_settingsPage->resize(420, 560);
    m_settingsPage->show();
    m_maintainHistoryCheck->setFocus();
}

// Switching back to the original size selects the first preset again. If Custom was checked, this
// unchecks it, and its own handler then resets the width and height as well.
void CFlickrWidget::uploadImageSizeToggled(bool on)
{
    if (!on)
        m_documentRadio->setChecked(true);
    m_presetBox->setEnabled(on);
}

// Leaving Custom discards the typed numbers, so choosing it again starts from 1024x768.
void CFlickrWidget::uploadImageCustomSizeToggled(bool on)
{
    if (!on) {
        m_widthEdit->setText(QStringLiteral("1024"));
        m_heightEdit->setText(QStringLiteral("768"));
    }
    m_customBox->setEnabled(on);
}

// Switching the proxy off resets address and port on the page; the store changes when the page is
// saved.
void CFlickrWidget::useProxyCheckToggled(bool on)
{
    if (!on) {
        m_proxyAddressEdit->setText(QStringLiteral("127.0.0.1"));
        m_proxyPortEdit->setText(QStringLiteral("80"));
    }
    m_proxyBox->setEnabled(on);
}

// Clears the two fields on the page only. The stored user name and the password in the keyring
// stay until saveSettings removes them.
void CFlickrWidget::proxyAuthorizationCheckToggled(bool on)
{
    if (!on) {
        m_proxyUserEdit->clear();
        m_proxyPasswordEdit->clear();
    }
    m_credentialsBox->setEnabled(on);
}

// Stores the page and applies it to the running window, in the order history, image size, proxy.
// The controls read here belong to the page, so without a page nothing may be touched. Values that
// do not fit the choice made are removed, so that no old number or name is picked up later.
void CFlickrWidget::saveSettings()
{
    if (!m_settingsPage || !confirm(tr("Do you really want to change current settings?")))
        return;
    m_maintainHistory = m_maintainHistoryCheck->isChecked();
    FlickrSettings::setValue(QStringLiteral("maintainHistory"), m_maintainHistory ? QStringLiteral("true") : QStringLiteral("false"));
    const QStringList sizeKeys{QStringLiteral("PredefinedSize Width"), QStringLiteral("PredefinedSize Height")};
    if (m_originalSizeRadio->isChecked()) {
        FlickrSettings::setValue(QStringLiteral("Upload image size"), QStringLiteral("Original"));
        FlickrSettings::remove(QStringLiteral("Predefined size"));
        for (const QString &key : sizeKeys)
            FlickrSettings::remove(key);
        m_usePredefinedSize = false;
    } else {
        FlickrSettings::setValue(QStringLiteral("Upload image size"), QStringLiteral("Predefined"));
        m_usePredefinedSize = true;
        // Each row ties a button to the code kept in the store and to its size: Web (large) stores
        // "2" and gives 800x600. The width and height keys are removed, as the code alone says
        // enough.
        const struct { QRadioButton *radio; const char *preset; QSize size; } presets[] = {
            {m_documentRadio, "1", QSize(1024, 768)}, {m_webLargeRadio, "2", QSize(800, 600)}, {m_webSmallRadio, "3", QSize(640, 480)}};
        bool preset = false;
        for (const auto &p : presets) {
            if (!p.radio->isChecked())
                continue;
            FlickrSettings::setValue(QStringLiteral("Predefined size"), QLatin1String(p.preset));
            for (const QString &key : sizeKeys)
                FlickrSettings::remove(key);
            m_predefinedWidth = p.size.width();
            m_predefinedHeight = p.size.height();
            preset = true;
        }
        // None of the fixed sizes is checked, so the typed numbers count. They are stored as text;
        // an empty field gives 0 in the members.
        if (!preset) {
            FlickrSettings::setValue(QStringLiteral("Predefined size"), QStringLiteral("4"));
            FlickrSettings::setValue(sizeKeys.at(0), m_widthEdit->text());
            FlickrSettings::setValue(sizeKeys.at(1), m_heightEdit->text());
            m_predefinedWidth = m_widthEdit->text().toInt();
            m_predefinedHeight = m_heightEdit->text().toInt();
        }
    }
    const QStringList credentialKeys{QStringLiteral("Proxy Authorization"), QStringLiteral("Proxy Username")};
    // Still of this type at the end when no proxy is wanted; setProxy then replaces an earlier
    // HTTP proxy with the default.
    QNetworkProxy proxy(QNetworkProxy::DefaultProxy);
    if (m_useProxyCheck->isChecked()) {
        FlickrSettings::setValue(QStringLiteral("ProxyCheck"), QStringLiteral("true"));
        // Joined with a colon, the form that settingsAction splits again.
        FlickrSettings::setValue(QStringLiteral("Proxy Value"), m_proxyAddressEdit->text() + QLatin1Char(':') + m_proxyPortEdit->text());
        // Blanks are taken out of the host name and trimmed from the port before its conversion to
        // a number.
        proxy = QNetworkProxy(QNetworkProxy::HttpProxy, m_proxyAddressEdit->text().remove(QLatin1Char(' ')),
                              quint16(m_proxyPortEdit->text().trimmed().toUInt()));
        if (m_proxyAuthCheck->isChecked()) {
            FlickrSettings::setValue(QStringLiteral("Proxy Authorization"), QStringLiteral("true"));
            if (!m_proxyUserEdit->text().isEmpty())
                FlickrSettings::setValue(QStringLiteral("Proxy Username"), m_proxyUserEdit->text());
            // Read back from the store and not from the field: an empty field has left the earlier
            // name there, and that one is used.
            proxy.setUser(FlickrSettings::value(QStringLiteral("Proxy Username")));
            const QString password = m_proxyPasswordEdit->text();
            if (!password.isEmpty()) {
                // The password goes to the keyring, never to the settings beside the user name.
                m_secrets->write(QStringLiteral("proxyPassword"), password);
                proxy.setPassword(password);
                m_pFlickr->setProxy(proxy);
            } else {
                // An empty field keeps the stored password: the proxy is set when it has been read back.
                m_pendingProxy = proxy;
                // Asked for after the pending proxy is set, since secretRead looks at it to see
                // that this save is waiting. In the other order an early answer would be handled
                // as the one at start-up and begin a login.
                m_secrets->read(QStringLiteral("proxyPassword"));
            }
            // The proxy has been set or will be by secretRead; going on would set it below without
            // its password.
            return;
        }
        FlickrSettings::setValue(QStringLiteral("Proxy Authorization"), QStringLiteral("false"));
        FlickrSettings::remove(QStringLiteral("Proxy Username"));
        // Without authorization a kept password has no use, so it leaves the keyring too.
        m_secrets->remove(QStringLiteral("proxyPassword"));
    } else {
        FlickrSettings::setValue(QStringLiteral("ProxyCheck"), QStringLiteral("false"));
        FlickrSettings::remove(QStringLiteral("Proxy Value"));
        for (const QString &key : credentialKeys)
            FlickrSettings::remove(key);
        m_secrets->remove(QStringLiteral("proxyPassword"));
    }
    m_pFlickr->setProxy(proxy);
}

// Writes the defaults to the store and brings the page in line with them. The login is not a
// setting and stays: neither the token nor the stored name is touched.
void CFlickrWidget::restoreSettings()
{
    if (!m_settingsPage || !confirm(tr("Do you really want to restore original settings?")))
        return;
    m_maintainHistoryCheck->setChecked(true);
    FlickrSettings::setValue(QStringLiteral("maintainHistory"), QStringLiteral("true"));
    m_maintainHistory = true;
    FlickrSettings::setValue(QStringLiteral("Upload image size"), QStringLiteral("Original"));
    // These have a meaning only beside a choice other than the default, so they are removed and
    // not overwritten.
    for (const char *key : {"Predefined size", "PredefinedSize Width", "PredefinedSize Height", "Proxy Value",
                            "Proxy Authorization", "Proxy Username"})
        FlickrSettings::remove(QLatin1String(key));
    // Changing the buttons runs their toggled handlers, which reset the preset, the custom
    // numbers, the proxy address and the credentials on the page.
    m_originalSizeRadio->setChecked(true);
    m_usePredefinedSize = false;
    m_useProxyCheck->setChecked(false);
    m_proxyAuthCheck->setChecked(false);
    FlickrSettings::setValue(QStringLiteral("ProxyCheck"), QStringLiteral("false"));
    m_secrets->remove(QStringLiteral("proxyPassword"));
}

// Only names the folder and does not create it; historyAction accepts that it may be missing.
QString CFlickrWidget::historyFolder()
{
    return QDir::homePath() + QStringLiteral("/Lofthawk/History");
}

// Builds the history page and reads the folder anew each time it is opened. A missing or empty
// folder leaves the page as built: the "No data" text, the placeholder picture and disabled
// buttons.
void CFlickrWidget::historyAction()
{
    m_historyPage = makePage(tr("Flickr history"), nullptr, &CFlickrWidget::historyBackAction);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    m_historyBackButton = button(QString(), "btnHistoryBack", content);
    m_historyBackButton->setIcon(QIcon(QStringLiteral(":/images/Back.png")));
    m_historyBackButton->setFixedWidth(32);
    m_historyBackButton->setToolTip(tr("Back"));
    m_historyCount = new QLabel(tr("No data in history!"), content);
    m_historyCount->setObjectName(QStringLiteral("lblHistoryCount"));
    m_historyCount->setAlignment(Qt::AlignLeft);
    m_historyImage = new QLabel(content);
    m_historyImage->setObjectName(QStringLiteral("lblHistoryImage"));
    m_historyImage->setPixmap(QPixmap(QStringLiteral(":images/NoImage.jpg")));
    m_historyImage->setAlignment(Qt::AlignCenter);
    m_historyDate = new QLabel(content);
    m_historyDate->setObjectName(QStringLiteral("lblHistoryDate"));
    m_historyDate->setAlignment(Qt::AlignCenter);
    auto *row = new QHBoxLayout;
    m_prevButton = button(QString(), "btnPrev", content);
    m_prevButton->setIcon(QIcon(QStringLiteral(":/images/Prev.png")));
    m_nextButton = button(QString(), "btnNext", content);
    m_nextButton->setIcon(QIcon(QStringLiteral(":/images/Next.png")));
    // The pictures are not among the embedded resources: the arrows say what the buttons do.
    m_prevButton->setText(QStringLiteral("<"));
    m_nextButton->setText(QStringLiteral(">"));
    m_historyBackButton->setText(QStringLiteral("<<"));
    for (QPushButton *b : {m_prevButton, m_nextButton}) {
        b->setFixedWidth(32);
        b->setEnabled(false);
    }
    row->addWidget(m_prevButton);
    row->addWidget(m_nextButton);
    m_clearHistoryButton = button(tr("Clear History"), "btnClearHistory", content);
    m_clearHistoryButton->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{m_historyBackButton, m_historyCount, m_historyImage, m_historyDate})
        column->addWidget(w);
    column->addLayout(row);
    column->addWidget(m_clearHistoryButton);
    auto *scroll = new QScrollArea(m_historyPage);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setWidget(content);
    m_historyPage->setCentralWidget(scroll);
    connect(m_historyBackButton, &QPushButton::clicked, this, &CFlickrWidget::historyBackAction);
    connect(m_prevButton, &QPushButton::clicked, this, &CFlickrWidget::prevImage);
    connect(m_nextButton, &QPushButton::clicked, this, &CFlickrWidget::nextImage);
    connect(m_clearHistoryButton, &QPushButton::clicked, this, &CFlickrWidget::clearHistory);

    m_historyDir = QDir(historyFolder());
    // The list and the position are left over from an earlier page and have to start together:
    // m_historyIndex must lie within m_historyFiles whenever a picture is shown.
    m_historyFiles.clear();
    m_historyIndex = 0;
    // Sorted by modification time with the newest first, so index 0 is the latest picture and Next
    // goes back in time. The list holds bare names, to be joined with m_historyDir.
    if (m_historyDir.exists())
        m_historyFiles = m_historyDir.entryList(QDir::Files, QDir::Time);
    if (!m_historyFiles.isEmpty()) {
        m_historyCount->setText(QStringLiteral("<b>%1</b> ").arg(m_historyFiles.size()) + tr("recently uploaded image(s)"));
        m_clearHistoryButton->setEnabled(true);
        showHistoryFile();
        // The first picture is shown, so there is nothing before it: Previous stays disabled, and
        // Next needs a second file.
        m_nextButton->setEnabled(m_historyFiles.size() > 1);
    }
    m_historyBackButton->setFocus();
    m_historyPage->resize(480, 480);
    m_historyPage->show();
}

// Shows the file at m_historyIndex. The index must be valid, as at() does not accept one outside
// the list; the callers check for an empty list and for its ends first.
void CFlickrWidget::showHistoryFile()
{
    const QString path = m_historyDir.filePath(m_historyFiles.at(m_historyIndex));
    QPixmap picture(path);
    // The folder is listed without regard to file type, so a file may not load as a picture; the
    // label is then left blank. A picture is fitted into 400x300 with its proportions kept:
    // 1600x900 becomes 400x225, and a smaller one is enlarged.
    if (!picture.isNull())
        picture = picture.scaled(400, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_historyImage->setPixmap(picture);
    // This is the creation time, while the list is sorted by modification time. Where the file
    // system does not record it, the date is left empty.
    m_historyDate->setText(tr("Uploaded on\n") + QFileInfo(path).birthTime().toString());
}

// Steps towards the newer pictures and stops at index 0.
void CFlickrWidget::prevImage()
{
    if (m_historyFiles.isEmpty() || m_historyIndex == 0)
        return;
    --m_historyIndex;
    showHistoryFile();
    m_nextButton->setEnabled(m_historyIndex != m_historyFiles.size() - 1);
    if (m_historyIndex == 0) {
        // The focus moves before this button is disabled, so the keyboard stays on one that works:
        // having just stepped back, there is a picture to go forward to.
        m_nextButton->setFocus();
        m_prevButton->setEnabled(false);
    }
}

// Mirror of prevImage, towards the older pictures; with three files it stops at index 2.
void CFlickrWidget::nextImage()
{
    if (m_historyFiles.isEmpty() || m_historyIndex == m_historyFiles.size() - 1)
        return;
    ++m_historyIndex;
    showHistoryFile();
    m_prevButton->setEnabled(m_historyIndex != 0);
    if (m_historyIndex == m_historyFiles.size() - 1) {
        m_prevButton->setFocus();
        m_nextButton->setEnabled(false);
    }
}

// Empties the history folder of the files listed when the page was opened; one added since then
// stays. The page remains open in its empty state.
void CFlickrWidget::clearHistory()
{
    if (!m_historyPage || !confirm(tr("Do you really want to clear saved history?")))
        return;
    m_historyImage->setPixmap(QPixmap(QStringLiteral(":images/NoImage.jpg")));
    m_historyDate->clear();
    m_historyCount->setText(tr("History cleared!"));
    m_historyCount->setFocus();
    m_prevButton->setEnabled(false);
    m_nextButton->setEnabled(false);
    m_historyIndex = 0;
    for (const QString &name : std::as_const(m_historyFiles))
        QFile::remove(m_historyDir.filePath(name));
    // With the list empty, prevImage and nextImage return at their first check.
    m_historyFiles.clear();
    m_clearHistoryButton->setEnabled(false);
}

void CFlickrWidget::showTextPage(QPointer<QMainWindow> &page, const QString &title, const QString &html,
                                 void (CFlickrWidget::*back)())
{
    // The page is a child of this window and is deleted with it. The caller's pointer is filled so
    // that its Back function can find the page.
    page = makePage(title, this, back);
    m_textView->setHtml(html);
    // Has to follow setHtml: it acts on the paragraph at the cursor, and loading a text replaces
    // the whole document.
    m_textView->setAlignment(Qt::AlignCenter);
    // Moves the shared view into this page; if the other text page held it, that page loses it.
    page->setCentralWidget(m_textView);
    m_textView->setFocus();
    page->resize(480, 400);
    page->show();
}

// The text describes what the upload code does, such as leaving out empty fields and sending only
// the remaining photos on a second Upload, so a change there has to be carried over here.
void CFlickrWidget::helpAction()
{
    showTextPage(m_helpPage, tr("Flickr help"),
                 tr("<h3>Uploading to Flickr</h3>"
                    "<p><b>Title</b>, <b>Description</b> and <b>Tags</b> go with every photo of the upload; empty "
                    "ones are left out. Tags are separated by blanks.</p>"
                    "<p><b>Privacy</b>: <i>Public</i> photos are seen by everyone; <i>Private</i> ones only by "
                    "you, and by your friends or family when you tick them.</p>"
                    "<p><b>Safety</b> tells Flickr who may see the photo: <i>Safe</i>, <i>Moderate</i> or "
                    "<i>Restricted</i>. <b>Content Type</b> says whether it is a photo, a screenshot or other "
                    "artwork. <b>Hidden</b> keeps the photo out of public searches.</p>"
                    "<p>A photo the service refuses is listed with its reason; press <b>Upload</b> again to send "
                    "only the photos that did not go.</p>"
                    "<p>The <b>history</b> page shows the pictures kept in the history folder.</p>"),
                 &CFlickrWidget::helpBackAction);
}

void CFlickrWidget::aboutAction()
{
    showTextPage(m_aboutPage, tr("About the Flickr uploader"),
                 tr("<h3>Flickr uploader</h3><p>Sends your photos, with their titles, descriptions and tags, to "
                    "your Flickr account over an encrypted connection.</p>"),
                 &CFlickrWidget::aboutBackAction);
}

// Closes the page if it is the active window, then brings this one to the front in either case. A
// null page is allowed, for one already gone. Closing only hides the page; it is deleted with this
// window.
void CFlickrWidget::backTo(QMainWindow *page)
{
    if (page && page->isActiveWindow())
        page->close();
    activateWindow();
}

void CFlickrWidget::settingsBackAction()
{
    backTo(m_settingsPage);
}

void CFlickrWidget::historyBackAction()
{
    backTo(m_historyPage);
}

void CFlickrWidget::helpBackAction()
{
    backTo(m_helpPage);
}

void CFlickrWidget::aboutBackAction()
{
    backTo(m_aboutPage);
}
