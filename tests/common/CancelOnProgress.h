#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>

class BusyThreadPool;
class QWidget;

// Photos worked on beside the window while their pool is held busy: from the event loop, it waits for
// the progress window (object name "progress") to show over parent, notes what the window showed and whether
// the window's event loop kept running meanwhile, presses its Cancel button as the user would, and only then
// lets the pool go. No time is measured: it acts when the window is there, however long that takes.
class CancelOnProgress
{
public:
    CancelOnProgress(QWidget *parent, BusyThreadPool *pool);

    // The progress window showed and Cancel was pressed.
    bool pressed() const { return m_pressed; }
    // Turns of the event loop seen while the pool was held (the window answering meanwhile).
    int turnsWhileHeld() const { return m_turns; }
    QString label() const { return m_label; }
    bool windowModal() const { return m_windowModal; }

private:
    void look();

    QPointer<QWidget> m_parent;
    BusyThreadPool *m_pool;
    QTimer m_ticker;
    int m_turns = 0;
    bool m_pressed = false;
    bool m_windowModal = false;
    QString m_label;
};
