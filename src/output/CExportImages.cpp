#include "output/CExportImages.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "output/core/CExportDestinations.h"
#include "output/core/CExportFormats.h"
#include "output/core/CExportNaming.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace {
// JPEG files are written at the best quality: an export is the finished photo.
constexpr int ExportQuality = 100;
const QString SubfolderPlaceholder = QStringLiteral("Untitled");
} // namespace

CExportImages::CExportImages(QWidget *parent)
    : QDialog(parent)
{
    buildForm();
    setObjectName(QStringLiteral("this"));
    setStyleSheet(CUtils::darkDialogStyleSheet());

    for (int i = 0; i < CExportDestinations::count(); ++i)
        cmbExportTo->addItem(CExportDestinations::caption(i));
    for (int i = 0; i < CExportFormats::count(); ++i)
        cmbOutputFormat->addItem(CExportFormats::caption(i));
    cmbExportTo->setCurrentIndex(CExportDestinations::DefaultOutputFolder);
    cmbOutputFormat->setCurrentIndex(CExportFormats::Jpeg);
    showFolder();

    connect(cmbExportTo, &QComboBox::currentIndexChanged, this, &CExportImages::onCmbExportTo);
    connect(btnChoose, &QPushButton::clicked, this, &CExportImages::onBtnChoose);
    connect(chkPutinSubFolder, &QCheckBox::stateChanged, this, &CExportImages::onChkPutinFolder);
    connect(btnExport, &QPushButton::clicked, this, &CExportImages::onBtnExport);
    connect(btnCancel, &QPushButton::clicked, this, &CExportImages::onBtnCancel);
}

CExportImages::~CExportImages() = default;

void CExportImages::buildForm()
{
    setWindowTitle(tr("Export"));

    grbExportLocation = new QGroupBox(tr("Export Location"), this);
    grbExportLocation->setObjectName(QStringLiteral("grbExportLocation"));
    auto *lblExportTo = new QLabel(tr("Export To:"), grbExportLocation);
    cmbExportTo = new QComboBox(grbExportLocation);
    cmbExportTo->setObjectName(QStringLiteral("cmbExportTo"));
    auto *lblOutputFolder = new QLabel(tr("Output Folder:"), grbExportLocation);
    lblOutputFolderPath = new QLabel(grbExportLocation);
    lblOutputFolderPath->setObjectName(QStringLiteral("lblOutputFolderPath"));
    lblOutputFolderPath->setFrameShape(QFrame::StyledPanel);
    lblOutputFolderPath->setLineWidth(2);
    lblOutputFolderPath->setWordWrap(true);
    lblOutputFolderPath->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblOutputFolderPath->setMinimumHeight(40);
    btnChoose = new QPushButton(tr("Choose..."), grbExportLocation);
    btnChoose->setObjectName(QStringLiteral("btnChoose"));
    btnChoose->setEnabled(false);
    chkPutinSubFolder = new QCheckBox(tr("Put in Subfolder:"), grbExportLocation);
    chkPutinSubFolder->setObjectName(QStringLiteral("chkPutinSubFolder"));
    chkPutinSubFolder->setChecked(true);
    txtPutinSubFolder = new QLineEdit(grbExportLocation);
    txtPutinSubFolder->setObjectName(QStringLiteral("txtPutinSubFolder"));
    txtPutinSubFolder->setPlaceholderText(SubfolderPlaceholder);
    chkOverWrite = new QCheckBox(tr("Overwrite Existing files"), grbExportLocation);
    chkOverWrite->setObjectName(QStringLiteral("chkOverWrite"));

    auto *location = new QGridLayout(grbExportLocation);
    location->addWidget(lblExportTo, 0, 0);
    location->addWidget(cmbExportTo, 0, 1, 1, 2);
    location->addWidget(lblOutputFolder, 1, 0, Qt::AlignTop);
    location->addWidget(lblOutputFolderPath, 1, 1);
    location->addWidget(btnChoose, 1, 2, Qt::AlignTop);
    location->addWidget(chkPutinSubFolder, 2, 0);
    location->addWidget(txtPutinSubFolder, 2, 1, 1, 2);
    location->addWidget(chkOverWrite, 3, 0, 1, 3);
    location->setColumnStretch(1, 1);

    grbFileSettings = new QGroupBox(tr("File Setting"), this);
    grbFileSettings->setObjectName(QStringLiteral("grbFileSettings"));
    auto *lblOutputFormat = new QLabel(tr("Output Format:"), grbFileSettings);
    cmbOutputFormat = new QComboBox(grbFileSettings);
    cmbOutputFormat->setObjectName(QStringLiteral("cmbOutputFormat"));
    auto *fileSettings = new QHBoxLayout(grbFileSettings);
    fileSettings->addWidget(lblOutputFormat);
    fileSettings->addWidget(cmbOutputFormat, 1);

    grbAlbum = new QGroupBox(tr("Album"), this);
    grbAlbum->setObjectName(QStringLiteral("grbAlbum"));
    chkAlbum = new QCheckBox(tr("Create Album"), grbAlbum);
    chkAlbum->setObjectName(QStringLiteral("chkAlbum"));
    chkAlbum->setChecked(true);
    // Replacing an album of the same name is not offered: a new album is always made.
    chkOverwriteAlbum = new QCheckBox(tr("Overwrite Album"), grbAlbum);
    chkOverwriteAlbum->setObjectName(QStringLiteral("chkOverwriteAlbum"));
    chkOverwriteAlbum->hide();
    auto *album = new QHBoxLayout(grbAlbum);
    album->addWidget(chkAlbum);
    album->addWidget(chkOverwriteAlbum);
    album->addStretch(1);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 0);
    progressBar->hide();
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnExport = new QPushButton(tr("Export"), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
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
    resize(624, 360);
}

