/*
 * Edits the frame of the selected photo by writing straight to its record, then signals the
 * preview to draw that record, so a change is visible before it is applied. A backup record holds
 * the frame as it was when the photo was given or last applied and is copied back when changes are
 * dropped; a default record is what Restore writes. Control handlers go through edit(), which does
 * nothing while showSettings() fills the controls or while no photo is set. The guard remembers
 * whether something is unapplied and decides whether the panel may close or the photo may change.
 */
#include "panels/CFrameWidget.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "panels/CColorWellLabel.h"
#include "panels/CEditSet.h"
#include "panels/CPictureDeletion.h"
#include "panels/CImageViewerWidget.h"
#include "panels/CPictureTileGrid.h"
#include "panels/CScopeChoiceBox.h"
#include "panels/CToolPanelLook.h"
#include "panels/CUserPictureImport.h"
#include "panels/core/CFrameFields.h"
#include "panels/core/CPictureFolder.h"
#include "panels/core/CResizePresets.h"
#include "render/CFrameRenderer.h"
#include "workspace/core/CEditScope.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
using F = CFrameRenderer;
// The id of the All Images choice and the value that applyClicked() and the Restore handler
// compare scope() with, so one number has to serve both.
constexpr int AllImages = 2;
// modeChosen() puts these two sizes in the Size control and in the record. Both must stay within
// the control's range of 10 to 300: a larger number would be clamped in the control but written to
// the record as it is.
constexpr int ColourBandSize = 10;
constexpr int TemplateBandSize = 240;
const QString PatternResources = QStringLiteral(":/images/pelicanstone_images/Frame");
const QString TemplateResources = QStringLiteral(":/images/pelicanstone_images/Template");
// Where the folder of the last pattern the user added is kept.
const QString FolderSettingGroup = QStringLiteral("FrameImageFolderPath");
const QString FolderSettingKey = QStringLiteral("FramePath");

// Earlier versions kept that folder with group and key the other way round; a folder kept so is taken
// over once, so the user's last folder is not lost.
void takeOverSwappedFolderSetting()
{
    const QString swapped = CUtils::getAppSetting(FolderSettingKey, FolderSettingGroup);
    if (swapped.isEmpty())
        return;
    // A folder already kept the right way round wins; the swapped one is then simply cleared.
    if (CUtils::getAppSetting(FolderSettingGroup, FolderSettingKey).isEmpty())
        CUtils::setAppSetting(FolderSettingGroup, FolderSettingKey, swapped);
    // Emptying the old entry makes later runs stop at the first check above.
    CUtils::setAppSetting(FolderSettingKey, FolderSettingGroup, QString());
}
} // namespace

CFrameWidget::CFrameWidget(QWidget *parent)
    : QWidget(parent)
    , m_pDefaultRecord(std::make_unique<CImageInfo>())
    , m_pBackupRecord(std::make_unique<CImageInfo>())
{
    takeOverSwappedFolderSetting();
    // The templates are there to pick from as soon as the panel exists.
    CPictureFolder::seed(TemplateResources, CUtils::getTemplateDirPath());
    buildForm();
    CToolPanelLook::apply(this, tr("Frame"), QSize(278, 590));
    showSettings(*m_pDefaultRecord);
    // Connected last, so that filling in the defaults above runs none of the handlers.
    connectControls();
}

// Defined here because destroying the unique_ptr members needs the complete CImageInfo type.
CFrameWidget::~CFrameWidget() = default;

