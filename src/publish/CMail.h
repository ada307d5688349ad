#pragma once

#include "publish/core/mailSendThread.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;
class SecretStore;

// The e-mail dialog: one letter with the photos as attachments, sent to the chosen provider's mail server.
// Send checks the form and hands a copy of it to a mailSendThread; progress and the outcome come back
// through queued signals. A letter on its way is sent even when the dialog is closed or deleted meanwhile.
// "Remember me" keeps the account: server, address and name in the "pelicanstone"/"Mail" settings store,
// the password in the keyring like the web services' secrets, never in the settings file.
class CMail : public QDialog
{
    Q_OBJECT
public:
    explicit CMail(QWidget *parent = nullptr);
    ~CMail() override;

    // Full paths of the files to attach; the creator fills it and then calls updateAttachmentText().
    QStringList m_attachmentList;
    // Lists the attachments' file names, separated by "; ".
    void updateAttachmentText();

    // The mail providers' domains of the server list, by index (see mailSendThread for what each index means).
    static QStringList serverDomains();

    // Lets the dialog go; a letter on its way is sent all the same.
    static void discard(CMail *mail);

    // The worker of the latest Send; null before the first Send and once it has finished.
    mailSendThread *currentWorker() const { return m_pWorker.data(); }

    QGroupBox *groupBox = nullptr;
    QLineEdit *reciverLineEdit = nullptr;
    QLineEdit *bccLineEdit = nullptr;
    QLineEdit *subLineEdit = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QLineEdit *senderLineEdit = nullptr;
    QLineEdit *unameLineEdit = nullptr;
    QLineEdit *passwdLineEdit = nullptr;
    QComboBox *mailServerCmb = nullptr;
    QTextEdit *msgTxtEdit = nullptr;
    QTextEdit *attachmentTxtEdit = nullptr;
    QProgressBar *mailstatuspbar = nullptr;
    QCheckBox *checkRememberMe = nullptr;
    QPushButton *sendBtn = nullptr;
    QPushButton *cancelBtn = nullptr;

signals:
    // The remembered account has been read (its password comes from the keyring after construction).
    void rememberedAccountRead();

public slots:
    void on_sendBtn_clicked();
    void on_cancelBtn_clicked();
    void setProgressData(int value);
    void errorMsg(QString state, int value);

private:
    void buildForm();
    void restoreSettings();
    void applyRememberedAccount(const QString &password);
    void storeSettings();
    // Writes the password to the keyring, or removes it there when password is null.
    void rememberPassword(const QString *password);
    // The first thing wrong with the form, or an empty text when it can be sent.
    QString formError() const;

    SecretStore *m_pSecrets = nullptr;
    int m_rememberedServer = 0;
    QString m_rememberedSender;
    QString m_rememberedName;
    QPointer<mailSendThread> m_pWorker;
};
