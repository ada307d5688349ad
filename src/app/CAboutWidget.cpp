/*
 * Builds a small fixed-size window from code: an icon, three text labels and an OK button, all
 * placed by pixel coordinates rather than by a layout. The constructor runs setupUi, which creates
 * and names the children, fills in the translated texts and connects the button by its name. Only
 * then does the constructor set the style sheet and the version line.
 */
#include "app/CAboutWidget.h"

#include "storage/CStyleSheets.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

CAboutWidget::CAboutWidget(QWidget *parent)
    : QWidget(parent)
{
    setupUi();
    // Replaces the name setupUi gave the widget, so code that looks it up by name has to use this
    // one.
    setObjectName(QStringLiteral("this"));
    setStyleSheet(CStyleSheets::darkWindowStyleSheet());
    lblBuildDate->setText(versionText());
}

void CAboutWidget::setupUi()
{
    setObjectName(QStringLiteral("CAboutWidget"));
    resize(380, 158);
    setMinimumSize(380, 158);
    setMaximumSize(380, 158);

    lblIcon = new QLabel(this);
    lblIcon->setObjectName(QStringLiteral("lblIcon"));
    lblIcon->setGeometry(12, 28, 75, 75);
    lblIcon->setScaledContents(true);
    lblIcon->setPixmap(QPixmap(QStringLiteral(":/images/pelicanstone_images/MainWindow/Quirinelle.png")));

    // The heights are chosen against the next row: 20 + 31 ends at 51 before 54, 54 + 21 ends at
    // 75 before 76, and 76 + 51 ends at 127 above the button at 130.
    const auto textLabel = [this](const char *name, int y, int height) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(100, y, 219, height);
        label->setWordWrap(false);
        return label;
    };
    lblApp = textLabel("lblApp", 20, 31);
    lblBuildDate = textLabel("lblBuildDate", 54, 21);
    lblCopyRight = textLabel("lblCopyRight", 76, 51);

    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(260, 130, 101, 23);
    btnOk->setAutoDefault(true);
    btnOk->setDefault(true);

    retranslateUi();
    // Finds on_btnOk_clicked through the object name btnOk, so it has to run after the button is
    // named.
    QMetaObject::connectSlotsByName(this);
}

void CAboutWidget::retranslateUi()
{
    setWindowTitle(tr("About Pelicanstone"));
    lblApp->setText(tr("<span style=\"font-size:12pt;\">Pelicanstone</span>"));
    lblCopyRight->setText(tr("<span style=\"font-size:8pt;\">Watermarks and batch edits for photographers.<br>"
                             "Free software, made by the Pelicanstone developers.<br>"
                             "Your photos never leave your computer unasked.</span>"));
    btnOk->setText(tr("OK"));
}

void CAboutWidget::on_btnOk_clicked()
{
    close();
}
