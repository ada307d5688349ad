#pragma once

#include "panels/CUnappliedChangesGuard.h"
#include "panels/CWatermarkEditSession.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class CApplyToBox;
class CImageWatermark;
class CPictureList;
class CViewerThumbnail;
class CWatermark;
class CWatermarkPropertiesBox;
class QComboBox;
class QGridLayout;
class QPushButton;
class QSpinBox;

// The image watermark editor window (525 x 430).
class CImageWatermarkWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CImageWatermarkWidget(QWidget *parent = nullptr);
    ~CImageWatermarkWidget() override;

    void setSelectedImage(CViewerThumbnail *viewer);
    void createImageWatermark();
    void editImageWatermark(CImageWatermark *watermark);
    void editImageWatermarkWithBackup(CImageWatermark *watermark);
    void loadImageWatermark(CImageWatermark *watermark);

    // The watermark being edited; null before the first one.
    CImageWatermark *editedWatermark() const;

signals:
    void updateImageWatermark(CImageWatermark *);
    void addImageWatermark(CImageWatermark *);
    void updateImageWatermarkListWidget(CWatermark *);
    // Not connected by the workspace.
    void updatePreviewImage(QString);

public slots:
    void onClickOK();
    void onAlertClickApply();
    void onAlertClickDontApply();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void buildForm();
    QSpinBox *addEffectSpin(QGridLayout *grid, int row, const QString &caption, const QString &name,
                            int minimum, int maximum);
    // The folder of a picture category; empty for an index outside the list.
    static QString categoryFolder(int index);
    // Fills the picture list with the category's pictures, marking the one at path (else the first).
    void loadPictures(int category, const QString &path);
    void categoryChosen(int category);
    void pictureChosen(const QString &path);
    void addPicture();
    void showWatermark();
    // A control changed the watermark: preview it and mark the editor changed.
    void changed();

    QPointer<CViewerThumbnail> m_pViewer;
    CWatermarkEditSession m_session;
    bool m_bShowing = false;
    QComboBox *m_pCategory = nullptr;
    CPictureList *m_pPictures = nullptr;
    QPushButton *m_pAdd = nullptr;
    CWatermarkPropertiesBox *m_pProperties = nullptr;
    QSpinBox *m_pXScale = nullptr;
    QSpinBox *m_pYScale = nullptr;
    QSpinBox *m_pBrightness = nullptr;
    QSpinBox *m_pContrast = nullptr;
    CApplyToBox *m_pApplyTo = nullptr;
    QPushButton *m_pApply = nullptr;
    CUnappliedChangesGuard m_guard;
};
