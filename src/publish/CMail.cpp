/*
 * Builds the mail dialog, fills it in with a remembered account and hands the finished form to a
 * worker thread that sends the letter. The constructor lays out the form and then asks for the
 * stored account: server, sender and user name come from a settings file, the password from a
 * SecretStore that answers later through a signal, so the fields are filled only when both are
 * there. Send checks the form, copies it into a job, starts the worker and then stores or forgets
 * the account according to the check box. setProgressData and errorMsg bring progress and outcome
 * back into the window.
 */
#include "publish/CMail.h"

#include "widgets/CMessageBoxes.h"
#include "publish/core/SecretStore.h"
#include "publish/core/mailSendThread.h"
#include "storage/CSessionSettingsFiles.h"
#include "storage/CStyleSheets.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <tuple>

namespace {
// These strings are the names inside users' existing settings files; changing one leaves the
// accounts stored so far unread.
const QString StoreGroup = QStringLiteral("Mail");
const QString ServerKey = QStringLiteral("mailServer");
const QString SenderKey = QStringLiteral("mailid");
const QString NameKey = QStringLiteral("uname");
// Only read, from stores that older versions wrote with the password in clear; it moves to the keyring.
const QString LegacyPasswordKey = QStringLiteral("pass");
// Service and key together locate the kept password, so both must stay as they are. The key has
// the same text as LegacyPasswordKey, but that one names an entry of the settings file.
const QString SecretService = QStringLiteral("Pelicanstone Mail");
const QString PasswordSecret = QStringLiteral("pass");

// The bar's maximum while sending: implicit TLS makes the dialogue longer.
int progressMaximum(int serverIndex)
{
    return serverIndex == mailSendThread::ServerImplicitTls ? 42 : 20;
}

// QSettings can be neither copied nor moved: the returned temporary is built directly in the
// caller's variable, which relies on C++17.
QSettings mailStore()
{
    return QSettings(CSessionSettingsFiles::storePath(QStringLiteral("pelicanstone"), QStringLiteral("Mail")), QSettings::IniFormat);
}
} // namespace

// The order matters: the position in this list is what storeSettings saves and what the job
// carries as serverIndex, so reordering would give stored accounts another server.
QStringList CMail::serverDomains()
{
    return {QStringLiteral("yahoo.com"), QStringLiteral("gmail.com"), QStringLiteral("live.com")};
}

CMail::CMail(QWidget *parent)
    : QDialog(parent)
{
    // The form comes first because restoring the account writes into its fields.
    buildForm();
    setObjectName(QStringLiteral("this"));
    setStyleSheet(CStyleSheets::darkDialogStyleSheet());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);

    m_pSecrets = new SecretStore(SecretService, this);
    // Connected before restoreSettings asks for the password, so the answer cannot be missed.
    // Answers for other keys are ignored.
    connect(m_pSecrets, &SecretStore::readFinished, this, [this](const QString &key, const QString &value) {
        if (key == PasswordSecret)
            applyRememberedAccount(value);
    });
    restoreSettings();
}

// A worker on its way is not the dialog's child: it sends its letter and then goes by itself.
CMail::~CMail() = default;

// Deletes at once, not through deleteLater, so the pointer is dead on return; null is allowed.
void CMail::discard(CMail *mail)
{
    delete mail;
}

