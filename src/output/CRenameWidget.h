#pragma once

#include "model/CImageRenameInfo.h"
#include "output/core/CRenameNameBuilder.h"
#include "output/core/CRenamePresetsFile.h"

#include <QList>
#include <QPointer>
#include <QTextCharFormat>
#include <QString>
#include <QWidget>

#include <memory>

class CAlertSheetWidget;
class CImageInfo;
class CTextObject;
class CViewerThumbnail;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

// The file rename template editor: a template of token chips and typed characters gives the current photo,
// or every selected photo, a new file name. The template lives in the input box; the output line shows the
// name the current photo will really get. Apply stores the names in the photos' rename records and marks them
// applied; the export then writes each photo under its new name.
class CRenameWidget : public QWidget
{
    Q_OBJECT
public:
    CRenameWidget(CViewerThumbnail *selectedImage, QWidget *parent = nullptr);
    ~CRenameWidget() override;

    // true: rename only the current photo (the choice for all photos is disabled); false: both choices.
    void setSingleImageMode(bool singleImage);
    // The photo to rename; the template starts afresh.
    void setSelectedImage(CViewerThumbnail *selectedImage);
    // The workspace moved to another photo while the editor is open: the template stays, the source and
    // output names become the new photo's.
    void followPhoto(CViewerThumbnail *viewer);
    // Sets the editor up again from the current photo's file, record and rename record.
    void setDefault();

    static bool isToken(const QString &text) { return CRenameNameBuilder::isToken(text); }
    // The token's value for the photo, with the custom name of the "Preset Text:" box.
    QString tokenValue(const QString &token, const QString &sequence, int total, const CImageInfo *record) const;
    // The photo's new name under the current template and options; also kept as the last name built.
    QString buildName(const QString &sequence, int total, const CImageInfo *record);
    // Names every selected photo, numbering them from the start number; no two get the same name.
    void nameAllSelectedImages();

    // Template input: a chip for the token at the cursor, a blank to keep chips apart, a preset's template.
    void insertTokenChip(const QString &token);
    void insertSeparatorSpace();
    void applyPreset(int index);
    void resetOptionControls();
    const RenameTokenMap &tokenMap() const { return m_tokenMap; }

    // Saved presets: the sheet that names one, and writing them all to the presets file.
    void showSavePresetSheet();
    bool savePresets();
    QWidget *savePresetSheet() const { return m_pSaveWidget; }
    QLineEdit *savePresetNameEdit() const { return m_pSaveNameEdit; }

