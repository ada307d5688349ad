#include "ModalDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace ModalDialogs {

void whenShown(const char *className, std::function<void(QWidget *)> handler, int timeoutMs)
{
    auto *timer = new QTimer(qApp);
    auto *clock = new QElapsedTimer;
    clock->start();
    const QByteArray name(className);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, name, handler, timeoutMs]() {
        QWidget *modal = QApplication::activeModalWidget();
        const bool found = modal && modal->isVisible() && modal->inherits(name.constData());
        if (!found && clock->elapsed() < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (found)
            handler(modal);
    });
    timer->start(20);
}

void closeNextMessageBox(QString *text, int timeoutMs)
{
    whenShown("QMessageBox", [text](QWidget *widget) {
        auto *box = static_cast<QMessageBox *>(widget);
        if (text)
            *text = box->text();
        box->done(QMessageBox::Ok);
    }, timeoutMs);
}

} // namespace ModalDialogs
