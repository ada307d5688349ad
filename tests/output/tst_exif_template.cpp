// The EXIF template dialog's 28 boxes: kept in the settings file, copied into the text watermark's flags.
#include "library/CUtils.h"
#include "model/CTextWatermark.h"
#include "output/CEXIFTemplate.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTest>

class TestExifTemplate : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls init() before each test function, so no test sees boxes saved by an earlier one.
    void init();
    void boxesRoundTripThroughTheSettingsFile();
    void okSetsEveryFlagCancelSetsNone();
    void damagedSettingsFileIsLeftAlone();
};

void TestExifTemplate::init()
{
    QFile::remove(CUtils::getAppSettingsFilePath());
}

void TestExifTemplate::boxesRoundTripThroughTheSettingsFile()
{
    const QStringList keys = CEXIFTemplate::keys();
    QCOMPARE(keys.size(), 28);
    QCOMPARE(keys.first(), QStringLiteral("OriNameExt"));
    // The 28 keys have a fixed order, which the index arithmetic below relies on.
    QCOMPARE(keys.last(), QStringLiteral("EXIFTime"));
    {
        CEXIFTemplate dialog(nullptr);
        for (const QString &key : keys)
            QVERIFY2(!dialog.checkBox(key)->isChecked(), qPrintable(key));
        // Ticks indexes 0, 3, ... 27: ten boxes, the first and the last key among them.
        for (int i = 0; i < keys.size(); i += 3)
            dialog.checkBox(keys[i])->setChecked(true);
        dialog.findChild<QPushButton *>(QStringLiteral("btnSave"))->click();
        // Save stores the boxes but does not count as OK, so the dialog still reports itself as
        // cancelled.
        QVERIFY(dialog.m_bCancelled);
    }
    QSettings file(CUtils::getAppSettingsFilePath(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Exif"));
    // Unticked boxes are written too, as the text "false", and not left out.
    QCOMPARE(file.childKeys().size(), 28);
    CEXIFTemplate reopened(nullptr);
    // Compares three views of each key: the raw text in the file, the box in a reopened dialog and
    // the static reader.
    for (int i = 0; i < keys.size(); ++i) {
        QCOMPARE(file.value(keys[i]).toString(), i % 3 == 0 ? QStringLiteral("true") : QStringLiteral("false"));
        QCOMPARE(reopened.checkBox(keys[i])->isChecked(), i % 3 == 0);
        QCOMPARE(CEXIFTemplate::readSetting(keys[i]), i % 3 == 0);
    }
}

void TestExifTemplate::okSetsEveryFlagCancelSetsNone()
{
    CTextWatermark watermark;
    // Set beforehand to tell the two buttons apart: Cancel must keep these flags, OK must clear
    // them.
    watermark.setOriNameExt(true);
    watermark.setEXIFTime(true);
    {
        CEXIFTemplate dialog(&watermark);
        dialog.checkBox(QStringLiteral("TMSymbol"))->setChecked(true);
        dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        QVERIFY(dialog.m_bCancelled);
        QVERIFY(watermark.getOriNameExt());
        QVERIFY(!watermark.getTMSymbol());
    }
    CEXIFTemplate dialog(&watermark);
    dialog.checkBox(QStringLiteral("TMSymbol"))->setChecked(true);
    dialog.checkBox(QStringLiteral("OriWidthHeight"))->setChecked(true);
    // OK copies the state of the boxes, clear ones included. The boxes do not start from the
    // watermark's flags, so OriNameExt, set but unticked, ends up false.
    dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    QVERIFY(!dialog.m_bCancelled);
    QVERIFY(watermark.getTMSymbol());
    QVERIFY(watermark.getOriWidthHeight());
    QVERIFY(!watermark.getOriNameExt());
    QVERIFY(!watermark.getEXIFTime());
    QVERIFY(!watermark.getCurSysTime());
    // OK does not store the boxes as the defaults.
    QVERIFY(!CEXIFTemplate::readSetting(QStringLiteral("TMSymbol")));
}

// A settings file QSettings cannot parse is not replaced by the few keys the dialog would write.
void TestExifTemplate::damagedSettingsFileIsLeftAlone()
{
    // The first section header lacks its closing bracket, which makes the whole file unreadable
    // for QSettings; the well-formed TMSymbol=true further down must not count either.
    const QByteArray damaged = "[APPSETTINGS\nOutputFolder=/photos\n[Exif]\nTMSymbol=true\n";
    QFile file(CUtils::getAppSettingsFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();

    CEXIFTemplate dialog(nullptr);
    QVERIFY(!dialog.checkBox(QStringLiteral("TMSymbol"))->isChecked());
    dialog.checkBox(QStringLiteral("Flash"))->setChecked(true);
    QVERIFY(!dialog.saveSettings());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, so even a rewrite with the same keys would fail.
    QCOMPARE(file.readAll(), damaged);
}

// The dialog is a widget and needs a QApplication, which the guiless runner does not create.
QTEST_MAIN(TestExifTemplate)
#include "tst_exif_template.moc"
