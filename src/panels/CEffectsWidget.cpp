#include "panels/CEffectsWidget.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "panels/CEffectsLabel.h"
#include "model/CImageInfo.h"
#include "panels/CEditSet.h"
#include "panels/CToolPanelLook.h"
#include "storage/CStyleSheets.h"
#include "render/CPhotoReader.h"
#include "render/CPreviewSnapshot.h"
#include "render/CRenderPipeline.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int NoEffect = CEffects::NoEffect;
constexpr int ThumbnailSide = 100;
constexpr int Columns = 4;
constexpr int CaptionPointSize = 12;
// A preview that takes longer than this shows the busy window with its Cancel.
constexpr int BusyWindowDelayMs = 500;

// The captions of the effect numbers 0 to 23, in tile order.
const char *const EffectCaptions[] = {
    "Oil Painting", "Grayscale",      "Invert",       "Spiff",         "Dull",     "Desaturate",
    "MonoChrome",   "Fade",           "Flatten",      "Sharpen",       "Blur",     "Gaussian Sharpen",
    "Gaussian Blur", "Sobel Edge",    "Convolve Edge", "Equalize",     "Normalize", "Charcoal",
    "Swirl",        "Implode",        "Wave",         "Emboss",        "Despeckle", "Original",
};

QFont captionFont(const QWidget *panel)
{
    QFont font = panel->font();
    font.setPointSize(CaptionPointSize);
    return font;
}

// A column is as wide as a tile, or as the longest word of a caption where that is wider: captions wrap
// between words, never inside one.
int columnWidth(const QWidget *panel)
{
    const QFontMetrics metrics(captionFont(panel));
    int width = ThumbnailSide + 2 * CEffectsLabel::Margin;
    for (const char *caption : EffectCaptions) {
        for (const QString &word : CEffectsWidget::tr(caption).split(QLatin1Char(' ')))
            width = qMax(width, metrics.horizontalAdvance(word) + 4);
    }
    return width;
}
} // namespace

CEffectsWidget::CEffectsWidget(QWidget *parent)
    : QWidget(parent)
    , m_nSelectedEffect(NoEffect)
    , m_nAppliedEffect(NoEffect)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    // Six rows of tiles with their captions are taller than the window: they scroll.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("effectTiles"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    m_pTileArea = new QWidget(scroll);
    m_pGrid = new QGridLayout(m_pTileArea);
    m_pGrid->setContentsMargins(0, 0, 0, 0);
    m_pGrid->setHorizontalSpacing(4);
    m_pGrid->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    scroll->setWidget(m_pTileArea);
    // The tiles lie on the panel's dark ground.
    scroll->viewport()->setAutoFillBackground(false);
    m_pTileArea->setAutoFillBackground(false);
    // Four columns side by side beside the scroll bar; the window grows where the fonts need it.
    scroll->setMinimumWidth(Columns * columnWidth(this) + (Columns - 1) * m_pGrid->horizontalSpacing()
                            + scroll->verticalScrollBar()->sizeHint().width() + 2);
    layout->addWidget(scroll, 1);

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
    connect(m_pApply, &QPushButton::clicked, this, &CEffectsWidget::applyClicked);
    connect(m_pCancel, &QPushButton::clicked, this, &QWidget::close);
    m_pBusyDelay = new QTimer(this);
    m_pBusyDelay->setSingleShot(true);
    m_pBusyDelay->setInterval(BusyWindowDelayMs);
    connect(m_pBusyDelay, &QTimer::timeout, this, &CEffectsWidget::showBusyWindow);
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
    clearTiles();
    makeTiles();
    // Decoded at the tile's size (never the whole photo) and filtered 24 times: on the pool, so a large photo
    // keeps neither the panel nor the workspace waiting. The tiles are there at once and get their pictures
    // when it is done.
    m_tileWork.cancel();
    m_tileWork = BackgroundWork::start(
        this,
        [imagePath] {
            QList<QImage> pictures;
            const QImage thumbnail = CPhotoReader::read(imagePath, QSize(ThumbnailSide, ThumbnailSide));
            if (thumbnail.isNull())
                return pictures;
            const QByteArray png = CUtils::imageToPNGByteArray(thumbnail);
            // Each tile shows its effect through the render engine's own filter, so it is what the photo will get.
            for (int effect = 0; effect <= NoEffect; ++effect) {
                const QImage filtered = applyEffect(effect, png);
                pictures.append(filtered.isNull() ? thumbnail : filtered);
            }
            return pictures;
        },
        [this](const QList<QImage> &pictures) {
            // A picture that cannot be read leaves the panel without tiles.
            if (pictures.size() != m_tiles.size())
                clearTiles();
            for (int i = 0; i < m_tiles.size(); ++i)
                m_tiles.at(i)->setPicture(QPixmap::fromImage(pictures.at(i)));
            emit tilesLoaded();
        });
}

