/*
 * Builds new file names for photos from a template of token chips and typed characters. The text
 * box holds the template: onInputTextChanged reads it into m_tokenMap after each edit and
 * refreshes the output line, for which CRenameNameBuilder combines the map, the options and a
 * photo's record. Apply stores the map and the finished names in the photos' rename records; no
 * file is touched here. Saved presets follow the built-in ones in cmbPreset, so a row number tells
 * the two kinds apart. The flags m_bChanged, m_bApplied and m_bDiscarded decide whether closing
 * asks first.
 */
#include "output/CRenameWidget.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "output/CTextObject.h"
#include "panels/CToolPanelLook.h"
#include "widgets/CAlertSheetWidget.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextBlock>
#include <QTextEdit>

// The threshold is warnings, so the debug messages of setDefault stay silent unless logging rules
// switch this category on, while the presets file problem reported by loadSavedPresets does
// appear.
Q_LOGGING_CATEGORY(lcRename, "pelicanstone.rename", QtWarningMsg)

namespace {
const QString DefaultCustomName = QStringLiteral("Untitled");
const QString DefaultStartNumber = QStringLiteral("1");
// The first entry of the sequence table is the one runTemplate appends by itself, so reordering
// that table changes what automatic numbering looks like.
const QString AutomaticSequenceToken = QLatin1String(RenameSequenceTokens[0]);
// This is also the border inside cmbPreset: rows below it index RenamePresetTokens, and row
// BuiltInPresetCount + n is m_presets[n]. The mapping holds as long as the preset captions are as
// many as the tokens.
constexpr int BuiltInPresetCount = int(std::size(RenamePresetTokens));
// Tokens whose value depends on the custom name or the file name: their presets enable or disable the boxes.
const QString CustomNameCaption = QStringLiteral("Custom name");

// Follows view, tile and record, and gives null as soon as one of them is missing, so callers need
// a single null check and may pass a null view.
CImageInfo *recordOf(CViewerThumbnail *view)
{
    CLibraryItemThumbnail *tile = view ? view->getLibItemThumbnail() : nullptr;
    return tile ? tile->getImageInfo() : nullptr;
}

// A list lets addTokenFromTable look a combo row up with value(), which answers an empty string
// for a row out of range where indexing the raw array would read past its end.
QStringList tokensOf(const char *const *tokens, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QLatin1String(tokens[i]);
    return list;
}

// The array length is deduced from the table itself, so a token added to a table is picked up
// without a count to keep in step.
template <std::size_t N>
QStringList tokensOf(const char *const (&tokens)[N])
{
    return tokensOf(tokens, int(N));
}

// The dark style sheet addresses its window as QWidget#this. A window with another object name
// needs that selector rewritten, for instance to QWidget#groupBox_2, or those rules would not
// match it.
QString styleSheetFor(const QString &objectName)
{
    return CUtils::darkDialogStyleSheet().replace(QStringLiteral("QWidget#this"), QStringLiteral("QWidget#") + objectName);
}
} // namespace

// The order matters. The controls must exist first, the combos are filled and setDefault runs
// before connectControls so that none of this sets off the handlers, and the chip renderer is
// registered before applyPreset puts the first chip into the box.
CRenameWidget::CRenameWidget(CViewerThumbnail *selectedImage, QWidget *parent)
    : QWidget(parent)
    , m_pSelectedImage(selectedImage)
{
    buildForm();
    // This name is what the selector QWidget#this in the dark style sheet matches; renaming the
    // widget would lose those rules.
    setObjectName(QStringLiteral("this"));
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(CUtils::darkDialogStyleSheet());
    txtInputWindow->setFocus();

    // The captions come from the same tables that the Add handlers index later, so a combo's row
    // number is the token's place in its table.
    cmbImageName->addItems(CRenameNameBuilder::captions(RenameImageNameTokens));
    cmBSequence->addItems(CRenameNameBuilder::captions(RenameSequenceTokens));
    cmbDate->addItems(CRenameNameBuilder::captions(RenameDateTokens));
    cmbMetadata->addItems(CRenameNameBuilder::captions(RenameMetadataTokens));
    cmbPreset->addItems(CRenameNameBuilder::presetCaptions());
    // The panel is measured once its combos hold their captions, as the longest token name can set
    // the width.
    fitMorePanel();
    loadSavedPresets();

    // Any number of up to nine digits can be typed and confirmed, so one above the limit is answered by the
    // range check rather than left standing unconfirmed in the box.
    txtNumToStart->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), txtNumToStart));
    txtCustomtext->setText(DefaultCustomName);
    m_strStartNumber = DefaultStartNumber;

    // The document layout calls this handler to measure and paint every character whose format has
    // the chip object type; without it the chips would take no visible form.
    m_pChipRenderer = new CTextObject(this);
    txtInputWindow->document()->documentLayout()->registerHandler(CTextObject::ChipObjectType, m_pChipRenderer);
    applyPreset(0);

    setDefault();
    connectControls();
    // Whatever scope setDefault took from the photo's record, a new editor starts with all photos
    // selected for renaming.
    rdoRenameAllImages->setChecked(true);
    rdoLower->setChecked(false);
    rdoUpper->setChecked(false);
    adddashchkbox->setChecked(false);
    addunderscorechkbox->setChecked(false);
    // Ends construction with the first preset's chip in the box, the default custom name and start
    // number, and the source name filled in even where setDefault returned early.
    onClearClick();
}

// Defined here, where CAlertSheetWidget is a complete type, because the smart pointer holding the
// alert sheet has to delete it. That sheet has no parent widget; the save sheet and the options
// panel are children and go with the editor.
CRenameWidget::~CRenameWidget() = default;

