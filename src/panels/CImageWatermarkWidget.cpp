#include "panels/CImageWatermarkWidget.h"

#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageWatermark.h"
#include "panels/CApplyToBox.h"
#include "panels/CImageEffectsBox.h"
#include "panels/CImageWatermarkLabel.h"
#include "panels/CPictureDeletion.h"
#include "panels/CPictureTileGrid.h"
#include "panels/CUserPictureImport.h"
#include "panels/CWatermarkPropertiesBox.h"
#include "panels/core/CPictureFolder.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
constexpr int GridHeight = 290;
const QString UserPicturePrefix = QStringLiteral("UserAddImage#");
} // namespace

CImageWatermarkWidget::CImageWatermarkWidget(QWidget *parent)
    : CWatermarkEditor(QStringLiteral("ImageWatermark"), parent)
{
    // The built-in pictures are put into their category folders once; files already there stay.
    CPictureFolder::seed(QStringLiteral(":/images/pelicanstone_images/ImageWatermark"), categoryFolderPath(0));
    CPictureFolder::seed(QStringLiteral(":/images/pelicanstone_images/Stamps"), categoryFolderPath(1));
    QVBoxLayout *right = nullptr;
    QHBoxLayout *columns = buildFrame(&right, {});
    columns->addWidget(buildLibrary(m_pProperties->parentWidget()));
    columns->addLayout(right);

    m_pEffects = new CImageEffectsBox(this);
    setMoreEffectsWindow(m_pEffects);
    finishForm(tr("Image Watermark"), QSize(525, 430));
    m_pEffects->setWindowTitle(tr("Image Watermark"));
    loadPictures(0, QString());
    updateEnabledStates();
    m_pApply->setEnabled(false);
}

CImageWatermarkWidget::~CImageWatermarkWidget() = default;

QWidget *CImageWatermarkWidget::buildLibrary(QWidget *parent)
{
    auto *library = new QGroupBox(tr("Watermark Images"), parent);
    library->setObjectName(QStringLiteral("groupBoxImages"));
    auto *libraryLayout = new QVBoxLayout(library);
    m_pCategory = new QComboBox(library);
    m_pCategory->setObjectName(QStringLiteral("cmbCategory"));
    for (const auto &category : Categories)
        m_pCategory->addItem(tr(category.caption));
    libraryLayout->addWidget(m_pCategory);
    m_pPictures = new CPictureTileGrid(
        QSize(TileSide, TileSide),
        [](const QImage &picture, QWidget *tileParent) { return new CImageWatermarkLabel(picture, tileParent); },
        library);
    m_pPictures->setObjectName(QStringLiteral("watermarkImages"));
    m_pPictures->setFixedHeight(GridHeight);
    m_pPictures->setMinimumWidth(2 * CImageWatermarkLabel::Side + 24);
    libraryLayout->addWidget(m_pPictures);
    m_pNoPictures = new QLabel(library);
    m_pNoPictures->setObjectName(QStringLiteral("lblNoPictures"));
    m_pNoPictures->setWordWrap(true);
    m_pNoPictures->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // It stands where the tiles would: the form keeps its shape.
    m_pNoPictures->setFixedSize(m_pPictures->minimumWidth(), GridHeight);
    m_pNoPictures->hide();
    libraryLayout->addWidget(m_pNoPictures);
    auto *buttons = new QHBoxLayout();
    m_pAdd = new QPushButton(tr("Add"), library);
    m_pAdd->setObjectName(QStringLiteral("btnAdd"));
    m_pDelete = new QPushButton(tr("Delete"), library);
    m_pDelete->setObjectName(QStringLiteral("btnDelete"));
    buttons->addWidget(m_pAdd, 1);
    buttons->addWidget(m_pDelete, 1);
    libraryLayout->addLayout(buttons);

    connect(m_pCategory, &QComboBox::currentIndexChanged, this, &CImageWatermarkWidget::categoryChosen);
    connect(m_pPictures, &CPictureTileGrid::pictureChosen, this, &CImageWatermarkWidget::pictureChosen);
    connect(m_pAdd, &QPushButton::clicked, this, &CImageWatermarkWidget::handleAddButtonClickedSignal);
    connect(m_pDelete, &QPushButton::clicked, this, &CImageWatermarkWidget::handleDeleteButtonClickedSignal);
    return library;
}

