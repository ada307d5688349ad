#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The about box: the product name, its version and a short notice.
class CAboutWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CAboutWidget(QWidget *parent = nullptr);

    static QString versionText() { return QStringLiteral("Version : v12.11.21"); }

private Q_SLOTS:
    void on_btnOk_clicked();

private:
    void setupUi();
    void retranslateUi();

    QLabel *lblIcon = nullptr;
    QLabel *lblApp = nullptr;
    QLabel *lblBuildDate = nullptr;
    QLabel *lblCopyRight = nullptr;
    QPushButton *btnOk = nullptr;
};
