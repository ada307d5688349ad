#include "panels/CToolPanelLook.h"

#include "storage/CStyleSheets.h"

#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVariant>
#include <QVBoxLayout>
#include <QWidget>

namespace {
const char *const NaturalSize = "pelicanstoneNaturalSize";
const auto ScrollName = QStringLiteral("panelScroll");
// Below this a panel's form shows too little to work with: the panel covers something rather than shrink more.
constexpr int ShortestFormHeight = 240;

QScrollArea *scrollOf(const QWidget *panel)
{
    return panel->findChild<QScrollArea *>(ScrollName, Qt::FindDirectChildrenOnly);
}
} // namespace

void CToolPanelLook::apply(QWidget *panel, const QString &title, const QSize &fixedSize)
{
    panel->setObjectName(QStringLiteral("this"));
    panel->setStyleSheet(CStyleSheets::darkDialogStyleSheet());
    panel->setWindowTitle(title);
    // The form keeps its size unless its texts need more room with the fonts at hand: it grows, the
    // texts are never cut.
    panel->ensurePolished();
    QSize size = fixedSize;
    if (QLayout *form = panel->layout())
        size = size.expandedTo(form->totalSizeHint());
    makeScrollable(panel, size);
}

void CToolPanelLook::makeScrollable(QWidget *panel, const QSize &size)
{
    panel->setProperty(NaturalSize, size);
    QLayout *form = panel->layout();
    if (!form) {
        panel->setFixedSize(size);
        return;
    }
    // The form moves into a scroll area that fills the panel (the layout takes its widgets along).
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("panelForm"));
    content->setLayout(form);
    auto *scroll = new QScrollArea(panel);
    scroll->setObjectName(ScrollName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // The panel's ground shows through.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    fitHeight(panel, size.height());
}

QSize CToolPanelLook::naturalSize(const QWidget *panel)
{
    const QVariant natural = panel->property(NaturalSize);
    return natural.isValid() ? natural.toSize() : QSize();
}

int CToolPanelLook::shortestHeight(const QWidget *panel)
{
    const QSize size = naturalSize(panel);
    const int natural = size.isValid() ? size.height() : panel->height();
    return scrollOf(panel) ? qMin(natural, ShortestFormHeight) : natural;
}

int CToolPanelLook::scrollBarWidth(const QWidget *panel)
{
    const QScrollArea *scroll = scrollOf(panel);
    return scroll ? scroll->verticalScrollBar()->sizeHint().width() : 0;
}

void CToolPanelLook::fitHeight(QWidget *panel, int height)
{
    if (!scrollOf(panel))
        return;
    const QSize natural = naturalSize(panel);
    const int kept = qBound(shortestHeight(panel), height, natural.height());
    const QSize size(natural.width() + (kept < natural.height() ? scrollBarWidth(panel) : 0), kept);
    panel->setFixedSize(size);
}