CImageWatermark *CImageWatermarkWidget::editedWatermark() const
{
    return static_cast<CImageWatermark *>(edited());
}

void CImageWatermarkWidget::createImageWatermark()
{
    auto watermark = QSharedPointer<CImageWatermark>::create();
    watermark->setImageWatermark(true);
    watermark->setAlign(CWatermark::TopLeft);
    // A new watermark starts with the first picture of the first category.
    watermark->setCategoryIndex(0);
    watermark->setWatermarkSrcFile(CPictureFolder::pictures(categoryFolderPath(0)).value(0));
    if (const CViewerThumbnail *viewer = selectedImage())
        watermark->setSourceImagePath(viewer->getImagePath());
    startNew(watermark);
}

void CImageWatermarkWidget::startNewWatermark()
{
    createImageWatermark();
}

void CImageWatermarkWidget::editImageWatermark(CImageWatermark *watermark)
{
    if (!watermark)
        return;
    take(watermark, false);
    showWatermark();
    // Taking a watermark counts as a change, as in the text editor: closing untouched still asks.
    m_guard.reset();
    m_guard.markChanged();
}

void CImageWatermarkWidget::editImageWatermarkWithBackup(CImageWatermark *watermark)
{
    if (!watermark)
        return;
    take(watermark, true);
    showWatermark();
    m_guard.markChanged();
    announcePreview(watermark);
}

void CImageWatermarkWidget::loadImageWatermark(CImageWatermark *watermark)
{
    editImageWatermarkWithBackup(watermark);
}

void CImageWatermarkWidget::showWatermark()
{
    CImageWatermark *watermark = editedWatermark();
    if (!watermark)
        return;
    m_bShowing = true;
    const int category = qBound(0, watermark->getCategoryIndex(), CategoryCount - 1);
    m_pCategory->setCurrentIndex(category);
    loadPictures(category, watermark->getWatermarkSrcFile());
    bindControls(watermark);
    m_pApplyTo->setApplyMode(watermark->getWatermarkApplyMode());
    m_bShowing = false;
    updateEnabledStates();
}

void CImageWatermarkWidget::bindControls(CWatermark *watermark)
{
    CWatermarkEditor::bindControls(watermark);
    m_pEffects->setWatermark(static_cast<CImageWatermark *>(watermark));
}

QString CImageWatermarkWidget::categoryFolderPath(int index)
{
    if (index < 0 || index >= CategoryCount)
        return QString();
    return CUtils::getImageWatermarkDirPath() + QLatin1Char('/') + QLatin1String(Categories[index].folder);
}

void CImageWatermarkWidget::loadPictures(int category, const QString &path)
{
    m_pPictures->showPictures(CPictureFolder::pictures(categoryFolderPath(category)), path);
    // An empty category says so in place of its tiles: the folder of a category is made when the user
    // first adds a picture to it.
    m_pNoPictures->setText(tr("No pictures in \"%1\" yet. Add your own with \"Add\".").arg(m_pCategory->itemText(category)));
    m_pNoPictures->setVisible(m_pPictures->count() == 0);
    m_pPictures->setVisible(m_pPictures->count() > 0);
}

void CImageWatermarkWidget::categoryChosen(int category)
{
    if (m_bShowing)
        return;
    loadPictures(category, QString());
    CImageWatermark *watermark = editedWatermark();
    // The watermark shows the category's first picture, or none when the category is empty.
    if (watermark)
        watermark->setWatermarkSrcFile(m_pPictures->markedPicture());
    updateEnabledStates();
    if (watermark)
        changed();
}