void CMail::buildForm()
{
    setWindowTitle(tr("Mail"));

    auto label = [](QWidget *parent, const char *name, const QString &text) {
        auto *widget = new QLabel(text, parent);
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    auto lineEdit = [](QWidget *parent, const char *name, const QString &placeholder) {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QLatin1String(name));
        edit->setPlaceholderText(placeholder);
        return edit;
    };

    groupBox = new QGroupBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    reciverLineEdit = lineEdit(groupBox, "reciverLineEdit", tr("email-id(required)"));
    bccLineEdit = lineEdit(groupBox, "bccLineEdit", tr("optional"));
    subLineEdit = lineEdit(groupBox, "subLineEdit", tr("required"));
    // One row per field: its caption, then the field.
    auto addRows = [&label](QGroupBox *box, const QList<std::tuple<const char *, QString, QWidget *>> &rows) {
        auto *grid = new QGridLayout(box);
        int row = 0;
        for (const auto &[name, caption, field] : rows) {
            grid->addWidget(label(box, name, caption), row, 0);
            // The row advances only after the field is placed, so caption and field share a row.
            // With three entries they fill rows 0 to 2 and row ends at 3, the empty row that takes
            // the spare height below.
            grid->addWidget(field, row++, 1);
        }
        grid->setRowStretch(row, 1);
    };
    addRows(groupBox, {{"label", tr("To:"), reciverLineEdit},
                       {"label_8", tr("BCc:"), bccLineEdit},
                       {"label_9", tr("Subject:"), subLineEdit}});

    groupBox_2 = new QGroupBox(this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    senderLineEdit = lineEdit(groupBox_2, "senderLineEdit", tr("email-id(required)"));
    unameLineEdit = lineEdit(groupBox_2, "unameLineEdit", tr("required"));
    passwdLineEdit = lineEdit(groupBox_2, "passwdLineEdit", tr("required"));
    passwdLineEdit->setEchoMode(QLineEdit::Password);
    mailServerCmb = new QComboBox(groupBox_2);
    mailServerCmb->setObjectName(QStringLiteral("mailServerCmb"));
    mailServerCmb->addItems(serverDomains());
    addRows(groupBox_2, {{"label_3", tr("From:"), senderLineEdit},
                         {"label_4", tr("User Name:"), unameLineEdit},
                         {"label_5", tr("Password:"), passwdLineEdit},
                         {"label_6", tr("Mail Server:"), mailServerCmb}});

    msgTxtEdit = new QTextEdit(this);
    msgTxtEdit->setObjectName(QStringLiteral("msgTxtEdit"));
    QTextCharFormat messageFormat;
    messageFormat.setFontFamilies({QStringLiteral("Lucida Grande")});
    messageFormat.setFontPointSize(13);
    QTextCursor cursor(msgTxtEdit->document());
    // This signature counts as text in formError, so a letter left at it passes the check for an
    // empty message.
    cursor.insertText(tr("Sent from Pelicanstone"), messageFormat);

    attachmentTxtEdit = new QTextEdit(this);
    attachmentTxtEdit->setObjectName(QStringLiteral("attachmentTxtEdit"));
    attachmentTxtEdit->setFixedSize(481, 22);
    attachmentTxtEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    attachmentTxtEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    attachmentTxtEdit->setLineWrapMode(QTextEdit::NoWrap);
    attachmentTxtEdit->setLayoutDirection(Qt::RightToLeft);
    attachmentTxtEdit->setReadOnly(true);
    // Must follow setReadOnly, which sets the interaction flags itself and would drop the
    // selection by keyboard.
    attachmentTxtEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    attachmentTxtEdit->setFocusPolicy(Qt::StrongFocus);
    attachmentTxtEdit->setAutoFillBackground(true);
    auto *attachmentRow = new QHBoxLayout;
    attachmentRow->addWidget(label(this, "label_7", tr("Attachements:")));
    attachmentRow->addWidget(attachmentTxtEdit, 1);

    mailstatuspbar = new QProgressBar(this);
    mailstatuspbar->setObjectName(QStringLiteral("mailstatuspbar"));
    mailstatuspbar->setRange(0, progressMaximum(mailSendThread::ServerImplicitTls));
    mailstatuspbar->setValue(0);
    mailstatuspbar->hide();
    checkRememberMe = new QCheckBox(tr("Remember me"), this);
    checkRememberMe->setObjectName(QStringLiteral("checkRememberMe"));
    sendBtn = new QPushButton(tr("Send"), this);
    sendBtn->setObjectName(QStringLiteral("sendBtn"));
    cancelBtn = new QPushButton(tr("Cancel"), this);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));

    auto *topRow = new QHBoxLayout;
    topRow->addWidget(groupBox, 1);
    topRow->addWidget(groupBox_2, 1);
    auto *bottomRow = new QHBoxLayout;
    bottomRow->addWidget(checkRememberMe);
    bottomRow->addWidget(mailstatuspbar, 1);
    bottomRow->addStretch(0);
    bottomRow->addWidget(cancelBtn);
    bottomRow->addWidget(sendBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topRow);
    layout->addWidget(msgTxtEdit, 1);
    layout->addLayout(attachmentRow);
    layout->addLayout(bottomRow);
    setFixedSize(608, 377);

    // Connects on_sendBtn_clicked and on_cancelBtn_clicked by matching the object names of the
    // children, so it has to run after the buttons are named. Renaming a button or its slot breaks
    // the link without a compile error.
    QMetaObject::connectSlotsByName(this);
}

