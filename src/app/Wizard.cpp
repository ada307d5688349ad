/*
 * Steps through a fixed row of pictures and remembers whether the guide should be shown again.
 * showPage() sets m_nPage, the picture and the caption of the forward button together, while the
 * click handlers decide which page comes next and whether Back is enabled. The check box state
 * goes to an INI file on each click and is read back by the constructor and by the static query.
 */
#include "app/Wizard.h"

#include "storage/CSessionSettingsFiles.h"
#include "storage/CStyleSheets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>

namespace {
// QSettings cannot be copied; returning the unnamed object constructs it directly in the caller.
QSettings wizardStore()
{
    return QSettings(CSessionSettingsFiles::storePath(QStringLiteral("Pelicanstone"), QStringLiteral("wizard")), QSettings::IniFormat);
}
// The slash separates group and key, so the INI file holds CheckState in its wizard section.
const QString CheckStateKey = QStringLiteral("wizard/CheckState");
} // namespace

Wizard::Wizard(QWidget *parent)
    : QDialog(parent)
    , m_strPage0(QStringLiteral(":/images/pelicanstone_images/ButtonIcons/Import.png"))
    , m_strPage1(QStringLiteral(":/images/pelicanstone_images/ButtonIcons/select_edit.png"))
    , m_strPage2(QStringLiteral(":/images/pelicanstone_images/ButtonIcons/Edit.png"))
    , m_strPage3(QStringLiteral(":/images/pelicanstone_images/ButtonIcons/Process.png"))
    , m_strPage4(QStringLiteral(":/images/pelicanstone_images/ButtonIcons/Share.png"))
{
    setupUi();
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowFlags(windowFlags() & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));
    setObjectName(QStringLiteral("this"));
    setStyleSheet(CStyleSheets::darkWindowStyleSheet());
    QPalette palette = txtLbl->palette();
    palette.setColor(QPalette::Active, QPalette::Window, Qt::black);
    palette.setColor(QPalette::Active, QPalette::WindowText, Qt::white);
    txtLbl->setPalette(palette);
    backBtn->setEnabled(false);
    showPage(0);
    // setChecked() does not emit clicked(), so loading the stored choice does not write it back.
    statucChkbox->setChecked(isDontShowAgainChecked());
}

void Wizard::setupUi()
{
    setObjectName(QStringLiteral("Wizard"));
    setFixedSize(650, 415);

    txtLbl = new QLabel(this);
    txtLbl->setObjectName(QStringLiteral("txtLbl"));
    txtLbl->setGeometry(0, 0, 653, 380);

    backBtn = new QPushButton(this);
    backBtn->setObjectName(QStringLiteral("backBtn"));
    backBtn->setGeometry(475, 382, 85, 32);
    // Push buttons in a dialog are auto-default otherwise, and Enter would press Back once it had
    // the focus.
    backBtn->setAutoDefault(false);

    contiBtn = new QPushButton(this);
    contiBtn->setObjectName(QStringLiteral("contiBtn"));
    contiBtn->setGeometry(563, 382, 85, 32);
    contiBtn->setDefault(true);

    statucChkbox = new QCheckBox(this);
    statucChkbox->setObjectName(QStringLiteral("statucChkbox"));
    statucChkbox->setGeometry(11, 382, 141, 20);

    retranslateUi();
    // Connects the on_<objectName>_clicked slots, so the children must exist and be named by now.
    // Renaming an object without its slot breaks the connection.
    QMetaObject::connectSlotsByName(this);
}

void Wizard::retranslateUi()
{
    setWindowTitle(tr("Getting Started"));
    backBtn->setText(tr("Back"));
    contiBtn->setText(m_nPage == LastPage ? tr("Close") : tr("Next"));
    statucChkbox->setText(tr("Don't show again"));
}

bool Wizard::isDontShowAgainChecked()
{
    return wizardStore().value(CheckStateKey, 0).toInt() != 0;
}

void Wizard::saveDontShowAgain()
{
    QSettings store = wizardStore();
    // Stored as the Qt::CheckState number: 0 for clear, 2 for ticked.
    store.setValue(CheckStateKey, static_cast<int>(statucChkbox->checkState()));
    store.sync();
}

// The page must lie between 0 and LastPage, as the array index is not checked. Another picture
// needs both a new array entry and a higher LastPage.
void Wizard::showPage(int page)
{
    m_nPage = page;
    const QString pictures[] = {m_strPage0, m_strPage1, m_strPage2, m_strPage3, m_strPage4};
    txtLbl->setPixmap(QPixmap(pictures[page]));
    contiBtn->setText(page == LastPage ? tr("Close") : tr("Next"));
}

void Wizard::on_contiBtn_clicked()
{
    backBtn->setEnabled(true);
    if (m_nPage == LastPage) {
        close();
        return;
    }
    showPage(m_nPage + 1);
}

void Wizard::on_backBtn_clicked()
{
    if (m_nPage == 0)
        return;
    showPage(m_nPage - 1);
    // From page 1, Back shows page 0 and disables itself; the next forward click enables it again.
    if (m_nPage == 0)
        backBtn->setEnabled(false);
}

void Wizard::on_statucChkbox_clicked()
{
    saveDontShowAgain();
}

void Wizard::closeEvent(QCloseEvent *event)
{
    // The next run starts from the first page.
    m_nPage = 0;
    QDialog::closeEvent(event);
    // Accepted last, so the close goes through whatever the base class decided.
    event->accept();
}
