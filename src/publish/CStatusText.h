#pragma once

#include <QScrollArea>

class QLabel;

// The status line of a publishing window: wrapped text that the window grows to show whole, up to a few
// lines; a longer report (a failed photo per line) scrolls instead of being cut off or pushing the window
// off the screen. The text is shown by a label named "lblStatus".
class CStatusText : public QScrollArea
{
    Q_OBJECT
public:
    explicit CStatusText(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The most lines shown before the text scrolls.
    static constexpr int MaxLines = 6;

private:
    int neededHeight() const;

    QLabel *m_pLabel = nullptr;
};
