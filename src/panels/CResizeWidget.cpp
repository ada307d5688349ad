/*
 * Lets the user set a new pixel size by preset, typed sides, percent or resolution, and hands the
 * choice on by signal. Whichever way is used, the result lands in m_nDestinationWidth and
 * m_nDestinationHeight, which Apply sends. m_reference is the size that percents are taken of, and
 * m_kept holds the values to return to when changes are dropped. While m_bLoading is set, values
 * put in by the panel itself do not count as the user's.
 */
#include "panels/CResizeWidget.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "model/CImageInfo.h"
#include "panels/CPixelSizeSpinBox.h"
#include "panels/CScopeChoiceBox.h"
#include "panels/CToolPanelLook.h"
#include "panels/core/CResizePresets.h"
#include "render/CPixelLimit.h"
#include "workspace/core/CEditScope.h"
#include "workspace/core/CResizeEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
using P = CResizePresets;

// Read-only rather than disabled, so the user can still select and copy the number.
QLineEdit *readOnlyEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}
} // namespace

CResizeWidget::CResizeWidget(QWidget *parent, int originalWidth, int originalHeight)
    : QWidget(parent)
    , m_nOriginalWidth(originalWidth)
    , m_nOriginalHeight(originalHeight)
    , m_nDestinationWidth(originalWidth)
    , m_nDestinationHeight(originalHeight)
    , m_reference(originalWidth, originalHeight)
{
    // The setters below write into the fields made here, so the form has to be built first.
    buildForm();
    CToolPanelLook::apply(this, tr("Resize"), QSize(524, 420));
    m_bLoading = true;
    setOriginalWidth(originalWidth);
    setOriginalHeight(originalHeight);
    showSize(originalSize());
    m_bLoading = false;
    keepShownValues();
    // A panel just opened asks before it closes unless something was applied, restored or dropped.
    m_guard.markChanged();
}

CResizeWidget::~CResizeWidget() = default;

