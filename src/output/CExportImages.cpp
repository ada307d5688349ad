/*
 * Turns the form's choices into one export job and reports how it went. The slots keep members,
 * labels and text fields in step with the controls. onBtnExport() collects the selected photos,
 * prepares the folder, freezes the options into job settings and runs the job, which calls back
 * for overwrite questions, progress and the current name. While m_pRunningJob is set, a second
 * export is refused and reject() only asks the job to stop. finishRun() then chooses the closing
 * message, announces the album if one is wanted, and closes the dialog.
 */
#include "output/CExportImages.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "output/core/CExportDestinations.h"
#include "output/CRememberedTick.h"
#include "output/core/CExportExifWriter.h"
#include "output/core/CExportFileWriter.h"
#include "output/core/CExportFormats.h"
#include "output/core/CExportNaming.h"
#include "panels/CPanelDialogs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QUrl>

namespace {
// Used both as the grey hint in the field and as the name taken when the field is empty, so the
// hint shows what the user will get.
const QString SubfolderPlaceholder = QStringLiteral("Untitled");
// The bar counts in steps of 400 / photos, so it moves the same way whatever the number of photos.
constexpr int ProgressMaximum = 400;
// A longer list of names or problems is cut in the box, so it fits on the screen; its details hold it all.
constexpr int ListedLines = 12;

// The first lines of the list, then how many more there are.
QString cappedList(const QStringList &lines)
{
    if (lines.size() <= ListedLines)
        return lines.join(u'\n');
    // With 15 lines, the first 12 are shown, followed by "... and 3 more".
    return (lines.mid(0, ListedLines) << CExportImages::tr("... and %1 more").arg(lines.size() - ListedLines)).join(u'\n');
}

// The starting value has to match the "100" in percentText(): the two are joined only later, and
// only by changes of the slider.
QSlider *percentSlider(QWidget *parent, const char *name)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(0, 100);
    slider->setValue(100);
    return slider;
}

QLineEdit *percentText(QWidget *parent, const char *name)
{
    auto *text = new QLineEdit(QStringLiteral("100"), parent);
    text->setObjectName(QLatin1String(name));
    // The validator keeps out letters but lets the field stand empty, which is why typedValue()
    // needs a fallback.
    text->setValidator(new QIntValidator(0, 100, text));
    text->setMaximumWidth(60);
    return text;
}
} // namespace

CExportImages::CExportImages(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CExportImages"));
    buildForm();
    setObjectName(QStringLiteral("this"));
    setStyleSheet(CUtils::darkDialogStyleSheet());

    // The entries are added in code order, so the index of a combo entry is itself the destination
    // or format code used everywhere else.
    for (int i = 0; i < CExportDestinations::count(); ++i)
        cmbExportTo->addItem(CExportDestinations::caption(i));
    for (int i = 0; i < CExportFormats::count(); ++i)
        cmbOutputFormat->addItem(CExportFormats::caption(i));
    // The slots are not connected yet, so these calls do not set m_nExportTo and m_nOutputFormat;
    // both members must start out with the same values. The folder label is filled by hand for the
    // same reason.
    cmbExportTo->setCurrentIndex(CExportDestinations::DefaultOutputFolder);
    cmbOutputFormat->setCurrentIndex(CExportFormats::Jpeg);
    updateFolderLabel(m_nExportTo);
    // Both objects must exist before setOutputOptionsEnabled() is called, as it uses them without
    // a test.
    m_pAlbumTick = new CRememberedTick(chkAlbum);
    m_pExifTick = new CRememberedTick(chkPreservEXIF);
    setOutputOptionsEnabled(true);

    connect(cmbExportTo, &QComboBox::currentIndexChanged, this, &CExportImages::onCmbExportTo);
    connect(btnChoose, &QPushButton::clicked, this, &CExportImages::onBtnChoose);
    connect(chkPutinSubFolder, &QCheckBox::stateChanged, this, &CExportImages::onChkPutinFolder);
    connect(chkOverWrite, &QCheckBox::stateChanged, this, &CExportImages::onChkOverwriteFile);
    connect(cmbOutputFormat, &QComboBox::currentIndexChanged, this, &CExportImages::onCmbOutputFormat);
    // The link runs one way: moving a slider rewrites its text field, but typing in the field does
    // not move the slider. typedValue() therefore reads the field first.
    connect(hSldQuality, &QSlider::valueChanged, this, &CExportImages::onSldQuality);
    connect(hSldSmoothing, &QSlider::valueChanged, this, &CExportImages::onSldSmooth);
    connect(chkPreservEXIF, &QCheckBox::stateChanged, this, &CExportImages::onChkPreservEXIFData);
    connect(chkProgressiveJPEG, &QCheckBox::stateChanged, this, &CExportImages::onChkPrograssiveJPEG);
    connect(btnExport, &QPushButton::clicked, this, &CExportImages::onBtnExport);
    connect(btnCancel, &QPushButton::clicked, this, &CExportImages::onBtnCancel);
}