// Creates the controls and layouts in dependency order: the options panel before the object names
// and captions are given, since both steps touch its controls, and the scrolling wrapper last,
// around the finished form.
void CRenameWidget::buildForm()
{
    label = new QLabel(this);
    cmbPreset = new QComboBox(this);
    lblOutput_2 = new QLabel(this);
    txtCustomtext = new QLineEdit(this);
    lblNumToStart = new QLabel(this);
    txtNumToStart = new QLineEdit(DefaultStartNumber, this);
    txtNumToStart->setInputMethodHints(Qt::ImhDigitsOnly);
    // Typing a start number is off until a preset that counts, a saved preset or the photo's
    // rename record switches the box on.
    txtNumToStart->setEnabled(false);
    txtNumToStart->setFixedWidth(70);

    auto *groupBox = new QGroupBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    lblSourceName = new QLabel(groupBox);
    // The two names are there to be read: shown, not typed in, in the field's ordinary colours (a disabled
    // field's grey on grey can hardly be read).
    txtSourceName = new QLineEdit(groupBox);
    txtSourceName->setReadOnly(true);
    lblOutput = new QLabel(groupBox);
    txtOutputName = new QLineEdit(groupBox);
    txtOutputName->setCursor(Qt::IBeamCursor);
    txtOutputName->setFocusPolicy(Qt::StrongFocus);
    txtOutputName->setReadOnly(true);
    lblInpuWindow = new QLabel(groupBox);
    txtInputWindow = new QTextEdit(groupBox);
    txtInputWindow->setLineWrapMode(QTextEdit::NoWrap);
    txtInputWindow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtInputWindow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtInputWindow->setMaximumWidth(300);
    txtInputWindow->viewport()->setCursor(Qt::ArrowCursor);
    txtInputWindow->setFocusPolicy(Qt::StrongFocus);
    // One line of chips and characters: pasted text comes in plain, Tab leaves the box, Return is ignored.
    txtInputWindow->setAcceptRichText(false);
    txtInputWindow->setTabChangesFocus(true);
    txtInputWindow->installEventFilter(this);
    // The height fits one line: font height, the document margin and the frame on both sides, and
    // 2 spare pixels. With a font 16 high, a margin of 4 and a frame of 1 that is 16 + 8 + 2 + 2 =
    // 28.
    const int lineHeight = txtInputWindow->fontMetrics().height();
    txtInputWindow->setFixedHeight(lineHeight + 2 * int(txtInputWindow->document()->documentMargin())
                                   + 2 * txtInputWindow->frameWidth() + 2);
    auto *names = new QVBoxLayout(groupBox);
    names->setSpacing(3);
    names->addWidget(lblSourceName);
    names->addWidget(txtSourceName);
    names->addWidget(lblOutput);
    names->addWidget(txtOutputName);
    names->addWidget(lblInpuWindow);
    names->addWidget(txtInputWindow);

    btnMore = new QPushButton(this);
    rdoRenameCurImage = new QRadioButton(this);
    rdoRenameAllImages = new QRadioButton(this);
    rdoRenameAllImages->setChecked(true);
    // The group is exclusive, so checking one scope unchecks the other whichever widget the
    // buttons end up in. setSingleImageMode relies on this when it checks only the current-image
    // button.
    auto *scope = new QButtonGroup(this);
    scope->setObjectName(QStringLiteral("buttonGroup_Setting"));
    scope->addButton(rdoRenameCurImage);
    scope->addButton(rdoRenameAllImages);
    btnReset = new QPushButton(this);
    btnClear = new QPushButton(this);
    btnApply = new QPushButton(this);

    auto *preset = new QGridLayout;
    preset->addWidget(label, 0, 0);
    preset->addWidget(cmbPreset, 0, 1, 1, 3);
    preset->addWidget(lblOutput_2, 1, 0);
    preset->addWidget(txtCustomtext, 1, 1);
    preset->addWidget(lblNumToStart, 1, 2);
    preset->addWidget(txtNumToStart, 1, 3);
    preset->setColumnStretch(1, 1);

    auto *more = new QHBoxLayout;
    more->addWidget(btnMore);
    more->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnReset);
    buttons->addWidget(btnClear);
    buttons->addWidget(btnApply);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(preset);
    layout->addWidget(groupBox);
    layout->addLayout(more);
    layout->addWidget(rdoRenameCurImage);
    layout->addWidget(rdoRenameAllImages);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Has to run before the table below, which copies the pointers as they are at that moment; the
    // panel's controls would otherwise still be unset there.
    buildMorePanel();

    const std::pair<QWidget *, const char *> named[] = {
        {label, "label"}, {cmbPreset, "cmbPreset"}, {lblOutput_2, "lblOutput_2"}, {txtCustomtext, "txtCustomtext"},
        {lblNumToStart, "lblNumToStart"}, {txtNumToStart, "txtNumToStart"}, {lblSourceName, "lblSourceName"},
        {txtSourceName, "txtSourceName"}, {lblOutput, "lblOutput"}, {txtOutputName, "txtOutputName"},
        {lblInpuWindow, "lblInpuWindow"}, {txtInputWindow, "txtInputWindow"}, {btnMore, "btnMore"},
        {rdoRenameCurImage, "rdoRenameCurImage"}, {rdoRenameAllImages, "rdoRenameAllImages"},
        {btnReset, "btnReset"}, {btnClear, "btnClear"}, {btnApply, "btnApply"}, {lblConvertTo, "lblConvertTo"},
        {rdoUpper, "rdoUpper"}, {rdoLower, "rdoLower"}, {addunderscorechkbox, "addunderscorechkbox"},
        {adddashchkbox, "adddashchkbox"}, {addundescoreBtwVchkbox, "addundescoreBtwVchkbox"},
        {label_2, "label_2"}, {cmbImageName, "cmbImageName"}, {btnAddImageName, "btnAddImageName"},
        {label_3, "label_3"}, {cmBSequence, "cmBSequence"}, {btnAddSequence, "btnAddSequence"},
        {label_4, "label_4"}, {cmbDate, "cmbDate"}, {btnAddDate, "btnAddDate"}, {label_5, "label_5"},
        {cmbMetadata, "cmbMetadata"}, {btnAddMetaData, "btnAddMetaData"}, {btnSavePreset, "btnSavePreset"},
        {btnDone, "btnDone"},
    };
    for (const auto &[widget, name] : named)
        widget->setObjectName(QLatin1String(name));
    retranslateUi();
    // A screen too low for the whole editor gets it shorter, its form scrolling.
    CToolPanelLook::makeScrollable(this, QSize(333, 440));
}

// The panel starts as a hidden child outside the editor's layout. Hiding it explicitly keeps it
// from appearing when the editor is shown; onClickeMorebtn later turns it into a window of its
// own.
void CRenameWidget::buildMorePanel()
{
    groupBox_2 = new QGroupBox(this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    groupBox_2->hide();
    lblConvertTo = new QLabel(groupBox_2);
    // Despite their names these two are check boxes, so both can be off and the case left alone.
    // onUpperClicked and onLowerClicked keep them from being on together.
    rdoUpper = new QCheckBox(groupBox_2);
    rdoLower = new QCheckBox(groupBox_2);
    addunderscorechkbox = new QCheckBox(groupBox_2);
    adddashchkbox = new QCheckBox(groupBox_2);
    addundescoreBtwVchkbox = new QCheckBox(groupBox_2);

    auto *layout = new QGridLayout(groupBox_2);
    layout->addWidget(lblConvertTo, 0, 0);
    auto *cases = new QHBoxLayout;
    cases->addWidget(rdoUpper);
    cases->addWidget(rdoLower);
    cases->addStretch(1);
    layout->addLayout(cases, 0, 1, 1, 2);
    layout->addWidget(addunderscorechkbox, 1, 0, 1, 3);
    layout->addWidget(adddashchkbox, 2, 0, 1, 3);
    layout->addWidget(addundescoreBtwVchkbox, 3, 0, 1, 3);

    // Takes the addresses of the member pointers because it creates the widgets and stores them
    // there; each row gets a caption, a token combo and its Add button.
    const auto addTokenRow = [&](int row, QLabel **caption, QComboBox **combo, QPushButton **add) {
        *caption = new QLabel(groupBox_2);
        *combo = new QComboBox(groupBox_2);
        *add = new QPushButton(groupBox_2);
        // Narrow buttons leave the width to the token names.
        (*add)->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        layout->addWidget(*caption, row, 0);
        layout->addWidget(*combo, row, 1);
        layout->addWidget(*add, row, 2);
    };
    addTokenRow(4, &label_2, &cmbImageName, &btnAddImageName);
    addTokenRow(5, &label_3, &cmBSequence, &btnAddSequence);
    addTokenRow(6, &label_4, &cmbDate, &btnAddDate);
    addTokenRow(7, &label_5, &cmbMetadata, &btnAddMetaData);
    layout->setColumnStretch(1, 1);

    btnSavePreset = new QPushButton(groupBox_2);
    btnDone = new QPushButton(groupBox_2);
    btnDone->setFocusPolicy(Qt::StrongFocus);
    btnDone->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSavePreset);
    buttons->addStretch(1);
    buttons->addWidget(btnDone);
    // The empty row 8 takes up spare height, which holds the buttons in row 9 at the bottom edge
    // of the panel.
    layout->setRowStretch(8, 1);
    layout->addLayout(buttons, 9, 0, 1, 3);
}