void CEffectsWidget::clearTiles()
{
    // The cells go with their captions; a tile may be the one whose press led here, so it goes once that
    // press is done.
    while (QLayoutItem *cell = m_pGrid->takeAt(0)) {
        if (QLayout *cellLayout = cell->layout()) {
            while (QLayoutItem *part = cellLayout->takeAt(0)) {
                if (QWidget *widget = part->widget()) {
                    widget->hide();
                    widget->deleteLater();
                }
                delete part;
            }
        }
        delete cell;
    }
    m_tiles.clear();
}

void CEffectsWidget::makeTiles()
{
    // Blank until the pictures come.
    QPixmap blank(ThumbnailSide, ThumbnailSide);
    blank.fill(Qt::transparent);
    const QFont font = captionFont(this);
    const int width = columnWidth(this);
    for (int effect = 0; effect <= NoEffect; ++effect) {
        auto *tile = new CEffectsLabel(blank, m_pTileArea);
        tile->setObjectName(QStringLiteral("effect%1").arg(effect));
        tile->setEffectIndex(effect);
        tile->setImagePath(m_strImagePath);
        connect(tile, &CEffectsLabel::selectedEffect, this,
                qOverload<CEffectsLabel *>(&CEffectsWidget::selectedEffect));
        auto *caption = new QLabel(tr(EffectCaptions[effect]), m_pTileArea);
        caption->setFont(font);
        caption->setAlignment(Qt::AlignCenter);
        // Four tiles to a row fit the panel: a long caption takes two lines under its tile.
        caption->setWordWrap(true);
        caption->setFixedWidth(width);
        auto *cell = new QVBoxLayout();
        cell->setSpacing(2);
        cell->addWidget(tile, 0, Qt::AlignHCenter);
        cell->addWidget(caption);
        m_pGrid->addLayout(cell, effect / Columns, effect % Columns);
        m_tiles.append(tile);
    }
    markTile(m_nSelectedEffect);
}

QImage CEffectsWidget::applyEffect(int effect, const QByteArray &png)
{
    if (effect < 0 || effect > NoEffect)
        return QImage();
    const QImage decoded = QImage::fromData(png, "PNG");
    if (effect == NoEffect || decoded.isNull())
        return decoded;
    return CUtils::effectImage(effect, decoded);
}

void CEffectsWidget::selectCurrentEffect(CLibraryItemThumbnail *item)
{
    const CImageInfo *info = item ? item->getImageInfo() : record();
    if (!info)
        return;
    m_nSelectedEffect = m_nAppliedEffect = info->getEffectType();
    markTile(m_nSelectedEffect);
    sendPreview(true);
}

void CEffectsWidget::selectedEffect(CEffectsLabel *selEffect)
{
    if (!selEffect)
        return;
    for (CEffectsLabel *tile : std::as_const(m_tiles)) {
        if (tile != selEffect)
            tile->setSelected(false);
    }
    const int effect = selEffect->getEffectIndex();
    CImageInfo *info = record();
    // The record carries the effect at once, so the workspace's preview shows it and Apply, ready from
    // here on, keeps it. A photo that cannot be read any more keeps its effect.
    if (!info || effect == m_nSelectedEffect || !QImageReader(selEffect->getImagePath()).canRead())
        return;
    // A press while an earlier choice is rendered replaces that render; Cancel goes back to before both.
    if (!isRendering() || m_bRenderApplied)
        m_before = {m_nSelectedEffect, m_pApply->isEnabled(), m_guard.hasUnappliedChanges()};
    m_bRenderApplied = false;
    m_nSelectedEffect = effect;
    info->setEffectType(effect);
    m_pApply->setEnabled(true);
    m_guard.markChanged();
    sendPreview(false);
}