CExportImages::~CExportImages() = default;

// Makes the widgets without captions and leaves these to retranslateUi() at the end. The starting
// ticks are set before the constructor connects any slot, so none of them triggers one.
void CExportImages::buildForm()
{
    grbExportLocation = new QGroupBox(this);
    grbExportLocation->setObjectName(QStringLiteral("grbExportLocation"));
    lblExportTo = new QLabel(grbExportLocation);
    cmbExportTo = new QComboBox(grbExportLocation);
    cmbExportTo->setObjectName(QStringLiteral("cmbExportTo"));
    lblOutputFolder = new QLabel(grbExportLocation);
    lblOutputFolderPath = new QLabel(grbExportLocation);
    lblOutputFolderPath->setObjectName(QStringLiteral("lblOutputFolderPath"));
    lblOutputFolderPath->setFrameShape(QFrame::StyledPanel);
    lblOutputFolderPath->setLineWidth(2);
    lblOutputFolderPath->setWordWrap(true);
    lblOutputFolderPath->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblOutputFolderPath->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    lblOutputFolderPath->setMinimumHeight(48);
    btnChoose = new QPushButton(grbExportLocation);
    btnChoose->setObjectName(QStringLiteral("btnChoose"));
    // Matches the default destination; onCmbExportTo() enables the button when the user switches
    // to a folder of their own.
    btnChoose->setEnabled(false);
    chkPutinSubFolder = new QCheckBox(grbExportLocation);
    chkPutinSubFolder->setObjectName(QStringLiteral("chkPutinSubFolder"));
    chkPutinSubFolder->setChecked(true);
    txtPutinSubFolder = new QLineEdit(grbExportLocation);
    txtPutinSubFolder->setObjectName(QStringLiteral("txtPutinSubFolder"));
    txtPutinSubFolder->setPlaceholderText(SubfolderPlaceholder);
    chkOverWrite = new QCheckBox(grbExportLocation);
    chkOverWrite->setObjectName(QStringLiteral("chkOverWrite"));
    chkDestFolder = new QCheckBox(grbExportLocation);
    chkDestFolder->setObjectName(QStringLiteral("chkDestFolder"));
    chkDestFolder->setChecked(true);
    // Deleting the photos after an export is not offered: an export never changes the library.
    chkDeleteSrcImage = new QCheckBox(grbExportLocation);
    chkDeleteSrcImage->setObjectName(QStringLiteral("chkDeleteSrcImage"));
    chkDeleteSrcImage->setEnabled(false);
    chkDeleteSrcImage->hide();

    auto *location = new QGridLayout(grbExportLocation);
    location->addWidget(lblExportTo, 0, 0);
    location->addWidget(cmbExportTo, 0, 1, 1, 2);
    location->addWidget(lblOutputFolder, 1, 0, Qt::AlignTop);
    location->addWidget(lblOutputFolderPath, 1, 1);
    location->addWidget(btnChoose, 1, 2, Qt::AlignTop);
    location->addWidget(chkPutinSubFolder, 2, 0);
    location->addWidget(txtPutinSubFolder, 2, 1, 1, 2);
    location->addWidget(chkOverWrite, 3, 0, 1, 3);
    location->addWidget(chkDestFolder, 4, 0, 1, 3);
    location->setColumnStretch(1, 1);

    grbFileSettings = new QGroupBox(this);
    grbFileSettings->setObjectName(QStringLiteral("grbFileSettings"));
    lblOutputFormat = new QLabel(grbFileSettings);
    cmbOutputFormat = new QComboBox(grbFileSettings);
    cmbOutputFormat->setObjectName(QStringLiteral("cmbOutputFormat"));
    lblQuality = new QLabel(grbFileSettings);
    hSldQuality = percentSlider(grbFileSettings, "hSldQuality");
    txtQuality = percentText(grbFileSettings, "txtQuality");
    lblSmoothing = new QLabel(grbFileSettings);
    hSldSmoothing = percentSlider(grbFileSettings, "hSldSmoothing");
    txtSmoothing = percentText(grbFileSettings, "txtSmoothing");
    chkPreservEXIF = new QCheckBox(grbFileSettings);
    chkPreservEXIF->setObjectName(QStringLiteral("chkPreservEXIF"));
    chkPreservEXIF->setChecked(true);
    // Progressive JPEG is not offered: every JPEG is written baseline.
    chkProgressiveJPEG = new QCheckBox(grbFileSettings);
    chkProgressiveJPEG->setObjectName(QStringLiteral("chkProgressiveJPEG"));
    chkProgressiveJPEG->hide();

    auto *fileSettings = new QGridLayout(grbFileSettings);
    fileSettings->addWidget(lblOutputFormat, 0, 0);
    fileSettings->addWidget(cmbOutputFormat, 0, 1, 1, 2);
    fileSettings->addWidget(lblQuality, 1, 0);
    fileSettings->addWidget(hSldQuality, 1, 1);
    fileSettings->addWidget(txtQuality, 1, 2);
    fileSettings->addWidget(lblSmoothing, 2, 0);
    fileSettings->addWidget(hSldSmoothing, 2, 1);
    fileSettings->addWidget(txtSmoothing, 2, 2);
    fileSettings->addWidget(chkPreservEXIF, 3, 0, 1, 3);
    fileSettings->setColumnStretch(1, 1);

    grbAlbum = new QGroupBox(this);
    grbAlbum->setObjectName(QStringLiteral("grbAlbum"));
    chkAlbum = new QCheckBox(grbAlbum);
    chkAlbum->setObjectName(QStringLiteral("chkAlbum"));
    chkAlbum->setChecked(true);
    // Replacing an album of the same name is not offered: a new album is always made.
    chkOverwriteAlbum = new QCheckBox(grbAlbum);
    chkOverwriteAlbum->setObjectName(QStringLiteral("chkOverwriteAlbum"));
    chkOverwriteAlbum->hide();
    auto *album = new QHBoxLayout(grbAlbum);
    album->addWidget(chkAlbum);
    album->addWidget(chkOverwriteAlbum);
    album->addStretch(1);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    // A range of 0 to 0 would show as a busy bar, but the bar stays hidden until setRunning()
    // gives it a real range.
    progressBar->setRange(0, 0);
    progressBar->hide();
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnExport = new QPushButton(this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    // Pressing Enter in the form starts the export.
    btnExport->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(progressBar, 1);
    buttons->addStretch(0);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnExport);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grbExportLocation);
    layout->addWidget(grbFileSettings);
    layout->addWidget(grbAlbum);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setFixedSize(624, 541);
    retranslateUi();
}