void CFrameWidget::buildForm()
{
    auto *layout = new QVBoxLayout(this);

    auto *modes = new QGroupBox(this);
    modes->setObjectName(QStringLiteral("groupBox"));
    auto *modeLayout = new QGridLayout(modes);
    m_pModes = new QButtonGroup(this);
    const struct {
        int mode;
        QString text;
        QString name;
    } choices[] = {{F::ColorFrame, tr("Frame Mode : Color"), QStringLiteral("radColor")},
                   {F::TemplateFrame, tr("Frame Mode : Template"), QStringLiteral("radTemplate")},
                   {F::PatternFrame, tr("Frame Mode : Pattern"), QStringLiteral("radPattern")}};
    int row = 0;
    for (const auto &choice : choices) {
        auto *button = new QRadioButton(choice.text, modes);
        button->setObjectName(choice.name);
        // The button's id is the frame mode itself: idToggled hands it to modeChosen(), and
        // showSettings() finds the button of a record by it.
        m_pModes->addButton(button, choice.mode);
        modeLayout->addWidget(button, row++, 0);
    }
    m_pFrameColour = new CColorWellLabel(FrameColorWell, modes);
    m_pFrameColour->setObjectName(QStringLiteral("frmModeColor"));
    // Row 0 is the row of the colour choice only because that choice comes first in the list
    // above.
    modeLayout->addWidget(m_pFrameColour, 0, 1);
    m_pPictures = new CPictureTileGrid(
        QSize(CImageViewerWidget::Side, CImageViewerWidget::Side),
        [](const QImage &picture, QWidget *tileParent) { return new CImageViewerWidget(picture, tileParent); }, modes);
    m_pPictures->setMinimumWidth(2 * CImageViewerWidget::Side + 24);
    m_pPictures->setObjectName(QStringLiteral("frameTiles"));
    // After the three radio buttons row is 3, so the tiles take row 3 across both columns and Add
    // and Delete share row 4.
    modeLayout->addWidget(m_pPictures, row++, 0, 1, 2);
    m_pAdd = new QPushButton(tr("Add"), modes);
    m_pAdd->setObjectName(QStringLiteral("btnAdd"));
    m_pDelete = new QPushButton(tr("Delete"), modes);
    m_pDelete->setObjectName(QStringLiteral("btnDelete"));
    modeLayout->addWidget(m_pAdd, row, 0, Qt::AlignRight);
    modeLayout->addWidget(m_pDelete, row, 1);
    layout->addWidget(modes, 1);

    auto *settings = new QGroupBox(this);
    settings->setObjectName(QStringLiteral("groupBox_4"));
    auto *grid = new QGridLayout(settings);
    // The spin boxes clamp what showSettings() puts in them. A record with a scale of 50 shows as
    // 100 %, and the record keeps its 50 until the user changes the control.
    m_pScale = addSpin(grid, 0, tr("Scale :"), QStringLiteral("spinScale"), 100, 300, 10);
    m_pScale->setSuffix(QStringLiteral(" %"));
    m_pSize = addSpin(grid, 1, tr("Size :"), QStringLiteral("spinSize"), 10, 300, 10);
    m_pOpacity = addSpin(grid, 2, tr("Opacity : "), QStringLiteral("spinOpacity"), 0, 10, 1);
    grid->addWidget(new QLabel(tr("Frame Shape :"), settings), 3, 0);
    m_pShape = new QComboBox(settings);
    m_pShape->setObjectName(QStringLiteral("cmbFrameShape"));
    // The index of an entry is stored in the record as its shape type, so a new order would give
    // existing records another shape in this box.
    m_pShape->addItems({tr("Rectangle"), tr("Ellipse"), tr("Diamond")});
    grid->addWidget(m_pShape, 3, 1, 1, 2);
    // Builds one stroke row and stores its three controls through the pointers passed in. The
    // object names are made from `name`: "Outer" gives chkOuterStroke, spinOuterStrokeWidth and
    // frmOuterStrokeColor.
    auto addStroke = [&](int strokeRow, const QString &caption, const QString &name, QCheckBox **check,
                         QSpinBox **width, CColorWellLabel **colour, ColorWellType type) {
        *check = new QCheckBox(caption, settings);
        (*check)->setObjectName(QStringLiteral("chk%1Stroke").arg(name));
        *width = new QSpinBox(settings);
        (*width)->setObjectName(QStringLiteral("spin%1StrokeWidth").arg(name));
        (*width)->setRange(1, 100);
        (*width)->setSingleStep(10);
        (*width)->setValue(10);
        *colour = new CColorWellLabel(type, settings);
        (*colour)->setObjectName(QStringLiteral("frm%1StrokeColor").arg(name));
        grid->addWidget(*check, strokeRow, 0);
        grid->addWidget(*width, strokeRow, 1);
        grid->addWidget(*colour, strokeRow, 2);
    };
    addStroke(4, tr("Enable Outer Stroke :"), QStringLiteral("Outer"), &m_pOuterStroke, &m_pOuterWidth, &m_pOuterColour,
              OuterStrokeColorWell);
    addStroke(5, tr("Enable Inner Stroke :"), QStringLiteral("Inner"), &m_pInnerStroke, &m_pInnerWidth, &m_pInnerColour,
              InnerStrokeColorWell);
    layout->addWidget(settings);

    m_pScope = new CScopeChoiceBox(tr("Apply Frame Settings to :"),
                                   {{0, tr("Current Image"), QStringLiteral("radCurrentImageApply")},
                                    {AllImages, tr("All Images"), QStringLiteral("radAllImagesApply")}},
                                   this);
    layout->addWidget(m_pScope);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    m_pRestore = new QPushButton(tr("Restore"), this);
    m_pRestore->setObjectName(QStringLiteral("btnRestore"));
    // Stays off until something was applied: applyClicked() turns it on, and so do
    // setSingleImageMode() and followPhoto() for a photo whose record says its frame was changed.
    m_pRestore->setEnabled(false);
    m_pApply = new QPushButton(tr("Apply"), this);
    m_pApply->setObjectName(QStringLiteral("btnApply"));
    buttons->addWidget(m_pRestore);
    buttons->addWidget(m_pApply);
    layout->addLayout(buttons);
}

