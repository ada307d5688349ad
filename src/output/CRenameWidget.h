#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CAlertSheetWidget;
class CImageInfo;
class CViewerThumbnail;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The file rename template editor: a preset with a custom name and a start number gives the current photo,
// or every photo of the edit set, a new file name. Apply stores the names in the photos' rename records and
// marks them applied; the export then writes each photo under its new name.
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
    // Sets the editor up again from the current photo's file, record and rename record.
    void setDefault();

    // The controls, by the names the workspace and the tests know them.
    QComboBox *cmbPreset = nullptr;
    QLineEdit *txtCustomtext = nullptr;
    QLineEdit *txtNumToStart = nullptr;
    QLineEdit *txtSourceName = nullptr;
    QLineEdit *txtOutputName = nullptr;
    QRadioButton *rdoRenameCurImage = nullptr;
    QRadioButton *rdoRenameAllImages = nullptr;
    QPushButton *btnReset = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnApply = nullptr;

public slots:
    void onPresetClick(int index);
    void onClearClick();
    void onApplyClick();
    void on_btnReset_clicked();
    // The answers to the unapplied-changes sheet: apply and close, or close without applying.
    void onAlertClickApply();
    void onAlertClickDontApply();

protected:
    // Closing with changes that were neither applied nor dropped asks first, through the sheet.
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void buildForm();
    void showAlertSheet();
    void markChanged();
    void updateOutputName();
    CImageInfo *currentRecord() const;
    QString buildNameFor(CViewerThumbnail *view, const QString &sequence, int total, bool appendSequence) const;
    static QString filePathOf(CViewerThumbnail *view);

    QPointer<CViewerThumbnail> m_pSelectedImage;
    // Apply or Reset All was used, "Don't Apply" was answered, the template or photo changed: whether closing
    // has to ask about unapplied changes.
    bool m_bApplied = false;
    bool m_bDiscarded = false;
    bool m_bChanged = true;
    // Made on first need, without a parent so it is a window of its own; kept and shown again.
    std::unique_ptr<CAlertSheetWidget> m_pAlertSheet;
};