// Touches captions only and no choice the user has made, so it can run again at any time once the
// widgets exist.
void CExportImages::retranslateUi()
{
    setWindowTitle(tr("Export"));
    grbExportLocation->setTitle(tr("Export Location"));
    lblExportTo->setText(tr("Export To:"));
    lblOutputFolder->setText(tr("Output Folder:"));
    btnChoose->setText(tr("Choose..."));
    chkPutinSubFolder->setText(tr("Put in Subfolder:"));
    chkOverWrite->setText(tr("Overwrite Existing files"));
    chkDestFolder->setText(tr("Open Destination folder"));
    chkDeleteSrcImage->setText(tr("Delete Source Image File(s)"));
    grbFileSettings->setTitle(tr("File Setting"));
    lblOutputFormat->setText(tr("Output Format:"));
    lblQuality->setText(tr("Quality:"));
    lblSmoothing->setText(tr("Smoothing:"));
    chkPreservEXIF->setText(tr("Preserve EXIF Data"));
    chkProgressiveJPEG->setText(tr("Progressive JPEG"));
    grbAlbum->setTitle(tr("Album"));
    chkAlbum->setText(tr("Create Album"));
    chkOverwriteAlbum->setText(tr("Overwrite Album"));
    btnCancel->setText(tr("Cancel"));
    btnExport->setText(tr("Export"));
}

