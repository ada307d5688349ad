#pragma once

#include "panels/CWatermarkEditor.h"

#include <QString>

class CImageEffectsBox;
class CImageWatermark;
class CPictureTileGrid;
class CViewerThumbnail;
class CWatermark;
class QComboBox;
class QLabel;
class QPushButton;

// The image watermark editor window (525 x 430, grown where its texts need more room).
class CImageWatermarkWidget : public CWatermarkEditor
{
    Q_OBJECT
public:
    explicit CImageWatermarkWidget(QWidget *parent = nullptr);
    ~CImageWatermarkWidget() override;

    void createImageWatermark();
    void editImageWatermark(CImageWatermark *watermark);
    void editImageWatermarkWithBackup(CImageWatermark *watermark);
    void loadImageWatermark(CImageWatermark *watermark);
    // Every editing control, Apply included, takes the flag; without pictures there is nothing to edit.
    void enableEditControls(bool enabled);

    // The watermark being edited; null before the first one.
    CImageWatermark *editedWatermark() const;
    // The folder of a picture category; empty for an index outside the list.
    static QString categoryFolderPath(int index);

signals:
    void updateImageWatermark(CImageWatermark *);
    void addImageWatermark(CImageWatermark *);
    void updateImageWatermarkListWidget(CWatermark *);

public slots:
    void handleAddButtonClickedSignal();
    void handleDeleteButtonClickedSignal();

protected:
    void showWatermark() override;
    void announcePreview(CWatermark *watermark) override;
    void announceApplied(CWatermark *watermark, bool alreadyListed) override;
    void startNewWatermark() override;
    void prepareApply(CWatermark *watermark) override;
    bool canApply() const override;
    void bindControls(CWatermark *watermark) override;

private:
    QWidget *buildLibrary(QWidget *parent);
    // Fills the picture list with the category's pictures, marking the one at path (else the first).
    void loadPictures(int category, const QString &path);
    void categoryChosen(int category);
    void pictureChosen(const QString &path);
    // Whether there is a picture to edit: one in the list, or the one the watermark already shows.
    bool hasPicture() const;
    // Enables the editing controls for what the list shows, and Delete for a picture the user added.
    void updateEnabledStates();

    QComboBox *m_pCategory = nullptr;
    CPictureTileGrid *m_pPictures = nullptr;
    QLabel *m_pNoPictures = nullptr;
    QPushButton *m_pAdd = nullptr;
    QPushButton *m_pDelete = nullptr;
    CImageEffectsBox *m_pEffects = nullptr;
};