QSpinBox *CFrameWidget::addSpin(QGridLayout *grid, int row, const QString &caption, const QString &name,
                                int minimum, int maximum, int step)
{
    // The panel is the parent only at first. Adding the widgets to the grid, which is already the
    // layout of the group box, moves them into that box.
    auto *spin = new QSpinBox(this);
    spin->setObjectName(name);
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(spin, row, 1, 1, 2);
    return spin;
}

void CFrameWidget::connectControls()
{
    // A switch of mode toggles two buttons, the old one off and the new one on; acting on both
    // would handle one press twice.
    connect(m_pModes, &QButtonGroup::idToggled, this, [this](int mode, bool on) {
        if (on)
            modeChosen(mode);
    });
    connect(m_pFrameColour, &CColorWellLabel::boradcastColorWellLabelClicked, this, [this] {
        const QColor colour = m_pFrameColour->getColor();
        edit([colour](CImageInfo *r) { r->setFrameColor(colour); });
    });
    connect(m_pPictures, &CPictureTileGrid::pictureChosen, this,
            [this](const QString &path) { edit([path](CImageInfo *r) { r->setPatternImagePath(path); }); });
    connect(m_pAdd, &QPushButton::clicked, this, &CFrameWidget::addPicture);
    connect(m_pDelete, &QPushButton::clicked, this, &CFrameWidget::handleDeleteButtonClickedSignal);
    // A second connection to the same signal: the one above writes the path to the record, this
    // one checks whether the newly marked picture may be deleted.
    connect(m_pPictures, &CPictureTileGrid::pictureChosen, this, &CFrameWidget::updateDeleteButton);
    connect(m_pScale, &QSpinBox::valueChanged, this,
            [this](int value) { edit([value](CImageInfo *r) { r->setPScaleRatio(value); }); });
    connect(m_pSize, &QSpinBox::valueChanged, this,
            [this](int value) { edit([value](CImageInfo *r) { r->setFrameSize(value); }); });
    connect(m_pOpacity, &QSpinBox::valueChanged, this,
            [this](int value) { edit([value](CImageInfo *r) { r->setFrameOpacity(value); }); });
    connect(m_pShape, &QComboBox::currentIndexChanged, this,
            [this](int shape) { edit([shape](CImageInfo *r) { r->setShapeType(shape); }); });
    // The width and colour controls follow the check box even while a record is being loaded; only
    // the write goes through edit(). The colour is written along with the switch, so the record
    // agrees with the colour well even if the user never clicks it.
    connect(m_pOuterStroke, &QCheckBox::toggled, this, [this](bool on) {
        m_pOuterWidth->setEnabled(on);
        m_pOuterColour->setEnabled(on);
        const QColor colour = m_pOuterColour->getColor();
        edit([on, colour](CImageInfo *r) {
            r->setOuterStroke(on);
            r->setOuterStrokeColor(colour);
        });
    });
    connect(m_pOuterWidth, &QSpinBox::valueChanged, this,
            [this](int value) { edit([value](CImageInfo *r) { r->setOuterStrokeWidth(value); }); });
    connect(m_pOuterColour, &CColorWellLabel::boradcastColorWellLabelClicked, this, [this] {
        const QColor colour = m_pOuterColour->getColor();
        edit([colour](CImageInfo *r) { r->setOuterStrokeColor(colour); });
    });
    connect(m_pInnerStroke, &QCheckBox::toggled, this, [this](bool on) {
        m_pInnerWidth->setEnabled(on);
        m_pInnerColour->setEnabled(on);
        const QColor colour = m_pInnerColour->getColor();
        edit([on, colour](CImageInfo *r) {
            r->setInnerStroke(on);
            r->setInnerStrokeColor(colour);
        });
    });
    connect(m_pInnerWidth, &QSpinBox::valueChanged, this,
            [this](int value) { edit([value](CImageInfo *r) { r->setInnerStrokeWidth(value); }); });
    connect(m_pInnerColour, &CColorWellLabel::boradcastColorWellLabelClicked, this, [this] {
        const QColor colour = m_pInnerColour->getColor();
        edit([colour](CImageInfo *r) { r->setInnerStrokeColor(colour); });
    });
    // Written without edit(), so no preview signal goes out. Apply is enabled even when there is
    // no record, in which case applyClicked() returns without doing anything.
    connect(m_pScope, &CScopeChoiceBox::scopeChosen, this, [this](ISettings scope) {
        if (CImageInfo *r = record())
            r->setFrameSetting(scope);
        m_pApply->setEnabled(true);
        m_guard.markChanged();
    });
    connect(m_pApply, &QPushButton::clicked, this, &CFrameWidget::applyClicked);
    connect(m_pRestore, &QPushButton::clicked, this, &CFrameWidget::handleRestoreButtonClickedSignal);
}

