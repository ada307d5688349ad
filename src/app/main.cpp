#include "library/CCustomTreeWidget.h"
#include "library/CSession.h"
#include "library/CUtils.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

int main(int argc, char *argv[])
{
    Q_INIT_RESOURCE(pelicanstone);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelicanstone"));
    QApplication::setOrganizationName(QStringLiteral("Pelicanstone"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/pelicanstone_images/MainWindow/QuirinelleIcon.png")));

    CUtils::createPelicanstoneRootDirStructureIfNecessary();
    CSession session;

    // The main window arrives with the application shell; until then the program shows the library panel
    // and where its data lives.
    QWidget window;
    window.setObjectName(QStringLiteral("this"));
    window.setStyleSheet(CUtils::darkWindowStyleSheet());
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new CCustomTreeWidget();
    panel->setFixedWidth(270);
    layout->addWidget(panel);
    auto *label = new QLabel(QObject::tr("Pelicanstone\nData folder: %1").arg(CUtils::getDataDirPath()));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    window.resize(900, 600);
    window.show();
    return app.exec();
}
