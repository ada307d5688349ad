#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// Keeps a window of fixed size large enough for its layout. The size a form needs is known only once every
// control has its final font and style: a panel measured when it is built, then shown in the workspace with
// the fonts and style it inherits there, would keep a size a few pixels too small and cut its captions
// ("Optimize for Emai"). The window is measured again whenever it is shown or its font or style changes.
class CFixedSizeFit : public QObject
{
    Q_OBJECT
public:
    // Fixes the window's size to the given one, grown where its layout needs more; the window is the parent.
    CFixedSizeFit(QWidget *window, const QSize &size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();

    QWidget *m_pWindow = nullptr;
    QSize m_size;
};