void CFrameWidget::setSelectedImage(CViewerThumbnail *viewer)
{
    m_pViewer = viewer;
    CImageInfo *r = record();
    if (!r)
        return;
    // Taken before a missing picture path is filled in below, so the backup holds the record as it
    // came.
    CFrameFields::copy(*r, m_pBackupRecord.get());
    if (m_pPictures->count() > 0 && r->getPatternImagePath().isEmpty())
        r->setPatternImagePath(m_pPictures->firstPicture());
    emit boradcastFrameUpdateSignal();
    // Being given a photo changes nothing the user would apply: only a control the user touches asks.
}

void CFrameWidget::loadFrameSettings(CLibraryItemThumbnail *item)
{
    // Without an item or a record the controls keep what they show.
    if (const CImageInfo *r = item ? item->getImageInfo() : nullptr)
        showSettings(*r);
}

void CFrameWidget::setSingleImageMode(bool single)
{
    m_pScope->setSingleImageMode(single);
    // The photo has to be set before this call: with no record Restore is switched off.
    const CImageInfo *r = record();
    m_pRestore->setEnabled(r && r->getFrameSettingChanged());
}

void CFrameWidget::showSettings(const CImageInfoFields &r)
{
    // Setting a control emits the same change signals as the user does. The flag makes edit() and
    // modeChosen() ignore them, so showing a record neither writes to it nor counts as an
    // unapplied change.
    m_bLoading = true;
    // A mode that has no button leaves the checked button as it is.
    if (QAbstractButton *button = m_pModes->button(r.getFrameMode()))
        button->setChecked(true);
    enableForMode(r.getFrameMode());
    loadPictures(r.getFrameMode(), r.getPatternImagePath());
    m_pFrameColour->setColor(r.getFrameColor());
    m_pScale->setValue(r.getPScaleRatio());
    m_pSize->setValue(r.getFrameSize());
    m_pOpacity->setValue(r.getFrameOpacity());
    // A shape number outside the list is skipped: with three entries 0 to 2 are accepted, while 3
    // or -1 leaves the box alone.
    if (r.getShapeType() >= 0 && r.getShapeType() < m_pShape->count())
        m_pShape->setCurrentIndex(r.getShapeType());
    m_pOuterStroke->setChecked(r.getOuterStroke());
    m_pOuterWidth->setValue(r.getOuterStrokeWidth());
    m_pOuterColour->setColor(r.getOuterStrokeColor());
    m_pInnerStroke->setChecked(r.getInnerStroke());
    m_pInnerWidth->setValue(r.getInnerStrokeWidth());
    m_pInnerColour->setColor(r.getInnerStrokeColor());
    // Set here explicitly because toggled is emitted only when the state changes, and in the
    // constructor nothing is connected yet. A stroke that was off and stays off would otherwise
    // leave its width and colour enabled.
    for (auto [check, width, colour] : {std::tuple{m_pOuterStroke, m_pOuterWidth, m_pOuterColour},
                                        std::tuple{m_pInnerStroke, m_pInnerWidth, m_pInnerColour}}) {
        width->setEnabled(check->isChecked());
        colour->setEnabled(check->isChecked());
    }
    m_pScope->setScope(r.getFrameSetting());
    m_bLoading = false;
}