// The panel keeps its 325 x 301 unless its captions and token names need more room in the current font.
void CRenameWidget::fitMorePanel()
{
    // The hint comes from the layout and not from the size fixed earlier, so calling this again
    // can shrink the panel as well as grow it. A hint of 340 x 290 gives 340 x 301.
    const QSize needed = groupBox_2->sizeHint();
    groupBox_2->setFixedSize(qMax(325, needed.width()), qMax(301, needed.height()));
}

// Sets the captions for the current language. It runs at the end of buildForm and on each language
// change; the latter must be followed by fitMorePanel, since new captions may need another width.
void CRenameWidget::retranslateUi()
{
    setWindowTitle(tr("File Rename Template Editor"));
    label->setText(tr("Preset:"));
    lblOutput_2->setText(tr("Preset Text:"));
    lblNumToStart->setText(tr("Start Number:"));
    lblSourceName->setText(tr("Source Name"));
    lblOutput->setText(tr("Output Name"));
    lblInpuWindow->setText(tr("Input Window  Type New Output name or ..."));
    btnMore->setText(tr("More"));
    rdoRenameCurImage->setText(tr("Apply Rename Setting to Current Image"));
    rdoRenameAllImages->setText(tr("Apply Rename Setting to All Images"));
    btnReset->setText(tr("Reset All"));
    btnClear->setText(tr("Clear"));
    btnApply->setText(tr("Apply"));
    groupBox_2->setWindowTitle(tr("More Rename Options"));
    lblConvertTo->setText(tr("Convert To:"));
    rdoUpper->setText(tr("Upper Case"));
    rdoLower->setText(tr("Lower Case"));
    addunderscorechkbox->setText(tr("Replace spaces with underscore"));
    adddashchkbox->setText(tr("Replace spaces with dash"));
    addundescoreBtwVchkbox->setText(tr("Add underscore between variables"));
    label_2->setText(tr("Image Name:"));
    label_3->setText(tr("Sequence:"));
    label_4->setText(tr("Date:"));
    label_5->setText(tr("Metadata:"));
    for (QPushButton *add : {btnAddImageName, btnAddSequence, btnAddDate, btnAddMetaData}) {
        add->setText(tr("Add"));
        // The width is fixed, so it has to be worked out anew with each caption: a text 26 pixels
        // wide gives a button of 50.
        add->setFixedWidth(add->fontMetrics().horizontalAdvance(add->text()) + 24);
    }
    btnSavePreset->setText(tr("Save Preset..."));
    btnDone->setText(tr("Done"));
}

// Called once, after the combos are filled. From then on a changed row in cmbPreset rebuilds the
// template through onPresetClick, whether the user or the code changed it.
void CRenameWidget::connectControls()
{
    connect(cmbPreset, &QComboBox::currentIndexChanged, this, &CRenameWidget::onPresetClick);
    connect(cmbImageName, &QComboBox::currentIndexChanged, this, &CRenameWidget::onImageNameClick);
    connect(cmBSequence, &QComboBox::currentIndexChanged, this, &CRenameWidget::onSequenceClick);
    connect(cmbDate, &QComboBox::currentIndexChanged, this, &CRenameWidget::onDateClick);
    connect(cmbMetadata, &QComboBox::currentIndexChanged, this, &CRenameWidget::onMetadataClick);
    connect(txtInputWindow, &QTextEdit::cursorPositionChanged, this, &CRenameWidget::onInputTextChanged);
    // A Delete at the cursor changes the text without moving the cursor.
    connect(txtInputWindow, &QTextEdit::textChanged, this, &CRenameWidget::onInputTextChanged);
    // Unlike textChanged, textEdited stays silent when code sets the text. The preset methods
    // therefore fill this box first and refresh the output line themselves by rebuilding the
    // template.
    connect(txtCustomtext, &QLineEdit::textEdited, this, &CRenameWidget::onCustomTextChnaged);
    connect(txtOutputName, &QLineEdit::textChanged, this, &CRenameWidget::onOutputTextChanged);
    connect(txtNumToStart, &QLineEdit::textChanged, this, &CRenameWidget::onStartNumberTextChanged);
    connect(txtNumToStart, &QLineEdit::editingFinished, this, &CRenameWidget::onStartNumberEditingFinished);
    connect(btnAddImageName, &QPushButton::clicked, this, &CRenameWidget::onAddImageClick);
    connect(btnAddSequence, &QPushButton::clicked, this, &CRenameWidget::onAddSequenceClick);
    connect(btnAddDate, &QPushButton::clicked, this, &CRenameWidget::onAddDateClick);
    connect(btnAddMetaData, &QPushButton::clicked, this, &CRenameWidget::onAddMetadataClick);
    connect(btnClear, &QPushButton::clicked, this, &CRenameWidget::onClearClick);
    connect(btnApply, &QPushButton::clicked, this, &CRenameWidget::onApplyClick);
    connect(rdoUpper, &QCheckBox::toggled, this, &CRenameWidget::onUpperClicked);
    connect(rdoLower, &QCheckBox::toggled, this, &CRenameWidget::onLowerClicked);
    connect(btnMore, &QPushButton::clicked, this, &CRenameWidget::onClickeMorebtn);
    connect(btnDone, &QPushButton::clicked, this, &CRenameWidget::onClickDoneBtn);
    connect(btnSavePreset, &QPushButton::clicked, this, &CRenameWidget::onSaveClick);
    // The dash and underscore boxes report clicks, so setChecked in code does not reach their
    // handlers. The upper and lower case boxes are connected to toggled and do react to it.
    connect(adddashchkbox, &QCheckBox::clicked, this, &CRenameWidget::on_adddashchkbox_clicked);
    connect(addunderscorechkbox, &QCheckBox::clicked, this, &CRenameWidget::on_addunderscorechkbox_clicked);
    connect(btnReset, &QPushButton::clicked, this, &CRenameWidget::on_btnReset_clicked);
    connect(addundescoreBtwVchkbox, &QCheckBox::clicked, this, &CRenameWidget::on_addundescoreBtwVchkbox_clicked);
    // The output line follows the choice between the current photo and all photos.
    connect(rdoRenameCurImage, &QRadioButton::toggled, this, &CRenameWidget::updateOutputName);
}

