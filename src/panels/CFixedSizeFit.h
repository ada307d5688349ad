#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Measures a window of fixed size again whenever it is shown or its font or style changes. The size a form
// needs is known only once every control has its final font and style: a panel measured when it is built,
// then shown in the workspace with the fonts and style it inherits there, would keep a size a few pixels too
// small and cut its captions ("Optimize for Emai").
class CFixedSizeFit : public QObject
{
    Q_OBJECT
public:
    // Calls `fit` now and on each of those events; the window is the parent.
    CFixedSizeFit(QWidget *window, std::function<void()> fit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_pWindow = nullptr;
    std::function<void()> m_fit;
};
