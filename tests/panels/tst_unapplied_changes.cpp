// Leaving a panel with changes neither applied nor dropped asks through the unapplied-changes sheet: its
// Apply runs the panel's own apply and closes it, Don't Apply drops the change and closes it, Cancel keeps
// the panel open with its change. Which closes ask differs by panel: a new watermark and the resize panel
// count being opened on a photo as a change, the rotate panel asks at every close not preceded by Apply or
// an answer; the frame panel and an editor showing a watermark the photo holds ask only after a change.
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
#include "widgets/CAlertSheetWidget.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QWindow>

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
    // The panel's own Apply button.
    virtual QString applyButton() const { return QStringLiteral("btnApply"); }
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
    FramePanel(SelectedPhotos &photos, bool singlePhoto)
        : m_photos(photos)
    {
        m_panel.setSelectedImage(photos.entry(0));
        m_panel.loadFrameSettings(photos.tile(0));
        m_panel.setSingleImageMode(singlePhoto);
    }
    QWidget *widget() const override { return const_cast<CFrameWidget *>(&m_panel); }
    void change() override { control<QSpinBox>(&m_panel, "spinSize")->setValue(50); }
    bool applied() const override { return m_photos.record(0)->getFrameSettingChanged(); }
    bool changeHeld() const override { return m_photos.record(0)->getFrameSize() == 50; }

private:
    SelectedPhotos &m_photos;
    CFrameWidget m_panel;
};

// A new image watermark (dropping it takes it off the preview), or one on the photo opened from its list row.
class ImageWatermarkEditor : public PanelUnderTest
{
public:
    ImageWatermarkEditor(SelectedPhotos &photos, bool fromList)
        : m_photos(photos)
    {
        m_panel.setSelectedImage(photos.entry(0));
        if (fromList) {
            m_held = QSharedPointer<CImageWatermark>::create();
            m_held->setImageWatermark(true);
            photos.record(0)->addWatermark(m_held);
            // As the workspace opens a listed watermark that suits the photo.
            m_panel.editImageWatermarkWithBackup(m_held.data());
            m_panel.editImageWatermark(m_held.data());
        } else {
            m_panel.createImageWatermark();
        }
        QObject::connect(&m_panel, &CImageWatermarkWidget::updateImageWatermark,
                         [this](CImageWatermark *previewed) { m_previewed = previewed; });
    }
    QWidget *widget() const override { return const_cast<CImageWatermarkWidget *>(&m_panel); }
    void change() override { control<QSpinBox>(&m_panel, "spinOpacity")->setValue(9); }
    bool applied() const override { return m_photos.record(0)->getWatermarks().size() == 1; }
    bool changeHeld() const override { return m_previewed == m_panel.editedWatermark(); }

private:
    SelectedPhotos &m_photos;
    QSharedPointer<CImageWatermark> m_held;
    CImageWatermarkWidget m_panel;
    CImageWatermark *m_previewed = nullptr;
};

// A text watermark already on the photo opened from its list row (dropping the change gives it its values
// back), or a new one.
class TextWatermarkEditor : public PanelUnderTest
{
public:
    TextWatermarkEditor(SelectedPhotos &photos, bool fromList)
        : m_watermark(QSharedPointer<CTextWatermark>::create())
    {
        m_watermark->setTextWatermark(true);
        m_panel.setSelectedImage(photos.entry(0));
        if (!fromList) {
            m_panel.createTextWatermark();
        } else {
            photos.record(0)->addWatermark(m_watermark);
            m_panel.editTextWatermarkWithBackup(m_watermark.data());
            m_panel.updateUI(m_watermark.data());
        }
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
    QString applyButton() const override { return QStringLiteral("applyBtn"); }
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
    QString applyButton() const override { return QStringLiteral("applyBtn"); }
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
    if (name.startsWith(QLatin1String("frame")))
        return std::make_unique<FramePanel>(photos, name.endsWith(QLatin1String("single photo")));
    if (name.startsWith(QLatin1String("image watermark")))
        return std::make_unique<ImageWatermarkEditor>(photos, name.endsWith(QLatin1String("from list")));
    if (name.startsWith(QLatin1String("text watermark")))
        return std::make_unique<TextWatermarkEditor>(photos, !name.endsWith(QLatin1String("new")));
    if (name == QLatin1String("resize"))
        return std::make_unique<ResizePanel>(photos);
    return std::make_unique<RotatePanel>(photos);
}

// The panel opened on one landscape photo and shown.
std::unique_ptr<PanelUnderTest> openShown(const QString &name, SelectedPhotos &photos)
{
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    std::unique_ptr<PanelUnderTest> opened = openPanel(name, photos);
    opened->widget()->show();
    return opened;
}
} // namespace