QString CExportImages::chosenFolder() const
{
    if (cmbExportTo->currentIndex() == CExportDestinations::SpecificFolder && !m_strChosenFolder.isEmpty())
        return m_strChosenFolder;
    return CExportDestinations::folder(cmbExportTo->currentIndex());
}

void CExportImages::showFolder()
{
    const QString folder = chosenFolder();
    lblOutputFolderPath->setText(folder.isEmpty() ? tr("Choose folder...") : QDir::toNativeSeparators(folder));
}

QString CExportImages::destinationFolder() const
{
    const QString folder = chosenFolder();
    if (folder.isEmpty() || !chkPutinSubFolder->isChecked())
        return folder;
    const QString typed = txtPutinSubFolder->text().trimmed();
    return QDir(folder).filePath(CExportNaming::safeFileName(typed.isEmpty() ? SubfolderPlaceholder : typed));
}

void CExportImages::onCmbExportTo(int index)
{
    btnChoose->setEnabled(index == CExportDestinations::SpecificFolder);
    showFolder();
}

void CExportImages::onBtnChoose()
{
    QString start = chosenFolder();
    if (start.isEmpty())
        start = CExportDestinations::folder(CExportDestinations::Desktop);
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Open Directory"), start, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return;
    m_strChosenFolder = folder;
    showFolder();
}

void CExportImages::onChkPutinFolder(int state)
{
    txtPutinSubFolder->setEnabled(state != Qt::Unchecked);
}

bool CExportImages::prepareDestination(QString *folder)
{
    if (chosenFolder().isEmpty()) {
        CUtils::showInformation(tr("Choose the folder to export to."));
        return false;
    }
    if (chkPutinSubFolder->isChecked()) {
        const QString typed = txtPutinSubFolder->text().trimmed();
        if (!typed.isEmpty() && CExportNaming::safeFileName(typed) != typed) {
            CUtils::showInformation(tr("\"%1\" cannot be used as a subfolder name.").arg(txtPutinSubFolder->text()));
            return false;
        }
    }
    *folder = destinationFolder();
    if (!QDir().mkpath(*folder)) {
        CUtils::showInformation(tr("Could not create destination directory \"%1\"").arg(QDir(*folder).absolutePath()));
        return false;
    }
    return true;
}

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

