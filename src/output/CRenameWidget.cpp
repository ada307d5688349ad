#include "output/CRenameWidget.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "model/CImageRenameInfo.h"
#include "output/core/CRenameNameBuilder.h"
#include "workspace/CAlertSheetWidget.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {
const QString DefaultCustomName = QStringLiteral("Untitled");
const QString DefaultStartNumber = QStringLiteral("1");

CImageInfo *recordOf(CViewerThumbnail *view)
{
    CLibraryItemThumbnail *tile = view ? view->getLibItemThumbnail() : nullptr;
    return tile ? tile->getImageInfo() : nullptr;
}
} // namespace

CRenameWidget::CRenameWidget(CViewerThumbnail *selectedImage, QWidget *parent)
    : QWidget(parent)
    , m_pSelectedImage(selectedImage)
{
    buildForm();
    setObjectName(QStringLiteral("this"));
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(CUtils::darkDialogStyleSheet());

    setDefault();
    connect(cmbPreset, &QComboBox::currentIndexChanged, this, &CRenameWidget::onPresetClick);
    connect(txtCustomtext, &QLineEdit::textEdited, this, &CRenameWidget::markChanged);
    connect(txtNumToStart, &QLineEdit::textEdited, this, &CRenameWidget::markChanged);
    connect(txtCustomtext, &QLineEdit::textEdited, this, &CRenameWidget::updateOutputName);
    connect(txtNumToStart, &QLineEdit::editingFinished, this, &CRenameWidget::updateOutputName);
    connect(rdoRenameCurImage, &QRadioButton::toggled, this, &CRenameWidget::updateOutputName);
    connect(btnClear, &QPushButton::clicked, this, &CRenameWidget::onClearClick);
    connect(btnApply, &QPushButton::clicked, this, &CRenameWidget::onApplyClick);
    connect(btnReset, &QPushButton::clicked, this, &CRenameWidget::on_btnReset_clicked);
    rdoRenameAllImages->setChecked(true);
    onClearClick();
}

CRenameWidget::~CRenameWidget() = default;

