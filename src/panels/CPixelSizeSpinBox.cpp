#include "panels/CPixelSizeSpinBox.h"

#include <QKeyEvent>
#include <QLineEdit>

CPixelSizeSpinBox::CPixelSizeSpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    // A value set by the program, or one the user has finished typing, is the one to go back to.
    connect(this, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_typing)
            m_valueBeforeTyping = value;
    });
    connect(this, &QSpinBox::editingFinished, this, [this] {
        m_typing = false;
        m_valueBeforeTyping = value();
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, &CPixelSizeSpinBox::textEdited);
}

QString CPixelSizeSpinBox::digitsOf(const QString &text) const
{
    QString digits = text;
    if (!prefix().isEmpty() && digits.startsWith(prefix()))
        digits.remove(0, prefix().size());
    if (!suffix().isEmpty() && digits.endsWith(suffix()))
        digits.chop(suffix().size());
    digits = digits.trimmed();
    for (const QChar c : std::as_const(digits)) {
        if (!c.isDigit())
            return QString();
    }
    return digits;
}

bool CPixelSizeSpinBox::isOverMaximum(const QString &text) const
{
    QString digits = digitsOf(text);
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.isEmpty())
        return false;
    // Longer than any int: over whatever the maximum is.
    const QString largest = QString::number(maximum());
    return digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest);
}

QValidator::State CPixelSizeSpinBox::validate(QString &text, int &pos) const
{
    // Kept as typed, not refused: textEdited() then tells the user instead of the keystroke vanishing.
    if (isOverMaximum(text))
        return QValidator::Intermediate;
    return QSpinBox::validate(text, pos);
}

void CPixelSizeSpinBox::keyPressEvent(QKeyEvent *event)
{
    if (!m_typing && !event->text().isEmpty()) {
        m_valueBeforeTyping = value();
        m_typing = true;
    }
    QSpinBox::keyPressEvent(event);
}

void CPixelSizeSpinBox::textEdited(const QString &text)
{
    if (!isOverMaximum(text))
        return;
    const QString typed = digitsOf(text);
    m_typing = false;
    // setValue() shows the value again, also when it is the one the box held.
    setValue(m_valueBeforeTyping);
    selectAll();
    emit overLimit(typed);
}
