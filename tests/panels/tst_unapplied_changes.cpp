// Leaving a panel with changes neither applied nor dropped asks through the unapplied-changes sheet: its
// Apply runs the panel's own apply and closes it, Don't Apply drops the change and closes it, Cancel keeps
// the panel open with its change.
#include "PanelControls.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "panels/CEffectsWidget.h"
#include "panels/CEffectsLabel.h"
#include "panels/CFrameWidget.h"
#include "panels/CImageWatermarkWidget.h"
#include "panels/CResizeWidget.h"
#include "panels/CRotate.h"
#include "panels/CTextWatermarkWidget.h"
#include "workspace/CAlertSheetWidget.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <memory>

using namespace TestFixtures;

namespace {
// One panel opened on the photo as the workspace opens it, with one change made through its controls.
class PanelUnderTest
{
public:
    virtual ~PanelUnderTest() = default;
    virtual QWidget *widget() const = 0;
    virtual void change() = 0;
    // The panel's own apply action ran.
    virtual bool applied() const = 0;
    // The change is still held by the panel and the photo.
    virtual bool changeHeld() const = 0;
};

class EffectsPanel : public PanelUnderTest
{
public:
    explicit EffectsPanel(SelectedPhotos &photos)
        : m_photos(photos)
    {
        m_panel.setSelectedImage(photos.entry(0));
        m_panel.loadEffectLabels(photos.path(0));
        m_panel.selectCurrentEffect(photos.tile(0));
    }
    QWidget *widget() const override { return const_cast<CEffectsWidget *>(&m_panel); }
    void change() override
    {
        QTest::mouseClick(m_panel.effectLabels().at(10), Qt::LeftButton);
    }
    bool applied() const override { return m_panel.appliedEffect() == 10; }
    bool changeHeld() const override { return m_photos.record(0)->getEffectType() == 10; }

private:
    SelectedPhotos &m_photos;
    CEffectsWidget m_panel;
};

class FramePanel : public PanelUnderTest
{
public:
    explicit FramePanel(SelectedPhotos &photos)
        : m_photos(photos)
    {
        m_panel.setSelectedImage(photos.entry(0));
        m_panel.loadFrameSettings(photos.tile(0));
        m_panel.setSingleImageMode(false);
    }
    QWidget *widget() const override { return const_cast<CFrameWidget *>(&m_panel); }
    void change() override { control<QSpinBox>(&m_panel, "spinSize")->setValue(50); }
    bool applied() const override { return m_photos.record(0)->getFrameSettingChanged(); }
    bool changeHeld() const override { return m_photos.record(0)->getFrameSize() == 50; }

private:
    SelectedPhotos &m_photos;
    CFrameWidget m_panel;
};

// A new image watermark: dropping it takes it off the preview.
class ImageWatermarkEditor : public PanelUnderTest
{
public:
    explicit ImageWatermarkEditor(SelectedPhotos &photos)
        : m_photos(photos)
    {
        m_panel.setSelectedImage(photos.entry(0));
        m_panel.createImageWatermark();
        QObject::connect(&m_panel, &CImageWatermarkWidget::updateImageWatermark,
                         [this](CImageWatermark *previewed) { m_previewed = previewed; });
    }
    QWidget *widget() const override { return const_cast<CImageWatermarkWidget *>(&m_panel); }
    void change() override { control<QSpinBox>(&m_panel, "spinOpacity")->setValue(9); }
    bool applied() const override { return m_photos.record(0)->getWatermarks().size() == 1; }
    bool changeHeld() const override { return m_previewed == m_panel.editedWatermark(); }

private:
    SelectedPhotos &m_photos;
    CImageWatermarkWidget m_panel;
    CImageWatermark *m_previewed = nullptr;
};

// A text watermark already on the photo: dropping the change gives it its values back.
class TextWatermarkEditor : public PanelUnderTest
{
public:
    explicit TextWatermarkEditor(SelectedPhotos &photos)
        : m_watermark(QSharedPointer<CTextWatermark>::create())
    {
        m_watermark->setTextWatermark(true);
        photos.record(0)->addWatermark(m_watermark);
        m_panel.setSelectedImage(photos.entry(0));
        m_panel.editTextWatermarkWithBackup(m_watermark.data());
        m_panel.updateUI(m_watermark.data());
        QObject::connect(&m_panel, &CTextWatermarkWidget::updateTextWatermarkListWidget,
                         [this] { m_bApplied = true; });
    }
    QWidget *widget() const override { return const_cast<CTextWatermarkWidget *>(&m_panel); }
    void change() override { control<QSpinBox>(&m_panel, "spinOpacity")->setValue(9); }
    bool applied() const override { return m_bApplied; }
    bool changeHeld() const override { return m_watermark->getOpacity() == 9; }

private:
    QSharedPointer<CTextWatermark> m_watermark;
    CTextWatermarkWidget m_panel;
    bool m_bApplied = false;
};

class ResizePanel : public PanelUnderTest
{
public:
    explicit ResizePanel(SelectedPhotos &photos)
        : m_panel(nullptr, 300, 200)
        , m_applied(&m_panel, &CResizeWidget::broadcastResizeWidgetApplySignal)
    {
        m_panel.setSingleImageMode(false);
        m_panel.setLibraryItem(photos.tile(0));
    }
    QWidget *widget() const override { return const_cast<CResizeWidget *>(&m_panel); }
    void change() override { control<QSpinBox>(&m_panel, "resizeWidthSpinBox")->setValue(150); }
    bool applied() const override
    {
        return m_applied.count() == 1 && m_applied.at(0).at(1).toSize() == QSize(150, 100);
    }
    bool changeHeld() const override { return control<QSpinBox>(&m_panel, "resizeWidthSpinBox")->value() == 150; }

private:
    CResizeWidget m_panel;
    QSignalSpy m_applied;
};

class RotatePanel : public PanelUnderTest
{
public:
    explicit RotatePanel(SelectedPhotos &)
        : m_applied(&m_panel, &CRotate::handleRotateSignal)
    {
    }
    QWidget *widget() const override { return const_cast<CRotate *>(&m_panel); }
    void change() override { control<QRadioButton>(&m_panel, "rightrBtn")->click(); }
    bool applied() const override { return m_applied.count() == 1 && m_applied.at(0).at(0).toInt() == 2; }
    bool changeHeld() const override { return control<QRadioButton>(&m_panel, "rightrBtn")->isChecked(); }

private:
    CRotate m_panel;
    QSignalSpy m_applied;
};

std::unique_ptr<PanelUnderTest> openPanel(const QString &name, SelectedPhotos &photos)
{
    if (name == QLatin1String("effects"))
        return std::make_unique<EffectsPanel>(photos);
    if (name == QLatin1String("frame"))
        return std::make_unique<FramePanel>(photos);
    if (name == QLatin1String("image watermark"))
        return std::make_unique<ImageWatermarkEditor>(photos);
    if (name == QLatin1String("text watermark"))
        return std::make_unique<TextWatermarkEditor>(photos);
    if (name == QLatin1String("resize"))
        return std::make_unique<ResizePanel>(photos);
    return std::make_unique<RotatePanel>(photos);
}
} // namespace

