#include "panels/CTextWatermarkWidget.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "model/CTextWatermark.h"
#include "panels/CApplyToBox.h"
#include "panels/CColourButton.h"
#include "panels/CToolPanelLook.h"
#include "panels/CWatermarkPropertiesBox.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QFontComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcTextWatermarkWidget, "pelicanstone.panels", QtWarningMsg)

namespace {
constexpr int NewFontSize = 18;
const QList<int> FontSizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
} // namespace

CTextWatermarkWidget::CTextWatermarkWidget(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    CToolPanelLook::apply(this, tr("Text Watermark"), QSize(525, 405));
    connectControls();
    m_pProperties->setWatermark(nullptr);
    m_pApply->setEnabled(false);
}

CTextWatermarkWidget::~CTextWatermarkWidget() = default;

void CTextWatermarkWidget::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout();

    auto *left = new QVBoxLayout();
    m_pText = new QPlainTextEdit(this);
    m_pText->setObjectName(QStringLiteral("txtWatermark"));
    left->addWidget(m_pText);
    auto *font = new QGroupBox(tr("Font"), this);
    auto *fontLayout = new QVBoxLayout(font);
    m_pFont = new QFontComboBox(font);
    m_pFont->setObjectName(QStringLiteral("cmbFont"));
    fontLayout->addWidget(m_pFont);
    auto *styleRow = new QHBoxLayout();
    m_pSize = new QComboBox(font);
    m_pSize->setObjectName(QStringLiteral("cmbSize"));
    m_pSize->setEditable(true);
    m_pSize->setValidator(new QIntValidator(1, 999, m_pSize));
    for (int size : FontSizes)
        m_pSize->addItem(QString::number(size));
    styleRow->addWidget(m_pSize);
    m_pColour = new CColourButton(Qt::black, font);
    m_pColour->setObjectName(QStringLiteral("btnFontColor"));
    styleRow->addWidget(m_pColour);
    m_pBold = addToggle(styleRow, QStringLiteral("B"), QStringLiteral("btnBold"));
    m_pItalic = addToggle(styleRow, QStringLiteral("I"), QStringLiteral("btnItalic"));
    m_pUnderline = addToggle(styleRow, QStringLiteral("U"), QStringLiteral("btnUnderline"));
    fontLayout->addLayout(styleRow);
    auto *alignRow = new QHBoxLayout();
    m_pAlignment = new QButtonGroup(this);
    const QStringList alignNames{QStringLiteral("btnAlignLeft"), QStringLiteral("btnAlignCenter"),
                                 QStringLiteral("btnAlignRight")};
    const QStringList alignTexts{tr("Left"), tr("Center"), tr("Right")};
    for (int i = 0; i < 3; ++i)
        m_pAlignment->addButton(addToggle(alignRow, alignTexts.at(i), alignNames.at(i)), i);
    fontLayout->addLayout(alignRow);
    left->addWidget(font);
    columns->addLayout(left);

    auto *right = new QVBoxLayout();
    m_pProperties = new CWatermarkPropertiesBox(this);
    right->addWidget(m_pProperties);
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
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

QPushButton *CTextWatermarkWidget::addToggle(QHBoxLayout *row, const QString &text, const QString &name)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setCheckable(true);
    row->addWidget(button);
    return button;
}

void CTextWatermarkWidget::connectControls()
{
    connect(m_pText, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_pText->toPlainText();
        edit([text](CTextWatermark *w) { w->setText(text); });
    });
    connect(m_pFont, &QFontComboBox::currentFontChanged, this, [this](const QFont &chosen) {
        edit([chosen](CTextWatermark *w) {
            QFont font = w->getFont();
            font.setFamily(chosen.family());
            w->setFont(font);
        });
    });
    connect(m_pSize, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (ok && size > 0)
            edit([size](CTextWatermark *w) { w->setFontSize(size); });
    });
    connect(m_pColour, &CColourButton::colourChosen, this,
            [this](const QColor &colour) { edit([colour](CTextWatermark *w) { w->setFontColor(colour); }); });
    connect(m_pBold, &QPushButton::toggled, this, [this](bool on) { edit([on](CTextWatermark *w) { w->setFontBold(on); }); });
    connect(m_pItalic, &QPushButton::toggled, this,
            [this](bool on) { edit([on](CTextWatermark *w) { w->setFontItalic(on); }); });
    connect(m_pUnderline, &QPushButton::toggled, this,
            [this](bool on) { edit([on](CTextWatermark *w) { w->setFontUnderline(on); }); });
    connect(m_pAlignment, &QButtonGroup::idClicked, this,
            [this](int alignment) { edit([alignment](CTextWatermark *w) { w->setTextAlignment(alignment); }); });
    connect(m_pProperties, &CWatermarkPropertiesBox::watermarkChanged, this, [this] { edit({}); });
    connect(m_pApply, &QPushButton::clicked, this, &CTextWatermarkWidget::onClickOK);
}