void CExportImages::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed, so an open dialog changes its
    // language at once.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

// A chosen folder counts only while the specific-folder entry is selected, but it is kept, so
// switching to another destination and back brings it up again. The result is empty when the
// destination has no folder yet; prepareDestination() refuses that.
QString CExportImages::outputFolder() const
{
    if (m_nExportTo == CExportDestinations::SpecificFolder && !m_strChosenFolder.isEmpty())
        return m_strChosenFolder;
    return CExportDestinations::folder(m_nExportTo);
}

// Follows the same rule as outputFolder() for the given index. The label shows the base folder,
// without the subfolder.
void CExportImages::updateFolderLabel(int index)
{
    const QString folder = index == CExportDestinations::SpecificFolder && !m_strChosenFolder.isEmpty()
        ? m_strChosenFolder
        : CExportDestinations::folder(index);
    lblOutputFolderPath->setText(folder.isEmpty() ? tr("Choose folder...") : QDir::toNativeSeparators(folder));
}

// Gives the name actually used on disk; spaces around the typed text do not count, and a field of
// spaces alone is taken as empty.
QString CExportImages::subfolderName() const
{
    const QString typed = txtPutinSubFolder->text().trimmed();
    return CExportNaming::safeFileName(typed.isEmpty() ? SubfolderPlaceholder : typed);
}

QString CExportImages::destinationFolder() const
{
    const QString folder = outputFolder();
    // An empty base must stay empty: QDir takes an empty path as the current directory, and the
    // export would land there. Callers can also test the result for "no folder".
    if (folder.isEmpty() || !chkPutinSubFolder->isChecked())
        return folder;
    // A base of "/out" and a subfolder name of "Trip" give "/out/Trip".
    return QDir(folder).filePath(subfolderName());
}

QString CExportImages::targetPathFromOriginalName(const QFileInfo &source) const
{
    return targetPathFromNewName(source.fileName());
}

QString CExportImages::targetPathFromNewName(const QString &fileName) const
{
    const QString folder = destinationFolder();
    // An empty result means that there is no folder to write to.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(CExportNaming::safeFileName(fileName));
}

QString CExportImages::appendFormatExtension(const QString &path) const
{
    if (m_nOutputFormat == CExportFormats::KeepOriginal)
        return path;
    // The folder is split off first, so only the file name reaches withExtension() and a dot in a
    // folder name cannot be taken for the start of an extension.
    const QFileInfo file(path);
    return QDir(file.path()).filePath(CExportNaming::withExtension(file.fileName(), CExportFormats::extension(m_nOutputFormat)));
}

bool CExportImages::saveImage(const QImage &image, const QString &path)
{
    CExportFileWriter::Encoding encoding;
    encoding.format = CExportFormats::writerFormat(m_nOutputFormat, path);
    encoding.quality = typedValue(txtQuality, hSldQuality);
    // The control labelled "Smoothing" supplies the compression value, here as in jobSettings().
    encoding.compression = typedValue(txtSmoothing, hSldSmoothing);
    encoding.dpiMode = m_nDpi;
    QString error;
    // The picture is encoded in memory first, so a failed encoding returns false before the target
    // file is touched. The error text stays in this method; the caller learns only success or
    // failure.
    const QByteArray bytes = CExportFileWriter::encode(image, encoding, QFileInfo(path).fileName(), &error);
    return !bytes.isEmpty() && CExportFileWriter::writeChecked(bytes, path, image.size(), {}, &error);
}

