/*
 * Edits a text watermark's wording, font, size, colour, style and alignment, on top of what the
 * base editor and the effects box handle. A watermark comes in as a new one or through one of the
 * edit methods, and showWatermark then copies it into the controls. From there each control's
 * signal goes through edit, which writes one value and calls changed. While m_bShowing is set edit
 * writes nothing, which keeps showing a watermark apart from changing it. Preview and apply
 * results leave as signals.
 */
#include "panels/CTextWatermarkWidget.h"

#include "library/CUtils.h"
#include "model/CTextWatermark.h"
#include "output/CEXIFTemplate.h"
#include "panels/CApplyToBox.h"
#include "panels/CColorLabel.h"
#include "panels/CPanelDialogs.h"
#include "panels/CPictureButtonLook.h"
#include "panels/CTextEffectsBox.h"
#include "panels/CWatermarkPropertiesBox.h"
#include "panels/core/CFontLibrary.h"
#include "panels/core/CWatermarkTokenTable.h"
#include "widgets/COwnedWindowPlacer.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {
// Point size of a new watermark; it is also the size FallbackSizeIndex points at in the standard
// list.
constexpr int NewFontSize = 18;
// The size offered when a font's sizes do not hold the one shown before: "18" among the standard sizes.
constexpr int FallbackSizeIndex = 9;
} // namespace

CTextWatermarkWidget::CTextWatermarkWidget(QWidget *parent)
    : CWatermarkEditor(QStringLiteral("TextWatermark"), parent)
{
    m_pExifTemplate = new QPushButton(tr("EXIF Template/Symbols"), this);
    m_pExifTemplate->setObjectName(QStringLiteral("btnEXIFTemplate"));
    QVBoxLayout *right = nullptr;
    // Has to run before the lines below: it fills right, and m_pProperties is used from the next
    // line on.
    QHBoxLayout *columns = buildFrame(&right, {m_pExifTemplate});
    QWidget *frame = m_pProperties->parentWidget();
    auto *left = new QVBoxLayout();
    left->setSpacing(0);
    m_pText = new QTextEdit(frame);
    m_pText->setObjectName(QStringLiteral("txtWatermark"));
    // Pasted text loses its formatting, in line with onTextChanged, which reads plain text only.
    m_pText->setAcceptRichText(false);
    m_pText->setMaximumHeight(120);
    // Set before connectControls, so this prompt is not taken for something the user typed.
    m_pText->setPlainText(QStringLiteral("Type your desired text here!"));
    left->addWidget(m_pText);
    left->addWidget(buildFontGroup(frame));
    left->addStretch();
    columns->addLayout(left);
    columns->addLayout(right);
    m_pProperties->setTileClearsOffsets(true);

    // Needed before any watermark is shown, because bindControls hands the watermark on to this
    // box.
    m_pEffects = new CTextEffectsBox(this);
    setMoreEffectsWindow(m_pEffects);
    connectControls();
    finishForm(tr("Text Watermark"), QSize(525, 405));
    m_pEffects->setWindowTitle(tr("Text Watermark"));
}

CTextWatermarkWidget::~CTextWatermarkWidget() = default;