CExportJob::OverwriteAnswer CExportImages::askOverwrite(const QString &path)
{
    QMessageBox box(this);
    box.setObjectName(QStringLiteral("msgBox"));
    box.setStyleSheet(CUtils::messageBoxStyleSheet());
    box.setWindowTitle(QStringLiteral("Pelicanstone"));
    box.setIconPixmap(QPixmap(QStringLiteral(":/images/pelicanstone_images/MainWindow/QuirinelleIcon.png")));
    box.setText(tr("%1 already exists.\n\nDo you want to overwrite it?").arg(QDir::toNativeSeparators(path)));
    QAbstractButton *yes = box.addButton(QMessageBox::Yes);
    QAbstractButton *no = box.addButton(QMessageBox::No);
    QAbstractButton *yesToAll = box.addButton(tr("Yes to All"), QMessageBox::AcceptRole);
    box.setDefaultButton(static_cast<QPushButton *>(no));
    box.setEscapeButton(no);
    box.exec();
    if (box.clickedButton() == yesToAll) {
        m_bExportFlag = true;
        return CExportJob::OverwriteAll;
    }
    return box.clickedButton() == yes ? CExportJob::Overwrite : CExportJob::Skip;
}

void CExportImages::setRunning(bool running)
{
    m_bRunning = running;
    m_bStopRequested = false;
    grbExportLocation->setEnabled(!running);
    grbFileSettings->setEnabled(!running);
    grbAlbum->setEnabled(!running);
    btnExport->setEnabled(!running);
    progressBar->setVisible(running);
}

void CExportImages::onBtnExport()
{
    if (m_bRunning)
        return;
    QString folder;
    if (!prepareDestination(&folder))
        return;

    CExportJob::Settings settings;
    settings.folder = folder;
    settings.format = cmbOutputFormat->currentIndex();
    settings.quality = ExportQuality;
    settings.overwriteExisting = chkOverWrite->isChecked();
    CExportJob job(settings);
    job.setOverwriteQuestion([this](const QString &path) { return askOverwrite(path); });
    job.setProgress([this](int done, int total) {
        progressBar->setRange(0, total);
        progressBar->setValue(done);
        QCoreApplication::processEvents();
        return !m_bStopRequested;
    });

    const QList<CExportPhoto> photos = selectedPhotos();
    setRunning(true);
    progressBar->setRange(0, qMax(1, int(photos.size())));
    progressBar->setValue(0);
    QCoreApplication::processEvents();
    const CExportJob::Result result = job.run(photos);
    setRunning(false);
    finishRun(result);
}

void CExportImages::finishRun(const CExportJob::Result &result)
{
    // The chosen folder itself, not the subfolder inside it: the next export starts from the same place
    // instead of one level deeper each time.
    if (cmbExportTo->currentIndex() == CExportDestinations::SpecificFolder)
        CExportDestinations::rememberFolder(chosenFolder());
    if (!result.problems.isEmpty())
        CUtils::showInformation(tr("These photos were not exported:\n\n%1").arg(result.problems.join(u'\n')));

    if (result.stopped) {
        m_bExportFlag = false;
        QDialog::reject();
        return;
    }
    const bool album = chkAlbum->isChecked();
    if (!result.writtenFiles.isEmpty() && album)
        emit notifyAlbum(result.writtenFiles, chkOverwriteAlbum->isChecked(), txtPutinSubFolder->text().trimmed());
    if (result.writtenFiles.isEmpty() || !album)
        m_bExportFlag = false;
    accept();
}

void CExportImages::onBtnCancel()
{
    reject();
}

void CExportImages::reject()
{
    if (m_bRunning) {
        m_bStopRequested = true;
        return;
    }
    m_bExportFlag = false;
    QDialog::reject();
}