bool CExportImages::saveAsPdf(const QImage &image, const QString &path)
{
    const QByteArray bytes = CExportFileWriter::encodePdf(image);
    // A PDF gets an empty size here, where saveImage() passes on the size of the image.
    return !bytes.isEmpty() && CExportFileWriter::writeChecked(bytes, path, QSize(), {});
}

void CExportImages::openDestinationFolder(const QString &folder)
{
    if (!chkDestFolder->isChecked())
        return;
    // The files are already written at this point, so a failure here is only reported.
    // fromLocalFile() also copes with spaces and "#" in the path, which a URL made from plain text
    // would misread.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        CUtils::showInformation(tr("The files are in \"%1\", but that folder could not be shown: no file manager "
                                   "opened it.")
                                    .arg(QDir::toNativeSeparators(folder)));
}

// Reads m_nOutputFormat for the EXIF box, so that member must hold the new format before the call.
// Passing false greys the album, quality and smoothing controls along with the EXIF box, whatever
// the format.
void CExportImages::setOutputOptionsEnabled(bool enabled)
{
    m_pAlbumTick->setAvailable(enabled);
    for (QWidget *option : std::initializer_list<QWidget *>{grbAlbum, hSldQuality, hSldSmoothing, txtQuality, txtSmoothing})
        option->setEnabled(enabled);
    // A format without room for EXIF data (BMP, PDF) greys the box instead of dropping the data unsaid. Kept
    // formats are told apart per photo: the closing message names those written without it.
    m_pExifTick->setAvailable(enabled
                              && (m_nOutputFormat == CExportFormats::KeepOriginal
                                  || CExportFormats::carriesExif(CExportFormats::writerFormat(m_nOutputFormat))));
}

int CExportImages::flashCode(const QString &flashText)
{
    return CExportExifWriter::flashCode(flashText);
}

int CExportImages::meteringCode(const QString &meteringText)
{
    return CExportExifWriter::meteringCode(meteringText);
}

QString CExportImages::rationalText(double value)
{
    return CExportExifWriter::rationalText(value);
}

CExifWriteResult CExportImages::startExifWriter(const CImageInfo *info, const QString &path)
{
    // Without a record there is nothing to write, so the default result goes back with only a
    // message added.
    if (!info) {
        CExifWriteResult result;
        result.message = tr("The EXIF data of %1 was not written: the photo has no record.").arg(QFileInfo(path).fileName());
        return result;
    }
    // The size is read back from the file itself, so the picture must already be written to this
    // path.
    return CExportExifWriter::write(path, *info, QImageReader(path).size());
}

void CExportImages::onCmbExportTo(int index)
{
    btnChoose->setEnabled(index == CExportDestinations::SpecificFolder);
    m_nExportTo = index;
    updateFolderLabel(index);
}

void CExportImages::onBtnChoose()
{
    QString start = CExportDestinations::rememberedFolder();
    // The dialog opens at the folder of an earlier export when there is one, otherwise at the
    // desktop.
    if (start.isEmpty())
        start = CExportDestinations::folder(CExportDestinations::Desktop);
    // Through the shared dialogs: the export window's light captions would reach a plain child dialog.
    const QString folder = CPanelDialogs::pickFolder(this, tr("Open Directory"), start);
    // Cancelling the folder dialog keeps the folder chosen before.
    if (folder.isEmpty())
        return;
    // Kept in this dialog for now; it is stored for later sessions only when an export starts.
    m_strChosenFolder = folder;
    updateFolderLabel(m_nExportTo);
}

void CExportImages::onChkPutinFolder(int state)
{
    // Unticking greys the field but keeps its text for the next tick.
    txtPutinSubFolder->setEnabled(state != Qt::Unchecked);
}

void CExportImages::onChkOverwriteFile(int)
{
    // Read when a file exists.
}

void CExportImages::onChkDeleteSourceImage(int)
{
}

void CExportImages::onCmbOutputFormat(int index)
{
    // Stored first, because setOutputOptionsEnabled() decides on the EXIF box from it.
    m_nOutputFormat = index;
    setOutputOptionsEnabled(index != CExportFormats::Pdf);
}

