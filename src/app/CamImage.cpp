/*
 * Lets the user put a captured photo into an existing library or a new one, with buttons for
 * sharing it. After the form is built, setLibraryList() and showPhoto() fill it, and the two radio
 * buttons decide whether the list or the name field can be used. Save leaves the choice in
 * m_strExistLibName or m_strNewLibName and accepts the dialog, while Cancel and closing the window
 * empty both. The share buttons only emit signals, so the sending is up to whoever connects to
 * them.
 */
#include "app/CamImage.h"

#include "widgets/CMessageBoxes.h"
#include "storage/CStyleSheets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

CamImage::CamImage(QWidget *parent)
    : QDialog(parent)
{
    buildForm();
    setObjectName(QStringLiteral("this"));
    setStyleSheet(CStyleSheets::darkWindowStyleSheet());
    // buildForm() checks "Add to existing library", so the name field starts disabled to match.
    m_newLibName->setEnabled(false);
    m_tagList->clearSelection();
    // Connected after buildForm() has ticked the box, so that first tick does not run
    // shareState(); the buttons are enabled from the start anyway.
    connect(m_shareCheck, &QCheckBox::toggled, this, &CamImage::shareState);
}

void CamImage::buildForm()
{
    setWindowTitle(tr("Capture"));
    // Every position below is in fixed pixels without a layout, so the window must not change
    // size.
    setFixedSize(462, 296);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frame"));
    m_frame->setGeometry(7, 30, 449, 201);
    m_frame->setStyleSheet(QStringLiteral("QFrame{background-color: rgb(255, 255, 255);}"));
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->setFrameShadow(QFrame::Raised);

    m_camImgLbl = new QLabel(m_frame);
    m_camImgLbl->setObjectName(QStringLiteral("camImgLbl"));
    m_camImgLbl->setGeometry(10, 20, 158, 136);
    m_camImgLbl->setScaledContents(true);

    // Both radio buttons have m_frame as parent, which makes Qt uncheck one when the other is
    // checked; no button group is needed.
    m_existLibCheckbox = new QRadioButton(tr("Add to existing library"), m_frame);
    m_existLibCheckbox->setObjectName(QStringLiteral("existLibCheckbox"));
    m_existLibCheckbox->setGeometry(183, 20, 201, 17);
    m_existLibCheckbox->setChecked(true);

    m_tagList = new QListWidget(m_frame);
    m_tagList->setObjectName(QStringLiteral("TagList"));
    m_tagList->setGeometry(183, 44, 241, 68);
    m_tagList->setFrameShape(QFrame::StyledPanel);
    m_tagList->setFrameShadow(QFrame::Sunken);
    m_tagList->setFlow(QListView::TopToBottom);
    m_tagList->setWrapping(false);
    m_tagList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_newLibCheckbox = new QRadioButton(tr("Create new library"), m_frame);
    m_newLibCheckbox->setObjectName(QStringLiteral("newLibCheckbox"));
    m_newLibCheckbox->setGeometry(183, 117, 181, 17);

    m_newLibName = new QLineEdit(m_frame);
    m_newLibName->setObjectName(QStringLiteral("newLibName"));
    m_newLibName->setGeometry(183, 140, 241, 20);

    // The window's light-grey caption colour is meant for its dark background; on the white frame the
    // two choices need dark text to be readable.
    for (QRadioButton *choice : {m_existLibCheckbox, m_newLibCheckbox})
        choice->setStyleSheet(QStringLiteral("QRadioButton { color: rgb(76, 76, 76); }"));

    m_shareCheck = new QCheckBox(tr("Share"), this);
    m_shareCheck->setObjectName(QStringLiteral("shareCheck"));
    m_shareCheck->setGeometry(7, 252, 70, 17);
    m_shareCheck->setChecked(true);

    // The share buttons stand 44 pixels apart (66, 110, 154, 198, 242); at 32 pixels wide that
    // leaves gaps of 12.
    connect(makeShareButton(QStringLiteral("myspaceBtn"), QStringLiteral("myspace"), 66), &QPushButton::clicked,
            this, &CamImage::on_myspaceBtn_clicked);
    connect(makeShareButton(QStringLiteral("twitterBtn"), QStringLiteral("twitter"), 110), &QPushButton::clicked,
            this, &CamImage::on_twitterBtn_clicked);
    connect(makeShareButton(QStringLiteral("fbBtn"), QStringLiteral("facebook"), 154), &QPushButton::clicked,
            this, &CamImage::on_fbBtn_clicked);
    connect(makeShareButton(QStringLiteral("flickerBtn"), QStringLiteral("flickr"), 198), &QPushButton::clicked,
            this, &CamImage::on_flickerBtn_clicked);
    connect(makeShareButton(QStringLiteral("mailBtn"), QStringLiteral("email"), 242), &QPushButton::clicked,
            this, &CamImage::on_mailBtn_clicked);

    m_cancelBtn = new QPushButton(tr("Cancel"), this);
    m_cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    m_cancelBtn->setGeometry(296, 249, 75, 30);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the name
    // field would then press one. Each button of this form turns that off.
    m_cancelBtn->setAutoDefault(false);
    m_saveBtn = new QPushButton(tr("Save"), this);
    m_saveBtn->setObjectName(QStringLiteral("saveBtn"));
    m_saveBtn->setGeometry(378, 249, 78, 30);
    m_saveBtn->setAutoDefault(false);

    connect(m_cancelBtn, &QPushButton::clicked, this, &CamImage::on_cancelBtn_clicked);
    connect(m_saveBtn, &QPushButton::clicked, this, &CamImage::on_saveBtn_clicked);
    // clicked, unlike toggled, comes only from the user, so a setChecked() in code does not run
    // these handlers.
    connect(m_existLibCheckbox, &QRadioButton::clicked, this, &CamImage::on_existLibCheckbox_clicked);
    connect(m_newLibCheckbox, &QRadioButton::clicked, this, &CamImage::on_newLibCheckbox_clicked);
}