// Reads the account into members and leaves the fields alone, since the password arrives later on
// either path. A missing server entry reads as 0, the first domain.
void CMail::restoreSettings()
{
    QSettings store = mailStore();
    store.beginGroup(StoreGroup);
    m_rememberedServer = store.value(ServerKey, 0).toInt();
    m_rememberedSender = store.value(SenderKey).toString();
    m_rememberedName = store.value(NameKey).toString();
    const QString legacyPassword = store.value(LegacyPasswordKey).toString();
    if (legacyPassword.isEmpty()) {
        m_pSecrets->read(PasswordSecret);
        return;
    }
    // A password an older version kept in clear goes to the keyring and leaves the settings file.
    store.remove(LegacyPasswordKey);
    store.sync();
    rememberPassword(&legacyPassword);
    // Queued because this runs inside the constructor: a direct call would emit
    // rememberedAccountRead before anyone could connect to it. The password is captured by value,
    // as the local is gone by then.
    QMetaObject::invokeMethod(this, [this, legacyPassword] { applyRememberedAccount(legacyPassword); },
                              Qt::QueuedConnection);
}

void CMail::applyRememberedAccount(const QString &password)
{
    // Only a complete account is restored, and never over what the user has typed meanwhile.
    const bool complete = !m_rememberedSender.isEmpty() && !m_rememberedName.isEmpty() && !password.isEmpty();
    // A single field with text in it is enough to leave the whole account out, so typed and stored
    // data do not mix.
    const bool untouched = senderLineEdit->text().isEmpty() && unameLineEdit->text().isEmpty()
        && passwdLineEdit->text().isEmpty();
    if (complete && untouched) {
        // Without the tick the next Send would take the account for unwanted and storeSettings
        // would erase it.
        checkRememberMe->setChecked(true);
        // The index comes from a file and may not fit the list: with three domains 0 to 2 are
        // taken, while 3 or -1 leaves the current choice.
        if (m_rememberedServer >= 0 && m_rememberedServer < mailServerCmb->count())
            mailServerCmb->setCurrentIndex(m_rememberedServer);
        senderLineEdit->setText(m_rememberedSender);
        unameLineEdit->setText(m_rememberedName);
        passwdLineEdit->setText(password);
    }
    // Emitted whether or not anything was filled in: it means the reading is over, not that an
    // account was found.
    emit rememberedAccountRead();
}

// Null removes the kept password; otherwise the string is written. The pointer is used only during
// the call, so the address of a local will do.
void CMail::rememberPassword(const QString *password)
{
    // A store of its own, not the dialog's child: the dialog may be deleted before the keyring has answered,
    // and the change must land all the same.
    auto *secrets = new SecretStore(SecretService);
    // Turns null when the dialog is deleted, which may happen before the answer comes.
    QPointer<QCheckBox> rememberMe = checkRememberMe;
    // The context object is the store, not the dialog, so the handler outlives the window. It
    // frees the store with deleteLater because it runs inside that store's own signal.
    connect(secrets, &SecretStore::writeFinished, secrets, [secrets, rememberMe](const QString &, bool ok, const QString &error) {
        secrets->deleteLater();
        if (!ok) {
            CMessageBoxes::showInformation(tr("The password could not be remembered: %1").arg(error));
            return;
        }
        const QString notice = SecretStore::takeFallbackNotice();
        if (!notice.isEmpty() && rememberMe)
            rememberMe->setToolTip(notice);
    });
    if (password)
        secrets->write(PasswordSecret, *password);
    else
        secrets->remove(PasswordSecret);
}