void CExportImages::onSldQuality(int value)
{
    txtQuality->setText(QString::number(value));
}

void CExportImages::onSldSmooth(int value)
{
    txtSmoothing->setText(QString::number(value));
}

void CExportImages::onChkPreservEXIFData(int)
{
    // Read when Export is pressed.
}

void CExportImages::onChkPrograssiveJPEG(int)
{
}

// The typed number wins over the slider: "85" gives 85 even with the slider at 100. Text that is
// no number, such as an empty field, gives the slider's value, and the bounds hold the result
// within 0 to 100.
int CExportImages::typedValue(const QLineEdit *text, const QSlider *slider)
{
    bool ok = false;
    const int value = text->text().toInt(&ok);
    return ok ? qBound(0, value, 100) : slider->value();
}

// Tells the user the reason itself whenever it returns false, so the caller just stops. The checks
// come before the folder is made, so a refused name leaves nothing on disk, and *folder is set
// only after they pass.
bool CExportImages::prepareDestination(QString *folder)
{
    if (outputFolder().isEmpty()) {
        CUtils::showInformation(tr("Choose the folder to export to."));
        return false;
    }
    if (chkPutinSubFolder->isChecked()) {
        const QString typed = txtPutinSubFolder->text().trimmed();
        // A name that would have to be altered is refused rather than quietly changed, so the
        // folder on disk is called what the user typed. An empty field passes, as the placeholder
        // stands in for it.
        if (!typed.isEmpty() && CExportNaming::safeFileName(typed) != typed) {
            CUtils::showInformation(tr("\"%1\" cannot be used as a subfolder name.").arg(txtPutinSubFolder->text()));
            return false;
        }
    }
    *folder = destinationFolder();
    // mkpath() makes missing parent folders too, and succeeds when the folder is already there.
    if (!QDir().mkpath(*folder)) {
        CUtils::showInformation(tr("Could not create destination directory \"%1\"").arg(QDir(*folder).absolutePath()));
        return false;
    }
    return true;
}

// Views without a tile are left out, so the list can be shorter than the selection.
QList<CExportPhoto> CExportImages::selectedPhotos() const
{
    QList<CExportPhoto> photos;
    const QList<CViewerThumbnail *> views = CAppModel::getInstance()->getSelectedImages();
    for (CViewerThumbnail *view : views) {
        CLibraryItemThumbnail *tile = view ? view->getLibItemThumbnail() : nullptr;
        if (tile)
            photos.append({tile->getImageInfo(), tile->getImagePath()});
    }
    return photos;
}

// Called by the job while it runs, and holds it up until the user answers. The members it sets
// outlast the single question.
CExportJob::OverwriteAnswer CExportImages::askOverwrite(const QString &path)
{
    QMessageBox box(this);
    box.setObjectName(QStringLiteral("msgBox"));
    box.setStyleSheet(CUtils::messageBoxStyleSheet());
    box.setWindowTitle(QStringLiteral("Pelicanstone"));
    box.setIconPixmap(QPixmap(QStringLiteral(":/images/pelicanstone_images/MainWindow/QuirinelleIcon.png")));
    // A path can be longer than the screen is wide many times over.
    CUtils::setTextWithinScreen(box, tr("%1 already exists.\n\nDo you want to overwrite it?").arg(QDir::toNativeSeparators(path)));
    QAbstractButton *yes = box.addButton(QMessageBox::Yes);
    QAbstractButton *no = box.addButton(QMessageBox::No);
    QAbstractButton *yesToAll = box.addButton(tr("Yes to All"), QMessageBox::AcceptRole);
    // Enter, Escape and closing the box all count as No, so a file is replaced only on a
    // deliberate click.
    box.setDefaultButton(static_cast<QPushButton *>(no));
    box.setEscapeButton(no);
    box.exec();
    if (box.clickedButton() == yesToAll) {
        // The job gets its answer through the return value; this member carries the choice into
        // jobSettings(), so a later job of this same dialog would overwrite without asking.
        m_bYesToAll = true;
        m_bOverwriteAccepted = true;
        return CExportJob::OverwriteAll;
    }
    if (box.clickedButton() == yes) {
        // Stays set only when the run ends by announcing an album; the other ways out of the
        // dialog clear it.
        m_bOverwriteAccepted = true;
        return CExportJob::Overwrite;
    }
    return CExportJob::Skip;
}