QPushButton *CamImage::makeShareButton(const QString &objectName, const QString &iconName, int x)
{
    auto *button = new QPushButton(this);
    button->setObjectName(objectName);
    button->setGeometry(x, 249, 32, 32);
    button->setFixedSize(32, 32);
    button->setAutoDefault(false);
    button->setStyleSheet(CStyleSheets::getIconButtonStyleSheet(objectName, iconName));
    // Joining this list is what lets shareState() reach the button; the dialog owns it as its
    // parent.
    m_shareButtons << button;
    return button;
}

void CamImage::setLibraryList(const QStringList &names)
{
    // Names are appended, so a second call adds to the list instead of replacing it.
    m_tagList->addItems(names);
}

void CamImage::selectFirstLibrary()
{
    if (m_tagList->count() == 0)
        return;
    // Selecting (not toggling): choosing "Add to existing library" again must not take the choice away.
    const QModelIndex first = m_tagList->indexAt(QPoint(0, 0));
    // indexAt() works in viewport coordinates: in a scrolled list this is the topmost visible row,
    // not row 0. Row 0 is the fallback when no item lies at that point.
    m_tagList->setCurrentRow(first.isValid() ? first.row() : 0, QItemSelectionModel::ClearAndSelect);
}

void CamImage::showPhoto(const QImage &photo)
{
    // The label scales its contents, so the photo is stretched to 158 by 136 whatever its own
    // proportions.
    m_camImgLbl->setPixmap(QPixmap::fromImage(photo));
}

// Accepting the dialog hides it without passing through here, so the names set by Save survive for
// the caller to read.
void CamImage::closeEvent(QCloseEvent *event)
{
    m_strNewLibName.clear();
    m_strExistLibName.clear();
    QDialog::closeEvent(event);
}

void CamImage::on_cancelBtn_clicked()
{
    m_strNewLibName.clear();
    m_strExistLibName.clear();
    // close() leads to closeEvent(), where QDialog rejects a dialog that is still visible, so
    // exec() returns Rejected.
    close();
}

void CamImage::on_existLibCheckbox_clicked()
{
    const bool existing = m_existLibCheckbox->isChecked();
    m_tagList->setEnabled(existing);
    m_newLibName->setEnabled(!existing);
    if (existing)
        selectFirstLibrary();
}

void CamImage::on_newLibCheckbox_clicked()
{
    const bool creating = m_newLibCheckbox->isChecked();
    m_newLibName->setEnabled(creating);
    m_tagList->setEnabled(!creating);
    // With a new library chosen, no row stays highlighted as if it were the target.
    if (creating)
        m_tagList->clearSelection();
    else
        selectFirstLibrary();
}

void CamImage::on_saveBtn_clicked()
{
    if (!m_existLibCheckbox->isChecked()) {
        m_strNewLibName = m_newLibName->text();
        accept();
        return;
    }
    // Tested before the selection, so the user learns that there is nothing to choose from instead
    // of being asked to choose.
    if (m_tagList->count() == 0) {
        CMessageBoxes::showInformation(tr("There are no existing library"));
        return;
    }
    const QList<QListWidgetItem *> selected = m_tagList->selectedItems();
    // The selection can be empty although the list has rows, since filling the list selects
    // nothing. Refusing here keeps the dialog open for another try.
    m_strExistLibName = selected.isEmpty() ? QString() : selected.first()->text();
    if (m_strExistLibName.isEmpty()) {
        CMessageBoxes::showInformation(tr("Please select existing library"));
        return;
    }
    accept();
}

// These five only pass the click on; the dialog stays open, so Save and Cancel still work
// afterwards.
void CamImage::on_mailBtn_clicked() { emit sendMail(); }
void CamImage::on_fbBtn_clicked() { emit sendToFB(); }
void CamImage::on_flickerBtn_clicked() { emit sendToFlicker(); }
void CamImage::on_twitterBtn_clicked() { emit sendToTwitter(); }
void CamImage::on_myspaceBtn_clicked() { emit sendToMySpace(); }

// Follows the Share box: unticking it disables the share buttons and leaves saving as it is.
void CamImage::shareState(bool enabled)
{
    for (QPushButton *button : std::as_const(m_shareButtons))
        button->setEnabled(enabled);
}