// The record's path comes first and the view's own path stands in when the record is missing or
// has none. A null view gives an empty string, and so an empty file name further on.
QString CRenameWidget::filePathOf(CViewerThumbnail *view)
{
    const CImageInfo *record = recordOf(view);
    if (record && !record->getFilePath().isEmpty())
        return record->getFilePath();
    return view ? view->getImagePath() : QString();
}

CImageInfo *CRenameWidget::currentRecord() const
{
    return recordOf(m_pSelectedImage);
}

// Checking the state alone is not enough: code can check a disabled button, and in single-image
// mode the choice of all photos must not count.
bool CRenameWidget::renamesAllImages() const
{
    return rdoRenameAllImages->isChecked() && rdoRenameAllImages->isEnabled();
}

// The current-image button is checked before the other is disabled, so the visible choice matches
// what will happen. Leaving the mode enables the choice of all photos again but does not go back
// to it.
void CRenameWidget::setSingleImageMode(bool singleImage)
{
    if (singleImage)
        rdoRenameCurImage->setChecked(true);
    rdoRenameAllImages->setEnabled(!singleImage);
    updateOutputName();
}

// Starts over for another photo, dropping the template through onClearClick; followPhoto is the
// variant that keeps it. A null photo is accepted and leaves the shown names as they were.
void CRenameWidget::setSelectedImage(CViewerThumbnail *selectedImage)
{
    m_pSelectedImage = selectedImage;
    onClearClick();
}

// A null viewer, or the photo already shown, is ignored.
void CRenameWidget::followPhoto(CViewerThumbnail *viewer)
{
    if (!viewer || viewer == m_pSelectedImage)
        return;
    // The template the user is writing stays; the names shown are the new photo's.
    m_pSelectedImage = viewer;
    txtSourceName->setText(QFileInfo(filePathOf(viewer)).fileName());
    updateOutputName();
}

// Fills the controls from the current photo's record. Each missing link (photo, file on disk,
// library tile, record, rename info) ends it there and leaves the remaining controls untouched,
// though the editor already counts as changed by then.
void CRenameWidget::setDefault()
{
    m_bChanged = true;
    if (!m_pSelectedImage || !QFileInfo::exists(m_pSelectedImage->getImagePath()))
        return;
    if (!m_pSelectedImage->getLibItemThumbnail()) {
        qCDebug(lcRename) << "CRenameWidget::setDefault:CLibraryItemThumbnail libItem is NULL";
        return;
    }
    const CImageInfo *record = currentRecord();
    if (!record) {
        qCDebug(lcRename) << "CRenameWidget::setDefault:CImageInfo imageInfo is NULL";
        return;
    }
    const QString fileName = QFileInfo(filePathOf(m_pSelectedImage)).fileName();
    txtSourceName->setText(fileName);
    // A first value for a photo without rename info, where the method returns before
    // updateOutputName can work out a name.
    txtOutputName->setText(fileName);
    const CImageRenameInfo *rename = record->getRenameInfo();
    if (!rename) {
        qCDebug(lcRename) << "CRenameWidget::setDefault:CImageRenameInfo renameInfo is NULL";
        return;
    }
    // This can only switch the box on; a record that does not number leaves it as the last preset
    // had it.
    if (rename->getRenameByNumber())
        txtNumToStart->setEnabled(true);
    // A stored setting of 0 means the current image alone. That scope is also taken when renaming
    // all is disabled, whatever the record says.
    if (rename->getRenameSetting() == 0 || !rdoRenameAllImages->isEnabled())
        rdoRenameCurImage->setChecked(true);
    else
        rdoRenameAllImages->setChecked(true);
    rdoLower->setChecked(false);
    rdoUpper->setChecked(false);
    adddashchkbox->setChecked(false);
    addunderscorechkbox->setChecked(false);
    cmbDate->setCurrentIndex(0);
    cmbImageName->setCurrentIndex(0);
    cmbMetadata->setCurrentIndex(0);
    cmbPreset->setCurrentIndex(0);
    cmBSequence->setCurrentIndex(0);
    // Metadata tokens draw on EXIF data, so the combo is offered only for a photo that has some.
    cmbMetadata->setEnabled(record->getIsExifAvailable());
    updateOutputName();
}

// Shared by the preset handler and the saving of a preset. The underscore between variables, the
// custom name, the start number and the scope are left alone.
void CRenameWidget::resetOptionControls()
{
    adddashchkbox->setChecked(false);
    addunderscorechkbox->setChecked(false);
    rdoLower->setChecked(false);
    rdoUpper->setChecked(false);
    cmbImageName->setCurrentIndex(0);
    cmbDate->setCurrentIndex(0);
    cmbMetadata->setCurrentIndex(0);
    cmBSequence->setCurrentIndex(0);
}

void CRenameWidget::onPresetClick(int index)
{
    // The options go back to their defaults before a preset is applied, because applySavedPreset
    // then sets upper case from the stored preset and a later reset would undo it.
    resetOptionControls();
    if (index >= BuiltInPresetCount) {
        if (index - BuiltInPresetCount < m_presets.size())
            applySavedPreset(m_presets.at(index - BuiltInPresetCount));
        return;
    }
    // A combo reports -1 when no row is current.
    if (index < 0)
        return;
    // A preset that counts starts again at 1. The CustomName preset is left out of the enabling
    // here and below, so its boxes get their defaults but keep the enabled state they had.
    if (CRenameNameBuilder::usesSequence(index)) {
        txtNumToStart->setText(DefaultStartNumber);
        m_strStartNumber = DefaultStartNumber;
        if (index != CRenameNameBuilder::CustomName)
            txtNumToStart->setEnabled(true);
    } else {
        txtNumToStart->setEnabled(false);
    }
    if (CRenameNameBuilder::usesCustomName(index)) {
        txtCustomtext->setText(DefaultCustomName);
        if (index != CRenameNameBuilder::CustomName)
            txtCustomtext->setEnabled(true);
    } else {
        txtCustomtext->setEnabled(false);
    }
    // Comes last because rebuilding the template also works out the output name, which reads the
    // start number and custom name set above.
    applyPreset(index);
}

// Choosing a row in a token combo does not touch the template; the Add button beside it reads the
// row when pressed.
void CRenameWidget::onImageNameClick(int) {}
void CRenameWidget::onSequenceClick(int) {}
void CRenameWidget::onDateClick(int) {}
void CRenameWidget::onMetadataClick(int) {}
void CRenameWidget::onOutputTextChanged(const QString &) {}
void CRenameWidget::onStartNumberTextChanged(const QString &) {}
void CRenameWidget::onUnderScoreClicked(bool) {}
void CRenameWidget::onHypenClicked(bool) {}

