#pragma once

#include "panels/CWatermarkEditor.h"

#include <functional>

class CColorLabel;
class CTextEffectsBox;
class CTextWatermark;
class CWatermark;
class QButtonGroup;
class QComboBox;
class QFont;
class QFontComboBox;
class QHBoxLayout;
class QTextEdit;

// The text watermark editor window (525 x 405, grown where its texts need more room).
class CTextWatermarkWidget : public CWatermarkEditor
{
    Q_OBJECT
public:
    explicit CTextWatermarkWidget(QWidget *parent = nullptr);
    ~CTextWatermarkWidget() override;

    void createTextWatermark();
    void editTextWatermark(CTextWatermark *watermark);
    void editTextWatermarkWithBackup(CTextWatermark *watermark);
    void updateUI(CTextWatermark *watermark);
    // Puts the tokens whose flags the watermark has set into the text, as the EXIF template dialog left them.
    void insertExifTokens();

    // The watermark being edited; null before the first one.
    CTextWatermark *editedWatermark() const;

signals:
    void updateTextWatermark(CTextWatermark *);
    void addTextWatermark(CTextWatermark *);
    void updateTextWatermarkListWidget(CWatermark *);

public slots:
    void onTextChanged();
    void findSizes(const QFont &font);
    void updateSize(const QString &text);
    void updateFont(const QFont &font);
    void changeFontColor(const QColor &colour);
    void onClickEXIFTemplate();
    void slotAddFont();

protected:
    void showWatermark() override;
    void announcePreview(CWatermark *watermark) override;
    void announceApplied(CWatermark *watermark, bool alreadyListed) override;
    void startNewWatermark() override;
    void bindControls(CWatermark *watermark) override;

private:
    QWidget *buildFontGroup(QWidget *parent);
    // A two-state picture button of the font group, drawn by the pictures of the stem.
    QPushButton *addToggle(QHBoxLayout *row, const QString &stem, const QString &name, const QString &tip,
                           QWidget *parent);
    void connectControls();
    void showAlignment(int alignment);
    // Writes a control's value into the watermark, previews it and marks the editor changed.
    void edit(const std::function<void(CTextWatermark *)> &write);

    QTextEdit *m_pText = nullptr;
    QFontComboBox *m_pFont = nullptr;
    QComboBox *m_pSize = nullptr;
    CColorLabel *m_pColour = nullptr;
    QPushButton *m_pBold = nullptr;
    QPushButton *m_pItalic = nullptr;
    QPushButton *m_pUnderline = nullptr;
    QButtonGroup *m_pAlignment = nullptr;
    QPushButton *m_pAddFont = nullptr;
    QPushButton *m_pExifTemplate = nullptr;
    CTextEffectsBox *m_pEffects = nullptr;
};
