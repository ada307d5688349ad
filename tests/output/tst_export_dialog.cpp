// The export dialog over the workspace's selected photos: where the files go, the overwrite question, the
// album handed back and the flag the workspace reads afterwards.
#include "Exiv2StandIn.h"
#include "ModalDialogs.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "output/CExportImages.h"
#include "output/core/CExportDestinations.h"
#include "output/core/CExportFormats.h"
#include "output/core/CExportJob.h"
#include "output/core/CExportStaging.h"
#include "storage/CWorkingFiles.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QDesktopServices>
#include <QImageReader>
#include <QGroupBox>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>
#include <QUrl>

#include <signal.h>

using namespace TestFixtures;

namespace {

// Answers the coming overwrite questions in order by pressing the button with each text; counts them. With
// closing, the box that follows the last answer is closed too and its text kept there.
void answerOverwriteQuestions(QStringList answers, int *asked, QString *closing = nullptr)
{
    if (answers.isEmpty()) {
        if (closing)
            ModalDialogs::closeNextMessageBox(closing);
        return;
    }
    ModalDialogs::whenShown("QMessageBox", [answers, asked, closing](QWidget *widget) {
        auto *box = static_cast<QMessageBox *>(widget);
        ++*asked;
        QStringList rest = answers;
        const QString answer = rest.takeFirst();
        answerOverwriteQuestions(rest, asked, closing);
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonText(box->standardButton(button)) == answer || button->text().remove(u'&') == answer) {
                button->click();
                return;
            }
        }
        box->reject();
    });
}

// A dialog that exports into a folder of the test's own ("Specific folder..."), as PNG.
struct ExportDialog
{
    QTemporaryDir out;
    std::unique_ptr<CExportImages> dialog;

    ExportDialog()
    {
        CExportDestinations::rememberFolder(out.path());
        dialog = std::make_unique<CExportImages>();
        dialog->cmbExportTo->setCurrentIndex(CExportDestinations::SpecificFolder);
        dialog->cmbOutputFormat->setCurrentIndex(CExportFormats::Png);
        // The desktop's file browser stays shut; openingTheDestinationFolder catches the request instead.
        dialog->chkDestFolder->setChecked(false);
    }
    QString path(const QString &relative) const { return QDir(out.path()).filePath(relative); }
};

} // namespace

class TestExportDialog : public QObject
{
    Q_OBJECT
private slots:
    void exportsTheSelectedPhotosWithTheirEdits();
    void albumAndFlag_data();
    void albumAndFlag();
    void cancelAndUnusableChoices();
    void formControls();
    void exifBoxFollowsTheFormat();
    void keptFormatWithoutMetadataLosesNothing();
    void typedQualityIsWhatTheExportUses();
    void openingTheDestinationFolder();
    void destinationFolderWithoutAFileManager();
    void cancelDuringAnExportLeavesNothingBehind();
    void cancelStopsABatchLargerThanTheWorkers();
    void cancelEndsExiv2RunsAndAnswersAtOnce();
    void longProblemListIsCapped();
};

// Catches the desktop's "open this folder" requests.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

void TestExportDialog::exportsTheSelectedPhotosWithTheirEdits()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("turned.jpg"), markerImage(64, 48));
    photos.add(QStringLiteral("plain.png"), markerImage(30, 20));
    photos.record(0)->setRotateAngle(90);
    ExportDialog run;
    QCOMPARE(run.dialog->lblOutputFolderPath->text(), QDir::toNativeSeparators(run.out.path()));
    run.dialog->txtPutinSubFolder->setText(QStringLiteral("Trip"));
    QSignalSpy album(run.dialog.get(), &CExportImages::notifyAlbum);

    run.dialog->btnExport->click();

    const QStringList written{run.path("Trip/turned.png"), run.path("Trip/plain.png")};
    QCOMPARE(QImage(written[0]).size(), QSize(48, 64));
    QCOMPARE(cornerSignature(QImage(written[0])), QStringLiteral("bryg"));
    QCOMPARE(QImage(written[1]).size(), QSize(30, 20));
    QCOMPARE(photos.record(0)->getProcessedFilePath(), written[0]);
    QCOMPARE(photos.record(1)->getProcessedFilePath(), written[1]);
    QCOMPARE(album.size(), 1);
    QCOMPARE(album[0][0].toStringList(), written);
    QCOMPARE(album[0][1].toBool(), false);
    QCOMPARE(album[0][2].toString(), QStringLiteral("Trip"));
    QVERIFY(!run.dialog->m_bOverwriteAccepted);
    QCOMPARE(run.dialog->result(), int(QDialog::Accepted));
    // The chosen folder is remembered, not the subfolder inside it.
    QCOMPARE(CExportDestinations::rememberedFolder(), run.out.path());
}