void CRenameWidget::onClearClick()
{
    txtInputWindow->clear();
    applyPreset(0);
    // Selecting the row that is already current sends no signal. Going by way of row 1 makes the
    // step to row 0 a real change, so onPresetClick(0) runs and restores the options, start number
    // and custom name too.
    cmbPreset->setCurrentIndex(1);
    cmbPreset->setCurrentIndex(0);
    if (m_pSelectedImage)
        txtSourceName->setText(QFileInfo(filePathOf(m_pSelectedImage)).fileName());
    updateOutputName();
}

// ---- Template input -------------------------------------------------------------------------------------

QTextCharFormat CRenameWidget::chipFormat(const QString &token) const
{
    // The chip's size comes from the token text in the box's own font. A token 60 pixels wide with
    // an average character of 7 gives 60 + 3 + 2 = 65; an ascent of 12 and a descent of 4 give a
    // height of 17.
    const QFont font = txtInputWindow->document()->defaultFont();
    const QFontMetrics metrics(font);
    // A narrow margin after the text keeps neighbouring chips apart.
    const QSize size(metrics.horizontalAdvance(token) + metrics.averageCharWidth() / 2 + 2,
                     metrics.ascent() + metrics.descent() + 1);
    QImage chip(size, QImage::Format_ARGB32_Premultiplied);
    chip.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is copied into the format; an image
        // should not be copied or handed on while it is still being painted.
        QPainter painter(&chip);
        // Drawn in the font it was measured in, so the whole token text fits.
        painter.setFont(font);
        painter.setPen(QPen(QBrush(Qt::darkBlue), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawText(QRectF(chip.rect()), token, QTextOption());
    }
    // The format carries the picture for the renderer and the token text for
    // readTemplateFromInput, which is the only way to tell later what a chip stands for.
    QTextCharFormat format;
    format.setObjectType(CTextObject::ChipObjectType);
    format.setProperty(CTextObject::ChipImageProperty, chip);
    format.setProperty(CTextObject::ChipTokenProperty, token);
    return format;
}

// A chip is a single object replacement character whose format says what to draw, so the cursor,
// Delete and undo treat it as one character.
void CRenameWidget::insertTokenChip(const QString &token)
{
    const QTextCharFormat format = chipFormat(token);
    QTextCursor cursor = txtInputWindow->textCursor();
    if (cursor.position() > 0)
        cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    txtInputWindow->setTextCursor(cursor);
    // What is typed next must not take the chip's format along.
    txtInputWindow->setCurrentCharFormat(QTextCharFormat());
    txtInputWindow->setFocus();
}

// The first element gets no space before it. The plain format keeps the space from taking over the
// format of a neighbouring chip.
void CRenameWidget::insertSeparatorSpace()
{
    if (m_tokenMap.isEmpty())
        return;
    txtInputWindow->textCursor().insertText(QStringLiteral(" "), QTextCharFormat());
}

void CRenameWidget::addTokenFromTable(const QComboBox *combo, const QStringList &tokens)
{
    // An empty answer means that no row is current or the row lies outside the table; then neither
    // a space nor a chip is added.
    const QString token = tokens.value(combo->currentIndex());
    if (token.isEmpty())
        return;
    insertSeparatorSpace();
    insertTokenChip(token);
}

void CRenameWidget::onAddImageClick()
{
    addTokenFromTable(cmbImageName, tokensOf(RenameImageNameTokens));
}

void CRenameWidget::onAddSequenceClick()
{
    addTokenFromTable(cmBSequence, tokensOf(RenameSequenceTokens));
}

void CRenameWidget::onAddDateClick()
{
    addTokenFromTable(cmbDate, tokensOf(RenameDateTokens));
}

void CRenameWidget::onAddMetadataClick()
{
    addTokenFromTable(cmbMetadata, tokensOf(RenameMetadataTokens));
}

// Replaces the whole template with one built-in token. An index outside the built-in table is
// ignored, which leaves saved presets to applySavedPreset.
void CRenameWidget::applyPreset(int index)
{
    if (index < 0 || index >= BuiltInPresetCount)
        return;
    txtInputWindow->clear();
    insertTokenChip(QLatin1String(RenamePresetTokens[index]));
    // Called directly because the constructor applies the first preset before the box's signals
    // are connected, and the map must be filled then as well.
    onInputTextChanged();
}

// Rebuilds the box from a saved preset, whose text marks each chip with an object replacement
// character while chipTokens names the chips in order. For chip, "-x", chip, the first mark takes
// token 0, "-x" is collected as plain text, and the second mark writes it out and takes token 1.
void CRenameWidget::setTemplateText(const QString &inputText, const QStringList &chipTokens)
{
    txtInputWindow->clear();
    int chip = 0;
    QString literal;
    // Collected characters go in as one plain run, and must be written before the next chip to
    // keep their order.
    const auto flushLiteral = [&] {
        if (!literal.isEmpty())
            txtInputWindow->textCursor().insertText(literal, QTextCharFormat());
        literal.clear();
    };
    for (const QChar c : inputText) {
        if (c == QChar::ObjectReplacementCharacter) {
            flushLiteral();
            // The counter moves on even when the token turns out unknown, so the chips after it
            // still get their own tokens.
            const QString token = chipTokens.value(chip++);
            // A chip the file does not name (written without its tokens) cannot be shown again.
            if (isToken(token))
                txtInputWindow->textCursor().insertText(QString(QChar::ObjectReplacementCharacter), chipFormat(token));
        } else if (c != u'\n' && c != u'\r') {
            literal += c;
        }
    }
    flushLiteral();
    onInputTextChanged();
}

// The template is read from the box itself after every change, so the chips and characters the user sees
// are exactly the template, in their order, whatever was typed, deleted, pasted or undone in between.
void CRenameWidget::readTemplateFromInput()
{
    RenameTokenMap tokens;
    const QTextDocument *document = txtInputWindow->document();
    // Return is blocked in the box, but pasted text can still bring line breaks, so every block is
    // read.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QString text = fragment.text();
            const QTextCharFormat format = fragment.charFormat();
            const QString chipToken = format.objectType() == CTextObject::ChipObjectType
                ? format.property(CTextObject::ChipTokenProperty).toString()
                : QString();
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text.at(i);
                // The key is the position in the document, where a block break counts as one, so
                // the same number indexes toPlainText(); currentSettingsAsPreset depends on that.
                // A fragment "abc" starting at 4 gives the keys 4, 5 and 6.
                const int position = fragment.position() + int(i);
                if (c == QChar::ObjectReplacementCharacter) {
                    if (isToken(chipToken))
                        tokens.insert(position, chipToken);
                } else if (c != u'{' && c != u'}') {
                    // Braces never enter the template: a token can only come from the combos and presets.
                    tokens.insert(position, QString(c));
                }
            }
        }
    }
    // The map is replaced as a whole, so entries for deleted characters, and a sequence token
    // appended by Apply, disappear with the next reading.
    m_tokenMap = tokens;
}

