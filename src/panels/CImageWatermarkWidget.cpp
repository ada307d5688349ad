#include "panels/CImageWatermarkWidget.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageWatermark.h"
#include "panels/CApplyToBox.h"
#include "panels/CPictureList.h"
#include "panels/CToolPanelLook.h"
#include "panels/CUserPictureImport.h"
#include "panels/CWatermarkPropertiesBox.h"
#include "panels/core/CPictureFolder.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcImageWatermarkWidget, "pelicanstone.panels", QtWarningMsg)

namespace {
// The category captions and the folders under the image watermark folder that hold their pictures. Two
// captions name other folders than their own; the pictures users added there stay where they are.
const struct {
    const char *caption;
    const char *folder;
} Categories[] = {
    {"Symbols", "Symbols"},
    {"Stamps", "Stamps"},
    {"Special Occasions", "Special Occasions"},
    {"Business", "Business"},
    {"Holidays", "Holidays"},
    {"Sports", "Sports"},
    {"Food and Dining", "Food and Dining"},
    {"Clip Art", "Custom Frame"},
    {"My Pictures", "Clip Art"},
};
constexpr int CategoryCount = int(sizeof(Categories) / sizeof(Categories[0]));
constexpr int TileSide = 57;
const QString UserPicturePrefix = QStringLiteral("UserAddImage#");
} // namespace

CImageWatermarkWidget::CImageWatermarkWidget(QWidget *parent)
    : QWidget(parent)
{
    // The built-in pictures are put into their category folders once; files already there stay.
    CPictureFolder::seed(QStringLiteral(":/images/pelicanstone_images/ImageWatermark"), categoryFolder(0));
    CPictureFolder::seed(QStringLiteral(":/images/pelicanstone_images/Stamps"), categoryFolder(1));
    buildForm();
    CToolPanelLook::apply(this, tr("Image Watermark"), QSize(525, 430));
    loadPictures(0, QString());
    m_pProperties->setWatermark(nullptr);
    m_pApply->setEnabled(false);
}

CImageWatermarkWidget::~CImageWatermarkWidget() = default;

void CImageWatermarkWidget::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout();

    auto *library = new QGroupBox(tr("Watermark Images"), this);
    auto *libraryLayout = new QVBoxLayout(library);
    m_pCategory = new QComboBox(library);
    m_pCategory->setObjectName(QStringLiteral("cmbCategory"));
    for (const auto &category : Categories)
        m_pCategory->addItem(tr(category.caption));
    libraryLayout->addWidget(m_pCategory);
    m_pPictures = new CPictureList(TileSide, library);
    m_pPictures->setObjectName(QStringLiteral("watermarkImages"));
    libraryLayout->addWidget(m_pPictures);
    m_pAdd = new QPushButton(tr("Add"), library);
    m_pAdd->setObjectName(QStringLiteral("btnAdd"));
    libraryLayout->addWidget(m_pAdd);
    columns->addWidget(library);

    auto *right = new QVBoxLayout();
    m_pProperties = new CWatermarkPropertiesBox(this);
    right->addWidget(m_pProperties);
    auto *effects = new QGroupBox(tr("More Effects"), this);
    effects->setObjectName(QStringLiteral("groupBoxEffects"));
    auto *effectGrid = new QGridLayout(effects);
    m_pXScale = addEffectSpin(effectGrid, 0, tr("X Scale"), QStringLiteral("spinXScale"), 0, 1000);
    m_pYScale = addEffectSpin(effectGrid, 1, tr("Y Scale"), QStringLiteral("spinYScale"), 0, 1000);
    m_pBrightness = addEffectSpin(effectGrid, 2, tr("Brightness"), QStringLiteral("spinBrightness"), -100, 100);
    m_pContrast = addEffectSpin(effectGrid, 3, tr("Contrast"), QStringLiteral("spinContrast"), -100, 100);
    right->addWidget(effects);
    m_pApplyTo = new CApplyToBox(this);
    right->addWidget(m_pApplyTo);
    columns->addLayout(right);
    layout->addLayout(columns);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    m_pApply = new QPushButton(tr("Apply"), this);
    m_pApply->setObjectName(QStringLiteral("btnApply"));
    buttons->addWidget(cancel);
    buttons->addWidget(m_pApply);
    layout->addLayout(buttons);

    connect(m_pCategory, &QComboBox::currentIndexChanged, this, &CImageWatermarkWidget::categoryChosen);
    connect(m_pPictures, &CPictureList::pictureChosen, this, &CImageWatermarkWidget::pictureChosen);
    connect(m_pAdd, &QPushButton::clicked, this, &CImageWatermarkWidget::addPicture);
    connect(m_pProperties, &CWatermarkPropertiesBox::watermarkChanged, this, &CImageWatermarkWidget::changed);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_pApply, &QPushButton::clicked, this, &CImageWatermarkWidget::onClickOK);
}

QSpinBox *CImageWatermarkWidget::addEffectSpin(QGridLayout *grid, int row, const QString &caption,
                                               const QString &name, int minimum, int maximum)
{
    auto *spin = new QSpinBox(this);
    spin->setObjectName(name);
    spin->setRange(minimum, maximum);
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(spin, row, 1);
    connect(spin, &QSpinBox::valueChanged, this, [this, spin](int value) {
        auto *watermark = editedWatermark();
        if (m_bShowing || !watermark)
            return;
        if (spin == m_pXScale)
            watermark->setEffectXScale(value);
        else if (spin == m_pYScale)
            watermark->setEffectYScale(value);
        else if (spin == m_pBrightness)
            watermark->setBrightness(value);
        else
            watermark->setContrast(value);
        changed();
    });
    return spin;
}

