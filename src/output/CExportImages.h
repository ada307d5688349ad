#pragma once

#include "output/core/CExportJob.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The export dialog: where the selected photos go, under which format, and whether the written files come
// back as a new album. Export writes every photo of the workspace's edit set with all its edits and then
// closes the dialog. The workspace makes one per export, runs it with exec() and reads m_bExportFlag after.
class CExportImages : public QDialog
{
    Q_OBJECT
public:
    explicit CExportImages(QWidget *parent = nullptr);
    ~CExportImages() override;

    // Set when the user answered "Yes to All" to an overwrite question; cleared by Cancel and at the end of
    // an export that wrote nothing or created no album. The workspace then leaves editing.
    bool m_bExportFlag = false;

    // The controls, by the names the workspace and the tests know them.
    QGroupBox *grbExportLocation = nullptr;
    QComboBox *cmbExportTo = nullptr;
    QLabel *lblOutputFolderPath = nullptr;
    QPushButton *btnChoose = nullptr;
    QCheckBox *chkPutinSubFolder = nullptr;
    QLineEdit *txtPutinSubFolder = nullptr;
    QCheckBox *chkOverWrite = nullptr;
    QGroupBox *grbFileSettings = nullptr;
    QComboBox *cmbOutputFormat = nullptr;
    QGroupBox *grbAlbum = nullptr;
    QCheckBox *chkAlbum = nullptr;
    QCheckBox *chkOverwriteAlbum = nullptr;
    QProgressBar *progressBar = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnExport = nullptr;

    // The folder the files go to for the current choices (the subfolder included); empty when a specific
    // folder is wanted and none is chosen yet.
    QString destinationFolder() const;

signals:
    // The written files, the "Overwrite Album" state and the album's name (the subfolder text, or empty).
    void notifyAlbum(QStringList files, bool overwrite, QString name);

public slots:
    void onCmbExportTo(int index);
    void onBtnChoose();
    void onChkPutinFolder(int state);
    void onBtnExport();
    void onBtnCancel();
    // Closing while an export runs stops it after the photo being written.
    void reject() override;

private:
    void buildForm();
    void showFolder();
    QString chosenFolder() const;
    // Checks the choices and makes the destination; false (after telling the user) when it cannot be used.
    bool prepareDestination(QString *folder);
    QList<CExportPhoto> selectedPhotos() const;
    CExportJob::OverwriteAnswer askOverwrite(const QString &path);
    void setRunning(bool running);
    void finishRun(const CExportJob::Result &result);

    QString m_strChosenFolder;
    bool m_bRunning = false;
    bool m_bStopRequested = false;
};
