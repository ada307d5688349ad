#include "app/CMainWindow.h"
#include "app/CSplashWidget.h"
#include "app/SingleApplication.h"
#include "app/core/CWindowGeometry.h"
#include "widgets/CMessageBoxes.h"
#include "library/CSession.h"
#include "library/CUtils.h"
#include "publish/core/WebEngineSandbox.h"
#include "render/CCropWriter.h"
#include "storage/CBackgroundWait.h"
#include "storage/CCropBackupNotes.h"
#include "storage/CFileSizeLimit.h"
#include "workspace/CCentralWidget.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QScreen>

#include <cstdio>

Q_LOGGING_CATEGORY(lcStart, "pelicanstone.app", QtWarningMsg)

namespace {
// A later start leaves a running instance alone. One that does not answer (stopped, hung) would otherwise
// leave the user with no window and no word why.
int tellRunningInstanceDoesNotAnswer()
{
    const QString text = QCoreApplication::translate(
        "main", "Pelicanstone is already running but does not answer. It may be busy with a long task or stuck. "
                "Wait for it, or end it, then start Pelicanstone again.");
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    CMessageBoxes::showInformation(text);
    return 1;
}

// Photos a killed or crashed run left cut get their originals back, as its close would have done. Each note's
// files are read whole to prove them, and a photo may be gigabytes: the work runs on a worker thread while the
// splash shows with the busy cursor, so the start is seen working. A start with no note shows nothing here.
void restoreLeftCrops(CSplashWidget *splash)
{
    if (CCropBackupNotes::notes().isEmpty())
        return;
    splash->show();
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    qCDebug(lcStart) << "restoreLeftCrops: putting back photos left cut while the splash shows";
    QStringList failures;
    CBackgroundWait::run([&failures] { CCropWriter::restoreLeftBackups(&failures); });
    QGuiApplication::restoreOverrideCursor();
    // A message of the start must not sit behind the splash; the splash shows again once the session is read.
    splash->hide();
    if (failures.isEmpty())
        return;
    qCDebug(lcStart) << "restoreLeftCrops: telling the user about photos left cut";
    CMessageBoxes::showInformation(
        QCoreApplication::translate("main", "Some photos cropped in an earlier run could not be put back as they were:\n\n%1")
            .arg(failures.join(QLatin1Char('\n'))));
}
} // namespace

int main(int argc, char *argv[])
{
    CFileSizeLimit::failWritesPastIt();
    // Before anything of the web engine loads: run as root, its first page would otherwise end the program.
    WebEngineSandbox::prepareForThisUser();
    SingleApplication app(argc, argv, QStringLiteral("pelicanstone"));
    if (app.isRunning())
        return app.runningInstanceAnswers() ? 0 : tellRunningInstanceDoesNotAnswer();
    QApplication::setApplicationName(QStringLiteral("Pelicanstone"));
    QApplication::setOrganizationName(QStringLiteral("Pelicanstone"));
    // The installed menu entry's name, so a desktop matches the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.pelicanstone.Pelicanstone"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/pelicanstone_images/MainWindow/QuirinelleIcon.png")));

    CUtils::createPelicanstoneRootDirStructureIfNecessary();
    CSplashWidget splash;
    splash.setAttribute(Qt::WA_TranslucentBackground);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        splash.move(CWindowGeometry::centredOn(screen->geometry(), splash.size()));
    restoreLeftCrops(&splash);
    if (app.isCloseRequested())
        return 0;
    CSession session;
    // The session may have shown a message about damaged files, and "close_app" may have closed it.
    if (app.isCloseRequested())
        return 0;

    splash.show();

    CMainWindow::setWorkspaceFactory([] { return new CCentralWidget(); });
    CMainWindow window;
    QObject::connect(&window, &CMainWindow::stopProcess, &splash, &QWidget::close);
    QObject::connect(&app, &SingleApplication::closeRequested, &window, &CMainWindow::closeForMessage);

    if (app.isCloseRequested())
        return 0;
    return app.exec();
}