CImageWatermark *CImageWatermarkWidget::editedWatermark() const
{
    return static_cast<CImageWatermark *>(m_session.edited());
}

void CImageWatermarkWidget::setSelectedImage(CViewerThumbnail *viewer)
{
    m_pViewer = viewer;
}

void CImageWatermarkWidget::createImageWatermark()
{
    auto watermark = QSharedPointer<CImageWatermark>::create();
    watermark->setImageWatermark(true);
    watermark->setAlign(CWatermark::TopLeft);
    // A new watermark starts with the first picture of the first category.
    watermark->setCategoryIndex(0);
    watermark->setWatermarkSrcFile(CPictureFolder::pictures(categoryFolder(0)).value(0));
    m_session.startNew(watermark);
    showWatermark();
    m_guard.markChanged();
    emit updateImageWatermark(watermark.data());
}

void CImageWatermarkWidget::editImageWatermark(CImageWatermark *watermark)
{
    if (!watermark)
        return;
    m_session.take(watermark, false);
    showWatermark();
}

void CImageWatermarkWidget::editImageWatermarkWithBackup(CImageWatermark *watermark)
{
    if (!watermark)
        return;
    m_session.take(watermark, true);
    showWatermark();
    emit updateImageWatermark(editedWatermark());
}

void CImageWatermarkWidget::loadImageWatermark(CImageWatermark *watermark)
{
    editImageWatermarkWithBackup(watermark);
}

void CImageWatermarkWidget::showWatermark()
{
    CImageWatermark *watermark = editedWatermark();
    m_bShowing = true;
    const int category = qBound(0, watermark->getCategoryIndex(), CategoryCount - 1);
    m_pCategory->setCurrentIndex(category);
    loadPictures(category, watermark->getWatermarkSrcFile());
    m_pProperties->setWatermark(watermark);
    m_pXScale->setValue(watermark->getEffectXScale());
    m_pYScale->setValue(watermark->getEffectYScale());
    m_pBrightness->setValue(watermark->getBrightness());
    m_pContrast->setValue(watermark->getContrast());
    m_pApplyTo->setApplyMode(watermark->getWatermarkApplyMode());
    m_pApply->setEnabled(!watermark->getWatermarkSrcFile().isEmpty());
    m_bShowing = false;
}

QString CImageWatermarkWidget::categoryFolder(int index)
{
    if (index < 0 || index >= CategoryCount)
        return QString();
    return CUtils::getImageWatermarkDirPath() + QLatin1Char('/') + QLatin1String(Categories[index].folder);
}

void CImageWatermarkWidget::loadPictures(int category, const QString &path)
{
    m_pPictures->showPictures(CPictureFolder::pictures(categoryFolder(category)), path);
}

void CImageWatermarkWidget::categoryChosen(int category)
{
    if (m_bShowing)
        return;
    loadPictures(category, QString());
    CImageWatermark *watermark = editedWatermark();
    if (!watermark)
        return;
    // The watermark shows the category's first picture, or none when the category is empty.
    watermark->setWatermarkSrcFile(m_pPictures->markedPicture());
    m_pApply->setEnabled(m_pPictures->count() > 0);
    changed();
}

void CImageWatermarkWidget::pictureChosen(const QString &path)
{
    CImageWatermark *watermark = editedWatermark();
    if (!watermark)
        return;
    watermark->setWatermarkSrcFile(path);
    m_pApply->setEnabled(true);
    changed();
}

void CImageWatermarkWidget::addPicture()
{
    const QString added = CUserPictureImport::pickAndCopy(this, QStringLiteral("ImageWatermarkPath"),
                                                          QStringLiteral("ImageWatermarkFolderPath"),
                                                          categoryFolder(m_pCategory->currentIndex()), UserPicturePrefix);
    if (added.isEmpty())
        return;
    loadPictures(m_pCategory->currentIndex(), added);
    if (CImageWatermark *watermark = editedWatermark()) {
        watermark->setWatermarkSrcFile(added);
        m_pApply->setEnabled(true);
        changed();
    }
}

void CImageWatermarkWidget::changed()
{
    if (m_bShowing || !editedWatermark())
        return;
    m_guard.markChanged();
    emit updateImageWatermark(editedWatermark());
}

void CImageWatermarkWidget::onClickOK()
{
    CImageWatermark *watermark = editedWatermark();
    if (!m_pViewer || !watermark) {
        qCDebug(lcImageWatermarkWidget) << "CImageWatermarkWidget::onClickOK: no selected photo or no watermark";
        return;
    }
    watermark->setCategoryIndex(m_pCategory->currentIndex());
    const auto outcome = m_session.apply(m_pViewer, m_pApplyTo->applyMode());
    if (!outcome)
        return;
    // The session may have moved on to a copy it could share (see CWatermarkEditSession::apply).
    watermark = editedWatermark();
    m_pProperties->setWatermark(watermark);
    if (outcome->alreadyListed)
        emit updateImageWatermarkListWidget(watermark);
    else
        emit addImageWatermark(watermark);
    m_guard.markApplied();
}

void CImageWatermarkWidget::onAlertClickApply()
{
    onClickOK();
    close();
}

void CImageWatermarkWidget::onAlertClickDontApply()
{
    m_guard.markDropped();
    CWatermark *kept = m_session.dropChanges();
    if (kept)
        showWatermark();
    emit updateImageWatermark(static_cast<CImageWatermark *>(kept));
    close();
}

void CImageWatermarkWidget::closeEvent(QCloseEvent *event)
{
    m_guard.letClose(this, event, QStringLiteral("ImageWatermark"));
}

void CImageWatermarkWidget::moveEvent(QMoveEvent *event)
{
    m_guard.follow(this);
    QWidget::moveEvent(event);
}
