/*
 * Shows one selected photo as a small entry and turns clicks on it into signals for selecting the
 * photo or opening an editor. The constructor puts the file's own facts into the photo's record,
 * asks the shared reader for the EXIF data, and then builds and arranges the widgets. The answer
 * arrives later in onExifRead and is matched by request number; a nonzero m_nExifRequest means
 * that an answer is still awaited. Editor requests first select the entry and then emit their own
 * signal. The photo can be deleted while the entry lives on, so handlers test m_item before
 * acting.
 */
#include "library/CViewerThumbnail.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CTilePainter.h"
#include "library/CViewEXIFInformation.h"
#include "library/core/CExifReader.h"
#include "library/core/CPhotoFileFields.h"
#include "model/CImageInfo.h"
#include "storage/CLibraryFolders.h"
#include "storage/CStyleSheets.h"
#include "widgets/CLinkLable.h"
#include "widgets/CModalDialogRun.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QDebug>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>

#include <atomic>

Q_LOGGING_CATEGORY(lcViewerThumbnail, "pelicanstone.library", QtWarningMsg)

namespace {
constexpr int EntryWidth = 250;
constexpr int EntryHeight = 60;
constexpr int PictureSide = 40;

// Every entry uses the same reader, so numbers must be unique across entries; the atomic counter
// keeps them so between threads too. The first number is 1, which leaves 0 free to mean that no
// request is pending.
quint64 nextExifRequestId()
{
    static std::atomic<quint64> lastId{0};
    return ++lastId;
}

QString sizeText(int width, int height)
{
    return QString::asprintf("%d x %d", width, height);
}

// The pixmap is null when the thumbnail file is missing or cannot be loaded.
QPixmap tilePicture(const QString &photoPath)
{
    return QPixmap(CLibraryFolders::thumbnailPathOf(photoPath));
}
} // namespace

// For a null item or a missing file the constructor returns early, before the links and buttons
// are built. That is why the methods that touch them later test their pointers.
CViewerThumbnail::CViewerThumbnail(CLibraryItemThumbnail *item, QWidget *parent)
    : QWidget(parent)
    , m_item(item)
{
    setStyleSheet(CStyleSheets::greyTextStyleSheet());
    resize(EntryWidth, EntryHeight);
    setFixedSize(EntryWidth, EntryHeight);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    m_pFrame = new QFrame(this);
    m_pFrame->setFrameShape(QFrame::NoFrame);
    m_pFrame->setFixedSize(EntryWidth, EntryHeight);
    m_pFrame->setMouseTracking(true);
    setMouseTracking(true);

    // Created before the early returns, so setPreviewPixmap has a label to write to even in an
    // entry without a photo.
    m_pPictureLabel = new QLabel(m_pFrame);
    m_pPictureLabel->setFixedSize(PictureSide, PictureSide);

    if (!item) {
        qCDebug(lcViewerThumbnail) << "CViewerThumbnail::CViewerThumbnail:CLibraryItemThumbnail item is NULL";
        return;
    }
    // Deleting the photo must not leave the entry acting on it: it stops reading and stops answering.
    connect(item, &QObject::destroyed, this, &CViewerThumbnail::onPhotoTileDeleted);

    m_strImagePath = item->getImagePath();
    // The path and the deletion watch are already set at this point; only reading and contents are
    // left out for a missing file.
    if (!QFileInfo::exists(m_strImagePath))
        return;
    // Name and size come from the file itself, so a photo without EXIF data has them all the same.
    const QSize size = CPhotoFileFields::fill(m_strImagePath, *item->getImageInfo());
    m_nPixelWidth = size.width();
    m_nPixelHeight = size.height();
    // Reading may start before the EXIF link exists, because onExifRead tests the link before
    // setting its tooltip.
    startExifReading();
    buildContents();
    layOut();
}

// The pending read is cancelled first, so the reader is not left working for an entry that is
// going away.
CViewerThumbnail::~CViewerThumbnail()
{
    cancelExifReading();
    // The model lists the entries the dialogs step through; it must never hand out a deleted one.
    CAppModel::getInstance()->removeSelectedImage(this);
}

