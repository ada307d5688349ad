/*
 * Runs the edit of one watermark for one photo at a time. Control changes arrive in changed(),
 * which marks them unapplied and previews them; onClickOK() has the session apply them and
 * announces the result. The session holds the watermark and its backup while the guard tracks
 * whether anything is unapplied, so an apply, a drop or a change of photo has to update both. A
 * subclass calls buildFrame() before finishForm(), which uses the widgets made there.
 */
#include "panels/CWatermarkEditor.h"

#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "panels/CApplyToBox.h"
#include "panels/CEditSet.h"
#include "panels/CMoreEffectsBox.h"
#include "panels/CToolPanelLook.h"
#include "panels/CWatermarkPropertiesBox.h"
#include "widgets/CAlertSheetWidget.h"

#include <QCloseEvent>
#include <QPointer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CWatermarkEditor::CWatermarkEditor(const QString &positionGroup, QWidget *parent)
    : QWidget(parent)
    , m_strPositionGroup(positionGroup)
{
}

CWatermarkEditor::~CWatermarkEditor() = default;

QHBoxLayout *CWatermarkEditor::buildFrame(QVBoxLayout **rightColumn, const QList<QPushButton *> &extraButtons)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_pScroll = new QScrollArea(this);
    m_pScroll->setObjectName(QStringLiteral("pScrollArea"));
    m_pScroll->setStyleSheet(QStringLiteral("QWidget#pScrollArea{background-color: rgb(76, 76, 76);}"));
    m_pScroll->setFrameShape(QFrame::NoFrame);
    m_pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScroll->setWidgetResizable(true);
    m_pFrame = new QWidget(m_pScroll);
    m_pFrame->setObjectName(QStringLiteral("frame"));
    m_pFrame->setStyleSheet(QStringLiteral("QWidget#frame{background-color: rgb(76, 76, 76);}"));
    auto *columns = new QHBoxLayout(m_pFrame);
    m_pScroll->setWidget(m_pFrame);
    outer->addWidget(m_pScroll);

    // This layout has no parent yet: the caller has to add it to the returned row, after any
    // columns that belong to its left.
    auto *right = new QVBoxLayout();
    right->setSpacing(5);
    m_pProperties = new CWatermarkPropertiesBox(m_pFrame);
    right->addWidget(m_pProperties);
    auto *effectsRow = new QHBoxLayout();
    effectsRow->setContentsMargins(0, 5, 0, 3);
    m_pMoreEffectsButton = new QPushButton(tr("More Effects"), m_pFrame);
    m_pMoreEffectsButton->setObjectName(QStringLiteral("btnMoreEffects"));
    effectsRow->addWidget(m_pMoreEffectsButton);
    effectsRow->addStretch();
    right->addLayout(effectsRow);
    m_pApplyTo = new CApplyToBox(m_pFrame);
    right->addWidget(m_pApplyTo);
    right->addStretch();
    *rightColumn = right;

    auto *buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 8, 5);
    buttons->setSpacing(5);
    buttons->addStretch();
    // The extra buttons come after the stretch, so they sit at the right, just before Cancel and
    // Apply.
    for (QPushButton *button : extraButtons)
        buttons->addWidget(button);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    m_pApply = new QPushButton(tr("Apply"), this);
    m_pApply->setObjectName(QStringLiteral("btnApply"));
    buttons->addWidget(cancel);
    buttons->addWidget(m_pApply);
    outer->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &CWatermarkEditor::onClickCancel);
    connect(m_pApply, &QPushButton::clicked, this, &CWatermarkEditor::onClickOK);
    connect(m_pMoreEffectsButton, &QPushButton::clicked, this, &CWatermarkEditor::onClickMoreEffects);
    connect(m_pProperties, &CWatermarkPropertiesBox::watermarkChanged, this, &CWatermarkEditor::changed);
    return columns;
}

// The window must not be null. Its changes go through the same changed() as the properties, so
// they are marked, previewed and undone with them.
void CWatermarkEditor::setMoreEffectsWindow(CMoreEffectsBox *window)
{
    m_pMoreEffects = window;
    m_pMoreEffects->setWindowFlags(Qt::Sheet);
    m_pMoreEffects->hide();
    window->doneButton()->setDefault(true);
    connect(window->doneButton(), &QPushButton::clicked, this, &CWatermarkEditor::onClickDone);
    connect(window, &CMoreEffectsBox::watermarkChanged, this, &CWatermarkEditor::changed);
}

void CWatermarkEditor::finishForm(const QString &title, const QSize &size)
{
    // The scroll bars are off: the scroll area must hold all of its contents.
    m_pScroll->setMinimumSize(m_pFrame->sizeHint());
    CToolPanelLook::apply(this, title, size);
    m_pProperties->setWatermark(nullptr);
    m_pApply->setEnabled(false);
}

void CWatermarkEditor::setSelectedImage(CViewerThumbnail *viewer)
{
    m_pViewer = viewer;
}

// Null leaves the editor as it was. The session takes the watermark before showWatermark(), which
// shows the edited one, and the guard is marked last so the editor ends up with nothing unapplied.
void CWatermarkEditor::takeApplied(CWatermark *watermark, CViewerThumbnail *viewer)
{
    if (!watermark)
        return;
    m_pViewer = viewer;
    take(watermark, true);
    showWatermark();
    bindControls(watermark);
    m_guard.markApplied();
}

