/*
 * Turns an accepted drop into one addStripThumbnail() call for each marked thumbnail, which emits
 * addImage and then selects the photo's tile. The tile's selected state records that the photo is
 * in the set, so dropping the same marks again adds nothing.
 */
#include "workspace/CRightMiddleWidget.h"

#include "library/CLibraryItemThumbnail.h"
#include "workspace/CStripThumbnail.h"

#include <QDebug>
#include <QDropEvent>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcRightMiddleWidget, "pelicanstone.workspace", QtWarningMsg)

CRightMiddleWidget::CRightMiddleWidget(QWidget *parent)
    : QWidget(parent)
{
    // Without this Qt would deliver no drag or drop events to the panel.
    setAcceptDrops(true);
}

void CRightMiddleWidget::addStripThumbnail(CStripThumbnail *stripThumbnail)
{
    if (!stripThumbnail) {
        qCDebug(lcRightMiddleWidget) << "CRightMiddleWidget::addStripThumbnail:CStripThumbnail stripThumbnail is NULL";
        return;
    }
    CLibraryItemThumbnail *tile = stripThumbnail->getLibraryItemThumbnail();
    if (!tile) {
        qCDebug(lcRightMiddleWidget) << "CRightMiddleWidget::addStripThumbnail:CLibraryItemThumbnail tile is NULL";
        return;
    }
    if (tile->isSelected())
        return;
    // A slot connected to addImage may delete the tile; the guard is then null and the selection
    // is skipped. While the slots run, the tile is not yet selected by this function.
    QPointer<CLibraryItemThumbnail> guardedTile(tile);
    emit addImage(stripThumbnail);
    if (guardedTile)
        guardedTile->setSelected(true);
}

void CRightMiddleWidget::dragEnterEvent(QDragEnterEvent *event)
{
    CStripThumbnail::acceptTextDrag(event, this);
}

void CRightMiddleWidget::dragMoveEvent(QDragMoveEvent *event)
{
    CStripThumbnail::acceptTextDrag(event, this);
}

void CRightMiddleWidget::dropEvent(QDropEvent *event)
{
    // A drag that began on this panel itself adds nothing.
    if (!CStripThumbnail::acceptTextDrag(event, this) || event->source() == this)
        return;
    if (!m_pStripThumbnails) {
        qCDebug(lcRightMiddleWidget) << "CRightMiddleWidget::dropEvent:QList<CStripThumbnail*> m_pStripThumbnails is NULL";
        return;
    }
    // The marks are read before anything is added: the answer to addImage may change the strip.
    QList<QPointer<CStripThumbnail>> marked;
    for (CStripThumbnail *stripThumbnail : std::as_const(*m_pStripThumbnails)) {
        if (stripThumbnail && stripThumbnail->isSelected())
            marked.append(stripThumbnail);
    }
    for (const QPointer<CStripThumbnail> &stripThumbnail : std::as_const(marked)) {
        // Null here means the thumbnail was deleted while an earlier one was being added.
        if (stripThumbnail)
            addStripThumbnail(stripThumbnail);
    }
}
