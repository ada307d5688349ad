#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class CTextWatermark;
class QCheckBox;

// The dialog in which the user ticks the information a text watermark shows: file names, symbols, sizes,
// EXIF values, dates and times, 28 boxes in all, each tied to one token flag of the watermark. OK sets the
// watermark's flags from the boxes; "Save Settings" keeps the boxes as the ones the dialog opens with.
class CEXIFTemplate : public QDialog
{
    Q_OBJECT
public:
    CEXIFTemplate(CTextWatermark *textWatermark, QWidget *parent = nullptr);
    ~CEXIFTemplate() override;

    // True until OK is pressed; the caller inserts nothing when it is still true after the dialog ran.
    bool m_bCancelled = true;

    // The stored state of the box with that key (a token flag name such as "OriNameExt"); false when absent.
    static bool readSetting(const QString &key);
    // The 28 keys in the order of the boxes.
    static QStringList keys();
    QCheckBox *checkBox(const QString &key) const;

    void loadSettings();
    void applyToWatermark();
    // False when the settings file could not be written (a damaged file is left as it is).
    bool saveSettings();

public slots:
    void onClickOK();
    void onClickCancel();
    void onClickSave();

private:
    void buildForm();

    CTextWatermark *m_pTextWatermark = nullptr;
    QList<QCheckBox *> m_checkBoxes; // in the order of keys()
};
