#include "app/CSplashWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPixmap>

Q_LOGGING_CATEGORY(lcSplash, "pelicanstone.app", QtWarningMsg)

CSplashWidget::CSplashWidget(QWidget *parent)
    : QWidget(parent)
{
    setupUi();
    setWindowFlags(Qt::SplashScreen);
}

void CSplashWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Tells the start's steps apart in the debug output: what runs before the splash shows, the user waits for
    // with nothing on the screen.
    qCDebug(lcSplash) << "the splash is shown";
}

void CSplashWidget::setupUi()
{
    setObjectName(QStringLiteral("CSplashWidget"));
    resize(400, 200);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    lblSplash = new QLabel(this);
    lblSplash->setObjectName(QStringLiteral("lblSplash"));
    lblSplash->setPixmap(QPixmap(QStringLiteral(":/images/pelicanstone_images/MainWindow/splash_01_400x200.png")));
    gridLayout->addWidget(lblSplash, 0, 0);
    retranslateUi();
}

void CSplashWidget::retranslateUi()
{
    // Task bars and window lists name the splash while it shows: the program's own name, as the main window.
    setWindowTitle(tr("Pelicanstone"));
}