// The common path after any change to the template or its options: it reads the box again and then
// updates the output line, in that order, since the name is built from the map.
void CRenameWidget::onInputTextChanged()
{
    m_bChanged = true;
    // Typing next to a chip must give a plain character, not a second copy of the chip's format.
    if (txtInputWindow->currentCharFormat().objectType() == CTextObject::ChipObjectType)
        txtInputWindow->setCurrentCharFormat(QTextCharFormat());
    const QString text = txtInputWindow->toPlainText();
    readTemplateFromInput();
    updateOutputName();
    m_strPrevInputText = text;
}

// ---- Names ----------------------------------------------------------------------------------------------

CRenameNameBuilder::Options CRenameWidget::options() const
{
    CRenameNameBuilder::Options options;
    options.underscoreBetweenVariables = addundescoreBtwVchkbox->isChecked();
    options.upperCase = rdoUpper->isChecked();
    options.lowerCase = rdoLower->isChecked();
    options.spacesToDash = adddashchkbox->isChecked();
    options.spacesToUnderscore = addunderscorechkbox->isChecked();
    return options;
}

CRenameNameBuilder::Context CRenameWidget::contextFor(const QString &sequence, int total,
                                                      const CImageInfo *record) const
{
    CRenameNameBuilder::Context context;
    context.customName = txtCustomtext->text();
    context.sequence = sequence;
    context.total = total;
    context.record = record;
    // When the current photo's record has no path, the name is built from the path of its view.
    // For other records no view is at hand here, so their path stays unset.
    if (record && record->getFilePath().isEmpty() && record == currentRecord())
        context.filePath = filePathOf(m_pSelectedImage);
    return context;
}

QString CRenameWidget::tokenValue(const QString &token, const QString &sequence, int total,
                                  const CImageInfo *record) const
{
    return CRenameNameBuilder::tokenValue(token, contextFor(sequence, total, record));
}

QString CRenameWidget::buildName(const QString &sequence, int total, const CImageInfo *record)
{
    m_strLastOutputName = CRenameNameBuilder::buildName(m_tokenMap, options(), contextFor(sequence, total, record));
    return m_strLastOutputName;
}

// Gives several photos under the custom name preset different names by adding a sequence token at
// the end. A template already holding a Sequence or Image token stays as it is. With the keys 0 to
// 2 the new token gets key 3; in an empty map it gets 0.
RenameTokenMap CRenameWidget::runTemplate(int photoCount) const
{
    RenameTokenMap tokens = m_tokenMap;
    if (photoCount < 2 || cmbPreset->currentText() != CustomNameCaption)
        return tokens;
    for (const QString &entry : tokens) {
        if (entry.contains(QLatin1String("Sequence")) || entry.contains(QLatin1String("Image")))
            return tokens;
    }
    tokens.insert(tokens.isEmpty() ? 0 : tokens.lastKey() + 1, AutomaticSequenceToken);
    return tokens;
}

// Names the first count photos, yet passes the size of the whole selection as the total, so a
// partial run is built with the same total as the full one.
QStringList CRenameWidget::runNames(const QList<CViewerThumbnail *> &views, int count)
{
    QList<const CImageInfo *> records;
    // A photo without a record still adds a null entry, which keeps names.at(i) belonging to
    // views.at(i).
    for (int i = 0; i < count && i < views.size(); ++i)
        records << recordOf(views.at(i));
    const CRenameNameBuilder::Context first = contextFor(txtNumToStart->text(), int(views.size()), nullptr);
    const QStringList names =
        CRenameNameBuilder::buildNames(runTemplate(int(views.size())), options(), first, records);
    if (!names.isEmpty())
        m_strLastOutputName = names.constLast();
    return names;
}

void CRenameWidget::updateOutputName()
{
    CImageInfo *record = currentRecord();
    if (!record)
        return;
    const QList<CViewerThumbnail *> selection = CAppModel::getInstance()->getSelectedImages();
    // The place is -1 when the current photo is not selected, and it is then named on its own. For
    // the third of five photos the place is 2: three names are built and the last of them is
    // shown.
    const qsizetype place = selection.indexOf(m_pSelectedImage.data());
    // The current photo's own place in the selection decides its number when all photos are renamed.
    if (renamesAllImages() && place >= 0)
        txtOutputName->setText(runNames(selection, int(place) + 1).value(place));
    else
        txtOutputName->setText(buildName(txtNumToStart->text(), qMax(1, int(selection.size())), record));
}

// Stores a name for each selected photo that has rename info. Only the name is written here; the
// current photo's token map, flag and rename button are the business of onApplyClick.
void CRenameWidget::nameAllSelectedImages()
{
    const QList<CViewerThumbnail *> selection = CAppModel::getInstance()->getSelectedImages();
    const QStringList names = runNames(selection, int(selection.size()));
    for (int i = 0; i < selection.size(); ++i) {
        CViewerThumbnail *view = selection.at(i);
        // A photo passed over here has still used up its place in the run, so the names of those
        // after it do not shift.
        CImageInfo *record = recordOf(view);
        if (!record || !record->getRenameInfo())
            continue;
        if (view != m_pSelectedImage) {
            view->setRenameButtonHidden(false);
            record->getRenameInfo()->setRenameApplied(true);
        }
        record->getRenameInfo()->setRenamedFileName(names.value(i));
    }
}

// ---- Options --------------------------------------------------------------------------------------------

void CRenameWidget::onCustomTextChnaged(const QString &)
{
    // The custom name may stand anywhere in the template, so the output line always follows it.
    onInputTextChanged();
}

void CRenameWidget::onStartNumberEditingFinished()
{
    const QString text = txtNumToStart->text().trimmed();
    bool isNumber = false;
    // The validator lets through at most nine digits, which a qlonglong holds easily. An empty box
    // gives no warning and leaves m_strStartNumber at its last value.
    const qlonglong number = text.toLongLong(&isNumber);
    if (!text.isEmpty()
        && (!isNumber || number < CRenamePresetsFile::MinStartNumber || number > CRenamePresetsFile::MaxStartNumber)) {
        QMessageBox::warning(this, QString(),
                             tr("A number between 1 and 100000000 is required.  Nearest value inserted."));
        txtNumToStart->setText(DefaultStartNumber);
        m_strStartNumber = DefaultStartNumber;
    } else if (!text.isEmpty()) {
        m_strStartNumber = txtNumToStart->text();
    }
    markChanged();
    updateOutputName();
}

// Unchecking the other box calls its handler with false, which refreshes the output line but
// unchecks nothing further, so the two do not call each other in a loop.
void CRenameWidget::onUpperClicked(bool checked)
{
    if (checked)
        rdoLower->setChecked(false);
    onInputTextChanged();
}

void CRenameWidget::onLowerClicked(bool checked)
{
    if (checked)
        rdoUpper->setChecked(false);
    onInputTextChanged();
}

// The setChecked call sends no click, so the other box's handler does not run and the refresh
// below is the one that shows both changes.
void CRenameWidget::on_adddashchkbox_clicked(bool checked)
{
    if (checked)
        addunderscorechkbox->setChecked(false);
    onInputTextChanged();
}

void CRenameWidget::on_addunderscorechkbox_clicked(bool checked)
{
    if (checked)
        adddashchkbox->setChecked(false);
    onInputTextChanged();
}

