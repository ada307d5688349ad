#include "publish/CMail.h"

#include "library/CUtils.h"
#include "storage/CSessionSettingsFiles.h"
#include "publish/core/Letter.h"
#include "publish/core/MailAddressParser.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTextEdit>

namespace {
constexpr int PlainPort = 587;
constexpr int TlsPort = 465;
const QString SentText = QStringLiteral("Mail successfully sent");

// The mail account is remembered in its own store, apart from the settings file. The password is never
// written: a settings file is plain text that other programs of the user can read.
QSettings mailStore()
{
    return QSettings(CSessionSettingsFiles::storePath(QStringLiteral("pelicanstone"), QStringLiteral("Mail")), QSettings::IniFormat);
}
const QString StoreGroup = QStringLiteral("Mail");
} // namespace

CMail::CMail(QWidget *parent)
    : QDialog(parent)
{
    buildForm();
    setObjectName(QStringLiteral("this"));
    setStyleSheet(CUtils::darkDialogStyleSheet());
    restoreSettings();
}

// A letter on its way is not the dialog's child: it finishes, or times out, by itself and then goes.
CMail::~CMail() = default;

void CMail::discard(CMail *mail)
{
    if (!mail)
        return;
    if (!mail->sendingLetter()) {
        delete mail;
        return;
    }
    mail->setAttribute(Qt::WA_DeleteOnClose);
    connect(mail, &CMail::sendingFinished, mail, [mail] {
        if (!mail->isVisible())
            mail->deleteLater();
    });
}

void CMail::buildForm()
{
    setWindowTitle(tr("Mail"));

    auto lineEdit = [](QWidget *parent, const char *name, const QString &placeholder) {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QLatin1String(name));
        edit->setPlaceholderText(placeholder);
        return edit;
    };

    auto *receiverBox = new QGroupBox(this);
    receiverBox->setObjectName(QStringLiteral("groupBox"));
    reciverLineEdit = lineEdit(receiverBox, "reciverLineEdit", tr("email-id(required)"));
    subLineEdit = lineEdit(receiverBox, "subLineEdit", QString());
    auto *receiverForm = new QFormLayout(receiverBox);
    receiverForm->addRow(tr("To:"), reciverLineEdit);
    receiverForm->addRow(tr("Subject:"), subLineEdit);

    auto *accountBox = new QGroupBox(this);
    accountBox->setObjectName(QStringLiteral("groupBox_2"));
    senderLineEdit = lineEdit(accountBox, "senderLineEdit", tr("email-id(required)"));
    unameLineEdit = lineEdit(accountBox, "unameLineEdit", tr("the From address when empty"));
    passwdLineEdit = lineEdit(accountBox, "passwdLineEdit", QString());
    passwdLineEdit->setEchoMode(QLineEdit::Password);
    serverLineEdit = lineEdit(accountBox, "serverLineEdit", tr("smtp.example.com"));
    portSpinBox = new QSpinBox(accountBox);
    portSpinBox->setObjectName(QStringLiteral("portSpinBox"));
    portSpinBox->setRange(1, 65535);
    portSpinBox->setValue(PlainPort);
    tlsCheckBox = new QCheckBox(tr("Use SSL/TLS"), accountBox);
    tlsCheckBox->setObjectName(QStringLiteral("tlsCheckBox"));
    auto *serverRow = new QHBoxLayout;
    serverRow->addWidget(serverLineEdit, 1);
    serverRow->addWidget(new QLabel(tr("Port:"), accountBox));
    serverRow->addWidget(portSpinBox);
    serverRow->addWidget(tlsCheckBox);
    auto *accountForm = new QFormLayout(accountBox);
    accountForm->addRow(tr("From:"), senderLineEdit);
    accountForm->addRow(tr("User Name:"), unameLineEdit);
    accountForm->addRow(tr("Password:"), passwdLineEdit);
    accountForm->addRow(tr("Mail Server:"), serverRow);

    msgTxtEdit = new QTextEdit(this);
    msgTxtEdit->setObjectName(QStringLiteral("msgTxtEdit"));
    msgTxtEdit->setAcceptRichText(false);
    msgTxtEdit->setPlainText(tr("Sent from Pelicanstone"));

    attachmentTxtEdit = new QTextEdit(this);
    attachmentTxtEdit->setObjectName(QStringLiteral("attachmentTxtEdit"));
    attachmentTxtEdit->setReadOnly(true);
    attachmentTxtEdit->setLineWrapMode(QTextEdit::NoWrap);
    attachmentTxtEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    attachmentTxtEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    attachmentTxtEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    attachmentTxtEdit->setFixedHeight(26);
    auto *attachmentRow = new QHBoxLayout;
    attachmentRow->addWidget(new QLabel(tr("Attachements:"), this));
    attachmentRow->addWidget(attachmentTxtEdit, 1);

    mailstatuspbar = new QProgressBar(this);
    mailstatuspbar->setObjectName(QStringLiteral("mailstatuspbar"));
    mailstatuspbar->setRange(0, Letter::RequestState_Done);
    mailstatuspbar->setValue(0);
    mailstatuspbar->setTextVisible(false);
    mailstatuspbar->hide();
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setWordWrap(true);
    checkRememberMe = new QCheckBox(tr("Remember me"), this);
    checkRememberMe->setObjectName(QStringLiteral("checkRememberMe"));
    sendBtn = new QPushButton(tr("Send"), this);
    sendBtn->setObjectName(QStringLiteral("sendBtn"));
    cancelBtn = new QPushButton(tr("Cancel"), this);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));

    auto *bottomRow = new QHBoxLayout;
    bottomRow->addWidget(checkRememberMe);
    bottomRow->addWidget(mailstatuspbar, 1);
    bottomRow->addStretch(0);
    bottomRow->addWidget(cancelBtn);
    bottomRow->addWidget(sendBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(receiverBox);
    layout->addWidget(accountBox);
    layout->addWidget(msgTxtEdit, 1);
    layout->addLayout(attachmentRow);
    layout->addWidget(statusLabel);
    layout->addLayout(bottomRow);
    resize(608, 520);

    connect(sendBtn, &QPushButton::clicked, this, &CMail::on_sendBtn_clicked);
    connect(cancelBtn, &QPushButton::clicked, this, &CMail::on_cancelBtn_clicked);
    connect(tlsCheckBox, &QCheckBox::toggled, this, &CMail::onTlsToggled);
}