class TestUnappliedChanges : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sheetAnswers_data();
    void sheetAnswers();
};

void TestUnappliedChanges::initTestCase()
{
    qRegisterMetaType<CImageWatermark *>("CImageWatermark*");
    qRegisterMetaType<CTextWatermark *>("CTextWatermark*");
}

void TestUnappliedChanges::sheetAnswers_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("answer");
    for (const char *panel : {"effects", "frame", "image watermark", "text watermark", "resize", "rotate"}) {
        for (const char *answer : {"btnApply", "btnDontApply", "btnCancel"})
            QTest::addRow("%s, %s", panel, answer) << panel << answer;
    }
}

void TestUnappliedChanges::sheetAnswers()
{
    QFETCH(QString, panel);
    QFETCH(QString, answer);
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    const std::unique_ptr<PanelUnderTest> opened = openPanel(panel, photos);
    QWidget *window = opened->widget();
    window->show();
    window->move(40, 60);
    opened->change();

    // The close waits for an answer; the sheet stands on the panel, titled like it.
    QVERIFY(!window->close());
    CAlertSheetWidget *sheet = shownSheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->windowTitle(), window->windowTitle());
    QCOMPARE(sheet->pos(), window->pos());
    QVERIFY(window->isVisible());

    sheet->findChild<QPushButton *>(answer)->click();
    QVERIFY(!sheet->isVisible());
    if (answer == QLatin1String("btnCancel")) {
        QVERIFY(window->isVisible());
        QVERIFY(opened->changeHeld());
        QVERIFY(!opened->applied());
        // The same sheet asks again at the next close.
        QVERIFY(!window->close());
        QCOMPARE(shownSheet(), sheet);
        sheet->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        return;
    }
    QVERIFY(!window->isVisible());
    const bool apply = answer == QLatin1String("btnApply");
    QCOMPARE(opened->applied(), apply);
    QCOMPARE(opened->changeHeld(), apply);
    // Answered: the next close without a change goes through without asking.
    window->show();
    QVERIFY(window->close());
    QVERIFY(!shownSheet());
}

QTEST_MAIN(TestUnappliedChanges)
#include "tst_unapplied_changes.moc"