    // The controls, by the names the workspace and the tests know them.
    QComboBox *cmbPreset = nullptr;
    QLineEdit *txtCustomtext = nullptr;
    QLineEdit *txtNumToStart = nullptr;
    QLineEdit *txtSourceName = nullptr;
    QLineEdit *txtOutputName = nullptr;
    QTextEdit *txtInputWindow = nullptr;
    QPushButton *btnMore = nullptr;
    QRadioButton *rdoRenameCurImage = nullptr;
    QRadioButton *rdoRenameAllImages = nullptr;
    QPushButton *btnReset = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnApply = nullptr;
    // The More panel.
    QGroupBox *groupBox_2 = nullptr;
    QCheckBox *rdoUpper = nullptr;
    QCheckBox *rdoLower = nullptr;
    QCheckBox *addunderscorechkbox = nullptr;
    QCheckBox *adddashchkbox = nullptr;
    QCheckBox *addundescoreBtwVchkbox = nullptr;
    QComboBox *cmbImageName = nullptr;
    QPushButton *btnAddImageName = nullptr;
    QComboBox *cmBSequence = nullptr;
    QPushButton *btnAddSequence = nullptr;
    QComboBox *cmbDate = nullptr;
    QPushButton *btnAddDate = nullptr;
    QComboBox *cmbMetadata = nullptr;
    QPushButton *btnAddMetaData = nullptr;
    QPushButton *btnSavePreset = nullptr;
    QPushButton *btnDone = nullptr;

public slots:
    void onPresetClick(int index);
    void onImageNameClick(int index);
    void onSequenceClick(int index);
    void onDateClick(int index);
    void onMetadataClick(int index);
    void onInputTextChanged();
    void onCustomTextChnaged(const QString &text);
    void onOutputTextChanged(const QString &text);
    void onStartNumberTextChanged(const QString &text);
    void onStartNumberEditingFinished();
    void onAddImageClick();
    void onAddSequenceClick();
    void onAddDateClick();
    void onAddMetadataClick();
    void onClearClick();
    void onSaveClick();
    void onCancelClick();
    void onApplyClick();
    void onUnderScoreClicked(bool checked);
    void onHypenClicked(bool checked);
    void onUpperClicked(bool checked);
    void onLowerClicked(bool checked);
    // The answers to the unapplied-changes sheet: apply and close, or close without applying.
    void onAlertClickApply();
    void onAlertClickDontApply();
    void onClickButtonCancel();
    void onClickButtonSave();
    void onClickeMorebtn();
    void onClickDoneBtn();
    void on_adddashchkbox_clicked(bool checked);
    void on_addunderscorechkbox_clicked(bool checked);
    void on_btnReset_clicked();
    void on_addundescoreBtwVchkbox_clicked(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    // Closing with changes that were neither applied nor dropped asks first, through the sheet.
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void buildMorePanel();
    void fitMorePanel();
    void retranslateUi();
    void connectControls();
    void showAlertSheet();
    void markChanged();
    QTextCharFormat chipFormat(const QString &token) const;
    void addTokenFromTable(const QComboBox *combo, const QStringList &tokens);
    void readTemplateFromInput();
    void updateOutputName();
    void setTemplateText(const QString &inputText, const QStringList &chipTokens);
    void applySavedPreset(const RenamePreset &preset);
    void loadSavedPresets();
    RenamePreset currentSettingsAsPreset(const QString &name) const;
    CRenameNameBuilder::Options options() const;
    CRenameNameBuilder::Context contextFor(const QString &sequence, int total, const CImageInfo *record) const;
    // The template a run uses: with several photos under the plain custom name, a running number is added
    // so the photos do not all get one name.
    RenameTokenMap runTemplate(int photoCount) const;
    QStringList runNames(const QList<CViewerThumbnail *> &views, int count);
    bool renamesAllImages() const;
    CImageInfo *currentRecord() const;
    static QString filePathOf(CViewerThumbnail *view);

    QPointer<CViewerThumbnail> m_pSelectedImage;
    RenameTokenMap m_tokenMap;
    QString m_strPrevInputText;
    QString m_strLastOutputName;
    // The start number as last accepted: what a number out of range is answered with.
    QString m_strStartNumber;
    // Apply or Reset All was used, "Don't Apply" was answered, the template or photo changed: whether closing
    // has to ask about unapplied changes.
    bool m_bApplied = false;
    bool m_bDiscarded = false;
    bool m_bChanged = true;
    // Made on first need, without a parent so it is a window of its own; kept and shown again.
    std::unique_ptr<CAlertSheetWidget> m_pAlertSheet;
    CTextObject *m_pChipRenderer = nullptr;

    QWidget *m_pSaveWidget = nullptr;
    QLineEdit *m_pSaveNameEdit = nullptr;
    QLabel *m_pSaveProblem = nullptr;
    QList<RenamePreset> m_presets;
    QString m_strPresetsProblem;

    QLabel *label = nullptr;
    QLabel *lblOutput_2 = nullptr;
    QLabel *lblNumToStart = nullptr;
    QLabel *lblSourceName = nullptr;
    QLabel *lblOutput = nullptr;
    QLabel *lblInpuWindow = nullptr;
    QLabel *lblConvertTo = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *label_4 = nullptr;
    QLabel *label_5 = nullptr;
};