void CResizeWidget::buildForm()
{
    auto *layout = new QGridLayout(this);

    auto *sizes = new QGroupBox(this);
    auto *sizeGrid = new QGridLayout(sizes);
    m_pOriginalWidthEdit = readOnlyEdit(QStringLiteral("originalWidthLineEdit"), sizes);
    m_pOriginalHeightEdit = readOnlyEdit(QStringLiteral("originalHeightLineEdit"), sizes);
    m_pDestinationWidthEdit = readOnlyEdit(QStringLiteral("destinationWidthLineEdit"), sizes);
    m_pDestinationHeightEdit = readOnlyEdit(QStringLiteral("destinationHeightLineEdit"), sizes);
    sizeGrid->addWidget(new QLabel(tr("Image Size :"), sizes), 0, 0);
    sizeGrid->addWidget(new QLabel(tr("Width"), sizes), 0, 1);
    sizeGrid->addWidget(m_pOriginalWidthEdit, 0, 2);
    sizeGrid->addWidget(new QLabel(tr("Height"), sizes), 0, 3);
    sizeGrid->addWidget(m_pOriginalHeightEdit, 0, 4);
    sizeGrid->addWidget(new QLabel(tr("Destination Size :"), sizes), 1, 0);
    sizeGrid->addWidget(new QLabel(tr("Width"), sizes), 1, 1);
    sizeGrid->addWidget(m_pDestinationWidthEdit, 1, 2);
    sizeGrid->addWidget(new QLabel(tr("Height"), sizes), 1, 3);
    sizeGrid->addWidget(m_pDestinationHeightEdit, 1, 4);
    layout->addWidget(sizes, 0, 0, 1, 2);

    auto *modes = new QGroupBox(this);
    auto *modeLayout = new QGridLayout(modes);
    modeLayout->addWidget(new QLabel(tr("Resize Mode :"), modes), 0, 0, 1, 2);
    // makeChoiceGroup() gives its box a layout, and the group box already has one, so the buttons
    // get a widget of their own.
    auto *modeButtons = new QWidget(modes);
    // The ids are the preset modes, so a clicked button's id goes to presetChosen() as it is.
    // Custom is listed first and is therefore the one checked at the start.
    m_pModes = makeChoiceGroup(modeButtons,
                               {{P::CustomMode, tr("Custom"), QStringLiteral("customResizeRadioBtn")},
                                {P::EmailMode, tr("Optimize for Email"), QStringLiteral("emailResizelRadioBtn")},
                                {P::MySpaceMode, tr("Myspace"), QStringLiteral("mySpaceResizeRadioBtn")},
                                {P::FacebookMode, tr("Facebook"), QStringLiteral("facebookResizeRadioBtn")},
                                {P::TwitterMode, tr("Twitter"), QStringLiteral("twitterResizeRadioBtn")},
                                {P::FlickrMode, tr("Flickr"), QStringLiteral("flickerResizeRadioBtn")},
                                {P::EbayMode, tr("Ebay"), QStringLiteral("ebayResizeRadioBtn")},
                                {P::FrameMode640x480, tr("Frame"), QStringLiteral("frameResizeRadioBtn")},
                                {P::PercentMode, tr("Percent"), QStringLiteral("resizePercentRadioBtn")}},
                               3);
    modeLayout->addWidget(modeButtons, 1, 0, 1, 2);
    m_pPercent = new QSpinBox(modes);
    m_pPercent->setObjectName(QStringLiteral("resizePercentSpinBox"));
    // The range has to come before the value: a new spin box ends at 99, and 100 would be cut to
    // that.
    m_pPercent->setRange(10, 9999);
    m_pPercent->setValue(100);
    m_pPercent->setSuffix(QStringLiteral(" %"));
    m_pPercent->setEnabled(false);
    modeLayout->addWidget(m_pPercent, 2, 1);
    m_pWidth = new CPixelSizeSpinBox(modes);
    m_pWidth->setObjectName(QStringLiteral("resizeWidthSpinBox"));
    m_pWidth->setRange(0, LargestResizeSide);
    m_pHeight = new CPixelSizeSpinBox(modes);
    m_pHeight->setObjectName(QStringLiteral("resizeHeightSpinBox"));
    m_pHeight->setRange(0, LargestResizeSide);
    // Matches the lock, which is checked below before its signal is connected, so lockToggled()
    // does not run for it.
    m_pHeight->setEnabled(false);
    modeLayout->addWidget(new QLabel(tr("Resize Width"), modes), 3, 0);
    modeLayout->addWidget(m_pWidth, 3, 1);
    modeLayout->addWidget(new QLabel(tr("Resize Height"), modes), 4, 0);
    modeLayout->addWidget(m_pHeight, 4, 1);
    m_pLock = new QCheckBox(tr("Lock Image Aspect Ratio"), modes);
    m_pLock->setObjectName(QStringLiteral("lockAspectRatioCheckBox"));
    m_pLock->setChecked(true);
    modeLayout->addWidget(m_pLock, 5, 0, 1, 2);
    layout->addWidget(modes, 1, 0, 2, 1);

    auto *resolutions = new QGroupBox(this);
    resolutions->setObjectName(QStringLiteral("DPIBox"));
    // Id 0 stands for the file's own resolution and is handled apart in resolutionChosen(); the
    // other ids are passed on to CResizeEdit::atResolution().
    m_pResolutions = makeChoiceGroup(resolutions,
                                     {{0, tr("Original Image dpi"), QStringLiteral("originalDPIBtn")},
                                      {1, tr("Web : 72 dpi"), QStringLiteral("webDPIBtn")},
                                      {2, tr("Projections : 200 dpi"), QStringLiteral("projectionDPIBtn")},
                                      {3, tr("Match with Vectors : 600 dpi"), QStringLiteral("matchVDPIBtn")},
                                      {4, tr("Printing : 300 dpi"), QStringLiteral("printDPIBtn")}},
                                     1);
    layout->addWidget(resolutions, 1, 1);

    m_pScope = new CScopeChoiceBox(tr("Apply Resize Settings to :"),
                                   {{0, tr("Only Current Image"), QStringLiteral("onlyCurrentImageRadioBtn")},
                                    {1, tr("All Same Size Images As Current"), QStringLiteral("allSameSizeImagesRadioBtn")},
                                    {2, tr("All Images"), QStringLiteral("allImagesRadioBtn")}},
                                   this);
    layout->addWidget(m_pScope, 2, 1);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    m_pRestore = new QPushButton(tr("Restore"), this);
    m_pRestore->setObjectName(QStringLiteral("restoreBtn"));
    m_pRestore->setEnabled(false);
    m_pApply = new QPushButton(tr("Apply"), this);
    m_pApply->setObjectName(QStringLiteral("applyBtn"));
    buttons->addWidget(m_pRestore);
    buttons->addWidget(m_pApply);
    layout->addLayout(buttons, 3, 0, 1, 2);

    // idClicked follows a click and not setChecked(), so checkMode() and checkResolution() can
    // check a button without starting these handlers.
    connect(m_pModes, &QButtonGroup::idClicked, this, &CResizeWidget::presetChosen);
    connect(m_pResolutions, &QButtonGroup::idClicked, this, &CResizeWidget::resolutionChosen);
    // valueChanged also comes when the program sets a value. Code that fills the boxes therefore
    // blocks their signals or sets m_bLoading.
    connect(m_pWidth, &QSpinBox::valueChanged, this, &CResizeWidget::widthEdited);
    connect(m_pHeight, &QSpinBox::valueChanged, this, &CResizeWidget::heightEdited);
    for (CPixelSizeSpinBox *side : {m_pWidth, m_pHeight}) {
        connect(side, &CPixelSizeSpinBox::overLimit, this,
                [](const QString &typed) { CUtils::showInformation(CPixelLimit::sideRefusal(typed)); });
    }
    connect(m_pPercent, &QSpinBox::valueChanged, this, &CResizeWidget::percentEdited);
    connect(m_pLock, &QCheckBox::toggled, this, &CResizeWidget::lockToggled);
    connect(m_pScope, &CScopeChoiceBox::scopeChosen, this, &CResizeWidget::userChanged);
    connect(m_pApply, &QPushButton::clicked, this, &CResizeWidget::applyClicked);
    connect(m_pRestore, &QPushButton::clicked, this, &CResizeWidget::handleRestoreClickSignal);
}

