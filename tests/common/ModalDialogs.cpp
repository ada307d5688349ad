#include "ModalDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace ModalDialogs {

void whenShown(const char *className, std::function<void(QWidget *)> handler, int timeoutMs)
{
    // Remember what is modal now, so a dialog already open is not taken for the next one.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto *timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    const QByteArray name(className);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, before, name, handler, timeoutMs]() {
        QWidget *modal = QApplication::activeModalWidget();
        const bool found = modal && modal != before.data() && modal->isVisible() && modal->inherits(name.constData());
        if (!found && clock->elapsed() < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        if (found)
            handler(modal);
    });
    timer->start(10);
}

void onNextModal(const std::function<void(QWidget *)> &act)
{
    whenShown("QWidget", act, 5000);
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

void answerNextMessageBox(QMessageBox::StandardButton button, QString *text, int timeoutMs)
{
    whenShown("QWidget", [button, text](QWidget *modal) {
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
    }, timeoutMs);
}

void clickInNextMessageBox(const QString &buttonText, QString *text, int timeoutMs)
{
    whenShown("QMessageBox", [buttonText, text](QWidget *modal) {
        auto *box = static_cast<QMessageBox *>(modal);
        if (text)
            *text = box->text();
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == buttonText) {
                button->click();
                return;
            }
        }
        box->close();
    }, timeoutMs);
}

void pickFileInNextDialog(const QString &path)
{
    // A file dialog lists its folder while it shows, which on a busy machine takes a while, and it may
    // turn down an accept made before its folder is read: pick and accept on every tick until it has gone.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto *timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto seen = std::make_shared<QPointer<QFileDialog>>();
    auto found = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, before, seen, found, path]() {
        // Another test's window-modal sheet may still be the active modal widget: look for the dialog itself.
        QFileDialog *files = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (dialog && dialog->isVisible() && dialog != before.data())
                files = dialog;
        }
        if (files && (!*found || files == seen->data())) {
            *seen = files;
            *found = true;
            files->selectFile(path);
            // selectFile leaves the name field alone while it has the focus, and accept reads that field.
            if (auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            QMetaObject::invokeMethod(files, "accept");
            return;
        }
        const bool gone = *found && (seen->isNull() || !seen->data()->isVisible());
        if (gone || (!*found && clock->elapsed() >= 20000)) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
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