void CRenameWidget::on_addundescoreBtwVchkbox_clicked(bool)
{
    onInputTextChanged();
}

void CRenameWidget::onClickeMorebtn()
{
    groupBox_2->setStyleSheet(styleSheetFor(groupBox_2->objectName()));
    // Changing the flags turns the child into a window and hides it, which is why show() has to
    // come at the end.
    groupBox_2->setWindowFlags(Qt::Sheet);
    // Polished as a window of its own, its captions may ask for a little more room.
    groupBox_2->ensurePolished();
    fitMorePanel();
    btnDone->setDefault(true);
    // As a window the panel is placed in screen coordinates, so it opens at the editor's own
    // corner.
    groupBox_2->move(pos());
    groupBox_2->setWindowTitle(tr("More Rename Options"));
    groupBox_2->show();
}

// The options already took effect as they were clicked; this refreshes the output line once more
// and puts the panel away without storing anything in a record.
void CRenameWidget::onClickDoneBtn()
{
    onInputTextChanged();
    groupBox_2->hide();
}

// ---- Apply, reset, close --------------------------------------------------------------------------------

void CRenameWidget::onApplyClick()
{
    // The flags are set before the record is checked, so after Apply the window closes without a
    // question even for a photo that has no record.
    m_bApplied = true;
    m_bDiscarded = false;
    m_bChanged = false;
    CImageInfo *current = currentRecord();
    if (!current || !current->getRenameInfo())
        return;
    const QList<CViewerThumbnail *> selection = CAppModel::getInstance()->getSelectedImages();
    // The record must get the template with its automatic sequence token, not the bare one in the
    // box, as that is what the photos are named by. The extra entry stays in m_tokenMap until the
    // box is read again.
    if (renamesAllImages())
        m_tokenMap = runTemplate(int(selection.size()));
    current->getRenameInfo()->setTokenMap(m_tokenMap);
    current->getRenameInfo()->setRenameApplied(true);
    m_pSelectedImage->setRenameButtonHidden(false);

    // When the current photo is part of the selection, the run gives it the name for its place.
    // Otherwise it is named separately below, after the selected photos if all are to be renamed.
    if (renamesAllImages() && selection.contains(m_pSelectedImage.data())) {
        nameAllSelectedImages();
    } else {
        // The current photo is named even when it is not among the selected photos: Apply was pressed for it.
        const int total = qMax(1, int(selection.size()));
        if (renamesAllImages())
            nameAllSelectedImages();
        current->getRenameInfo()->setRenamedFileName(buildName(txtNumToStart->text(), total, current));
    }
    updateOutputName();
}

void CRenameWidget::on_btnReset_clicked()
{
    // setDefault and onClearClick below raise m_bChanged again; m_bApplied stays set, and that is
    // what lets the window close without asking.
    m_bApplied = true;
    m_bDiscarded = false;
    m_bChanged = false;
    QList<CViewerThumbnail *> views;
    if (renamesAllImages())
        views = CAppModel::getInstance()->getSelectedImages();
    else
        views << m_pSelectedImage.data();
    // A null current photo may be in the list: recordOf answers null for it, so the view is not
    // touched. The stored name and token map remain in the record, with only the applied flag and
    // the button taken back.
    for (CViewerThumbnail *view : std::as_const(views)) {
        if (CImageInfo *record = recordOf(view); record && record->getRenameInfo()) {
            record->getRenameInfo()->setRenameApplied(false);
            view->setRenameButtonHidden(true);
        }
    }
    setDefault();
    onClearClick();
}

void CRenameWidget::onCancelClick()
{
    close();
}

// Applying sets m_bApplied, so this second close passes the check in closeEvent instead of raising
// the sheet again.
void CRenameWidget::onAlertClickApply()
{
    onApplyClick();
    close();
}

// The discard flag lets closeEvent through without writing anything to the records; closeEvent
// clears it again.
void CRenameWidget::onAlertClickDontApply()
{
    m_bDiscarded = true;
    close();
}

void CRenameWidget::markChanged()
{
    m_bChanged = true;
}

// The sheet is made on first use and kept, so its signals are connected once. While it is visible
// a further attempt to close does not show it again.
void CRenameWidget::showAlertSheet()
{
    if (!m_pAlertSheet) {
        m_pAlertSheet = std::make_unique<CAlertSheetWidget>();
        connect(m_pAlertSheet.get(), &CAlertSheetWidget::notifyApply, this, &CRenameWidget::onAlertClickApply);
        connect(m_pAlertSheet.get(), &CAlertSheetWidget::notifyDontApply, this, &CRenameWidget::onAlertClickDontApply);
    } else if (m_pAlertSheet->isVisible()) {
        return;
    }
    m_pAlertSheet->showOver(this);
}

void CRenameWidget::mousePressEvent(QMouseEvent *) {}

void CRenameWidget::keyPressEvent(QKeyEvent *event)
{
    // Keys typed into the boxes belong to the boxes; the window itself does nothing with the rest.
    event->accept();
}

void CRenameWidget::keyReleaseEvent(QKeyEvent *) {}

// The alert sheet is a window of its own and does not move with the editor by itself.
void CRenameWidget::moveEvent(QMoveEvent *event)
{
    if (m_pAlertSheet)
        m_pAlertSheet->move(pos());
    QWidget::moveEvent(event);
}

void CRenameWidget::closeEvent(QCloseEvent *event)
{
    // Unapplied changes stop the close and raise the sheet. Its answer sets m_bApplied or
    // m_bDiscarded and calls close() again, which then gets past this point.
    if (m_bChanged && !m_bApplied && !m_bDiscarded) {
        showAlertSheet();
        event->ignore();
        return;
    }
    CUtils::saveWindowPosition(QStringLiteral("Rename"), pos().x(), pos().y());
    // The flags are cleared for the next opening, as the widget can be shown again; an old
    // m_bApplied would otherwise suppress the question then.
    m_bApplied = false;
    m_bDiscarded = false;
    m_bChanged = false;
    groupBox_2->hide();
    if (m_pSaveWidget)
        m_pSaveWidget->hide();
    event->accept();
}

// The captions are replaced before the panel is measured, since its size depends on them.
void CRenameWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        fitMorePanel();
    }
}