void CFrameWidget::enableForMode(int mode)
{
    const bool picture = mode == F::PatternFrame || mode == F::TemplateFrame;
    m_pFrameColour->setEnabled(mode == F::ColorFrame);
    m_pScale->setEnabled(picture);
    m_pPictures->setEnabled(picture);
    m_pPictures->setTilesInteractive(picture);
    // Only patterns can be the user's own: templates must fit the photo's frame size.
    m_pAdd->setEnabled(mode == F::PatternFrame);
    // Has to follow the line above, since it reads the enabled state of Add.
    updateDeleteButton();
}

void CFrameWidget::updateDeleteButton()
{
    // Only the patterns the user added can go: the program's own come back at the next listing.
    const QString picture = m_pPictures->markedPicture();
    // Add is enabled in pattern mode only, so its state stands for that mode here and a marked
    // template cannot be deleted.
    m_pDelete->setEnabled(m_pAdd->isEnabled() && !picture.isEmpty()
                          && !CPictureFolder::isBuiltIn(PatternResources, picture));
}

void CFrameWidget::handleDeleteButtonClickedSignal()
{
    // The same test as for enabling the button is made again on the picture marked now, so a
    // built-in pattern is refused however this slot is reached.
    const QString picture = m_pPictures->markedPicture();
    if (picture.isEmpty() || CPictureFolder::isBuiltIn(PatternResources, picture))
        return;
    // Row and replacement are read before the deletion, while the grid still lists the old files.
    // Row 4 gives way to picture 3, row 0 to picture 1.
    const int row = m_pPictures->currentRow();
    // The pattern before the deleted one takes its place (the next one when it was the first).
    const QString replacement = m_pPictures->pictureAt(row > 0 ? row - 1 : 1);
    if (!CPictureDeletion::confirmAndDelete(this, picture, replacement))
        return;
    // Lists the folder again, now without the deleted file, and asks for the replacement to be
    // marked.
    loadPictures(F::PatternFrame, replacement);
    updateDeleteButton();
    // The photo shown had its pattern replaced with the others that used it; the preview follows.
    emit boradcastFrameUpdateSignal();
}

void CFrameWidget::modeChosen(int mode)
{
    // showSettings() checks a mode button too. Going on then would put the default size over the
    // record's size in the control, and the reset of m_bLoading below would end the loading early,
    // so the remaining controls would write to the record.
    if (m_bLoading)
        return;
    CImageInfo *r = record();
    enableForMode(mode);
    // Asked before edit() below writes the new mode, so a resize is requested while the record
    // still has its old frame mode. The answer does not stop the change of mode.
    if (mode == F::TemplateFrame && r)
        askToFitTemplate(r);
    loadPictures(mode, r ? r->getPatternImagePath() : QString());
    const int band = mode == F::TemplateFrame ? TemplateBandSize : ColourBandSize;
    // Keeps the spin box from starting an edit of its own: mode, size and picture reach the record
    // in one edit() with a single preview signal.
    m_bLoading = true;
    m_pSize->setValue(band);
    m_bLoading = false;
    const QColor colour = m_pFrameColour->getColor();
    // Read from the grid after it was filled, because the path in the record may belong to the
    // folder of the mode just left.
    const QString picture = m_pPictures->markedPicture();
    // A colour frame leaves the picture path in the record alone and a picture frame leaves the
    // colour alone. Going from a pattern to colour and back therefore asks the grid for the same
    // pattern again.
    edit([mode, band, colour, picture](CImageInfo *target) {
        target->setFrameMode(mode);
        target->setFrameSize(band);
        if (mode == F::ColorFrame)
            target->setFrameColor(colour);
        else
            target->setPatternImagePath(picture);
    });
}