class TestUnappliedChanges : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sheetAnswers_data();
    void sheetAnswers();
    void whichClosesAsk_data();
    void whichClosesAsk();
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
    const std::unique_ptr<PanelUnderTest> opened = openShown(panel, photos);
    QWidget *window = opened->widget();
    window->move(40, 60);
    opened->change();

    // The close waits for an answer; the sheet stands on the panel, titled like it.
    QVERIFY(!window->close());
    CAlertSheetWidget *sheet = shownSheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->windowTitle(), window->windowTitle());
    QCOMPARE(sheet->pos(), window->pos());
    // A window of its own that the window system keeps above the panel.
    QCOMPARE(sheet->windowHandle()->transientParent(), window->windowHandle());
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
    // Answered: the next close without a change goes through without asking, except on the panels that
    // ask again at every close after one that went through.
    const bool asksAgain = panel == QLatin1String("resize") || panel == QLatin1String("rotate");
    window->show();
    QCOMPARE(window->close(), !asksAgain);
    QCOMPARE(shownSheet() != nullptr, asksAgain);
    if (CAlertSheetWidget *again = shownSheet())
        again->findChild<QPushButton *>(QStringLiteral("btnDontApply"))->click();
    QVERIFY(!window->isVisible());
}

void TestUnappliedChanges::whichClosesAsk_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("asks");
    // Opened and closed untouched: being opened on a photo counts as a change for a new watermark and the
    // resize and rotate panels. The frame panel and the text editor showing the photo's own watermark have
    // nothing to apply until the user changes something: Apply would put on a frame nobody chose.
    for (const char *panel : {"image watermark new", "image watermark from list", "text watermark new", "resize", "rotate"})
        QTest::addRow("%s, untouched", panel) << panel << "nothing" << true;
    for (const char *panel : {"frame", "frame single photo", "text watermark from list"}) {
        QTest::addRow("%s, untouched", panel) << panel << "nothing" << false;
        QTest::addRow("%s, changed", panel) << panel << "change" << true;
    }
    for (const char *panel : {"image watermark from list", "text watermark new", "frame", "resize", "rotate"})
        QTest::addRow("%s, applied", panel) << panel << "apply" << false;
    // Restore answers nothing on the rotate panel.
    QTest::addRow("rotate, restored") << "rotate" << "restore" << true;
}

void TestUnappliedChanges::whichClosesAsk()
{
    QFETCH(QString, panel);
    QFETCH(QString, before);
    QFETCH(bool, asks);
    SelectedPhotos photos;
    const std::unique_ptr<PanelUnderTest> opened = openShown(panel, photos);
    QWidget *window = opened->widget();
    if (before == QLatin1String("change"))
        opened->change();
    else if (before == QLatin1String("apply"))
        control<QPushButton>(window, opened->applyButton())->click();
    else if (before == QLatin1String("restore"))
        control<QPushButton>(window, QStringLiteral("restoreBtn"))->click();

    QCOMPARE(!window->close(), asks);
    QCOMPARE(shownSheet() != nullptr, asks);
    QCOMPARE(window->isVisible(), asks);
    if (CAlertSheetWidget *sheet = shownSheet())
        sheet->findChild<QPushButton *>(QStringLiteral("btnDontApply"))->click();
    QVERIFY(!window->isVisible());
}

QTEST_MAIN(TestUnappliedChanges)
#include "tst_unapplied_changes.moc"