// Fills the grid row by row: with three columns, the choice at position 4 goes to row 1, column 1.
// The list must not be empty, since its first button is checked at the end, and the box must not
// have a layout yet.
QButtonGroup *CResizeWidget::makeChoiceGroup(QWidget *box, const QList<std::tuple<int, QString, QString>> &choices,
                                             int columns)
{
    auto *group = new QButtonGroup(box);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < choices.size(); ++i) {
        const auto &[id, text, name] = choices.at(i);
        auto *button = new QRadioButton(text, box);
        button->setObjectName(name);
        group->addButton(button, id);
        grid->addWidget(button, i / columns, i % columns);
    }
    group->buttons().first()->setChecked(true);
    return group;
}

// A width of 0 means no new value: the last one is kept and shown again. The other three size
// setters follow the same rule.
void CResizeWidget::setOriginalWidth(int width)
{
    if (width != 0)
        m_nOriginalWidth = width;
    m_pOriginalWidthEdit->setText(QString::asprintf("%d", m_nOriginalWidth));
}

void CResizeWidget::setOriginalHeight(int height)
{
    if (height != 0)
        m_nOriginalHeight = height;
    m_pOriginalHeightEdit->setText(QString::asprintf("%d", m_nOriginalHeight));
}

// The field only displays the width; the rest of the panel reads the member.
void CResizeWidget::setDestinationWidth(int width)
{
    if (width != 0)
        m_nDestinationWidth = width;
    m_pDestinationWidthEdit->setText(QString::asprintf("%d", m_nDestinationWidth));
}

void CResizeWidget::setDestinationHeight(int height)
{
    if (height != 0)
        m_nDestinationHeight = height;
    m_pDestinationHeightEdit->setText(QString::asprintf("%d", m_nDestinationHeight));
}

void CResizeWidget::setSingleImageMode(bool single)
{
    m_pScope->setSingleImageMode(single);
}

void CResizeWidget::setLibraryItem(CLibraryItemThumbnail *item)
{
    const CImageInfo *record = item ? item->getImageInfo() : nullptr;
    // Without a record the panel stays on the item and values it had.
    if (!record)
        return;
    m_pItem = item;
    m_bLoading = true;
    // The photo as the user sees it, turned with its rotation: the sizes apply to the turned picture.
    const QSize own = record->orientedSize();
    setOriginalWidth(own.width());
    setOriginalHeight(own.height());
    // A stored side that is not above 0 gives way to the photo's own, each side by itself: a 4000
    // x 3000 photo with nothing stored starts at 4000 x 3000.
    const QSize destination(record->getDestWidth() > 0 ? record->getDestWidth() : own.width(),
                            record->getDestHeight() > 0 ? record->getDestHeight() : own.height());
    checkMode(record->getPublishingMode());
    checkResolution(record->getDpiMode());
    // Percents start from the size stored for the photo, not from its original size.
    m_reference = destination;
    showSize(destination);
    m_bLoading = false;
    m_pApply->setEnabled(true);
    // There is something to restore only when a stored size differs from the photo's own.
    m_pRestore->setEnabled(record->getDestWidth() > 0 && destination != originalSize());
    // Comes after all the controls are set, since it reads the state that Don't Apply will bring
    // back.
    keepShownValues();
}