void CFrameWidget::askToFitTemplate(const CImageInfo *r)
{
    const QSize templateSize = CResizePresets::presetSize(CResizePresets::FrameMode640x480);
    // The photo's own size is what a resize starts from; its size as it comes out decides whether it fits.
    QSize own(r->getImageWidth(), r->getImageHeight());
    // isEmpty() is true as soon as one side is zero or less, so a record with 640 x 0 also takes
    // its size from the file.
    if (own.isEmpty() && m_pViewer)
        own = CEditScope::fileSize(m_pViewer->getImagePath());
    // A photo whose size is not known cannot be resized to fit; one that fits already is not asked about.
    if (own.isEmpty() || r->effectiveOutputSize(own) == templateSize)
        return;
    // With any answer but yes no resize is requested, and modeChosen() carries on with the
    // template.
    if (CUtils::askYesNo(this, tr("Do you wish to resize your image to fit the frame you've selected?"))
        != CUtils::ConfirmYes)
        return;
    // The photo keeps its own resize mode: the request changes its size, not how it was chosen.
    emit broadcastResizeWidgetApplySignal(own, templateSize, r->getPublishingMode(), m_pScope->scope());
}

void CFrameWidget::addPicture()
{
    // The target is the folder that loadPictures() lists for patterns, so the copy shows up among
    // the tiles below. An empty path means that nothing was added, and the panel stays as it is.
    const QString added = CUserPictureImport::pickAndCopy(this, FolderSettingGroup, FolderSettingKey,
                                                          CUtils::getFrameDirPath());
    if (added.isEmpty())
        return;
    loadPictures(F::PatternFrame, added);
    updateDeleteButton();
    // With no photo set this does nothing, but the added picture stays in the folder and in the
    // grid.
    edit([added](CImageInfo *r) { r->setPatternImagePath(added); });
}

void CFrameWidget::loadPictures(int mode, const QString &path)
{
    QString folder;
    if (mode == F::PatternFrame) {
        folder = CUtils::getFrameDirPath();
        // Seeded at each listing and before the folder is read, so that built-in pictures missing
        // from it are listed again.
        CPictureFolder::seed(PatternResources, folder);
    } else if (mode == F::TemplateFrame) {
        folder = CUtils::getTemplateDirPath();
        CPictureFolder::seed(TemplateResources, folder);
    }
    m_pPictures->showPictures(CPictureFolder::pictures(folder), path);
}

void CFrameWidget::edit(const std::function<void(CImageInfo *)> &write)
{
    // The controls that change the drawn frame write to the record here. The write comes before
    // the signal because the preview draws from the record; without a photo, or while loading,
    // neither Apply nor the guard is touched.
    CImageInfo *r = record();
    if (m_bLoading || !r)
        return;
    write(r);
    m_pApply->setEnabled(true);
    m_guard.markChanged();
    emit boradcastFrameUpdateSignal();
}

void CFrameWidget::applyClicked()
{
    CImageInfo *r = record();
    if (!r)
        return;
    // The scope and the applied flag are set before the copies below, so the other photos, the
    // backup and the history are taken from the finished record.
    r->setFrameSetting(m_pScope->scope());
    r->setFrameSettingChanged(true);
    m_pViewer->setFrameButtonHidden(false);
    if (m_pScope->scope() == AllImages) {
        for (CViewerThumbnail *view : CEditSet::views()) {
            CImageInfo *other = CEditSet::recordOf(view);
            // Passes over views without a record and the photo shown, which is the source of the
            // copy and was dealt with above.
            if (!other || other == r)
                continue;
            CFrameFields::copy(*r, other);
            view->setFrameButtonHidden(false);
        }
    }
    // From here on dropping changes leads back to this frame and no longer to the one the photo
    // came with.
    CFrameFields::copy(*r, m_pBackupRecord.get());
    auto applied = std::make_unique<CImageInfo>();
    CFrameFields::copy(*r, applied.get());
    // The Restore handler asks whether this list has entries; what it restores comes from the
    // default record.
    m_history.push_back(std::move(applied));
    m_pApply->setEnabled(false);
    m_pRestore->setEnabled(true);
    m_guard.markApplied();
}

