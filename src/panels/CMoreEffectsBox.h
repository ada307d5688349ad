#pragma once

#include <QGroupBox>

class QPushButton;
class QVBoxLayout;

// The frame of a watermark editor's "More Effects" window: a dark box of its own with the effect controls
// the subclass adds, and "Done" at the bottom right.
class CMoreEffectsBox : public QGroupBox
{
    Q_OBJECT
public:
    QPushButton *doneButton() const { return m_pDone; }

signals:
    // A control wrote a new value into the watermark.
    void watermarkChanged();

protected:
    explicit CMoreEffectsBox(QWidget *parent);
    // Where the subclass puts its controls, top to bottom.
    QVBoxLayout *content() const { return m_pContent; }
    // Ends the window below the controls: a stretch, then "Done". The window is at least minimumSize.
    void finish(const QSize &minimumSize);

private:
    QVBoxLayout *m_pContent = nullptr;
    QPushButton *m_pDone = nullptr;
};