void CExportImages::showProgress(int done, int total)
{
    // The step is a whole number: with 4 photos it is 100, so one finished photo puts the bar at
    // 100 of 400, or 25%. qMax() prevents a division by zero when there are no photos.
    progressBar->setValue(done * (ProgressMaximum / qMax(1, total)));
    if (progressBar->value() == ProgressMaximum)
        progressBar->reset();
}

void CExportImages::showInWork(const QString &photoName)
{
    // An empty name brings back the plain percentage.
    if (photoName.isEmpty()) {
        progressBar->setFormat(QStringLiteral("%p%"));
        return;
    }
    // The bar replaces "%p", "%v" and "%m" anywhere in its text: a zero-width space after each "%" of the name
    // keeps a name such as "100%pure.jpg" as it is.
    QString name = photoName;
    name.replace(u'%', QStringLiteral("%\u200b"));
    // arg() fills only markers with a digit, so "%p" is left for the bar to replace with the
    // percentage.
    progressBar->setFormat(tr("%p% \u2014 %1").arg(name));
}

void CExportImages::setRunning(bool running)
{
    // Everything but Cancel is locked during a run: the options are already in the job, and Cancel
    // is the user's way to stop it.
    grbExportLocation->setEnabled(!running);
    grbFileSettings->setEnabled(!running);
    grbAlbum->setEnabled(!running);
    btnExport->setEnabled(!running);
    // The end of a run leaves the bar alone, because finishRun() closes the dialog in each of its
    // branches.
    if (running) {
        progressBar->setRange(0, ProgressMaximum);
        progressBar->setValue(0);
        progressBar->show();
    }
}

CExportJob::Settings CExportImages::jobSettings(const QString &folder) const
{
    CExportJob::Settings settings;
    settings.folder = folder;
    settings.format = m_nOutputFormat;
    settings.quality = typedValue(txtQuality, hSldQuality);
    settings.compression = typedValue(txtSmoothing, hSldSmoothing);
    // Either the tick in the form or an earlier "Yes to All" turns the overwrite questions off.
    settings.overwriteExisting = chkOverWrite->isChecked() || m_bYesToAll;
    settings.preserveExif = chkPreservEXIF->isChecked();
    return settings;
}

void CExportImages::onBtnExport()
{
    // A run is still in progress, so another press is ignored.
    if (m_pRunningJob)
        return;
    // The selection is taken once, so a change to it during the run does not affect this export.
    const QList<CExportPhoto> photos = selectedPhotos();
    QString folder;
    // Checked even when no photo is selected, so a folder problem is reported first.
    if (!prepareDestination(&folder))
        return;
    // The chosen folder itself, not the subfolder inside it: the next export starts from the same place
    // instead of one level deeper each time.
    if (m_nExportTo == CExportDestinations::SpecificFolder)
        CExportDestinations::rememberFolder(outputFolder());
    // With nothing selected the dialog closes as accepted and without a message; the folder has
    // been made by then.
    if (photos.isEmpty()) {
        accept();
        return;
    }

    // The options are read once: the form is disabled while the photos are written.
    CExportJob job(jobSettings(folder));
    job.setOverwriteQuestion([this](const QString &path) { return askOverwrite(path); });
    // The progress callback answers true each time; a stop is requested through reject() and
    // requestStop() instead.
    job.setProgress([this](int done, int total) {
        showProgress(done, total);
        return true;
    });
    job.setInWork([this](const QString &photoName) { showInWork(photoName); });
    setRunning(true);
    // Points at a local object, so it is valid only during run() and must be cleared right after.
    // It also has to be null before the dialog closes, since reject() would otherwise ask for a
    // stop instead of closing.
    m_pRunningJob = &job;
    const CExportJob::Result result = job.run(photos);
    m_pRunningJob = nullptr;
    // One skipped or failed photo is enough to make this false: 4 files written for 5 photos do
    // not count as complete.
    m_bEveryPhotoWritten = !result.stopped && result.writtenFiles.size() == photos.size();
    setRunning(false);
    finishRun(result, folder);
}