void CFrameWidget::handleRestoreButtonClickedSignal()
{
    // With All Images chosen the restore goes on even if this photo has no applied frame, since
    // other photos may have one.
    CImageInfo *r = record();
    // Nothing was applied, in this panel or before it was opened: nothing to restore.
    if (!r || (m_history.empty() && !r->getFrameSettingChanged() && m_pScope->scope() != AllImages)) {
        m_pRestore->setEnabled(false);
        return;
    }
    m_history.clear();
    // The photos are gathered by the scope chosen now; showSettings() below sets the scope control
    // again from the record.
    QList<CViewerThumbnail *> views{m_pViewer.data()};
    if (m_pScope->scope() == AllImages)
        views = CEditSet::views();
    for (CViewerThumbnail *view : views) {
        if (CImageInfo *target = CEditSet::recordOf(view)) {
            CFrameFields::copy(*m_pDefaultRecord, target);
            view->setFrameButtonHidden(true);
        }
    }
    // Done once more for the photo shown, so that it is restored under All Images even if it is
    // not among the views.
    CFrameFields::copy(*m_pDefaultRecord, r);
    // The backup becomes the default as well; otherwise closing the panel would bring back the
    // frame just removed.
    CFrameFields::copy(*r, m_pBackupRecord.get());
    showSettings(*r);
    m_pRestore->setEnabled(false);
    m_guard.markApplied();
    refreshPreview();
}

void CFrameWidget::followPhoto(CViewerThumbnail *viewer)
{
    // The same photo is ignored, because going on would put the backup over the edits in progress.
    if (!viewer || viewer == m_pViewer)
        return;
    // The photo left gets back the frame it had: what was not applied there goes.
    if (m_guard.hasUnappliedChanges()) {
        // record() still belongs to the photo being left here. After setSelectedImage() it would
        // be the new photo, and the backup would be that photo's too.
        if (CImageInfo *r = record())
            CFrameFields::copy(*m_pBackupRecord, r);
    }
    m_guard.reset();
    // Comes before the controls are loaded: it switches record() to the new photo and takes its
    // backup.
    setSelectedImage(viewer);
    loadFrameSettings(viewer->getLibItemThumbnail());
    const CImageInfo *r = record();
    m_pRestore->setEnabled(r && r->getFrameSettingChanged());
}

void CFrameWidget::refreshPreview()
{
    CImageInfo *r = record();
    if (!r || r->getFrameSettingChanged()) {
        emit boradcastFrameUpdateSignal();
        return;
    }
    // The workspace's frame preview draws the record's frame whether or not it is applied. A photo left
    // without an applied frame is shown without one by drawing it fully transparent for this refresh.
    const int opacity = r->getFrameOpacity();
    // This relies on the receivers drawing during the emit: an opacity of 7 becomes 0, the picture
    // is drawn, and 7 is put back. A receiver that draws later would find 7 again.
    r->setFrameOpacity(0);
    emit boradcastFrameUpdateSignal();
    r->setFrameOpacity(opacity);
}

CImageInfo *CFrameWidget::record() const
{
    // Looked up at each call and not kept, so callers have to check for null each time.
    return CEditSet::recordOf(m_pViewer);
}

bool CFrameWidget::letPhotoGo(CViewerThumbnail *next)
{
    // The second argument is false for no photo and for the photo already shown, neither of which
    // is a move to another photo.
    return m_guard.letPhotoGo(this, next && next != m_pViewer);
}

void CFrameWidget::onAlertClickApply()
{
    // Applies before close(), so the guard is marked as applied by the time closeEvent() consults
    // it.
    applyClicked();
    // Asked about leaving the photo, the panel stays open and goes on with the next photo.
    if (!m_guard.asksAboutPhoto())
        close();
}

void CFrameWidget::onAlertClickDontApply()
{
    // Marked before close(), so the guard knows the answer when closeEvent() consults it.
    // closeEvent() puts the frame back itself, which is why the closing branch does not.
    m_guard.markDropped();
    if (m_guard.asksAboutPhoto())
        putBackAppliedFrame();
    else
        close();
}

void CFrameWidget::putBackAppliedFrame()
{
    // The photo keeps the frame it had when the panel opened or was last applied.
    if (CImageInfo *r = record()) {
        // Also runs when the panel closes after an Apply. That loses nothing, because
        // applyClicked() has copied the applied frame to the backup.
        CFrameFields::copy(*m_pBackupRecord, r);
        refreshPreview();
    }
}

void CFrameWidget::closeEvent(QCloseEvent *event)
{
    // When the guard says no the panel stays open, and the unapplied frame must stay on the
    // record, so nothing is put back.
    if (!m_guard.letClose(this, event, QStringLiteral("Frame")))
        return;
    // What was not applied goes.
    putBackAppliedFrame();
}

void CFrameWidget::moveEvent(QMoveEvent *event)
{
    // Lets the guard keep up with the panel's position while the panel is being moved.
    m_guard.follow(this);
    QWidget::moveEvent(event);
}
