/*
 * Shows one watermark as a list row and turns clicks on it into signals for its owner. The
 * constructor picks the image or the text watermark, fills the row and connects the controls;
 * setWatermarkInfo() later refreshes what is shown. The enable box writes straight into the
 * watermark, while removal, editing and selection are only announced. Hover and selection are two
 * flags that the mouse events set and paintEvent() turns into a frame.
 */
#include "panels/CWatermarkListWidget.h"

#include "library/CUtils.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "panels/CEditSet.h"
#include "panels/core/CSharedWatermarks.h"
#include "render/CPhotoReader.h"
#include "widgets/CLinkLable.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Width and height of the thumbnail, in the label and in the scaling. Proportions are not kept: a
// 400 x 100 picture is squeezed to 40 x 40.
constexpr int PictureSide = 40;
} // namespace

CWatermarkListWidget::CWatermarkListWidget(int kind, CTextWatermark *textWatermark, CImageWatermark *imageWatermark,
                                           QWidget *parent)
    : QWidget(parent)
    , m_pTextWatermark(textWatermark)
    , m_pImageWatermark(imageWatermark)
{
    // Kind 1 without an image watermark falls back to the text one. If that is null too, the row
    // stays without captions and its box is unchecked.
    const bool imageRow = kind == 1 && imageWatermark;
    CWatermark *shown = imageRow ? static_cast<CWatermark *>(imageWatermark) : textWatermark;
    // The two members are plain pointers; this handle is what shares ownership, provided one is
    // found for the watermark.
    m_holder = CSharedWatermarks::find(shown, CEditSet::records());

    setFixedSize(250, 60);
    setAutoFillBackground(true);
    setMouseTracking(true);
    setStyleSheet(CUtils::greyTextStyleSheet());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 0, 0);
    m_pEnableBox = new QCheckBox(this);
    m_pEnableBox->setObjectName(QStringLiteral("chkEnable"));
    // Set before toggled is connected further down, so building a row does not announce a change.
    m_pEnableBox->setChecked(shown && shown->isEnabled());
    layout->addWidget(m_pEnableBox);

    m_pPictureLabel = new QLabel(this);
    m_pPictureLabel->setObjectName(QStringLiteral("lblPicture"));
    m_pPictureLabel->setFixedSize(PictureSide, PictureSide);
    // In a text row the hidden label takes no space, so the captions move up to the enable box.
    m_pPictureLabel->setVisible(imageRow);
    layout->addWidget(m_pPictureLabel);

    auto *captions = new QVBoxLayout();
    captions->setContentsMargins(0, 0, 0, 0);
    captions->setSpacing(5);
    // Made without a parent; it becomes a child of the row when the captions layout is added to
    // the main one.
    m_pNameLink = new CLinkLable(QString(), CLinkLable::WatermarkLink, nullptr);
    m_pTypeLabel = new QLabel(this);
    m_pTypeLabel->setObjectName(QStringLiteral("lblType"));
    m_pSizeLabel = new QLabel(this);
    m_pSizeLabel->setObjectName(QStringLiteral("lblSize"));
    captions->addWidget(m_pNameLink, 32);
    captions->addWidget(m_pTypeLabel);
    captions->addWidget(m_pSizeLabel);
    layout->addLayout(captions);
    layout->addStretch();

    auto *removeColumn = new QVBoxLayout();
    removeColumn->setContentsMargins(0, 0, 0, 0);
    removeColumn->setAlignment(Qt::AlignTop);
    auto *removeButton = new QPushButton(QStringLiteral("x"), this);
    removeButton->setObjectName(QStringLiteral("btnRemove"));
    removeColumn->addWidget(removeButton);
    layout->addLayout(removeColumn);

    if (imageRow) {
        m_pNameLink->setImageWatermark(imageWatermark);
        connect(m_pNameLink, &CLinkLable::notifyImageWatermark, this, &CWatermarkListWidget::watermarkEditModeImage);
        showImageWatermark(imageWatermark);
    } else if (textWatermark) {
        m_pNameLink->setTextWatermark(textWatermark);
        connect(m_pNameLink, &CLinkLable::notifyTextWatermark, this, &CWatermarkListWidget::watermarkEditModeText);
        m_pNameLink->setLinkText(textWatermark->getText());
        m_pTypeLabel->setText(QStringLiteral("---"));
        m_pSizeLabel->setText(QStringLiteral("---"));
    }

    connect(m_pEnableBox, &QCheckBox::toggled, this, &CWatermarkListWidget::enableBoxChanged);
    // The row does not remove itself. It passes itself and both pointers, one of which may be
    // null, and leaves the rest to the receiver.
    connect(removeButton, &QPushButton::clicked, this,
            [this] { emit removeWatermark(this, m_pTextWatermark, m_pImageWatermark); });
}