void CMail::restoreSettings()
{
    QSettings store = mailStore();
    store.beginGroup(StoreGroup);
    const QString sender = store.value(QStringLiteral("mailid")).toString();
    const QString server = store.value(QStringLiteral("server")).toString();
    if (sender.isEmpty() && server.isEmpty())
        return;
    checkRememberMe->setChecked(true);
    senderLineEdit->setText(sender);
    unameLineEdit->setText(store.value(QStringLiteral("uname")).toString());
    serverLineEdit->setText(server);
    tlsCheckBox->setChecked(store.value(QStringLiteral("tls"), false).toBool());
    portSpinBox->setValue(store.value(QStringLiteral("port"), tlsCheckBox->isChecked() ? TlsPort : PlainPort).toInt());
}

void CMail::storeSettings()
{
    QSettings store = mailStore();
    store.remove(StoreGroup);
    if (checkRememberMe->isChecked()) {
        store.beginGroup(StoreGroup);
        store.setValue(QStringLiteral("mailid"), senderLineEdit->text().trimmed());
        store.setValue(QStringLiteral("uname"), unameLineEdit->text().trimmed());
        store.setValue(QStringLiteral("server"), serverLineEdit->text().trimmed());
        store.setValue(QStringLiteral("port"), portSpinBox->value());
        store.setValue(QStringLiteral("tls"), tlsCheckBox->isChecked());
        store.endGroup();
    }
    store.sync();
}

