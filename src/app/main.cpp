#include "app/CMainWindow.h"
#include "app/CSplashWidget.h"
#include "app/SingleApplication.h"
#include "app/core/CWindowGeometry.h"
#include "library/CSession.h"
#include "library/CUtils.h"
#include "workspace/CCentralWidget.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

int main(int argc, char *argv[])
{
    SingleApplication app(argc, argv, QStringLiteral("pelicanstone"));
    if (app.isRunning())
        return 0;
    QApplication::setApplicationName(QStringLiteral("Pelicanstone"));
    QApplication::setOrganizationName(QStringLiteral("Pelicanstone"));
    // The installed menu entry's name, so a desktop matches the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.pelicanstone.Pelicanstone"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/pelicanstone_images/MainWindow/QuirinelleIcon.png")));

    CUtils::createPelicanstoneRootDirStructureIfNecessary();
    CSession session;
    // The session may have shown a message about damaged files, and "close_app" may have closed it.
    if (app.isCloseRequested())
        return 0;

    CSplashWidget splash;
    splash.setAttribute(Qt::WA_TranslucentBackground);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        splash.move(CWindowGeometry::centredOn(screen->geometry(), splash.size()));
    splash.show();

    CMainWindow::setWorkspaceFactory([] { return new CCentralWidget(); });
    CMainWindow window;
    QObject::connect(&window, &CMainWindow::stopProcess, &splash, &QWidget::close);
    QObject::connect(&app, &SingleApplication::closeRequested, &window, &CMainWindow::closeForMessage);

    if (app.isCloseRequested())
        return 0;
    return app.exec();
}