void CViewerThumbnail::buildContents()
{
    const QPixmap picture = tilePicture(m_strImagePath);
    // Scaling keeps the proportions within the 40 pixel square: 160 x 120 becomes 40 x 30. Without
    // a thumbnail the label stays empty.
    if (!picture.isNull())
        m_pPictureLabel->setPixmap(picture.scaled(m_pPictureLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    m_pFileNameLabel = new QLabel(QFileInfo(m_strImagePath).fileName(), m_pFrame);
    m_pFileNameLabel->setFixedSize(170, 15);
    m_pEmptyLabel = new QLabel(m_pFrame);

    m_pSizeLink = new CLinkLable(sizeText(m_nPixelWidth, m_nPixelHeight), CLinkLable::SelectedPhotoLink, m_pFrame);
    m_pSizeLink->setLinkStyle(true);
    // The lambda reads m_item at the moment of the click, not when the connection is made.
    connect(m_pSizeLink, &CLinkLable::clicked, this, [this] { handlerPassResizeNotification(m_item); });
    m_pSizeLink->setFixedSize(85, 15);

    m_pExifLink = new CLinkLable(QStringLiteral("EXIF"), CLinkLable::SelectedPhotoLink, m_pFrame);
    connect(m_pExifLink, &CLinkLable::clicked, this, &CViewerThumbnail::openExifDialog);
    m_pExifLink->setExifLinkEnabled(true);

    m_pEffectButton = createEditButton(tr("Effect"), QStringLiteral("imageMagick"), QStringLiteral("icon_effects_01"),
                                       &CViewerThumbnail::onClickEffectButton);
    m_pCropButton = createEditButton(tr("Crop"), QStringLiteral("crop"), QStringLiteral("icon_crop_02"),
                                     &CViewerThumbnail::onClickCropButton);
    m_pFrameButton = createEditButton(tr("Frame"), QStringLiteral("frame"), QStringLiteral("icon_frame_01"),
                                      &CViewerThumbnail::onClickFrameButton);
    m_pRenameButton = createEditButton(tr("Rename"), QStringLiteral("rename"), QStringLiteral("icon_name_01"),
                                       &CViewerThumbnail::onClickRenameButton);
}

// Taking the slot as a member function pointer lets one method make all four edit buttons, which
// differ only in texts, icon and handler. The entry's frame owns the button.
QPushButton *CViewerThumbnail::createEditButton(const QString &toolTip, const QString &objectName,
                                                const QString &icon, void (CViewerThumbnail::*slot)())
{
    auto *button = new QPushButton(m_pFrame);
    // An explicit hide keeps the button hidden when its parent is shown; it appears only once the
    // matching setter is called with false.
    button->hide();
    button->setFixedSize(16, 16);
    button->setToolTip(toolTip);
    button->setObjectName(objectName);
    // The three icon files come from one stem: "icon_crop_02" gives "icon_crop_02_16x16.png",
    // "icon_crop_02_hover_16x16.png" and "icon_crop_02_active_16x16.png".
    button->setStyleSheet(CStyleSheets::getButtonStyleSheet(objectName, icon + QStringLiteral("_16x16.png"),
                                                            icon + QStringLiteral("_hover_16x16.png"),
                                                            icon + QStringLiteral("_active_16x16.png")));
    connect(button, &QPushButton::clicked, this, slot);
    return button;
}

// Needs the widgets from buildContents. Only the outermost row is installed on the frame; each
// inner layout gets its owner when it is added to another.
void CViewerThumbnail::layOut()
{
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addSpacing(1);
    const QList<QPushButton *> editButtons{m_pEffectButton, m_pCropButton, m_pFrameButton, m_pRenameButton};
    for (int i = 0; i < editButtons.size(); ++i) {
        // Stretches go between buttons only, so four buttons get three gaps and none at the ends.
        if (i > 0)
            buttons->addStretch(1);
        buttons->addWidget(editButtons.at(i), 2);
    }

    auto *sizeBox = new QVBoxLayout;
    sizeBox->setContentsMargins(0, 0, 0, 0);
    sizeBox->addWidget(m_pSizeLink);

    auto *sizeAndButtons = new QHBoxLayout;
    sizeAndButtons->setContentsMargins(0, 0, 0, 2);
    sizeAndButtons->addLayout(sizeBox);
    sizeAndButtons->addLayout(buttons);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 2, 0, 0);
    texts->addWidget(m_pFileNameLabel);
    texts->addWidget(m_pEmptyLabel);
    texts->addLayout(sizeAndButtons);

    auto *exifBox = new QVBoxLayout;
    exifBox->setContentsMargins(0, 0, 4, 0);
    exifBox->setAlignment(Qt::AlignBottom);
    exifBox->addStretch(1);
    exifBox->addWidget(m_pExifLink, 2);

    auto *row = new QHBoxLayout(m_pFrame);
    row->setContentsMargins(3, 2, 3, 2);
    row->setSpacing(4);
    row->addWidget(m_pPictureLabel);
    row->addLayout(texts);
    row->addStretch(1);
    row->addLayout(exifBox);
}

// The number is stored and the signal connected before the read is requested, so even a prompt
// answer finds the entry ready to recognise it.
void CViewerThumbnail::startExifReading()
{
    m_exifReader = CExifReader::shared();
    m_nExifRequest = nextExifRequestId();
    connect(m_exifReader, &CExifReader::exifRead, this, &CViewerThumbnail::onExifRead);
    m_exifReader->read(m_nExifRequest, m_strImagePath);
}

void CViewerThumbnail::onExifRead(quint64 id, const CExifReadResult &result)
{
    // The shared reader announces each result to all connected entries. With entries waiting for 7
    // and 8, result 8 is ignored by the first and used by the second. The test for 0 drops
    // anything that arrives when no request is pending.
    if (id != m_nExifRequest || m_nExifRequest == 0)
        return;
    m_nExifRequest = 0;
    // One answer is all this entry waits for; staying connected would only bring it the results of
    // other entries.
    m_exifReader->disconnect(this);
    if (!m_item)
        return;
    result.applyTo(*m_item->getImageInfo());
    // Why the EXIF dialog will show empty fields, where the user can find it.
    if (m_pExifLink)
        m_pExifLink->setToolTip(result.message());
}

void CViewerThumbnail::cancelExifReading()
{
    // Makes repeated calls harmless: deleting the photo cancels the read, and the destructor calls
    // this again later.
    if (m_nExifRequest == 0 || !m_exifReader)
        return;
    m_exifReader->cancel(m_nExifRequest);
    m_exifReader->disconnect(this);
    m_nExifRequest = 0;
}

// Disabling the entry also disables its links and buttons, and a disabled widget no longer
// receives mouse presses, so it can be neither selected nor used to open an editor.
void CViewerThumbnail::onPhotoTileDeleted()
{
    cancelExifReading();
    setEnabled(false);
    m_bHovered = false;
    update();
}

// Changes the state without emitting a signal, so a listener to the selection signals can call it
// without setting off another round.
void CViewerThumbnail::setSelected(bool selected)
{
    m_bSelected = selected;
    update();
}

void CViewerThumbnail::setButtonHidden(QPushButton *button, bool hidden)
{
    if (button)
        button->setHidden(hidden);
}

void CViewerThumbnail::setEffectButtonHidden(bool hidden)
{
    setButtonHidden(m_pEffectButton, hidden);
}

void CViewerThumbnail::setCropButtonHidden(bool hidden)
{
    setButtonHidden(m_pCropButton, hidden);
}

void CViewerThumbnail::setFrameButtonHidden(bool hidden)
{
    setButtonHidden(m_pFrameButton, hidden);
}

void CViewerThumbnail::setRenameButtonHidden(bool hidden)
{
    setButtonHidden(m_pRenameButton, hidden);
}

// Changes only the text shown; the stored pixel size stays that of the file.
void CViewerThumbnail::setImageSizeText(int width, int height)
{
    if (m_pSizeLink)
        m_pSizeLink->setLinkText(sizeText(width, height));
}

QString CViewerThumbnail::getImageSizeText() const
{
    return m_pSizeLink ? m_pSizeLink->getLinkText() : QString();
}

void CViewerThumbnail::setPreviewPixmap(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage();
    if (image.isNull())
        return;
    // The entry shows what a saved JPEG of the render would look like, not the lossless render.
    QByteArray encoded;
    // The buffer writes into the byte array, so the JPEG round trip happens in memory and creates
    // no file.
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    QImage decoded;
    // If encoding failed, there is nothing to decode and the entry keeps its previous picture.
    if (!decoded.loadFromData(encoded) || decoded.isNull())
        return;
    m_pPictureLabel->setPixmap(QPixmap::fromImage(decoded).scaled(m_pPictureLabel->size(), Qt::KeepAspectRatio,
                                                                   Qt::SmoothTransformation));
}

void CViewerThumbnail::hovered(QString)
{
}

void CViewerThumbnail::openExifDialog()
{
    // The photo may be deleted while its entry still shows the link.
    if (!m_item)
        return;
    auto *dialog = new CViewEXIFInformation(m_item, this);
    // Connected before the dialog runs, so steps taken while it is open are passed on.
    connect(dialog, &CViewEXIFInformation::notifyNextPrevious, this, &CViewerThumbnail::handlerNextPrevious);
    CModalDialogRun::runAndDelete(dialog, Qt::Dialog);
}

// Announces the entry the dialog stepped to, not this one, as selected.
void CViewerThumbnail::handlerNextPrevious(CViewerThumbnail *thumb)
{
    emit selectedThumbnail(thumb);
}

void CViewerThumbnail::selectForEdit()
{
    m_bHovered = false;
    // An entry already selected stays so and is not announced again. Opening an editor therefore
    // never unselects a photo, whereas a plain press on the entry toggles it.
    if (m_bSelected)
        return;
    // update only schedules the painting, so the flag set on the next line is already in effect
    // when it happens.
    update();
    m_bSelected = true;
    emit selectedThumbnail(this);
}

// Takes the signal to emit as a parameter, so the four edit buttons share one check and one order:
// the selection is announced before the editor is asked to open.
void CViewerThumbnail::openEditor(void (CViewerThumbnail::*openSignal)(CLibraryItemThumbnail *))
{
    if (!m_item) {
        qCDebug(lcViewerThumbnail) << "CViewerThumbnail::openEditor:CLibraryItemThumbnail m_item is NULL";
        return;
    }
    selectForEdit();
    emit(this->*openSignal)(m_item);
}

void CViewerThumbnail::handlerPassResizeNotification(CLibraryItemThumbnail *item)
{
    if (!m_item || !item) {
        qCDebug(lcViewerThumbnail) << "CViewerThumbnail::handlerPassResizeNotification:CLibraryItemThumbnail item is NULL";
        return;
    }
    selectForEdit();
    emit openResizeFrameWidget(item);
}

void CViewerThumbnail::onClickEffectButton()
{
    openEditor(&CViewerThumbnail::openMagickFrameWidget);
}

void CViewerThumbnail::onClickCropButton()
{
    openEditor(&CViewerThumbnail::openCropFrameWidget);
}

void CViewerThumbnail::onClickFrameButton()
{
    openEditor(&CViewerThumbnail::openFrameWidget);
}

void CViewerThumbnail::onClickRenameButton()
{
    openEditor(&CViewerThumbnail::openRenameFrameWidget);
}

// Each press toggles: the first selects and emits selectedThumbnail, the next emits
// unselectThumbnail. The flag is changed before the signal, so listeners already see the new
// state. The hover mark is dropped until the pointer enters again.
void CViewerThumbnail::mousePressEvent(QMouseEvent *)
{
    m_bHovered = false;
    update();
    m_bSelected = !m_bSelected;
    if (m_bSelected)
        emit selectedThumbnail(this);
    else
        emit unselectThumbnail(this);
}

void CViewerThumbnail::mouseMoveEvent(QMouseEvent *)
{
}

void CViewerThumbnail::enterEvent(QEnterEvent *)
{
    m_bHovered = true;
    update();
}

void CViewerThumbnail::leaveEvent(QEvent *)
{
    m_bHovered = false;
    update();
}

// The background is painted first because the frame, which reflects the hover and selection flags,
// lies on top of it. Whatever changes those flags has to call update for it to show.
void CViewerThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    CTilePainter::paintBackground(painter, rect());
    CTilePainter::paintFrame(painter, rect(), m_bHovered, m_bSelected);
}
