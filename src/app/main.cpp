#include "library/CUtils.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelicanstone"));
    QApplication::setOrganizationName(QStringLiteral("Pelicanstone"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/pelicanstone_images/MainWindow/QuirinelleIcon.png")));

    CUtils::createPelicanstoneRootDirStructureIfNecessary();

    // The main window arrives with the application shell; until then the program shows where its data lives.
    QLabel window(QObject::tr("Pelicanstone\nData folder: %1").arg(CUtils::getDataDirPath()));
    window.setObjectName(QStringLiteral("this"));
    window.setStyleSheet(CUtils::darkWindowStyleSheet());
    window.setAlignment(Qt::AlignCenter);
    window.resize(640, 400);
    window.show();
    return app.exec();
}
