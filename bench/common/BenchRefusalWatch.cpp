/*
 * A 50 ms timer, served by the box's own event loop, looks for a visible modal box with the
 * Information icon; other boxes are left open.
 */
#include "BenchRefusalWatch.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

BenchRefusalWatch::BenchRefusalWatch()
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible() && box->icon() == QMessageBox::Information) {
            std::printf("message: %s\n", qPrintable(box->text()));
            m_refused = true;
            box->close();
        }
    });
    m_timer.start(50);
}
