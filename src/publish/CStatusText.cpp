#include "publish/CStatusText.h"

#include <QLabel>
#include <QLayout>

CStatusText::CStatusText(QWidget *parent)
    : QScrollArea(parent)
    , m_pLabel(new QLabel)
{
    m_pLabel->setObjectName(QStringLiteral("lblStatus"));
    m_pLabel->setWordWrap(true);
    // Services' replies end up here: their markup is shown as the text it is, never rendered.
    m_pLabel->setTextFormat(Qt::PlainText);
    m_pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setWidget(m_pLabel);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The window's own background shows through.
    viewport()->setAutoFillBackground(false);
    m_pLabel->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QLabel#lblStatus { background: transparent; }"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void CStatusText::setText(const QString &text)
{
    m_pLabel->setText(text);
    updateGeometry();
    // A window shown already grows to show the text (up to MaxLines); it never shrinks under the user.
    QWidget *window = this->window();
    if (window == this || !window->isVisible() || !window->layout())
        return;
    window->layout()->activate();
    const int needed = window->layout()->totalMinimumSize().height();
    if (window->height() < needed && window->maximumHeight() >= needed)
        window->resize(window->width(), needed);
}

QString CStatusText::text() const
{
    return m_pLabel->text();
}

int CStatusText::neededHeight() const
{
    if (m_pLabel->text().isEmpty())
        return 0;
    const int width = qMax(viewport()->width(), 200);
    const int lines = fontMetrics().lineSpacing() * MaxLines;
    return qMin(m_pLabel->heightForWidth(width), lines) + 2;
}

QSize CStatusText::sizeHint() const
{
    return QSize(QScrollArea::sizeHint().width(), neededHeight());
}

QSize CStatusText::minimumSizeHint() const
{
    return QSize(0, neededHeight());
}