QWidget *CTextWatermarkWidget::buildFontGroup(QWidget *parent)
{
    auto *font = new QGroupBox(tr("Font"), parent);
    font->setObjectName(QStringLiteral("groupBoxFont"));
    auto *fontLayout = new QVBoxLayout(font);
    auto *buttonRow = new QHBoxLayout();
    m_pBold = addToggle(buttonRow, QStringLiteral("textbold"), QStringLiteral("btnBold"), tr("Bold"), font);
    m_pItalic = addToggle(buttonRow, QStringLiteral("textitalic"), QStringLiteral("btnItalic"), tr("Italic"), font);
    m_pUnderline = addToggle(buttonRow, QStringLiteral("textunderline"), QStringLiteral("btnUnderLine"), tr("Underline"), font);
    m_pAlignment = new QButtonGroup(this);
    const struct {
        const char *stem;
        const char *name;
        QString tip;
    } alignments[] = {{"textalign_left", "btnAlignLeft", tr("Align Left")},
                      {"textalign_center", "btnAlignCenter", tr("Center")},
                      {"textalign_right", "btnAlignRight", tr("Align Right")}};
    // The index becomes the button's id and is the number stored as the text alignment: 0 left, 1
    // centre, 2 right. Reordering the table would change the meaning of stored values.
    for (int i = 0; i < 3; ++i)
        m_pAlignment->addButton(addToggle(buttonRow, QLatin1String(alignments[i].stem),
                                          QLatin1String(alignments[i].name), alignments[i].tip, font),
                                i);
    showAlignment(0);
    buttonRow->addStretch();
    fontLayout->addLayout(buttonRow);

    auto *nameRow = new QHBoxLayout();
    nameRow->addWidget(new QLabel(tr("Name"), font));
    m_pFont = new QFontComboBox(font);
    m_pFont->setObjectName(QStringLiteral("cmbFont"));
    // The list is as wide as the column allows, not as wide as the longest family name.
    m_pFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pFont->setMinimumContentsLength(12);
    nameRow->addWidget(m_pFont, 1);
    fontLayout->addLayout(nameRow);

    auto *sizeRow = new QHBoxLayout();
    sizeRow->addWidget(new QLabel(tr("Size"), font));
    m_pSize = new QComboBox(font);
    m_pSize->setObjectName(QStringLiteral("cmbSize"));
    m_pSize->setInsertPolicy(QComboBox::NoInsert);
    // Room for a typed three-digit size such as "300", not only for the two digits of the listed ones.
    m_pSize->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pSize->setMinimumContentsLength(4);
    sizeRow->addWidget(m_pSize);
    sizeRow->addWidget(new QLabel(tr("Color"), font));
    // Made without a parent; it gets the font group as its parent when sizeRow is added to that
    // group's layout.
    m_pColour = new CColorLabel;
    m_pColour->setObjectName(QStringLiteral("lblFontColor"));
    m_pColour->setFixedSize(50, 20);
    m_pColour->setLabelColor(Qt::black);
    sizeRow->addWidget(m_pColour);
    sizeRow->addStretch();
    fontLayout->addLayout(sizeRow);

    m_pAddFont = new QPushButton(tr("Add Font"), font);
    m_pAddFont->setObjectName(QStringLiteral("btnAddFont"));
    m_pAddFont->setMinimumSize(120, 25);
    fontLayout->addWidget(m_pAddFont, 0, Qt::AlignLeft);
    // Called directly because the font list is not connected yet; without it the size list would
    // stay empty until the user picked another font.
    findSizes(m_pFont->currentFont());
    return font;
}

QPushButton *CTextWatermarkWidget::addToggle(QHBoxLayout *row, const QString &stem, const QString &name,
                                             const QString &tip, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setToolTip(tip);
    CPictureButtonLook::setUp(button, stem, 32);
    row->addWidget(button);
    return button;
}

void CTextWatermarkWidget::connectControls()
{
    connect(m_pText, &QTextEdit::textChanged, this, &CTextWatermarkWidget::onTextChanged);
    // The sizes follow the font before the font is written, so a size it lacks is not kept.
    connect(m_pFont, &QFontComboBox::currentFontChanged, this, &CTextWatermarkWidget::findSizes);
    connect(m_pFont, &QFontComboBox::currentFontChanged, this, &CTextWatermarkWidget::updateFont);
    connect(m_pSize, &QComboBox::currentTextChanged, this, &CTextWatermarkWidget::updateSize);
    connect(m_pColour, &CColorLabel::setColor, this, &CTextWatermarkWidget::changeFontColor);
    // A style button shows whether its style is on, whoever switched it.
    for (QPushButton *style : {m_pBold, m_pItalic, m_pUnderline}) {
        // Separate from the connections that write, so the picture also follows when showWatermark
        // switches a style and nothing may be written.
        connect(style, &QPushButton::toggled, this, [style](bool on) {
            CPictureButtonLook::show(style, on ? CPictureButtonLook::SwitchedOn : CPictureButtonLook::Off);
        });
    }
    connect(m_pBold, &QPushButton::toggled, this, [this](bool on) { edit([on](CTextWatermark *w) { w->setFontBold(on); }); });
    connect(m_pItalic, &QPushButton::toggled, this,
            [this](bool on) { edit([on](CTextWatermark *w) { w->setFontItalic(on); }); });
    connect(m_pUnderline, &QPushButton::toggled, this,
            [this](bool on) { edit([on](CTextWatermark *w) { w->setFontUnderline(on); }); });
    // idClicked comes from clicks alone, so showAlignment can check buttons without writing an
    // alignment.
    connect(m_pAlignment, &QButtonGroup::idClicked, this, [this](int alignment) {
        showAlignment(alignment);
        edit([alignment](CTextWatermark *w) { w->setTextAlignment(alignment); });
    });
    connect(m_pAddFont, &QPushButton::clicked, this, &CTextWatermarkWidget::slotAddFont);
    connect(m_pExifTemplate, &QPushButton::clicked, this, &CTextWatermarkWidget::onClickEXIFTemplate);
}