// Returns true when the size was sent on, false when it was refused; onAlertClickApply() closes
// the panel only on true.
bool CResizeWidget::applyClicked()
{
    const QSize destination(m_nDestinationWidth, m_nDestinationHeight);
    // A size the renderer cannot make is refused here, with the values left for the user to correct.
    if (!CPixelLimit::allows(destination)) {
        CUtils::showInformation(CPixelLimit::refusal(destination));
        return false;
    }
    const bool percent = m_nPublishingMode == P::PercentMode;
    // Outside percent mode the percent goes out as 0, whatever its box shows.
    emit broadcastResizeWidgetApplySignal(originalSize(), destination, m_nPublishingMode, m_pScope->scope(), m_nDpiMode,
                                          percent, percent ? m_pPercent->value() : 0, m_pLock->isChecked());
    // Percents of a later apply are taken of the size just applied.
    m_reference = QSize(m_nDestinationWidth, m_nDestinationHeight);
    // Stays off until userChanged() reports another edit.
    m_pApply->setEnabled(false);
    m_pRestore->setEnabled(true);
    m_guard.markApplied();
    keepShownValues();
    return true;
}

void CResizeWidget::handleRestoreClickSignal()
{
    // The scope is sent along and is not reset below, so the user's choice of photos stays.
    emit broadcastResizeWidgetRestoreSignal(originalSize(), m_pScope->scope());
    // The photo is back at its own size: so are the controls.
    m_bLoading = true;
    checkMode(P::CustomMode);
    checkResolution(0);
    m_reference = originalSize();
    showSize(originalSize());
    m_bLoading = false;
    m_pApply->setEnabled(false);
    m_pRestore->setEnabled(false);
    m_guard.markApplied();
    keepShownValues();
}

void CResizeWidget::presetChosen(int mode)
{
    // The mode is set first because this also switches the percent box on or off.
    checkMode(mode);
    if (mode == P::PercentMode) {
        checkResolution(0);
        // Unblocked, a return to 100 would run percentEdited() and report the change twice.
        const QSignalBlocker block(m_pPercent);
        m_pPercent->setValue(100);
        // 100 percent is the reference itself: after 2000 x 1500 was applied, choosing Percent
        // shows 2000 x 1500.
        showSize(m_reference);
    } else if (const QSize preset = P::presetSize(mode); preset.isValid()) {
        // A preset size replaces one worked out from a resolution, so the resolution goes back to
        // the original. A mode without a preset size leaves both as they are.
        checkResolution(0);
        showSize(preset);
    }
    userChanged();
}

void CResizeWidget::resolutionChosen(int dpi)
{
    checkResolution(dpi);
    {
        // A resolution gives the size itself: the percent goes back to 100 without resizing anything.
        const QSignalBlocker block(m_pPercent);
        m_pPercent->setValue(100);
    }
    if (dpi == 0) {
        // Goes back to the size last loaded, applied or restored, which need not be the photo's
        // original size.
        showSize(m_reference);
    } else {
        // The size that prints as large at the chosen resolution as the file does at its own; the size stays
        // as it is when the file's resolution is not known.
        // The file's pixels as the photo is shown, turned with its rotation.
        const QString path = photoPath();
        // Without a record no rotation is known, so the pixel size is then taken from the path
        // alone.
        const CImageInfo *record = m_pItem ? m_pItem->getImageInfo() : nullptr;
        const QSize pixels = record ? CResizeEdit::orientedFileSize(*record, path) : CEditScope::fileSize(path);
        const QSize target = CResizeEdit::atResolution(pixels, CResizeEdit::fileLogicalDpiX(path), dpi);
        if (target.isValid())
            showSize(target);
    }
    userChanged();
}

void CResizeWidget::widthEdited(int width)
{
    if (m_bLoading)
        return;
    // A typed side no longer matches a preset or a percent, so the mode becomes Custom.
    checkMode(P::CustomMode);
    setDestinationWidth(width);
    if (m_pLock->isChecked()) {
        // The ratio comes from the original size, not from the sides shown, so rounding does not
        // add up over many edits. A 4000 x 3000 photo set to width 1000 gets height 750.
        const int height = P::heightForWidth(width, originalSize());
        if (height > 0) {
            // With its signal let through, the height box would run heightEdited() and report the
            // same edit a second time.
            const QSignalBlocker block(m_pHeight);
            m_pHeight->setValue(height);
            setDestinationHeight(height);
        }
    }
    userChanged();
}

// The width does not follow here: the height box can be used only while the lock is off.
void CResizeWidget::heightEdited(int height)
{
    if (m_bLoading)
        return;
    checkMode(P::CustomMode);
    setDestinationHeight(height);
    userChanged();
}

