#include "panels/CToolPanelLook.h"

#include "panels/CFixedSizeFit.h"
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
const char *const GivenSize = "pelicanstoneGivenSize";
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
    panel->setProperty(GivenSize, fixedSize);
    makeScrollable(panel, measuredSize(panel, fixedSize));
    // The form keeps its size unless its texts need more room with the fonts at hand, now or where it is
    // shown: it grows, the texts are never cut.
    new CFixedSizeFit(panel, [panel] { refit(panel); });
}

QSize CToolPanelLook::measuredSize(QWidget *panel, const QSize &given)
{
    panel->ensurePolished();
    QSize size = given;
    const QScrollArea *scroll = scrollOf(panel);
    QLayout *form = scroll && scroll->widget() ? scroll->widget()->layout() : panel->layout();
    if (form) {
        form->activate();
        size = size.expandedTo(form->totalSizeHint());
    }
    return size;
}

void CToolPanelLook::refit(QWidget *panel)
{
    const QVariant given = panel->property(GivenSize);
    const QSize before = naturalSize(panel);
    if (!given.isValid() || !before.isValid())
        return;
    const QSize natural = measuredSize(panel, given.toSize());
    if (natural == before)
        return;
    // A panel its host made shorter stays as short; one shown whole stays whole at its new size.
    const bool cut = panel->height() < before.height();
    panel->setProperty(NaturalSize, natural);
    if (scrollOf(panel))
        fitHeight(panel, cut ? panel->height() : natural.height());
    else
        panel->setFixedSize(natural);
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
