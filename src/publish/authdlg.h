#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for the Twitter user id and password the twitpic service posts with.
class authdlg : public QDialog
{
    Q_OBJECT
public:
    explicit authdlg(QWidget *parent = nullptr);

    QString m_userId;
    QString m_password;

    QLineEdit *userId = nullptr;
    QLineEdit *password = nullptr;

private slots:
    void on_okBtn_clicked();
    void on_clearBtn_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;
};
