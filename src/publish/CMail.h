#pragma once

#include "publish/core/Letter.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTextEdit;

// The e-mail dialog: one letter with the photos as attachments, sent through the program's SMTP client to
// the user's mail server. Sending runs on the event loop; the dialog shows its progress and how it ended.
// A letter on its way finishes even when the dialog is closed or deleted meanwhile.
class CMail : public QDialog
{
    Q_OBJECT
public:
    explicit CMail(QWidget *parent = nullptr);
    ~CMail() override;

    // Full paths of the files to attach; the creator fills it and then calls updateAttachmentText().
    QStringList m_listAttachments;
    // Lists the attachments' file names, separated by "; ".
    void updateAttachmentText();

    // The controls, by the names the tests know them.
    QLineEdit *reciverLineEdit = nullptr;
    QLineEdit *subLineEdit = nullptr;
    QLineEdit *senderLineEdit = nullptr;
    QLineEdit *unameLineEdit = nullptr;
    QLineEdit *passwdLineEdit = nullptr;
    QLineEdit *serverLineEdit = nullptr;
    QSpinBox *portSpinBox = nullptr;
    QCheckBox *tlsCheckBox = nullptr;
    QTextEdit *msgTxtEdit = nullptr;
    QTextEdit *attachmentTxtEdit = nullptr;
    QProgressBar *mailstatuspbar = nullptr;
    QLabel *statusLabel = nullptr;
    QCheckBox *checkRememberMe = nullptr;
    QPushButton *sendBtn = nullptr;
    QPushButton *cancelBtn = nullptr;

    // Lets the dialog go: at once when no letter is on its way; else it stays, still showing how the sending
    // goes, and goes once the letter has been sent or given up and the dialog is closed.
    static void discard(CMail *mail);

    // The letter being sent; null when none is on its way.
    Letter *sendingLetter() const { return m_pLetter.data(); }

signals:
    // The letter of the last Send has been sent (true) or given up (false).
    void sendingFinished(bool sent);

public slots:
    void on_sendBtn_clicked();
    void on_cancelBtn_clicked();
    void setProgressData(int value);
    void errorMsg(QString state, int value);

private:
    void buildForm();
    void restoreSettings();
    void storeSettings();
    // The first thing wrong with the form, or an empty text when it can be sent.
    QString formError() const;
    void onTlsToggled(bool tls);
    void onSendingEnded(bool sent);
    void setStatus(const QString &text);

    QPointer<Letter> m_pLetter;
    QString m_strLastFailure;
};