CViewerThumbnail *CWatermarkEditor::selectedImage() const
{
    return m_pViewer;
}

void CWatermarkEditor::followPhoto(CViewerThumbnail *viewer)
{
    if (!viewer || viewer == m_pViewer)
        return;
    // The changes are dropped while m_pViewer still names the old photo, so the preview that takes
    // them back is announced before selectedImage() moves on.
    if (m_guard.hasUnappliedChanges())
        dropUnappliedChanges();
    m_pViewer = viewer;
    m_guard.reset();
    CWatermark *watermark = edited();
    if (!watermark)
        return;
    const CImageInfo *record = CEditSet::recordOf(viewer);
    bool held = false;
    // The test is for the same object, not for equal values: a clone on the photo does not count
    // as held.
    for (const CWatermarkPtr &each : record ? record->getWatermarks() : QList<CWatermarkPtr>())
        held = held || each.data() == watermark;
    if (!held && !m_session.isNew()) {
        // The watermark belongs to photos this one is not among: the editor starts one for this photo.
        startNewWatermark();
        return;
    }
    // The values the photo holds become the undo point. A new watermark is left out because a
    // backup would make dropChanges() restore it instead of returning null.
    if (held)
        take(watermark, true);
    showWatermark();
    // The watermark the photo holds is shown as it is: nothing to apply until the user changes it. A new one
    // goes on to this photo still waiting to be applied.
    if (!held)
        m_guard.markChanged();
    announcePreview(watermark);
}

bool CWatermarkEditor::letPhotoGo(CViewerThumbnail *next)
{
    // The guard gets true only for a real change of photo with something to apply; a null photo or
    // the one already shown passes false.
    return m_guard.letPhotoGo(this, next && next != m_pViewer && canApply());
}

void CWatermarkEditor::startNew(const CWatermarkPtr &watermark)
{
    m_session.startNew(watermark);
    showWatermark();
    // A new watermark counts as unapplied from the start, even before the user touches a control.
    m_guard.markChanged();
    announcePreview(watermark.data());
}

void CWatermarkEditor::take(CWatermark *watermark, bool keepBackup)
{
    m_session.take(watermark, keepBackup);
}

void CWatermarkEditor::changed()
{
    // While m_bShowing is set the controls are only being filled, and their signals must not count
    // as the user's changes.
    if (m_bShowing || !edited())
        return;
    m_guard.markChanged();
    announcePreview(edited());
}

void CWatermarkEditor::onClickOK()
{
    CWatermark *watermark = edited();
    if (!canApply() || !m_pViewer || !watermark)
        return;
    // This has to come before the session's apply, so the values it writes reach the photos and
    // the new backup as well.
    prepareApply(watermark);
    const auto outcome = m_session.apply(m_pViewer, m_pApplyTo->applyMode());
    if (!outcome)
        return;
    // The session may have moved on to a copy it could share (see CWatermarkEditSession::apply).
    watermark = edited();
    // The controls are pointed at the current object before the apply is announced; otherwise the
    // next edit could still go to the one the session left.
    bindControls(watermark);
    announceApplied(watermark, outcome->alreadyListed);
    m_guard.markApplied();
}

void CWatermarkEditor::bindControls(CWatermark *watermark)
{
    m_pProperties->setWatermark(watermark);
}

void CWatermarkEditor::onClickCancel()
{
    close();
}

void CWatermarkEditor::dropUnappliedChanges()
{
    // Null means there is nothing to restore. It is passed on to announcePreview() all the same,
    // which takes the unapplied watermark out of the preview.
    CWatermark *kept = m_session.dropChanges();
    if (kept)
        showWatermark();
    announcePreview(kept);
}

void CWatermarkEditor::onAlertClickApply()
{
    onClickOK();
    // Asked about leaving the photo, the editor stays open and goes on with the next photo.
    if (!m_guard.asksAboutPhoto())
        close();
}

void CWatermarkEditor::onAlertClickDontApply()
{
    // The mark comes before close(), because closeEvent() consults the same guard.
    m_guard.markDropped();
    dropUnappliedChanges();
    if (!m_guard.asksAboutPhoto())
        close();
}

void CWatermarkEditor::onClickMoreEffects()
{
    if (!m_pMoreEffects)
        return;
    m_pMoreEffects->setWindowTitle(windowTitle() + tr(" More Effects"));
    m_pMoreEffects->move(pos());
    m_pMoreEffects->show();
    // The window may be open already behind others, where show() alone would not bring it forward.
    m_pMoreEffects->raise();
}

void CWatermarkEditor::onClickDone()
{
    if (m_pMoreEffects && m_pMoreEffects->isVisible())
        m_pMoreEffects->hide();
}

void CWatermarkEditor::closeEvent(QCloseEvent *event)
{
    // With nothing to apply there is nothing to ask about.
    if (!canApply())
        m_guard.reset();
    // The effects window is hidden only when the close goes through; if the user stays, it stays
    // too.
    if (m_guard.letClose(this, event, m_strPositionGroup))
        onClickDone();
}

void CWatermarkEditor::moveEvent(QMoveEvent *event)
{
    m_guard.follow(this);
    QWidget::moveEvent(event);
}