void CEffectsWidget::applyClicked()
{
    // Pressed while the preview is rendered, Apply keeps the effect chosen at once; the busy window then has
    // nothing to put back and offers no Cancel.
    if (isRendering())
        m_bRenderApplied = true;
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
    for (CEffectsLabel *tile : std::as_const(m_tiles))
        tile->setSelected(tile->getEffectIndex() == effect);
}

void CEffectsWidget::sendPreview(bool refresh)
{
    if (!m_pViewer)
        return;
    // A render of an earlier choice is of no use any more. A refresh changes nothing that Cancel would put
    // back.
    m_previewWork.cancel();
    if (refresh)
        m_before = {m_nSelectedEffect, m_pApply->isEnabled(), m_guard.hasUnappliedChanges()};
    // The worker renders from a copy of the record: the record itself may change meanwhile.
    CPreviewSnapshot snapshot(m_pViewer->getImagePath(), record());
    snapshot.setMaxSize(m_previewSize);
    m_previewWork = BackgroundWork::start(
        this, [snapshot] { return snapshot.render(); },
        [this](const QImage &picture) { previewRendered(picture); });
    m_pBusyDelay->start();
}

void CEffectsWidget::previewRendered(const QImage &picture)
{
    m_pBusyDelay->stop();
    if (m_pBusy)
        m_pBusy->deleteLater();
    m_bRenderApplied = false;
    if (!picture.isNull())
        emit updatePreviewImage(picture);
}

void CEffectsWidget::showBusyWindow()
{
    if (!isRendering() || m_pBusy)
        return;
    // Modal to the panel and the workspace behind it: nothing changes the photo while its preview is made.
    m_pBusy = new QProgressDialog(tr("Applying..."), m_bRenderApplied ? QString() : tr("Cancel"), 0, 0, this);
    m_pBusy->setObjectName(QStringLiteral("progress"));
    m_pBusy->setStyleSheet(CStyleSheets::progressDialogStyleSheet());
    m_pBusy->setWindowModality(Qt::WindowModal);
    m_pBusy->setAutoClose(false);
    m_pBusy->setAutoReset(false);
    m_pBusy->setMinimumDuration(0);
    connect(m_pBusy, &QProgressDialog::canceled, this, &CEffectsWidget::stopRendering);
    m_pBusy->show();
}

void CEffectsWidget::stopRendering()
{
    if (m_pBusy)
        m_pBusy->deleteLater();
    // An effect applied meanwhile stays, and so does the render that shows it.
    if (!isRendering() || m_bRenderApplied)
        return;
    m_previewWork.cancel();
    // The photo goes back to the effect it had before the press, and the tiles and Apply with it; the
    // workspace still shows that effect's preview.
    // A record something else changed meanwhile (the edit page's Restore) keeps what that put there.
    CImageInfo *info = record();
    if (info && info->getEffectType() == m_nSelectedEffect)
        info->setEffectType(m_before.effect);
    m_nSelectedEffect = m_before.effect;
    markTile(m_nSelectedEffect);
    m_pApply->setEnabled(m_before.applyEnabled);
    // Nothing was pending before the press: nothing is now, and a close asks nothing.
    if (!m_before.unapplied && m_guard.hasUnappliedChanges())
        m_guard.markApplied();
}

CImageInfo *CEffectsWidget::record() const
{
    return CEditSet::recordOf(m_pViewer);
}

bool CEffectsWidget::letPhotoGo(CViewerThumbnail *next)
{
    return m_guard.letPhotoGo(this, next && next != m_pViewer);
}

void CEffectsWidget::onAlertClickApply()
{
    applyClicked();
    // Asked about leaving the photo, the panel stays open and goes on with the next photo.
    if (!m_guard.asksAboutPhoto())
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
        sendPreview(true);
    }
    if (!m_guard.asksAboutPhoto())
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
