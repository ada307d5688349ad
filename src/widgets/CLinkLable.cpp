#include "widgets/CLinkLable.h"

#include "storage/CStyleSheets.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

namespace {
QFont linkFont()
{
    QFont font(QStringLiteral("Times"), 8, QFont::Normal);
    font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    return font;
}

// The text as it fits the width: whole, or its longest start that fits with "..." after it. The start is found
// by halving, a few measurements whatever the length: measuring one character less at a time took seconds
// for a text of thousands of characters.
QString fittedCaption(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    qsizetype fits = 0;
    qsizetype tooLong = text.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = fits + (tooLong - fits) / 2;
        if (metrics.horizontalAdvance(QStringView(text).left(middle).toString() + dots) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    QString kept = text.left(fits);
    // Never half a character made of two code units.
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1);
    return kept.trimmed() + dots;
}
} // namespace

CLinkLable::CLinkLable(const QString &text, int mode, QWidget *owner)
    : QWidget(owner)
    , m_strText(text)
    , m_nMode(mode)
{
    const QFontMetrics metrics(QApplication::font());
    const QSize size(qMin(metrics.horizontalAdvance(text), 200), metrics.height());
    setFixedSize(size);
    m_pLabel = new QLabel(this);
    m_pLabel->setGeometry(0, 0, size.width(), size.height());
    m_pLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_pLabel->setMouseTracking(true);
    // A library tile's caption is drawn in the font it is measured in, whatever font its tile's
    // surroundings hand down.
    if (mode == LibraryTileLink)
        m_pLabel->setFont(linkFont());
    m_pLabel->installEventFilter(this);
    refreshCaption();
}

CLinkLable::~CLinkLable() = default;

void CLinkLable::setLinkText(const QString &text)
{
    m_strText = text;
    fitToText();
    refreshCaption();
    update();
}

void CLinkLable::fitToText()
{
    // Measured in the font the caption is drawn in, whatever style or font its window gave it since.
    m_pLabel->ensurePolished();
    const QFontMetrics metrics(m_pLabel->font());
    int width = metrics.horizontalAdvance(m_strText);
    // Long names are cut to a width that leaves the date beside them readable.
    if (width > 180)
        width = 168;
    const QSize size(width, metrics.height());
    setFixedSize(size);
    m_pLabel->setGeometry(0, 0, size.width(), size.height());
}

bool CLinkLable::eventFilter(QObject *watched, QEvent *event)
{
    // A library tile's caption takes its font from the tile and from the style of the panel it lands in,
    // possibly after its text was set: the link is sized again to the font it is drawn in. Any caption is
    // shortened again when its font or its width changes, and only then: never on a repaint.
    if (watched == m_pLabel && event->type() == QEvent::FontChange) {
        if (m_nMode == LibraryTileLink)
            fitToText();
        refreshCaption();
    } else if (watched == m_pLabel && event->type() == QEvent::Resize) {
        refreshCaption();
    }
    return QWidget::eventFilter(watched, event);
}

void CLinkLable::setExifLinkEnabled(bool enabled)
{
    m_bExifLink = enabled;
    if (!enabled)
        m_pLabel->setEnabled(false);
    refreshCaption();
}

void CLinkLable::setLinkStyle(bool linkStyle)
{
    m_bLinkStyle = linkStyle;
    refreshCaption();
}

bool CLinkLable::isDrawnAsLink() const
{
    return m_nMode != SelectedPhotoLink || m_bExifLink || m_bLinkStyle;
}

void CLinkLable::refreshCaption()
{
    // Every link lies on a dark ground (library tiles, selected-photo entries, watermark rows), where dark
    // blue cannot be read: links are a light blue.
    const QString colour = isDrawnAsLink() ? QStringLiteral("#7fb8ff") : CStyleSheets::textColour().name();
    // A text too long for its room ends in "..." and shows whole in the tooltip, instead of being cut
    // in the middle of a letter.
    const QString shown = fittedCaption(m_strText, QFontMetrics(m_pLabel->font()), m_pLabel->width());
    setToolTip(shown == m_strText ? QString() : m_strText);
    m_pLabel->setText(QStringLiteral("<font color='%1'>%2</font>").arg(colour, shown.toHtmlEscaped()));
}

void CLinkLable::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    event->accept();
    switch (m_nMode) {
    case LibraryTileLink:
    case SelectedPhotoLink:
        emit clicked();
        break;
    case WatermarkLink:
        if (m_pTextWatermark)
            emit notifyTextWatermark(m_pTextWatermark);
        else if (m_pImageWatermark)
            emit notifyImageWatermark(m_pImageWatermark);
        break;
    default:
        break;
    }
}

void CLinkLable::enterEvent(QEnterEvent *)
{
    m_bHover = true;
    update();
}

void CLinkLable::leaveEvent(QEvent *)
{
    m_bHover = false;
    update();
}

void CLinkLable::paintEvent(QPaintEvent *)
{
    if (m_bHover && isDrawnAsLink())
        m_pLabel->setCursor(Qt::PointingHandCursor);
}
