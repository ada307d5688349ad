#pragma once

#include "panels/CUnappliedChangesGuard.h"
#include "panels/CWatermarkEditSession.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class CApplyToBox;
class CColourButton;
class CTextWatermark;
class CViewerThumbnail;
class CWatermark;
class CWatermarkPropertiesBox;
class QButtonGroup;
class QComboBox;
class QFontComboBox;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;

// The text watermark editor window (525 x 405).
class CTextWatermarkWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CTextWatermarkWidget(QWidget *parent = nullptr);
    ~CTextWatermarkWidget() override;

    void setSelectedImage(CViewerThumbnail *viewer);
    void createTextWatermark();
    void editTextWatermark(CTextWatermark *watermark);
    void editTextWatermarkWithBackup(CTextWatermark *watermark);
    void updateUI(CTextWatermark *watermark);

    // The watermark being edited; null before the first one.
    CTextWatermark *editedWatermark() const;

signals:
    void updateTextWatermark(CTextWatermark *);
    void addTextWatermark(CTextWatermark *);
    void updateTextWatermarkListWidget(CWatermark *);

public slots:
    void onClickOK();
    void onAlertClickApply();
    void onAlertClickDontApply();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void buildForm();
    QPushButton *addToggle(QHBoxLayout *row, const QString &text, const QString &name);
    void connectControls();
    void showWatermark();
    // Writes a control's value into the watermark, previews it and marks the editor changed.
    void edit(const std::function<void(CTextWatermark *)> &write);

    QPointer<CViewerThumbnail> m_pViewer;
    CWatermarkEditSession m_session;
    bool m_bShowing = false;
    QPlainTextEdit *m_pText = nullptr;
    QFontComboBox *m_pFont = nullptr;
    QComboBox *m_pSize = nullptr;
    CColourButton *m_pColour = nullptr;
    QPushButton *m_pBold = nullptr;
    QPushButton *m_pItalic = nullptr;
    QPushButton *m_pUnderline = nullptr;
    QButtonGroup *m_pAlignment = nullptr;
    CWatermarkPropertiesBox *m_pProperties = nullptr;
    CApplyToBox *m_pApplyTo = nullptr;
    QPushButton *m_pApply = nullptr;
    CUnappliedChangesGuard m_guard;
};