CTextWatermark *CTextWatermarkWidget::editedWatermark() const
{
    return static_cast<CTextWatermark *>(m_session.edited());
}

void CTextWatermarkWidget::setSelectedImage(CViewerThumbnail *viewer)
{
    m_pViewer = viewer;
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
    watermark->setFontSize(NewFontSize);
    watermark->setAlign(CWatermark::TopLeft);
    watermark->setTextAlignment(0);
    m_session.startNew(watermark);
    showWatermark();
    m_guard.markChanged();
    emit updateTextWatermark(watermark.data());
}

void CTextWatermarkWidget::editTextWatermark(CTextWatermark *watermark)
{
    if (!watermark)
        return;
    m_session.take(watermark, false);
    showWatermark();
}

void CTextWatermarkWidget::editTextWatermarkWithBackup(CTextWatermark *watermark)
{
    if (!watermark)
        return;
    m_session.take(watermark, true);
    showWatermark();
    emit updateTextWatermark(editedWatermark());
}

void CTextWatermarkWidget::updateUI(CTextWatermark *watermark)
{
    if (!watermark)
        return;
    const CTextWatermark *edited = editedWatermark();
    if (edited && edited->getWatermarkID() == watermark->getWatermarkID()) {
        showWatermark();
        return;
    }
    // The controls show another watermark than the one being edited: from now on they edit the one they
    // show, with its values kept so that dropping the changes gives them back.
    m_session.take(watermark, true);
    showWatermark();
    m_guard.markChanged();
}

void CTextWatermarkWidget::showWatermark()
{
    const CTextWatermark *watermark = editedWatermark();
    m_bShowing = true;
    m_pText->setPlainText(watermark->getText());
    m_pFont->setCurrentFont(watermark->getFont());
    m_pSize->setCurrentText(QString::number(watermark->getFontSize()));
    m_pColour->setColour(watermark->getFontColor());
    m_pBold->setChecked(watermark->getFontBold());
    m_pItalic->setChecked(watermark->getFontItalic());
    m_pUnderline->setChecked(watermark->getFontUnderline());
    if (QAbstractButton *button = m_pAlignment->button(watermark->getTextAlignment()))
        button->setChecked(true);
    m_pProperties->setWatermark(editedWatermark());
    m_pApplyTo->setApplyMode(watermark->getWatermarkApplyMode());
    m_pApply->setEnabled(true);
    m_bShowing = false;
}

void CTextWatermarkWidget::edit(const std::function<void(CTextWatermark *)> &write)
{
    CTextWatermark *watermark = editedWatermark();
    if (m_bShowing || !watermark)
        return;
    if (write)
        write(watermark);
    m_guard.markChanged();
    emit updateTextWatermark(watermark);
}

void CTextWatermarkWidget::onClickOK()
{
    CTextWatermark *watermark = editedWatermark();
    if (!m_pViewer || !watermark) {
        qCDebug(lcTextWatermarkWidget) << "CTextWatermarkWidget::onClickOK: no selected photo or no watermark";
        return;
    }
    const auto outcome = m_session.apply(m_pViewer, m_pApplyTo->applyMode());
    if (!outcome)
        return;
    // The session may have moved on to a copy it could share (see CWatermarkEditSession::apply).
    watermark = editedWatermark();
    m_pProperties->setWatermark(watermark);
    if (outcome->alreadyListed)
        emit updateTextWatermarkListWidget(watermark);
    else
        emit addTextWatermark(watermark);
    m_guard.markApplied();
}

void CTextWatermarkWidget::onAlertClickApply()
{
    onClickOK();
    close();
}

void CTextWatermarkWidget::onAlertClickDontApply()
{
    m_guard.markDropped();
    CWatermark *kept = m_session.dropChanges();
    if (kept)
        showWatermark();
    emit updateTextWatermark(static_cast<CTextWatermark *>(kept));
    close();
}

void CTextWatermarkWidget::closeEvent(QCloseEvent *event)
{
    m_guard.letClose(this, event, QStringLiteral("TextWatermark"));
}

void CTextWatermarkWidget::moveEvent(QMoveEvent *event)
{
    m_guard.follow(this);
    QWidget::moveEvent(event);
}