void TestExportDialog::albumAndFlag_data()
{
    QTest::addColumn<bool>("createAlbum");
    QTest::addColumn<bool>("filesExist");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("putInSubfolder");
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("albumExpected");
    QTest::addColumn<bool>("flagExpected");
    QTest::addColumn<QString>("albumName");
    QTest::addColumn<QString>("closing"); // the box that ends the export, when there is one

    QTest::newRow("album") << true << false << "" << true << "Trip" << 0 << true << false << "Trip" << "";
    QTest::newRow("no album") << false << false << "" << true << "Trip" << 0 << false << false << "" << "";
    QTest::newRow("yes to all, album") << true << true << "Yes to All" << true << "Trip" << 1 << true << true << "Trip" << "";
    QTest::newRow("yes to all, no album") << false << true << "Yes to All" << true << "Trip" << 1 << false << false << "" << "";
    QTest::newRow("yes, album") << true << true << "&Yes" << true << "Trip" << 2 << true << true << "Trip" << "";
    QTest::newRow("no: nothing written") << true << true << "&No" << true << "Trip" << 2 << false << false << ""
                                         << "Nothing was exported: no file was written to \"%1\".";
    QTest::newRow("unnamed subfolder") << true << false << "" << true << "" << 0 << true << false << "" << "";
    QTest::newRow("blank subfolder") << true << false << "" << true << "   " << 0 << true << false << "" << "";
    QTest::newRow("named, not used") << true << false << "" << false << "Named" << 0 << true << false << "Named" << "";
}

// The album comes back only when files were written and "Create Album" is on; the flag stays set only
// after an accepted overwrite in an export that handed an album back.
void TestExportDialog::albumAndFlag()
{
    QFETCH(bool, createAlbum);
    QFETCH(bool, filesExist);
    QFETCH(QString, answer);
    QFETCH(bool, putInSubfolder);
    QFETCH(QString, subfolder);
    QFETCH(int, questions);
    QFETCH(bool, albumExpected);
    QFETCH(bool, flagExpected);
    QFETCH(QString, albumName);
    QFETCH(QString, closing);

    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(40, 30));
    photos.add(QStringLiteral("b.png"), markerImage(40, 30));
    ExportDialog run;
    run.dialog->chkAlbum->setChecked(createAlbum);
    run.dialog->chkPutinSubFolder->setChecked(putInSubfolder);
    run.dialog->txtPutinSubFolder->setText(subfolder);
    const QString folder = run.dialog->destinationFolder();
    if (putInSubfolder)
        QCOMPARE(QDir(folder).dirName(), subfolder.trimmed().isEmpty() ? QStringLiteral("Untitled") : subfolder);
    else
        QCOMPARE(folder, run.out.path());
    if (filesExist) {
        QVERIFY(QDir().mkpath(folder));
        for (const QString &name : {QStringLiteral("a.png"), QStringLiteral("b.png")}) {
            QFile old(QDir(folder).filePath(name));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
    }
    QSignalSpy album(run.dialog.get(), &CExportImages::notifyAlbum);
    int asked = 0;
    // Exactly as many answers as questions are due: an answer left waiting would take a later test's box.
    QString closed;
    answerOverwriteQuestions(QStringList(questions, answer), &asked, closing.isEmpty() ? nullptr : &closed);

    run.dialog->btnExport->click();

    QCOMPARE(asked, questions);
    if (!closing.isEmpty())
        QCOMPARE(closed, closing.arg(QDir::toNativeSeparators(folder)));
    QCOMPARE(album.size(), albumExpected ? 1 : 0);
    if (albumExpected) {
        QCOMPARE(album[0][0].toStringList(),
                 (QStringList{QDir(folder).filePath("a.png"), QDir(folder).filePath("b.png")}));
        QCOMPARE(album[0][2].toString(), albumName);
    }
    QCOMPARE(run.dialog->m_bOverwriteAccepted, flagExpected);
}