// Makes the stored account match the check box: ticked, it saves the current fields; unticked, it
// wipes what was kept, password included.
void CMail::storeSettings()
{
    QSettings store = mailStore();
    if (checkRememberMe->isChecked()) {
        store.beginGroup(StoreGroup);
        store.setValue(ServerKey, mailServerCmb->currentIndex());
        store.setValue(SenderKey, senderLineEdit->text());
        store.setValue(NameKey, unameLineEdit->text());
        store.remove(LegacyPasswordKey);
        store.endGroup();
        const QString password = passwdLineEdit->text();
        rememberPassword(&password);
    } else {
        // No group is open here, so this empties the whole file and not just the Mail group.
        store.clear();
        rememberPassword(nullptr);
    }
    store.sync();
}

// Shows file names only: "/a/x.png" and "/b/y.jpg" become "x.png; y.jpg". The full paths stay in
// m_attachmentList, which is what the job takes.
void CMail::updateAttachmentText()
{
    attachmentTxtEdit->clear();
    QStringList names;
    for (const QString &path : std::as_const(m_attachmentList))
        names << QFileInfo(path).fileName();
    attachmentTxtEdit->insertPlainText(names.join(QStringLiteral("; ")));
}

// Returns the first problem found, or an empty string when the form can be sent. An address passes
// if it contains an "@"; the BCc field is not checked.
QString CMail::formError() const
{
    if (!reciverLineEdit->text().contains(QLatin1Char('@')))
        return tr("Please enter a valid email id of receiver");
    if (!senderLineEdit->text().contains(QLatin1Char('@')))
        return tr("Please enter a valid email id of sender");
    // A field of blanks is as empty as an empty one. The password may be empty.
    if (senderLineEdit->text().trimmed().isEmpty() || unameLineEdit->text().trimmed().isEmpty()
        || subLineEdit->text().trimmed().isEmpty() || msgTxtEdit->toPlainText().trimmed().isEmpty())
        return tr("Error::Please completely fill the form");
    return QString();
}

void CMail::on_sendBtn_clicked()
{
    const QString error = formError();
    if (!error.isEmpty()) {
        CMessageBoxes::showInformation(error);
        return;
    }

    // The widgets are read here, in the dialog's thread, because they must not be touched from the
    // worker's.
    mailSendThread::Job job;
    job.to = reciverLineEdit->text();
    job.bcc = bccLineEdit->text();
    job.subject = subLineEdit->text();
    job.sender = senderLineEdit->text();
    job.userName = unameLineEdit->text();
    job.password = passwdLineEdit->text();
    job.serverIndex = mailServerCmb->currentIndex();
    job.serverText = mailServerCmb->currentText();
    job.message = msgTxtEdit->toPlainText();
    job.attachments = m_attachmentList;
    // An earlier worker still on its way goes on by itself; it deletes itself when done.
    auto *worker = new mailSendThread(job, this);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    m_pWorker = worker;

    mailstatuspbar->show();
    // The scale depends on the chosen server, 42 steps for implicit TLS and 20 for the others, so
    // it is set anew for each letter.
    mailstatuspbar->setRange(0, progressMaximum(job.serverIndex));
    mailstatuspbar->setValue(0);
    // Stays disabled until errorMsg reports the outcome.
    sendBtn->setEnabled(false);
    worker->start(QThread::InheritPriority);
    // Runs without waiting for the outcome, so the account is remembered or forgotten even if the
    // sending fails.
    storeSettings();
}

void CMail::on_cancelBtn_clicked()
{
    close();
}

void CMail::setProgressData(int value)
{
    mailstatuspbar->setValue(value);
    // With a maximum of 20, a report of 19 shows the bar, but 20 does not bring back one that
    // errorMsg has already hidden.
    if (value < mailstatuspbar->maximum())
        mailstatuspbar->show();
}

// Takes the outcome of a sending, not only errors. A value of 1 keeps the dialog open with its
// fields as they are, ready for another try; other values close it and then show the text.
void CMail::errorMsg(QString state, int value)
{
    sendBtn->setEnabled(true);
    if (value == 1) {
        mailstatuspbar->hide();
        CMessageBoxes::showInformation(state);
        return;
    }
    mailstatuspbar->setValue(mailstatuspbar->maximum());
    mailstatuspbar->hide();
    close();
    CMessageBoxes::showInformation(state);
}
