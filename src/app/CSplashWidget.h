#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;

// The picture shown while the main window prepares itself.
class CSplashWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CSplashWidget(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupUi();
    void retranslateUi();

    QGridLayout *gridLayout = nullptr;
    QLabel *lblSplash = nullptr;
};