CWatermarkListWidget::~CWatermarkListWidget() = default;

void CWatermarkListWidget::setWatermarkId(const QString &id)
{
    m_strWatermarkId = id;
}

QString CWatermarkListWidget::getWatermarkId() const
{
    return m_strWatermarkId;
}

// Refreshes the display only: the row's pointers and handle stay as constructed, so the enable box
// goes on writing into the original watermark.
void CWatermarkListWidget::setWatermarkInfo(CWatermark *watermark)
{
    if (!watermark)
        return;
    if (watermark->isImageWatermark()) {
        if (const auto *image = dynamic_cast<const CImageWatermark *>(watermark))
            showImageWatermark(image);
    } else if (const auto *text = dynamic_cast<const CTextWatermark *>(watermark)) {
        m_pNameLink->setLinkText(text->getText());
    }
    // Without the block, a changed state would run enableBoxChanged(), which writes to the
    // watermark and emits enableWatermark as if the user had clicked.
    m_pEnableBox->blockSignals(true);
    m_pEnableBox->setChecked(watermark->isEnabled());
    m_pEnableBox->blockSignals(false);
}

void CWatermarkListWidget::showImageWatermark(const CImageWatermark *watermark)
{
    const QString path = watermark->getWatermarkSrcFile();
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile()) {
        // A picture that is gone leaves the row without picture or captions.
        m_pPictureLabel->clear();
        m_pNameLink->setLinkText(QString());
        m_pTypeLabel->clear();
        m_pSizeLabel->clear();
        return;
    }
    QImageReader reader(CPhotoReader::isRegularFile(path) ? path : QString());
    // This is the size of the original, not of the thumbnail: a 4000 x 3000 picture is captioned
    // "4000 x 3000" though it is drawn at 40 x 40.
    const QSize size = reader.size();
    reader.setScaledSize(QSize(PictureSide, PictureSide));
    m_pPictureLabel->setPixmap(QPixmap::fromImage(reader.read()));
    m_pNameLink->setLinkText(file.fileName());
    // The suffix is what follows the last dot, so "logo.v2.png" gives "PNG".
    m_pTypeLabel->setText(file.suffix().toUpper());
    m_pSizeLabel->setText(QString::asprintf("%d x %d", size.width(), size.height()));
}

void CWatermarkListWidget::enableBoxChanged(bool enabled)
{
    if (m_pTextWatermark)
        m_pTextWatermark->setEnabled(enabled);
    else if (m_pImageWatermark)
        m_pImageWatermark->setEnabled(enabled);
    // Sent after the value is written, so receivers already read the new state from the watermark.
    emit enableWatermark(m_pTextWatermark, m_pImageWatermark);
}

// Emits nothing, unlike a mouse press, so the owner can clear other rows in answer to
// resetSelection without starting another round.
void CWatermarkListWidget::setSelected(bool selected)
{
    m_bSelected = selected;
    update();
}

bool CWatermarkListWidget::isSelected() const
{
    return m_bSelected;
}

void CWatermarkListWidget::watermarkEditModeImage(CImageWatermark *watermark)
{
    emit imageWatermarkEditMode(watermark);
}

void CWatermarkListWidget::watermarkEditModeText(CTextWatermark *watermark)
{
    emit textWatermarkEditMode(watermark);
}

void CWatermarkListWidget::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    // Hover wins over selection when painting. Clearing it lets the selection frame show right
    // after the click, although the pointer is still on the row; the next enter event brings the
    // hover frame back.
    m_bHovered = false;
    if (m_bSelected)
        return;
    m_bSelected = true;
    update();
    // The row is already selected here, so a receiver that clears the selection has to spare the
    // row passed to it.
    emit resetSelection(this);
}

void CWatermarkListWidget::enterEvent(QEnterEvent *event)
{
    Q_UNUSED(event);
    m_bHovered = true;
    update();
}

void CWatermarkListWidget::leaveEvent(QEvent *event)
{
    Q_UNUSED(event);
    m_bHovered = false;
    update();
}

void CWatermarkListWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // Scaled to the row's height with its proportions kept, then repeated sideways to fill the
    // width.
    const QPixmap background =
        QPixmap(QStringLiteral(":/images/pelicanstone_images/MainWindow/ToolbarButtonBackgroundPushed.png"))
            .scaledToHeight(height(), Qt::SmoothTransformation);
    if (!background.isNull())
        painter.drawTiledPixmap(rect(), background);
    if (!m_bHovered && !m_bSelected)
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Under the pointer the row shows the orange frame, even when it is the selected row.
    painter.setPen(m_bHovered ? QPen(CUtils::hoverFrameColour(), 6, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin)
                              : QPen(CUtils::selectionFrameColour(), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The pen is centred on the row's edge, so about 3 of its 6 pixels fall inside and are seen.
    painter.drawRect(rect());
}
