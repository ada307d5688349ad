#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;

// The sheet an edit panel shows when it is left with changes that were not applied. It asks whether to
// apply them and reports the answer; it only hides when answered, so a panel can keep it and show it again.
// While shown it blocks every other window of the program.
class CAlertSheetWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CAlertSheetWidget(QWidget *parent = nullptr);
    // Shows the sheet on the panel, titled like it. Without a parent widget it is still the panel's: the
    // window system keeps it above the panel, and so above the main window.
    void showOver(QWidget *panel);

signals:
    void notifyDontApply();
    void notifyApply();

private slots:
    void on_btnApply_clicked();
    void on_btnCancel_clicked();
    void on_btnDontApply_clicked();

private:
    void setupUi();
    void retranslateUi();

    QWidget *layoutWidget = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *lblMessage = nullptr;
    QPushButton *btnDontApply = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnApply = nullptr;
};
