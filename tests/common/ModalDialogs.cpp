#include "ModalDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace ModalDialogs {

void onNextModal(const std::function<void(QWidget *)> &act)
{
    // Remember what is modal now, so a dialog already open is not taken for the next one.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto *timer = new QTimer(qApp);
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, before, act]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != before.data() && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            act(modal);
        } else if (clock->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start(10);
}

void answerNextMessageBox(QMessageBox::StandardButton button, QString *text)
{
    onNextModal([button, text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        if (text)
            *text = box->text();
        if (QAbstractButton *pressed = box->button(button))
            pressed->click();
        else
            box->close();
    });
}

QStringList closeModalsDuring(const std::function<void()> &action)
{
    QStringList texts;
    QPointer<QWidget> handled;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&texts, &handled]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == handled.data() || !modal->isVisible())
            return;
        handled = modal;
        auto *box = qobject_cast<QMessageBox *>(modal);
        texts << (box ? box->text() : QString());
        modal->close();
    });
    timer.start(10);
    action();
    return texts;
}

} // namespace ModalDialogs