void CResizeWidget::percentEdited(int percent)
{
    if (m_bLoading)
        return;
    // A percent is taken of the photo at its own resolution.
    if (percent != 100)
        checkResolution(0);
    // Taken of m_reference and not of the size shown, so percents do not multiply: with a
    // reference 1000 wide, 50 and then 200 give 2000, not 1000.
    const QSize scaled = CResizeEdit::percentOf(m_reference, percent);
    // When no valid size comes out, the last one stays.
    if (scaled.isValid())
        showSize(scaled);
    userChanged();
}

void CResizeWidget::lockToggled(bool locked)
{
    // Done during loading too, so the height box also fits a lock set by showKeptValues().
    m_pHeight->setEnabled(!locked);
    if (locked && !m_bLoading) {
        // Locking keeps the width and corrects the height: 1000 x 1000 on a 4000 x 3000 photo
        // becomes 1000 x 750.
        const int height = P::heightForWidth(m_nDestinationWidth, originalSize());
        if (height > 0)
            showSize(QSize(m_nDestinationWidth, height));
    }
    userChanged();
}

// Puts a size into the boxes and the destination together. The boxes' signals are blocked because
// widthEdited() and heightEdited() would switch the mode to Custom, and a preset would lose its
// mark as soon as its size is shown. That is why the destination is set here directly. A side
// beyond the boxes' range is cut in the box but stays whole in the destination, which
// applyClicked() checks.
void CResizeWidget::showSize(const QSize &size)
{
    const QSignalBlocker blockWidth(m_pWidth);
    const QSignalBlocker blockHeight(m_pHeight);
    m_pWidth->setValue(size.width());
    m_pHeight->setValue(size.height());
    setDestinationWidth(size.width());
    setDestinationHeight(size.height());
}

// A mode that has no button changes nothing, so the member and the checked button stay in step.
// The percent box is then set by the mode in force.
void CResizeWidget::checkMode(int mode)
{
    if (QAbstractButton *button = m_pModes->button(mode)) {
        m_nPublishingMode = mode;
        button->setChecked(true);
    }
    m_pPercent->setEnabled(m_nPublishingMode == P::PercentMode);
}

// As with the modes, an id without a button leaves the resolution as it was.
void CResizeWidget::checkResolution(int dpi)
{
    if (QAbstractButton *button = m_pResolutions->button(dpi)) {
        m_nDpiMode = dpi;
        button->setChecked(true);
    }
}

// Called wherever m_reference gets a new value, so the two stay in step and showKeptValues() need
// not put the reference back. The values go in by position, so their order has to fit the fields
// of m_kept.
void CResizeWidget::keepShownValues()
{
    m_kept = {QSize(m_nDestinationWidth, m_nDestinationHeight), m_nPublishingMode, m_nDpiMode, m_pPercent->value(),
              m_pLock->isChecked(), m_pScope->scope()};
}

void CResizeWidget::showKeptValues()
{
    // Setting the percent and the lock sends their signals; the flag keeps percentEdited() and
    // lockToggled() from working out a size or reporting a change.
    m_bLoading = true;
    checkMode(m_kept.mode);
    checkResolution(m_kept.dpi);
    m_pPercent->setValue(m_kept.percent);
    m_pLock->setChecked(m_kept.locked);
    m_pScope->setScope(m_kept.scope);
    showSize(m_kept.destination);
    m_bLoading = false;
}

// The handlers of the user's edits end here: there is then something to apply, and something to
// ask about at closing.
void CResizeWidget::userChanged()
{
    if (m_bLoading)
        return;
    m_pApply->setEnabled(true);
    m_guard.markChanged();
}

// The record's path goes before the item's own; the text is empty when no item is set.
QString CResizeWidget::photoPath() const
{
    const CImageInfo *record = m_pItem ? m_pItem->getImageInfo() : nullptr;
    if (record && !record->getFilePath().isEmpty())
        return record->getFilePath();
    return m_pItem ? m_pItem->getImagePath() : QString();
}

void CResizeWidget::onAlertClickApply()
{
    // A refused size keeps the panel open on it.
    if (applyClicked())
        close();
}

void CResizeWidget::onAlertClickDontApply()
{
    // close() runs closeEvent() at once, so the guard has to know of the drop before it. Putting
    // the values back in between does not mark a change, because m_bLoading is set meanwhile.
    m_guard.markDropped();
    showKeptValues();
    close();
}

void CResizeWidget::closeEvent(QCloseEvent *event)
{
    // Once closed, the panel asks again at its next close unless Apply, Restore or Don't Apply come first.
    if (m_guard.letClose(this, event, QStringLiteral("Resize")))
        m_guard.markChanged();
}

void CResizeWidget::moveEvent(QMoveEvent *event)
{
    m_guard.follow(this);
    QWidget::moveEvent(event);
}
