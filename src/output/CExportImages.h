#pragma once

#include "output/core/CExportExifWriter.h"
#include "output/core/CExportJob.h"

#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>

class CRememberedTick;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;

// The export dialog: where the selected photos go, under which format and quality, whether their EXIF data
// travels with them and whether the written files come back as a new album. Export writes every selected
// photo with all its edits (CExportJob does the work, several photos at once) and then closes the dialog.
// The workspace makes one per export, runs it with exec() and reads m_bOverwriteAccepted after.
class CExportImages : public QDialog
{
    Q_OBJECT
public:
    explicit CExportImages(QWidget *parent = nullptr);
    ~CExportImages() override;

    // Set when the user accepted an overwrite; cleared by Cancel and at the end of an export that handed no
    // album back. The workspace then leaves editing.
    bool m_bOverwriteAccepted = false;
    // The last export wrote a file for every photo it was given: the edits of each are in a written file.
    bool m_bEveryPhotoWritten = false;
    int m_nExportTo = 0;       // CExportDestinations::Destination
    int m_nOutputFormat = 0;   // CExportFormats::Format
    bool m_bYesToAll = false;  // "Yes to All" was answered in this dialog's export
    int m_nDpi = 0;            // the Dpi choice saveImage writes with

    // The controls, by the names the workspace and the tests know them.
    QGroupBox *grbExportLocation = nullptr;
    QComboBox *cmbExportTo = nullptr;
    QLabel *lblOutputFolderPath = nullptr;
    QPushButton *btnChoose = nullptr;
    QCheckBox *chkPutinSubFolder = nullptr;
    QLineEdit *txtPutinSubFolder = nullptr;
    QCheckBox *chkOverWrite = nullptr;
    QCheckBox *chkDestFolder = nullptr;
    QCheckBox *chkDeleteSrcImage = nullptr;
    QGroupBox *grbFileSettings = nullptr;
    QComboBox *cmbOutputFormat = nullptr;
    QSlider *hSldQuality = nullptr;
    QLineEdit *txtQuality = nullptr;
    QSlider *hSldSmoothing = nullptr;
    QLineEdit *txtSmoothing = nullptr;
    QCheckBox *chkPreservEXIF = nullptr;
    QCheckBox *chkProgressiveJPEG = nullptr;
    QGroupBox *grbAlbum = nullptr;
    QCheckBox *chkAlbum = nullptr;
    QCheckBox *chkOverwriteAlbum = nullptr;
    QProgressBar *progressBar = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnExport = nullptr;

    // The folder of the current destination (without the subfolder); empty when a specific folder is
    // wanted and none is chosen yet.
    QString outputFolder() const;
    // The folder the files go to for the current choices, the subfolder included.
    QString destinationFolder() const;
    // Where a photo's file goes under its own name, or under a given name, before the format's extension.
    QString targetPathFromOriginalName(const QFileInfo &source) const;
    QString targetPathFromNewName(const QString &fileName) const;
    // The path with the current format's extension; unchanged for "Keep Original Format and Rename Only".
    QString appendFormatExtension(const QString &path) const;
    // Writes one picture in the current format with the current quality, smoothing and m_nDpi.
    bool saveImage(const QImage &image, const QString &path);
    bool saveAsPdf(const QImage &image, const QString &path);
    // Shows the folder in the desktop's file browser when "Open Destination folder" is checked.
    void openDestinationFolder(const QString &folder);
    // Album, quality and smoothing: on for the formats that have them, off for PDF; EXIF on for the current
    // format when it can carry EXIF data. A box switched off is unticked, and gets the user's choice back.
    void setOutputOptionsEnabled(bool enabled);

    static int flashCode(const QString &flashText);
    static int meteringCode(const QString &meteringText);
    static QString rationalText(double value);
    // Gives the file written for the photo its metadata: everything the photo's own file carries, fitted to
    // the written picture, with the record's EXIF values over it. Waits for exiv2; a failure names the photo
    // and gives exiv2's whole report. The export job does the same for each photo on its workers.
    static CExifWriteResult startExifWriter(const CImageInfo *info, const QString &path);

signals:
    // The written files, the "Overwrite Album" state and the album's name (the subfolder text, or empty).
    void notifyAlbum(QStringList files, bool overwrite, QString name);

public slots:
    void onCmbExportTo(int index);
    void onBtnChoose();
    void onChkPutinFolder(int state);
    void onChkOverwriteFile(int state);
    void onChkDeleteSourceImage(int state);
    void onCmbOutputFormat(int index);
    void onSldQuality(int value);
    void onSldSmooth(int value);
    void onChkPreservEXIFData(int state);
    void onChkPrograssiveJPEG(int state);
    void onBtnExport();
    void onBtnCancel();
    // Closing while an export runs stops it: photos not yet finished are dropped whole.
    void reject() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildForm();
    void retranslateUi();
    void updateFolderLabel(int index);
    QString subfolderName() const;
    // The number in a quality or smoothing text; the slider's value while the text holds none.
    static int typedValue(const QLineEdit *text, const QSlider *slider);
    CExportJob::Settings jobSettings(const QString &folder) const;
    // Checks the choices and makes the destination; false (after telling the user) when it cannot be used.
    bool prepareDestination(QString *folder);
    QList<CExportPhoto> selectedPhotos() const;
    CExportJob::OverwriteAnswer askOverwrite(const QString &path);
    void showProgress(int done, int total);
    // Names the photo in work in the bar, after the percentage.
    void showInWork(const QString &photoName);
    void setRunning(bool running);
    void finishRun(const CExportJob::Result &result, const QString &folder);

    QLabel *lblExportTo = nullptr;
    QLabel *lblOutputFolder = nullptr;
    QLabel *lblOutputFormat = nullptr;
    QLabel *lblQuality = nullptr;
    QLabel *lblSmoothing = nullptr;
    QString m_strChosenFolder;
    CExportJob *m_pRunningJob = nullptr;
    CRememberedTick *m_pAlbumTick = nullptr;
    CRememberedTick *m_pExifTick = nullptr;
};
