/*
 * Cancels a running job from a 10 ms timer: once the parent's progress dialog is visible, it
 * records label and modality, clicks the button and releases the held pool.
 */
#include "CancelOnProgress.h"

#include "BusyThreadPool.h"

#include <QProgressDialog>
#include <QPushButton>

CancelOnProgress::CancelOnProgress(QWidget *parent, BusyThreadPool *pool)
    : m_parent(parent)
    , m_pool(pool)
{
    QObject::connect(&m_ticker, &QTimer::timeout, [this] { look(); });
    m_ticker.start(10);
}

void CancelOnProgress::look()
{
    if (m_pressed || !m_parent)
        return;
    ++m_turns;
    auto *progress = m_parent->findChild<QProgressDialog *>(QStringLiteral("progress"));
    if (!progress || !progress->isVisible())
        return;
    m_label = progress->labelText();
    m_windowModal = progress->windowModality() == Qt::WindowModal;
    auto *cancel = progress->findChild<QPushButton *>();
    if (!cancel)
        return;
    // Set before the click, so a timer tick during the click returns at once.
    m_pressed = true;
    cancel->click();
    m_ticker.stop();
    m_pool->release();
}
