#pragma once

#include <QSpinBox>

// A spin box for a side in pixels. A plain QSpinBox drops the keystroke that takes a typed number past its
// maximum, so 2000000000 silently becomes 200000000. Here the number typed is kept in view until the user
// is told: overLimit() carries it, and the box is back at the value it had before the typing began.
class CPixelSizeSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit CPixelSizeSpinBox(QWidget *parent = nullptr);

signals:
    // The digits typed, a number larger than the maximum; the box already shows its earlier value again.
    void overLimit(const QString &typed);

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The digits of the text without prefix, suffix and blanks; empty when it holds anything else.
    QString digitsOf(const QString &text) const;
    bool isOverMaximum(const QString &text) const;
    void textEdited(const QString &text);

    int m_valueBeforeTyping = 0;
    bool m_typing = false;
};