void CMail::onTlsToggled(bool tls)
{
    // Follow the usual port of the connection kind unless the user gave another one.
    if (tls && portSpinBox->value() == PlainPort)
        portSpinBox->setValue(TlsPort);
    else if (!tls && portSpinBox->value() == TlsPort)
        portSpinBox->setValue(PlainPort);
}

void CMail::updateAttachmentText()
{
    attachmentTxtEdit->clear();
    QStringList names;
    for (const QString &path : std::as_const(m_listAttachments))
        names << QFileInfo(path).fileName();
    attachmentTxtEdit->setPlainText(names.join(QStringLiteral("; ")));
}

QString CMail::formError() const
{
    const MailAddressParser::Result receivers = MailAddressParser::parse(reciverLineEdit->text());
    if (receivers.mailboxes.isEmpty() || !receivers.invalidEntries.isEmpty())
        return tr("Please enter a valid email id of receiver");
    if (!MailAddressParser::isValidAddress(senderLineEdit->text().trimmed()))
        return tr("Please enter a valid email id of sender");
    if (serverLineEdit->text().trimmed().isEmpty())
        return tr("Please enter the mail server");
    return QString();
}

void CMail::setStatus(const QString &text)
{
    statusLabel->setText(text);
}

void CMail::on_sendBtn_clicked()
{
    if (m_pLetter)
        return;
    const QString error = formError();
    if (!error.isEmpty()) {
        setStatus(error);
        return;
    }
    storeSettings();

    SmtpAuthData account;
    account.senderAddress = senderLineEdit->text().trimmed();
    account.login = unameLineEdit->text().trimmed().isEmpty() ? account.senderAddress : unameLineEdit->text().trimmed();
    account.password = passwdLineEdit->text();
    account.port = QString::number(portSpinBox->value());
    account.useSsl = tlsCheckBox->isChecked();

    // No parent: closing or deleting the dialog must not cut a letter off halfway.
    auto *letter = new Letter(account);
    m_pLetter = letter;
    m_strLastFailure.clear();
    connect(letter, &Letter::sendingProcessState, this, &CMail::errorMsg);
    connect(letter, &Letter::sendData, this, &CMail::setProgressData);
    connect(letter, &Letter::dialogueEnded, this, &CMail::onSendingEnded);
    connect(letter, &Letter::dialogueEnded, letter, &QObject::deleteLater);
    letter->setServerHost(serverLineEdit->text());
    letter->set_encoding(QStringLiteral("utf-8"));
    letter->set_receivers(reciverLineEdit->text());
    letter->setSubject(subLineEdit->text());
    letter->attachFiles(m_listAttachments);
    letter->buildMessage(msgTxtEdit->toPlainText());

    mailstatuspbar->setRange(0, Letter::RequestState_Done);
    mailstatuspbar->setValue(0);
    mailstatuspbar->show();
    sendBtn->setEnabled(false);
    setStatus(tr("Sending to %1...").arg(letter->serverHost()));
    letter->connectToServer();
}

void CMail::on_cancelBtn_clicked()
{
    close();
}

void CMail::setProgressData(int value)
{
    Q_UNUSED(value)
    // The byte counts of the server's replies say little; how far the dialogue has come says more.
    if (m_pLetter)
        mailstatuspbar->setValue(qMin(int(m_pLetter->state()), mailstatuspbar->maximum()));
}

void CMail::errorMsg(QString state, int value)
{
    Q_UNUSED(value)
    if (state != SentText)
        m_strLastFailure = state;
    setStatus(state);
}

void CMail::onSendingEnded(bool sent)
{
    m_pLetter = nullptr;
    sendBtn->setEnabled(true);
    if (sent) {
        mailstatuspbar->setValue(mailstatuspbar->maximum());
        // A warning (an attachment that could not be read) does not stop the letter, but the user must know.
        setStatus(m_strLastFailure.isEmpty() ? SentText : SentText + u'\n' + m_strLastFailure);
    } else {
        mailstatuspbar->hide();
        setStatus(m_strLastFailure.isEmpty() ? tr("The mail could not be sent.") : m_strLastFailure);
    }
    emit sendingFinished(sent);
}