void CRenameWidget::buildForm()
{
    setWindowTitle(tr("File Rename Template Editor"));

    cmbPreset = new QComboBox(this);
    cmbPreset->setObjectName(QStringLiteral("cmbPreset"));
    cmbPreset->addItems(CRenameNameBuilder::presetCaptions());
    txtCustomtext = new QLineEdit(DefaultCustomName, this);
    txtCustomtext->setObjectName(QStringLiteral("txtCustomtext"));
    txtNumToStart = new QLineEdit(DefaultStartNumber, this);
    txtNumToStart->setObjectName(QStringLiteral("txtNumToStart"));
    txtNumToStart->setValidator(new QIntValidator(0, 100000000, txtNumToStart));
    txtNumToStart->setMaximumWidth(80);

    auto *groupBox = new QGroupBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    txtSourceName = new QLineEdit(groupBox);
    txtSourceName->setObjectName(QStringLiteral("txtSourceName"));
    txtSourceName->setEnabled(false);
    txtOutputName = new QLineEdit(groupBox);
    txtOutputName->setObjectName(QStringLiteral("txtOutputName"));
    txtOutputName->setEnabled(false);
    auto *names = new QVBoxLayout(groupBox);
    names->addWidget(new QLabel(tr("Source Name"), groupBox));
    names->addWidget(txtSourceName);
    names->addWidget(new QLabel(tr("Output Name"), groupBox));
    names->addWidget(txtOutputName);

    rdoRenameCurImage = new QRadioButton(tr("Apply Rename Setting to Current Image"), this);
    rdoRenameCurImage->setObjectName(QStringLiteral("rdoRenameCurImage"));
    rdoRenameAllImages = new QRadioButton(tr("Apply Rename Setting to All Images"), this);
    rdoRenameAllImages->setObjectName(QStringLiteral("rdoRenameAllImages"));
    auto *scope = new QButtonGroup(this);
    scope->setObjectName(QStringLiteral("buttonGroup_Setting"));
    scope->addButton(rdoRenameCurImage);
    scope->addButton(rdoRenameAllImages);

    btnReset = new QPushButton(tr("Reset All"), this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnClear = new QPushButton(tr("Clear"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnApply = new QPushButton(tr("Apply"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));

    auto *preset = new QGridLayout;
    preset->addWidget(new QLabel(tr("Preset:"), this), 0, 0);
    preset->addWidget(cmbPreset, 0, 1, 1, 3);
    preset->addWidget(new QLabel(tr("Preset Text:"), this), 1, 0);
    preset->addWidget(txtCustomtext, 1, 1);
    preset->addWidget(new QLabel(tr("Start Number:"), this), 1, 2);
    preset->addWidget(txtNumToStart, 1, 3);
    preset->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnReset);
    buttons->addStretch(1);
    buttons->addWidget(btnClear);
    buttons->addWidget(btnApply);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(preset);
    layout->addWidget(groupBox);
    layout->addWidget(rdoRenameCurImage);
    layout->addWidget(rdoRenameAllImages);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setFixedSize(333, 300);
}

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

void CRenameWidget::setSingleImageMode(bool singleImage)
{
    if (singleImage)
        rdoRenameCurImage->setChecked(true);
    rdoRenameAllImages->setEnabled(!singleImage);
}

void CRenameWidget::setSelectedImage(CViewerThumbnail *selectedImage)
{
    m_pSelectedImage = selectedImage;
    onClearClick();
}

void CRenameWidget::setDefault()
{
    m_bChanged = true;
    if (!m_pSelectedImage || !QFileInfo::exists(m_pSelectedImage->getImagePath()))
        return;
    const CImageInfo *record = currentRecord();
    if (!record)
        return;
    const QString fileName = QFileInfo(filePathOf(m_pSelectedImage)).fileName();
    txtSourceName->setText(fileName);
    txtOutputName->setText(fileName);
    const CImageRenameInfo *rename = record->getRenameInfo();
    if (!rename)
        return;
    if (rename->getRenameByNumber())
        txtNumToStart->setEnabled(true);
    if (rename->getRenameSetting() == 0)
        rdoRenameCurImage->setChecked(true);
    else
        rdoRenameAllImages->setChecked(true);
    cmbPreset->setCurrentIndex(CRenameNameBuilder::CustomName);
    updateOutputName();
}

void CRenameWidget::onPresetClick(int index)
{
    if (CRenameNameBuilder::usesSequence(index))
        txtNumToStart->setText(DefaultStartNumber);
    if (CRenameNameBuilder::usesCustomName(index))
        txtCustomtext->setText(DefaultCustomName);
    txtNumToStart->setEnabled(CRenameNameBuilder::usesSequence(index));
    txtCustomtext->setEnabled(CRenameNameBuilder::usesCustomName(index));
    m_bChanged = true;
    updateOutputName();
}

void CRenameWidget::onClearClick()
{
    cmbPreset->blockSignals(true);
    cmbPreset->setCurrentIndex(CRenameNameBuilder::CustomName);
    cmbPreset->blockSignals(false);
    onPresetClick(CRenameNameBuilder::CustomName);
    if (m_pSelectedImage)
        txtSourceName->setText(QFileInfo(filePathOf(m_pSelectedImage)).fileName());
    updateOutputName();
}

QString CRenameWidget::buildNameFor(CViewerThumbnail *view, const QString &sequence, int total, bool appendSequence) const
{
    CRenameNameBuilder::Context context;
    context.customName = txtCustomtext->text();
    context.sequence = sequence;
    context.total = total;
    context.filePath = filePathOf(view);
    return CRenameNameBuilder::buildName(cmbPreset->currentIndex(), context, appendSequence);
}

void CRenameWidget::updateOutputName()
{
    if (!m_pSelectedImage || !currentRecord())
        return;
    const QList<CViewerThumbnail *> selection = CAppModel::getInstance()->getSelectedImages();
    const int total = qMax(1, int(selection.size()));
    const bool all = rdoRenameAllImages->isChecked();
    const bool appendSequence =
        all && total > 1 && CRenameNameBuilder::needsSequenceForMany(cmbPreset->currentIndex());
    // The current photo's own place in the selection decides its number when all photos are renamed.
    QString sequence = txtNumToStart->text();
    if (all) {
        for (CViewerThumbnail *view : selection) {
            if (view == m_pSelectedImage)
                break;
            sequence = CRenameNameBuilder::nextSequence(sequence);
        }
    }
    txtOutputName->setText(buildNameFor(m_pSelectedImage, sequence, total, appendSequence));
}

void CRenameWidget::onApplyClick()
{
    m_bApplied = true;
    m_bDiscarded = false;
    m_bChanged = false;
    CImageInfo *current = currentRecord();
    if (!current)
        return;
    current->getRenameInfo()->setRenameApplied(true);
    m_pSelectedImage->setRenameButtonHidden(false);

    const QList<CViewerThumbnail *> selection = CAppModel::getInstance()->getSelectedImages();
    const int total = qMax(1, int(selection.size()));
    if (!rdoRenameAllImages->isChecked() || !rdoRenameAllImages->isEnabled()) {
        current->getRenameInfo()->setRenamedFileName(buildNameFor(m_pSelectedImage, txtNumToStart->text(), total, false));
        updateOutputName();
        return;
    }
    const bool appendSequence = total > 1 && CRenameNameBuilder::needsSequenceForMany(cmbPreset->currentIndex());
    QString sequence = txtNumToStart->text();
    for (CViewerThumbnail *view : selection) {
        CImageInfo *record = recordOf(view);
        if (!record)
            continue;
        record->getRenameInfo()->setRenamedFileName(buildNameFor(view, sequence, total, appendSequence));
        record->getRenameInfo()->setRenameApplied(true);
        view->setRenameButtonHidden(false);
        sequence = CRenameNameBuilder::nextSequence(sequence);
    }
    // The current photo is named even when it is not among the selected photos.
    if (!selection.contains(m_pSelectedImage.data()))
        current->getRenameInfo()->setRenamedFileName(buildNameFor(m_pSelectedImage, txtNumToStart->text(), total, false));
    updateOutputName();
}

void CRenameWidget::on_btnReset_clicked()
{
    m_bApplied = true;
    m_bDiscarded = false;
    m_bChanged = false;
    QList<CViewerThumbnail *> views;
    if (rdoRenameCurImage->isChecked() || !rdoRenameAllImages->isEnabled())
        views << m_pSelectedImage.data();
    else
        views = CAppModel::getInstance()->getSelectedImages();
    for (CViewerThumbnail *view : std::as_const(views)) {
        if (CImageInfo *record = recordOf(view)) {
            record->getRenameInfo()->setRenameApplied(false);
            view->setRenameButtonHidden(true);
        }
    }
    setDefault();
    onClearClick();
}

void CRenameWidget::onAlertClickApply()
{
    onApplyClick();
    close();
}

void CRenameWidget::onAlertClickDontApply()
{
    m_bDiscarded = true;
    close();
}

void CRenameWidget::markChanged()
{
    m_bChanged = true;
}

void CRenameWidget::showAlertSheet()
{
    if (!m_pAlertSheet) {
        m_pAlertSheet = std::make_unique<CAlertSheetWidget>();
        connect(m_pAlertSheet.get(), &CAlertSheetWidget::notifyApply, this, &CRenameWidget::onAlertClickApply);
        connect(m_pAlertSheet.get(), &CAlertSheetWidget::notifyDontApply, this, &CRenameWidget::onAlertClickDontApply);
    } else if (m_pAlertSheet->isVisible()) {
        return;
    }
    m_pAlertSheet->setWindowTitle(windowTitle());
    m_pAlertSheet->move(pos());
    m_pAlertSheet->show();
}

void CRenameWidget::moveEvent(QMoveEvent *event)
{
    if (m_pAlertSheet)
        m_pAlertSheet->move(pos());
    QWidget::moveEvent(event);
}

void CRenameWidget::closeEvent(QCloseEvent *event)
{
    if (m_bChanged && !m_bApplied && !m_bDiscarded) {
        showAlertSheet();
        event->ignore();
        return;
    }
    CUtils::saveWindowPosition(QStringLiteral("Rename"), pos().x(), pos().y());
    m_bApplied = false;
    m_bDiscarded = false;
    m_bChanged = false;
    event->accept();
}