bool CRenameWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Return would start a second paragraph in a box that is one line high. Answering true ends
    // the key press here; every other key goes on to the box.
    if (watched == txtInputWindow && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Saved presets --------------------------------------------------------------------------------------

void CRenameWidget::loadSavedPresets()
{
    // The problem text is kept beyond the log entry because the save sheet shows it. The names are
    // appended in list order, which is what ties a row to its place in m_presets.
    m_presets = CRenamePresetsFile::read(CUtils::getPresetsFilePath(), &m_strPresetsProblem);
    if (!m_strPresetsProblem.isEmpty())
        qCWarning(lcRename) << m_strPresetsProblem;
    for (const RenamePreset &preset : std::as_const(m_presets))
        cmbPreset->addItem(preset.name);
}

// The text boxes and the case are set before the template, because setTemplateText ends by
// building the output name from them.
void CRenameWidget::applySavedPreset(const RenamePreset &preset)
{
    txtCustomtext->setEnabled(true);
    txtCustomtext->setText(preset.customText);
    txtNumToStart->setEnabled(true);
    m_strStartNumber = QString::number(preset.startNumber);
    txtNumToStart->setText(m_strStartNumber);
    // A preset saved for all photos falls back to the current one while renaming all is disabled.
    if (preset.inputForAll && rdoRenameAllImages->isEnabled())
        rdoRenameAllImages->setChecked(true);
    else
        rdoRenameCurImage->setChecked(true);
    rdoUpper->setChecked(preset.upperCase);
    setTemplateText(preset.inputText, preset.chipTokens);
}

RenamePreset CRenameWidget::currentSettingsAsPreset(const QString &name) const
{
    RenamePreset preset;
    preset.name = name;
    preset.customText = txtCustomtext->text();
    preset.inputText = txtInputWindow->toPlainText();
    // The map mixes chips with plain characters; the object replacement character at the same
    // position in the text picks out the chips. The size check matters after Apply has appended a
    // sequence token: with three characters its key is 3, past the text, so it is not saved as a
    // chip.
    for (auto it = m_tokenMap.cbegin(); it != m_tokenMap.cend(); ++it) {
        if (it.key() < preset.inputText.size() && preset.inputText.at(it.key()) == QChar::ObjectReplacementCharacter)
            preset.chipTokens << it.value();
    }
    // An empty box converts to 0, which is raised to the smallest allowed start number.
    const int start = txtNumToStart->text().toInt();
    preset.startNumber = start >= CRenamePresetsFile::MinStartNumber ? start : CRenamePresetsFile::MinStartNumber;
    preset.inputForAll = rdoRenameAllImages->isChecked();
    preset.upperCase = rdoUpper->isChecked();
    return preset;
}

void CRenameWidget::onSaveClick()
{
    showSavePresetSheet();
}

// Builds the sheet on first use and reuses it afterwards with the name box emptied. A sheet
// already open is left alone, so a half-typed name survives another press of the button.
void CRenameWidget::showSavePresetSheet()
{
    if (!m_pSaveWidget) {
        m_pSaveWidget = new QWidget(this, Qt::Sheet);
        m_pSaveWidget->setObjectName(QStringLiteral("m_pSaveWidget"));
        m_pSaveWidget->setStyleSheet(styleSheetFor(m_pSaveWidget->objectName()));
        m_pSaveWidget->setWindowTitle(tr("Save Preset"));
        m_pSaveNameEdit = new QLineEdit(m_pSaveWidget);
        m_pSaveNameEdit->setObjectName(QStringLiteral("m_pSaveNameEdit"));
        auto *cancel = new QPushButton(tr("Cancel"), m_pSaveWidget);
        cancel->setObjectName(QStringLiteral("btnCancelPreset"));
        auto *save = new QPushButton(tr("Save"), m_pSaveWidget);
        save->setObjectName(QStringLiteral("btnSavePresetName"));
        save->setDefault(true);
        m_pSaveProblem = new QLabel(m_pSaveWidget);
        m_pSaveProblem->setWordWrap(true);
        auto *nameRow = new QHBoxLayout;
        nameRow->setContentsMargins(0, 0, 0, 0);
        nameRow->addWidget(new QLabel(tr("Name"), m_pSaveWidget));
        nameRow->addWidget(m_pSaveNameEdit);
        auto *buttonRow = new QHBoxLayout;
        buttonRow->setContentsMargins(0, 0, 0, 0);
        buttonRow->addStretch(1);
        buttonRow->addWidget(cancel);
        buttonRow->addWidget(save);
        auto *layout = new QVBoxLayout(m_pSaveWidget);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->addLayout(nameRow);
        layout->addWidget(m_pSaveProblem);
        layout->addLayout(buttonRow);
        connect(save, &QPushButton::clicked, this, &CRenameWidget::onClickButtonSave);
        connect(cancel, &QPushButton::clicked, this, &CRenameWidget::onClickButtonCancel);
        connect(m_pSaveNameEdit, &QLineEdit::returnPressed, this, &CRenameWidget::onClickButtonSave);
    } else if (!m_pSaveWidget->isHidden()) {
        return;
    } else {
        m_pSaveNameEdit->clear();
    }
    // A presets file that could not be read is named here, before a save replaces it.
    m_pSaveProblem->setText(m_strPresetsProblem);
    m_pSaveProblem->setVisible(!m_strPresetsProblem.isEmpty());
    // The width available to the wrapped message is 395 less the margins of 10 on either side,
    // hence 375. A message 32 pixels high gives 100 + 32 + 6 = 138.
    m_pSaveWidget->setFixedSize(395, m_strPresetsProblem.isEmpty() ? 100 : 100 + m_pSaveProblem->heightForWidth(375) + 6);
    m_pSaveWidget->show();
    m_pSaveNameEdit->setFocus();
}

void CRenameWidget::onClickButtonCancel()
{
    if (m_pSaveWidget && m_pSaveWidget->isVisible())
        m_pSaveWidget->close();
}

// Both the Save button and Return in the name box lead here; once the sheet is closed, a further
// call does nothing. A blank name leaves the sheet open for another try.
void CRenameWidget::onClickButtonSave()
{
    if (!m_pSaveWidget || !m_pSaveWidget->isVisible())
        return;
    const QString name = m_pSaveNameEdit->text().trimmed();
    if (name.isEmpty())
        return;
    // Taken before the controls are reset further down, or the upper case choice would be lost
    // from the preset.
    const RenamePreset preset = currentSettingsAsPreset(name);
    // Saving under a name already saved replaces that preset rather than listing the name twice.
    qsizetype index = 0;
    while (index < m_presets.size() && m_presets.at(index).name != name)
        ++index;
    if (index < m_presets.size()) {
        m_presets[index] = preset;
    } else {
        m_presets << preset;
        cmbPreset->addItem(name);
    }
    // Without the blocker, selecting the row would run onPresetClick and rebuild the template that
    // is already in the box. With 8 built-in presets, the second saved one is row 9.
    const QSignalBlocker block(cmbPreset);
    cmbPreset->setCurrentIndex(BuiltInPresetCount + int(index));
    // Of these options a preset stores only upper case, so the boxes are brought to the state that
    // choosing the preset from the list would give them.
    resetOptionControls();
    rdoUpper->setChecked(preset.upperCase);
    m_pSaveWidget->close();
    // Runs after the list and the combo are updated, so a preset that could not be written can
    // still be used while this editor exists.
    savePresets();
}

// Writes the whole list each time. Success clears the remembered reading problem, as the file that
// caused it has been replaced; a failure is shown to the user and leaves that text as it was.
bool CRenameWidget::savePresets()
{
    QString problem;
    if (CRenamePresetsFile::write(CUtils::getPresetsFilePath(), m_presets, &problem)) {
        m_strPresetsProblem.clear();
        return true;
    }
    QMessageBox::warning(this, tr("Save Preset"), problem);
    return false;
}
