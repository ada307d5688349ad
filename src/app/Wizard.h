#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

// The getting-started guide: five pictures explaining the work flow (import, select for editing, edit,
// process, share). It opens by itself after start-up unless "Don't show again" was ticked.
class Wizard : public QDialog
{
    Q_OBJECT
public:
    explicit Wizard(QWidget *parent = nullptr);

    // The stored choice of "Don't show again"; a partly ticked box counts as ticked.
    static bool isDontShowAgainChecked();
    // Stores the check box's state at once.
    void saveDontShowAgain();

    int currentPage() const { return m_nPage; }

protected:
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void on_contiBtn_clicked();
    void on_backBtn_clicked();
    void on_statucChkbox_clicked();

private:
    static constexpr int LastPage = 4;

    void setupUi();
    void retranslateUi();
    void showPage(int page);

    QString m_strPage0;
    QString m_strPage1;
    QString m_strPage2;
    QString m_strPage3;
    QString m_strPage4;
    int m_nPage = 0;

    QLabel *txtLbl = nullptr;
    QPushButton *backBtn = nullptr;
    QPushButton *contiBtn = nullptr;
    QCheckBox *statucChkbox = nullptr;
};
