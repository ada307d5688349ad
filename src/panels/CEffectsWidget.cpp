#include "panels/CEffectsWidget.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "panels/CEditSet.h"
#include "panels/CToolPanelLook.h"
#include "render/CPhotoReader.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr int NoEffect = CEffects::NoEffect;
constexpr int ThumbnailSide = 100;

// The captions of the effect numbers 0 to 23, in tile order.
const char *const EffectCaptions[] = {
    "Oil Painting", "Grayscale",      "Invert",       "Spiff",         "Dull",     "Desaturate",
    "MonoChrome",   "Fade",           "Flatten",      "Sharpen",       "Blur",     "Gaussian Sharpen",
    "Gaussian Blur", "Sobel Edge",    "Convolve Edge", "Equalize",     "Normalize", "Charcoal",
    "Swirl",        "Implode",        "Wave",         "Emboss",        "Despeckle", "Original",
};
} // namespace

CEffectsWidget::CEffectsWidget(QWidget *parent)
    : QWidget(parent)
    , m_nSelectedEffect(NoEffect)
    , m_nAppliedEffect(NoEffect)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    m_pTiles = new QListWidget(this);
    m_pTiles->setObjectName(QStringLiteral("effectTiles"));
    m_pTiles->setViewMode(QListView::IconMode);
    m_pTiles->setIconSize(QSize(ThumbnailSide, ThumbnailSide));
    m_pTiles->setGridSize(QSize(ThumbnailSide + 4, ThumbnailSide + 24));
    m_pTiles->setMovement(QListView::Static);
    m_pTiles->setResizeMode(QListView::Adjust);
    m_pTiles->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_pTiles);

    auto *buttonBar = new QWidget(this);
    buttonBar->setObjectName(QStringLiteral("buttonWidget"));
    auto *buttons = new QHBoxLayout(buttonBar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    m_pApply = new QPushButton(tr("Apply"), buttonBar);
    m_pApply->setObjectName(QStringLiteral("applyBtn"));
    m_pApply->setEnabled(false);
    m_pCancel = new QPushButton(tr("Cancel"), buttonBar);
    m_pCancel->setObjectName(QStringLiteral("cancelBtn"));
    buttons->addWidget(m_pApply);
    buttons->addWidget(m_pCancel);
    layout->addWidget(buttonBar);

    CToolPanelLook::apply(this, tr("Effects"), QSize(450, 600));
    // A tile is chosen by a click or by the arrow keys.
    connect(m_pTiles, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *tile) {
        if (tile)
            tileChosen(tile);
    });
    connect(m_pApply, &QPushButton::clicked, this, &CEffectsWidget::applyClicked);
    connect(m_pCancel, &QPushButton::clicked, this, &QWidget::close);
}

CEffectsWidget::~CEffectsWidget() = default;

void CEffectsWidget::setSelectedImage(CViewerThumbnail *viewer)
{
    m_pViewer = viewer;
    const CImageInfo *info = record();
    m_pApply->setEnabled(info && info->getEffectType() != NoEffect);
}

void CEffectsWidget::followPhoto(CViewerThumbnail *viewer)
{
    if (!viewer || viewer == m_pViewer)
        return;
    // The photo left gets back the effect it had: what was not applied there goes.
    if (m_guard.hasUnappliedChanges()) {
        if (CImageInfo *info = record())
            info->setEffectType(m_nAppliedEffect);
    }
    m_guard.reset();
    setSelectedImage(viewer);
    loadEffectLabels(viewer->getImagePath());
    selectCurrentEffect(viewer->getLibItemThumbnail());
}

void CEffectsWidget::loadEffectLabels(const QString &imagePath)
{
    m_pCancel->setText(tr("Cancel"));
    m_strImagePath = imagePath;
    const QSignalBlocker block(m_pTiles);
    m_pTiles->clear();
    const QImage thumbnail = CPhotoReader::read(imagePath, QSize(ThumbnailSide, ThumbnailSide));
    if (thumbnail.isNull())
        return;
    // Each tile shows its effect through the render engine's own filter, so it is what the photo will get.
    for (int effect = 0; effect <= NoEffect; ++effect) {
        const QImage filtered = effect == NoEffect ? QImage() : CUtils::effectImage(effect, thumbnail);
        const QImage shown = filtered.isNull() ? thumbnail : filtered;
        auto *tile = new QListWidgetItem(QIcon(QPixmap::fromImage(shown)), tr(EffectCaptions[effect]), m_pTiles);
        tile->setData(Qt::UserRole, effect);
        tile->setTextAlignment(Qt::AlignCenter);
    }
    markTile(m_nSelectedEffect);
}

void CEffectsWidget::selectCurrentEffect(CLibraryItemThumbnail *item)
{
    const CImageInfo *info = item ? item->getImageInfo() : record();
    if (!info)
        return;
    m_nSelectedEffect = m_nAppliedEffect = info->getEffectType();
    markTile(m_nSelectedEffect);
    sendPreview();
}

void CEffectsWidget::tileChosen(QListWidgetItem *tile)
{
    const int effect = tile->data(Qt::UserRole).toInt();
    CImageInfo *info = record();
    if (!info || effect == m_nSelectedEffect)
        return;
    // The record carries the effect at once, so the workspace's preview shows it; Apply keeps it.
    m_nSelectedEffect = effect;
    info->setEffectType(effect);
    m_pApply->setEnabled(true);
    m_guard.markChanged();
    sendPreview();
}

void CEffectsWidget::applyClicked()
{
    m_nAppliedEffect = m_nSelectedEffect;
    if (CImageInfo *info = record())
        info->setEffectType(m_nSelectedEffect);
    if (m_pViewer)
        m_pViewer->setEffectButtonHidden(m_nSelectedEffect == NoEffect);
    m_pApply->setEnabled(false);
    m_pCancel->setText(tr("Close"));
    m_guard.markApplied();
}

void CEffectsWidget::markTile(int effect)
{
    const QSignalBlocker block(m_pTiles);
    for (int row = 0; row < m_pTiles->count(); ++row) {
        if (m_pTiles->item(row)->data(Qt::UserRole).toInt() == effect) {
            m_pTiles->setCurrentRow(row);
            return;
        }
    }
    m_pTiles->clearSelection();
}

void CEffectsWidget::sendPreview()
{
    if (!m_pViewer)
        return;
    const QImage photo = CPhotoReader::read(m_pViewer->getImagePath());
    if (!photo.isNull())
        emit updatePreviewImage(photo);
}

CImageInfo *CEffectsWidget::record() const
{
    return CEditSet::recordOf(m_pViewer);
}

void CEffectsWidget::onAlertClickApply()
{
    applyClicked();
    close();
}

void CEffectsWidget::onAlertClickDontApply()
{
    m_guard.markDropped();
    // The record goes back to the effect last applied, and the preview with it.
    if (m_nSelectedEffect != m_nAppliedEffect) {
        m_nSelectedEffect = m_nAppliedEffect;
        if (CImageInfo *info = record())
            info->setEffectType(m_nAppliedEffect);
        markTile(m_nAppliedEffect);
        sendPreview();
    }
    close();
}

void CEffectsWidget::closeEvent(QCloseEvent *event)
{
    m_guard.letClose(this, event, QStringLiteral("Effect"));
}

void CEffectsWidget::moveEvent(QMoveEvent *event)
{
    m_guard.follow(this);
    QWidget::moveEvent(event);
}