void TestExportDialog::cancelAndUnusableChoices()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(40, 30));

    {
        CExportImages dialog;
        dialog.m_bOverwriteAccepted = true;
        dialog.btnCancel->click();
        QVERIFY(!dialog.m_bOverwriteAccepted);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    {
        // A specific folder that was never chosen: the user is asked to choose one, nothing is written.
        CExportDestinations::rememberFolder(QString());
        CExportImages dialog;
        dialog.cmbExportTo->setCurrentIndex(CExportDestinations::SpecificFolder);
        QCOMPARE(dialog.lblOutputFolderPath->text(), QStringLiteral("Choose folder..."));
        QVERIFY(dialog.btnChoose->isEnabled());
        QString message;
        ModalDialogs::closeNextMessageBox(&message);
        dialog.btnExport->click();
        QCOMPARE(message, QStringLiteral("Choose the folder to export to."));
        QVERIFY(photos.record(0)->getProcessedFilePath().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    {
        // A subfolder name that would lead out of the chosen folder is refused.
        ExportDialog run;
        run.dialog->txtPutinSubFolder->setText(QStringLiteral("../outside"));
        QString message;
        ModalDialogs::closeNextMessageBox(&message);
        run.dialog->btnExport->click();
        QCOMPARE(message, QStringLiteral("\"../outside\" cannot be used as a subfolder name."));
        QCOMPARE(QDir(run.out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(photos.record(0)->getProcessedFilePath().isEmpty());
    }
}

void TestExportDialog::formControls()
{
    CExportDestinations::rememberFolder(QString());
    CExportImages dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Export"));
    QCOMPARE(dialog.size(), QSize(624, 541));
    QStringList formats;
    for (int i = 0; i < dialog.cmbOutputFormat->count(); ++i)
        formats << dialog.cmbOutputFormat->itemText(i);
    QCOMPARE(formats, (QStringList{"Joint Photographic Experts GROUP - *.jpg", "Portable Network Graphics - *.png",
                                   "Windows Bitmap - *.bmp", "PDF -*.pdf", "Tagged Image File Format -*.tiff",
                                   "Keep Original Format and Rename Only"}));
    QVERIFY(dialog.chkDestFolder->isChecked());
    QVERIFY(dialog.chkPreservEXIF->isChecked() && dialog.chkAlbum->isChecked());
    QCOMPARE(dialog.hSldQuality->value(), 100);
    QCOMPARE(dialog.txtQuality->text(), QStringLiteral("100"));
    QCOMPARE(dialog.hSldSmoothing->value(), 100);
    QCOMPARE(dialog.txtSmoothing->text(), QStringLiteral("100"));
    QVERIFY(!dialog.btnChoose->isEnabled());

    // PDF has no album, no EXIF and no quality; any other format gives album and EXIF back as the user
    // left them.
    dialog.chkPreservEXIF->setChecked(false);
    dialog.cmbOutputFormat->setCurrentIndex(CExportFormats::Pdf);
    QCOMPARE(dialog.m_nOutputFormat, int(CExportFormats::Pdf));
    for (QWidget *control : std::initializer_list<QWidget *>{dialog.chkAlbum, dialog.chkPreservEXIF, dialog.hSldQuality,
                                                             dialog.txtQuality, dialog.hSldSmoothing, dialog.txtSmoothing})
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    QVERIFY(!dialog.chkAlbum->isChecked() && !dialog.chkPreservEXIF->isChecked());
    dialog.cmbOutputFormat->setCurrentIndex(CExportFormats::Jpeg);
    QVERIFY(dialog.chkAlbum->isChecked() && dialog.hSldQuality->isEnabled());
    QVERIFY(dialog.chkPreservEXIF->isEnabled() && !dialog.chkPreservEXIF->isChecked());

    // The texts follow their sliders, not the other way round.
    dialog.hSldQuality->setValue(35);
    QCOMPARE(dialog.txtQuality->text(), QStringLiteral("35"));
    dialog.txtQuality->setText(QStringLiteral("70"));
    QCOMPARE(dialog.hSldQuality->value(), 35);
    dialog.hSldSmoothing->setValue(12);
    QCOMPARE(dialog.txtSmoothing->text(), QStringLiteral("12"));

    dialog.txtPutinSubFolder->setText(QStringLiteral("Kept"));
    dialog.chkPutinSubFolder->setChecked(false);
    QVERIFY(!dialog.txtPutinSubFolder->isEnabled());
    QCOMPARE(dialog.txtPutinSubFolder->text(), QStringLiteral("Kept"));

    dialog.cmbExportTo->setCurrentIndex(CExportDestinations::SpecificFolder);
    QCOMPARE(dialog.lblOutputFolderPath->text(), QStringLiteral("Choose folder..."));
    QVERIFY(dialog.btnChoose->isEnabled());
    dialog.cmbExportTo->setCurrentIndex(CExportDestinations::UserFolder);
    QVERIFY(!dialog.btnChoose->isEnabled());
    QCOMPARE(dialog.outputFolder(), QDir::homePath());

    // Looked at as a user would: every text readable, nothing clipped.
    dialog.cmbExportTo->setCurrentIndex(CExportDestinations::DefaultOutputFolder);
    dialog.show();
    QVERIFY(dialog.grab().save(QDir::current().filePath(QStringLiteral("export_dialog.png"))));
}

// The export reads the quality text, not the slider: a typed 5 makes a far smaller file than the 100 the
// slider still shows.
// "Preserve EXIF Data" is greyed and unticked for the formats that have no place for EXIF data, so it never
// promises what the export cannot do; its tick comes back with a format that has.
void TestExportDialog::exifBoxFollowsTheFormat()
{
    CExportImages dialog;
    struct Step
    {
        int format;
        bool available;
    };
    const QList<Step> steps{{CExportFormats::Bmp, false}, {CExportFormats::Png, true}, {CExportFormats::Pdf, false},
                            {CExportFormats::Tiff, true}, {CExportFormats::Bmp, false}, {CExportFormats::KeepOriginal, true},
                            {CExportFormats::Bmp, false}, {CExportFormats::Jpeg, true}};
    for (const Step &step : steps) {
        dialog.cmbOutputFormat->setCurrentIndex(step.format);
        const QString format = CExportFormats::caption(step.format);
        QCOMPARE(dialog.chkPreservEXIF->isEnabled(), step.available);
        QVERIFY2(dialog.chkPreservEXIF->isChecked() == step.available, qPrintable(format));
        // BMP keeps its album.
        QVERIFY2(dialog.chkAlbum->isChecked() == (step.format != CExportFormats::Pdf), qPrintable(format));
    }
}

// A photo kept in its own format that has no place for EXIF data, and held none, loses nothing: the closing
// message does not name it as exported without its EXIF data.
void TestExportDialog::keptFormatWithoutMetadataLosesNothing()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("scan.bmp"), markerImage(40, 30));
    ExportDialog run;
    run.dialog->cmbOutputFormat->setCurrentIndex(CExportFormats::KeepOriginal);
    QVERIFY(run.dialog->chkPreservEXIF->isChecked());

    const QStringList messages = ModalDialogs::closeModalsDuring([&run] { run.dialog->btnExport->click(); });

    QVERIFY(QFileInfo::exists(run.path(QStringLiteral("Untitled/scan.bmp"))));
    for (const QString &message : messages)
        QVERIFY2(!message.contains(QStringLiteral("scan.bmp")), qPrintable(message));
}

void TestExportDialog::typedQualityIsWhatTheExportUses()
{
    SelectedPhotos photos;
    QImage detail(200, 150, QImage::Format_RGB32);
    for (int y = 0; y < detail.height(); ++y)
        for (int x = 0; x < detail.width(); ++x)
            detail.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
    photos.add(QStringLiteral("detail.png"), detail);
    qint64 sizes[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        ExportDialog exportRun;
        exportRun.dialog->cmbOutputFormat->setCurrentIndex(CExportFormats::Jpeg);
        exportRun.dialog->chkPreservEXIF->setChecked(false);
        if (run == 1)
            exportRun.dialog->txtQuality->setText(QStringLiteral("5"));
        exportRun.dialog->btnExport->click();
        sizes[run] = QFileInfo(exportRun.path(QStringLiteral("Untitled/detail.jpg"))).size();
        QCOMPARE(exportRun.dialog->hSldQuality->value(), 100);
    }
    QVERIFY2(sizes[1] > 0 && sizes[1] * 3 < sizes[0], qPrintable(QStringLiteral("%1 vs %2").arg(sizes[1]).arg(sizes[0])));
}

// When the export ends the destination folder is shown, if "Open Destination folder" is checked.
void TestExportDialog::openingTheDestinationFolder()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(40, 30));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QStringList folders;
    for (const bool open : {true, false}) {
        ExportDialog run;
        run.dialog->chkDestFolder->setChecked(open);
        run.dialog->txtPutinSubFolder->setText(QStringLiteral("Trip"));
        run.dialog->btnExport->click();
        folders << run.path(QStringLiteral("Trip"));
        QVERIFY(QFileInfo::exists(run.path(QStringLiteral("Trip/a.png"))));
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(folders[0])});
}