// Tells three endings apart, in this order: stopped, nothing written, and at least one file
// written. Only the last one announces an album and opens the folder.
void CExportImages::finishRun(const CExportJob::Result &result, const QString &folder)
{
    const QString problems = result.problems.isEmpty()
        ? QString()
        : tr("Not every photo was exported as asked:\n\n%1").arg(cappedList(result.problems));
    // A list cut in the box is there whole behind its details button.
    const QString details = result.problems.size() > ListedLines ? result.problems.join(u'\n') : QString();
    if (result.stopped) {
        // What was written before the stop stays, and the user learns which files those are; a cancelled
        // run makes no album. The names, not whole paths: they all share the folder.
        QStringList names;
        for (const QString &path : result.writtenFiles)
            names << QFileInfo(path).fileName();
        // The folder and the names are filled in by one arg() call, so a "%3" inside a folder name
        // is not mistaken for a marker.
        QString text = result.writtenFiles.isEmpty()
            ? tr("The export was stopped before any photo was exported.")
            : tr("The export was stopped. %1 of the photos had been exported to \"%2\" and stay there:\n\n%3")
                  .arg(result.writtenFiles.size())
                  .arg(QDir::toNativeSeparators(folder), cappedList(names));
        if (!problems.isEmpty())
            text += QStringLiteral("\n\n") + problems;
        QString wholeLists;
        // If either list was cut, the details hold both in full. trimmed() removes the blank lines
        // left over when one of them is empty.
        if (names.size() > ListedLines || !details.isEmpty())
            wholeLists = (names.join(u'\n') + QStringLiteral("\n\n") + result.problems.join(u'\n')).trimmed();
        CUtils::showInformation(text, wholeLists);
        m_bOverwriteAccepted = false;
        // The base class is called directly: the run is over and the flag is already cleared, so
        // there is nothing left for this class's own reject() to do.
        QDialog::reject();
        return;
    }
    if (result.writtenFiles.isEmpty()) {
        // Every photo declined, failed or skipped: the folder holds nothing new to show, and the user is told
        // so plainly instead of being sent to look for files that are not there.
        const QString shownFolder = QDir::toNativeSeparators(folder);
        const QString text = result.problems.isEmpty()
            ? tr("Nothing was exported: no file was written to \"%1\".").arg(shownFolder)
            : tr("Nothing was exported to \"%1\":\n\n%2").arg(shownFolder, cappedList(result.problems));
        CUtils::showInformation(text, details);
        m_bOverwriteAccepted = false;
        // The dialog closes as accepted although no file was written; m_bEveryPhotoWritten is
        // false in this case, so that member tells the difference.
        accept();
        return;
    }
    // Problems with some photos do not end the work here: the files that were written still go to
    // the album and their folder is still opened.
    if (!problems.isEmpty())
        CUtils::showInformation(problems, details);

    // Only files really written are announced. The name sent along is the typed subfolder text,
    // which is empty when the field is empty; the placeholder is not filled in.
    // m_bOverwriteAccepted is left as it is on this path, so it can still be read afterwards.
    if (chkAlbum->isChecked())
        emit notifyAlbum(result.writtenFiles, chkOverwriteAlbum->isChecked(), txtPutinSubFolder->text().trimmed());
    else
        m_bOverwriteAccepted = false;
    openDestinationFolder(folder);
    accept();
}

void CExportImages::onBtnCancel()
{
    // Takes the same path as Escape and the window's close button, so a running export is handled
    // alike for all three.
    reject();
}

void CExportImages::reject()
{
    // The dialog stays until no photo of the stopped export is being written any more; run() then returns
    // and the summary closes it.
    if (m_pRunningJob) {
        // This only asks for the stop and returns at once, leaving the dialog open. The job object
        // lives in onBtnExport(), which is still waiting for run() and must finish first.
        m_pRunningJob->requestStop();
        return;
    }
    m_bOverwriteAccepted = false;
    QDialog::reject();
}