CTextWatermark *CTextWatermarkWidget::editedWatermark() const
{
    // The cast is unchecked. It holds because the watermarks this class passes to startNew and
    // take are text watermarks; null stays null.
    return static_cast<CTextWatermark *>(edited());
}

void CTextWatermarkWidget::createTextWatermark()
{
    auto watermark = QSharedPointer<CTextWatermark>::create();
    watermark->setTextWatermark(true);
    QFont font = CTextWatermarkFields::defaultFont();
    font.setPointSize(NewFontSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    watermark->setFont(font);
    // The size goes into the font and also in by its own setter; showWatermark and updateSize read
    // it back through getFontSize.
    watermark->setFontSize(NewFontSize);
    watermark->setAlign(CWatermark::TopLeft);
    watermark->setTextAlignment(0);
    startNew(watermark);
}

void CTextWatermarkWidget::startNewWatermark()
{
    createTextWatermark();
}

void CTextWatermarkWidget::editTextWatermark(CTextWatermark *watermark)
{
    if (!watermark)
        return;
    take(watermark, false);
    // Showing a watermark changes nothing: only what the user changes after it asks.
    showWatermark();
}

void CTextWatermarkWidget::editTextWatermarkWithBackup(CTextWatermark *watermark)
{
    if (!watermark)
        return;
    // Unlike editTextWatermark, this keeps the watermark's present values to go back to, and
    // announces a preview once the controls show it.
    take(watermark, true);
    showWatermark();
    announcePreview(watermark);
}

void CTextWatermarkWidget::updateUI(CTextWatermark *watermark)
{
    if (!watermark)
        return;
    const CTextWatermark *edited = editedWatermark();
    // Watermarks are matched by ID, not by address. On a match the controls are filled from the
    // watermark being edited, so values that differ in the object passed in are not picked up.
    if (edited && edited->getWatermarkID() == watermark->getWatermarkID()) {
        showWatermark();
        return;
    }
    // The controls show another watermark than the one being edited: from now on they edit the one they
    // show, with its values kept so that dropping the changes gives them back.
    take(watermark, true);
    showWatermark();
}

void CTextWatermarkWidget::showWatermark()
{
    const CTextWatermark *watermark = editedWatermark();
    if (!watermark)
        return;
    m_bShowing = true;
    m_pText->setPlainText(watermark->getText());
    // The font goes before the size: a changed font makes findSizes rebuild the size list and
    // choose an entry itself, which would replace a size shown earlier.
    m_pFont->setCurrentFont(watermark->getFont());
    // A size outside the list, say 300, can be shown only as typed text; if the list is not
    // editable it is left without a choice, and the watermark keeps its size.
    const int size = m_pSize->findText(QString::number(watermark->getFontSize()));
    if (size >= 0)
        m_pSize->setCurrentIndex(size);
    else if (m_pSize->isEditable())
        m_pSize->setEditText(QString::number(watermark->getFontSize()));
    else
        m_pSize->setCurrentIndex(-1);
    m_pColour->setLabelColor(watermark->getFontColor());
    m_pBold->setChecked(watermark->getFontBold());
    m_pItalic->setChecked(watermark->getFontItalic());
    m_pUnderline->setChecked(watermark->getFontUnderline());
    // Any other number leaves the alignment buttons as they were.
    if (watermark->getTextAlignment() >= 0 && watermark->getTextAlignment() <= 2)
        showAlignment(watermark->getTextAlignment());
    // Still inside the m_bShowing section, so that signals from filling the shared controls do not
    // come back through edit.
    bindControls(editedWatermark());
    m_pApplyTo->setApplyMode(watermark->getWatermarkApplyMode());
    m_pApply->setEnabled(true);
    m_bShowing = false;
}

void CTextWatermarkWidget::bindControls(CWatermark *watermark)
{
    // The base binds its own controls and the effects box gets the same watermark, so both always
    // work on one object. A null watermark is passed on too, and the effects box accepts it.
    CWatermarkEditor::bindControls(watermark);
    m_pEffects->setWatermark(static_cast<CTextWatermark *>(watermark));
}

void CTextWatermarkWidget::showAlignment(int alignment)
{
    // The alignment in use is marked and cannot be chosen again.
    for (QAbstractButton *button : m_pAlignment->buttons()) {
        const bool chosen = m_pAlignment->id(button) == alignment;
        // The group is exclusive and ignores unchecking its checked button. Going from left to
        // right, the call on the left button does nothing, and checking the right one later in the
        // loop unchecks it, so the order of the buttons does not matter.
        button->setChecked(chosen);
        button->setEnabled(!chosen);
        CPictureButtonLook::show(static_cast<QPushButton *>(button),
                                 chosen ? CPictureButtonLook::Chosen : CPictureButtonLook::Off);
    }
}

void CTextWatermarkWidget::edit(const std::function<void(CTextWatermark *)> &write)
{
    // The gate for changes made in this form: with no watermark, or while one is being shown, the
    // write is skipped and changed is not called.
    CTextWatermark *watermark = editedWatermark();
    if (m_bShowing || !watermark)
        return;
    write(watermark);
    changed();
}

void CTextWatermarkWidget::onTextChanged()
{
    // Runs on each change of the text, including tokens put in by insertExifTokens, and writes the
    // whole text again.
    const QString text = m_pText->toPlainText();
    edit([text](CTextWatermark *w) { w->setText(text); });
}

void CTextWatermarkWidget::findSizes(const QFont &font)
{
    // Read before the list is cleared, so the same size can be chosen again under the new font.
    const QString shown = m_pSize->currentText();
    {
        // Clearing and refilling would otherwise send passing sizes to updateSize, which would
        // write them into the watermark.
        const QSignalBlocker block(m_pSize);
        m_pSize->clear();
        const QString style = QFontDatabase::styleString(font);
        QList<int> sizes;
        const bool scalable = QFontDatabase::isSmoothlyScalable(font.family(), style);
        sizes = scalable ? QFontDatabase::standardSizes() : QFontDatabase::smoothSizes(font.family(), style);
        // A font that names no sizes of its own is drawn at any size.
        if (sizes.isEmpty())
            sizes = QFontDatabase::standardSizes();
        for (int size : sizes)
            m_pSize->addItem(QString::number(size));
        // Scalable fonts, and those that fall back on the standard sizes, accept a typed size; a
        // font with a fixed set of sizes offers only its list.
        m_pSize->setEditable(scalable || sizes == QFontDatabase::standardSizes());
        // Adding the first item to an empty list selects it. Undoing that makes the choice below a
        // real change, which is then announced and written.
        m_pSize->setCurrentIndex(-1);
    }
    const int index = m_pSize->findText(shown);
    // Signals are on again here, so the size chosen reaches updateSize. With "12" shown and
    // listed, 12 stays; a typed "300" is not in the list, so the fallback entry is taken. A list
    // of fewer than ten sizes has no such entry and is left without a choice, and the watermark
    // keeps its size.
    m_pSize->setCurrentIndex(index >= 0 ? index : (m_pSize->count() > FallbackSizeIndex ? FallbackSizeIndex : -1));
}

void CTextWatermarkWidget::updateSize(const QString &text)
{
    CTextWatermark *watermark = editedWatermark();
    // Empty text means the user has cleared the field to type a new size, or nothing is chosen in
    // the list; neither is an error, so the field is not refilled.
    if (m_bShowing || !watermark || text.isEmpty())
        return;
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    // ok is false for text that is not a whole number and for one too large for an int; the limits
    // then bound the rest. The blocker keeps the restored size from calling this method again.
    if (!ok || size < CTextWatermarkFields::MinFontSize || size > CTextWatermarkFields::MaxFontSize) {
        // Not a size a watermark may have: it keeps the one it has, and the list shows it again.
        const QSignalBlocker block(m_pSize);
        const int index = m_pSize->findText(QString::number(watermark->getFontSize()));
        if (index >= 0)
            m_pSize->setCurrentIndex(index);
        if (m_pSize->isEditable())
            m_pSize->setEditText(QString::number(watermark->getFontSize()));
        return;
    }
    edit([size](CTextWatermark *w) { w->setFontSize(size); });
}

void CTextWatermarkWidget::updateFont(const QFont &chosen)
{
    edit([chosen](CTextWatermark *w) {
        // Only the family is taken from the font list. Writing the chosen font whole would also
        // replace the other attributes held in the watermark's font.
        QFont font = w->getFont();
        font.setFamily(chosen.family());
        w->setFont(font);
    });
}

void CTextWatermarkWidget::changeFontColor(const QColor &colour)
{
    edit([colour](CTextWatermark *w) { w->setFontColor(colour); });
}

void CTextWatermarkWidget::onClickEXIFTemplate()
{
    CTextWatermark *watermark = editedWatermark();
    if (!watermark)
        return;
    auto dialog = std::make_unique<CEXIFTemplate>(watermark, this);
    // Whole on the screen, its title bar in reach, and kept above this editor.
    COwnedWindowPlacer::placeOwned(dialog.get(), this);
    // Blocks until the dialog is closed. The dialog is still owned here afterwards, which the
    // reading of m_bCancelled needs.
    dialog->exec();
    if (!dialog->m_bCancelled)
        insertExifTokens();
}

void CTextWatermarkWidget::insertExifTokens()
{
    const CTextWatermark *watermark = editedWatermark();
    if (!watermark)
        return;
    // The list is complete before the text is touched, because each insertion below sends the new
    // text to the watermark through onTextChanged.
    const QList<CWatermarkTokenTable::Insertion> insertions = CWatermarkTokenTable::insertionsFor(*watermark);
    // Symbols go where the user left the cursor, before any paragraph added at the end can move it.
    QTextCursor cursor = m_pText->textCursor();
    for (const CWatermarkTokenTable::Insertion &insertion : insertions) {
        // The cursor moves past what it inserts, so several symbols end up in list order. Text the
        // user had selected is replaced by the first of them.
        if (insertion.atCursor)
            cursor.insertText(insertion.text);
    }
    // textCursor gave a copy; setting it back puts the visible cursor behind the inserted symbols.
    m_pText->setTextCursor(cursor);
    for (const CWatermarkTokenTable::Insertion &insertion : insertions) {
        // append starts a new paragraph at the end of the text for each of these.
        if (!insertion.atCursor)
            m_pText->append(insertion.text);
    }
}

void CTextWatermarkWidget::slotAddFont()
{
    const QString chosen = CPanelDialogs::pickFile(this, tr("Open Font"), QDir::homePath(),
                                                   tr("Font Files (*.ttf *.otf )"));
    // No file was chosen, so nothing is reported.
    if (chosen.isEmpty())
        return;
    QString error;
    const QStringList families = CFontLibrary::addFont(chosen, &error);
    if (families.isEmpty()) {
        CUtils::showInformation(error);
        return;
    }
    // The font list offers the new families at once; the one added is chosen.
    m_pFont->setFontFilters(m_pFont->fontFilters());
    // This goes through the same signals as a pick by the user: the size list is rebuilt and the
    // family is written into the watermark being edited. A file with several families selects the
    // first.
    m_pFont->setCurrentFont(QFont(families.first()));
}

void CTextWatermarkWidget::announcePreview(CWatermark *watermark)
{
    emit updateTextWatermark(static_cast<CTextWatermark *>(watermark));
}

void CTextWatermarkWidget::announceApplied(CWatermark *watermark, bool alreadyListed)
{
    // A watermark already in the list only has its entry refreshed; adding it again would announce
    // it as a second one.
    if (alreadyListed)
        emit updateTextWatermarkListWidget(watermark);
    else
        emit addTextWatermark(static_cast<CTextWatermark *>(watermark));
}