void CImageWatermarkWidget::pictureChosen(const QString &path)
{
    updateEnabledStates();
    CImageWatermark *watermark = editedWatermark();
    if (!watermark)
        return;
    watermark->setWatermarkSrcFile(path);
    changed();
}

void CImageWatermarkWidget::handleAddButtonClickedSignal()
{
    const QString added = CUserPictureImport::pickAndCopy(this, QStringLiteral("ImageWatermarkPath"),
                                                          QStringLiteral("ImageWatermarkFolderPath"),
                                                          categoryFolderPath(m_pCategory->currentIndex()), UserPicturePrefix);
    if (added.isEmpty())
        return;
    loadPictures(m_pCategory->currentIndex(), added);
    updateEnabledStates();
    if (CImageWatermark *watermark = editedWatermark()) {
        watermark->setWatermarkSrcFile(added);
        changed();
    }
}

void CImageWatermarkWidget::handleDeleteButtonClickedSignal()
{
    const QString picture = m_pPictures->markedPicture();
    if (!picture.contains(UserPicturePrefix))
        return;
    const int row = m_pPictures->currentRow();
    // The picture before the deleted one takes its place (the next one when it was the first); the last
    // one of a category gives way to the first symbol, where the editor goes back to.
    const bool last = m_pPictures->count() == 1;
    const QString replacement = last ? CPictureFolder::pictures(categoryFolderPath(0)).value(0)
                                     : m_pPictures->pictureAt(row > 0 ? row - 1 : 1);
    CImageWatermark *watermark = editedWatermark();
    const bool editedUsesIt = watermark && watermark->getWatermarkSrcFile() == picture;
    if (!CPictureDeletion::confirmAndDelete(this, picture, replacement))
        return;
    if (last && m_pCategory->currentIndex() != 0) {
        // Showing the first category gives the watermark its first symbol.
        m_pCategory->setCurrentIndex(0);
        return;
    }
    loadPictures(m_pCategory->currentIndex(), replacement);
    if (editedUsesIt)
        watermark->setWatermarkSrcFile(m_pPictures->markedPicture());
    updateEnabledStates();
    if (editedUsesIt)
        changed();
}

bool CImageWatermarkWidget::hasPicture() const
{
    // A watermark loaded from a project keeps the picture the project names, also when its category shows
    // no pictures on this computer (a folder not made here, or emptied): it is edited like any other.
    const CImageWatermark *watermark = editedWatermark();
    return m_pPictures->count() > 0 || (watermark && !watermark->getWatermarkSrcFile().isEmpty());
}

void CImageWatermarkWidget::updateEnabledStates()
{
    enableEditControls(hasPicture() && editedWatermark());
    m_pDelete->setEnabled(m_pPictures->markedPicture().contains(UserPicturePrefix));
}

void CImageWatermarkWidget::enableEditControls(bool enabled)
{
    m_pProperties->setEnabled(enabled);
    m_pEffects->setEnabled(enabled);
    m_pMoreEffectsButton->setEnabled(enabled);
    m_pApply->setEnabled(enabled);
    if (!enabled)
        m_pDelete->setEnabled(false);
}

bool CImageWatermarkWidget::canApply() const
{
    return hasPicture();
}

void CImageWatermarkWidget::prepareApply(CWatermark *watermark)
{
    auto *image = static_cast<CImageWatermark *>(watermark);
    image->setCategoryIndex(m_pCategory->currentIndex());
    // A picture watermark takes the apply-to choice on every Apply, also when the photo holds it already.
    image->setWatermarkApplyMode(m_pApplyTo->applyMode());
}

void CImageWatermarkWidget::announcePreview(CWatermark *watermark)
{
    emit updateImageWatermark(static_cast<CImageWatermark *>(watermark));
}

void CImageWatermarkWidget::announceApplied(CWatermark *watermark, bool alreadyListed)
{
    if (alreadyListed)
        emit updateImageWatermarkListWidget(watermark);
    else
        emit addImageWatermark(static_cast<CImageWatermark *>(watermark));
}