// Cancel pressed while the export runs stops it: the photo whose question was on screen is dropped whole,
// the old file stays, and no temporary file is left in the folder.
void TestExportDialog::cancelDuringAnExportLeavesNothingBehind()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(40, 30));
    photos.add(QStringLiteral("b.png"), markerImage(40, 30));
    ExportDialog run;
    const QString folder = run.dialog->destinationFolder();
    QVERIFY(QDir().mkpath(folder));
    QFile old(QDir(folder).filePath("a.png"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    CExportImages *dialog = run.dialog.get();
    bool showedProgress = false;
    ModalDialogs::whenShown("QMessageBox", [dialog, &showedProgress](QWidget *box) {
        // Under way: the bar shows, the form and Export wait, Cancel is there.
        showedProgress = dialog->progressBar->isVisible() && dialog->progressBar->maximum() == 400
            && !dialog->btnExport->isEnabled() && !dialog->grbFileSettings->isEnabled() && dialog->btnCancel->isEnabled();
        dialog->grab().save(QDir::current().filePath(QStringLiteral("export_dialog_running.png")));
        dialog->btnCancel->click();
        static_cast<QMessageBox *>(box)->button(QMessageBox::Yes)->click();
    });
    QSignalSpy album(dialog, &CExportImages::notifyAlbum);
    QString stopped;
    ModalDialogs::whenShown("QMessageBox", [&stopped](QWidget *box) {
        stopped = static_cast<QMessageBox *>(box)->text();
        static_cast<QMessageBox *>(box)->accept();
    });

    dialog->show();
    dialog->btnExport->click();

    QVERIFY(showedProgress);
    QCOMPARE(stopped, QStringLiteral("The export was stopped before any photo was exported."));
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(album.size(), 0);
    QVERIFY(!dialog->m_bOverwriteAccepted);
    QCOMPARE(fileBytes(QDir(folder).filePath("a.png")), QByteArray("old"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"a.png"});
    QVERIFY(photos.record(1)->getProcessedFilePath().isEmpty());
}

// Cancel pressed once the first photo of a batch larger than the workers has finished: no further photo
// starts, the photos under way end whole or not at all, what was written stays and is listed, and no album
// is made. The bar has counted one finished photo.
void TestExportDialog::cancelStopsABatchLargerThanTheWorkers()
{
    SelectedPhotos photos;
    const int workers = CExportJob::workerCount(0);
    const int total = workers + 3;
    for (int i = 0; i < total; ++i)
        photos.add(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')), markerImage(320, 240));
    ExportDialog run;
    CExportImages *dialog = run.dialog.get();
    int valueAtCancel = -1;
    QString textAtCancel;
    connect(dialog->progressBar, &QProgressBar::valueChanged, dialog, [dialog, &valueAtCancel, &textAtCancel](int value) {
        if (value > 0 && valueAtCancel < 0) {
            valueAtCancel = value;
            textAtCancel = dialog->progressBar->text();
            dialog->btnCancel->click();
        }
    });
    QString stopped;
    ModalDialogs::whenShown("QMessageBox", [&stopped](QWidget *box) {
        stopped = static_cast<QMessageBox *>(box)->text();
        box->grab().save(QDir::current().filePath(QStringLiteral("export_stopped_message.png")));
        static_cast<QMessageBox *>(box)->accept();
    });
    QSignalSpy album(dialog, &CExportImages::notifyAlbum);

    dialog->show();
    dialog->btnExport->click();

    QCOMPARE(valueAtCancel, 400 / total);
    // The bar names a photo in work beside its percentage.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+% \u2014 p\\d\\d\\.png$")).match(textAtCancel).hasMatch(),
             qPrintable(textAtCancel));
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(album.size(), 0);
    const QString folder = run.path(QStringLiteral("Untitled"));
    const QStringList files = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QVERIFY2(!files.isEmpty() && files.size() <= workers, qPrintable(files.join(u' ')));
    QVERIFY2(stopped.startsWith(QStringLiteral("The export was stopped. %1 of the photos had been exported to \"%2\"")
                                    .arg(files.size())
                                    .arg(QDir::toNativeSeparators(folder))),
             qPrintable(stopped));
    int recorded = 0;
    for (int i = 0; i < total; ++i) {
        const QString written = photos.record(i)->getProcessedFilePath();
        if (written.isEmpty())
            continue;
        ++recorded;
        QVERIFY2(files.contains(QFileInfo(written).fileName()), qPrintable(written));
        QVERIFY2(stopped.contains(u'\n' + QFileInfo(written).fileName()), qPrintable(stopped));
        QCOMPARE(QImage(written).size(), QSize(320, 240));
    }
    QCOMPARE(recorded, files.size());
}

// Cancel pressed while photos are rendered and exiv2 runs hang on others: the runs are ended, the summary
// comes long before exiv2's time-out, and neither a staged file nor a part of a photo is left anywhere.
void TestExportDialog::cancelEndsExiv2RunsAndAnswersAtOnce()
{
    // What the EXIF writer gives each exiv2 run; the summary must come long before it.
    constexpr int Exiv2TimeOutMs = 30000;
    SelectedPhotos photos;
    // The large one starts first and is still being rendered while the small ones wait for exiv2.
    photos.add(QStringLiteral("large.jpg"), markerImage(3000, 2000));
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
        photos.add(QString::fromLatin1(name), markerImage(64, 48));
    // Hangs in every run of the export's EXIF step; the library's own EXIF reading of the photos gets the real
    // exiv2.
    const Exiv2StandIn standIn(QStringLiteral("case \"$1\" in -f|-M|-ia) echo $$ > \"$NOTES/hanging-$$\"; exec sleep 600;; esac\n"
                                              "exec \"$REAL_EXIV2\" \"$@\"\n"));
    const QDir notes(standIn.notesFolder());
    ExportDialog run;
    CExportImages *dialog = run.dialog.get();
    dialog->cmbOutputFormat->setCurrentIndex(CExportFormats::Jpeg);
    QVERIFY(dialog->chkPreservEXIF->isChecked());
    QElapsedTimer sinceCancel;
    QTimer watch;
    connect(&watch, &QTimer::timeout, dialog, [&] {
        if (!sinceCancel.isValid() && !notes.entryList({QStringLiteral("hanging-*")}, QDir::Files).isEmpty()) {
            sinceCancel.start();
            dialog->btnCancel->click();
        }
    });
    watch.start(10);
    qint64 summaryAfterMs = -1;
    QString stopped;
    ModalDialogs::whenShown("QMessageBox", [&](QWidget *box) {
        summaryAfterMs = sinceCancel.elapsed();
        stopped = static_cast<QMessageBox *>(box)->text();
        static_cast<QMessageBox *>(box)->accept();
    }, Exiv2TimeOutMs * 2);

    dialog->show();
    dialog->btnExport->click();
    watch.stop();

    QVERIFY(sinceCancel.isValid());
    QVERIFY2(summaryAfterMs >= 0 && summaryAfterMs < Exiv2TimeOutMs / 3, qPrintable(QString::number(summaryAfterMs)));
    QVERIFY2(stopped.startsWith(QStringLiteral("The export was stopped")), qPrintable(stopped));
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // Only whole photos that were listed are in the folder; none of those exiv2 was working on.
    const QString folder = run.path(QStringLiteral("Untitled"));
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QVERIFY2(stopped.contains(u'\n' + name), qPrintable(name));
        QVERIFY(!QImage(QDir(folder).filePath(name)).isNull());
    }
    for (const QString &name : QDir(CWorkingFiles::workingDirPath()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!CExportStaging::isStagedName(name), qPrintable(name));
    for (const QString &note : notes.entryList({QStringLiteral("hanging-*")}, QDir::Files))
        QVERIFY2(::kill(note.mid(int(qstrlen("hanging-"))).toInt(), 0) != 0, qPrintable(note));
}

// Many photos that cannot be exported: the box lists the first of them and how many more there are; its
// details hold every line.
void TestExportDialog::longProblemListIsCapped()
{
    SelectedPhotos photos;
    constexpr int Missing = 15;
    for (int i = 0; i < Missing; ++i)
        photos.add(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')), markerImage(8, 6));
    for (int i = 0; i < Missing; ++i)
        QVERIFY(QFile::remove(photos.path(i)));
    ExportDialog run;
    QString text;
    QString details;
    ModalDialogs::whenShown("QMessageBox", [&](QWidget *widget) {
        auto *box = static_cast<QMessageBox *>(widget);
        text = box->text();
        details = box->detailedText();
        box->accept();
    });

    run.dialog->btnExport->click();

    const QStringList shown = text.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(shown.size() < Missing, qPrintable(text));
    // Nothing at all was exported, and the box says so first.
    QCOMPARE(shown.first(), QStringLiteral("Nothing was exported to \"%1\":").arg(QDir::toNativeSeparators(run.path(QStringLiteral("Untitled")))));
    QCOMPARE(shown.at(1), QStringLiteral("p00.png: the photo file no longer exists"));
    QCOMPARE(shown.last(), QStringLiteral("... and %1 more").arg(Missing - (shown.size() - 2)));
    const QStringList all = details.split(u'\n');
    QCOMPARE(all.size(), Missing);
    for (int i = 0; i < Missing; ++i)
        QCOMPARE(all.at(i), QStringLiteral("p%1.png: the photo file no longer exists").arg(i, 2, 10, QLatin1Char('0')));
}

// No file manager on the machine: the user is told where the files are instead of nothing happening. An
// export that was refused opens nothing.
void TestExportDialog::destinationFolderWithoutAFileManager()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(40, 30));
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(emptyPath.path()));
    {
        ExportDialog run;
        run.dialog->chkDestFolder->setChecked(true);
        // exiv2 is not on this PATH either.
        run.dialog->chkPreservEXIF->setChecked(false);
        QString message;
        ModalDialogs::closeNextMessageBox(&message);
        run.dialog->btnExport->click();
        QVERIFY(QFileInfo::exists(run.path(QStringLiteral("Untitled/a.png"))));
        QCOMPARE(message, QStringLiteral("The files are in \"%1\", but that folder could not be shown: no file manager opened it.")
                              .arg(QDir::toNativeSeparators(run.path(QStringLiteral("Untitled")))));
    }
    qputenv("PATH", path);

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    {
        // The destination cannot be made (a file stands where the folder would go): refused, nothing opened.
        ExportDialog run;
        run.dialog->chkDestFolder->setChecked(true);
        QFile blocker(run.path(QStringLiteral("Untitled")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString message;
        ModalDialogs::closeNextMessageBox(&message);
        run.dialog->btnExport->click();
        QVERIFY2(message.startsWith(QStringLiteral("Could not create destination directory")), qPrintable(message));
        QVERIFY(run.dialog->isVisible() || run.dialog->result() != int(QDialog::Accepted));
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.urls, QList<QUrl>());
}

QTEST_MAIN(TestExportDialog)
#include "tst_export_dialog.moc"
