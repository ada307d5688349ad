#include "widgets/CMessageBoxes.h"

#include "library/core/CScreenFittedText.h"
#include "storage/CStyleSheets.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {
// What a box needs besides its text: its title bar, margins, buttons, and the details area once opened.
constexpr int BoxFrameHeight = 340;
// Room beside the text for the icon and the margins, within the width at which a box starts wrapping its
// text (half the screen, at most 500 pixels).
constexpr int IconAndMargins = 140;

void giveCommonLook(QMessageBox &box, const QString &text, const QString &details = QString())
{
    box.setObjectName(QStringLiteral("msgBox"));
    box.setStyleSheet(CStyleSheets::messageBoxStyleSheet());
    box.setWindowTitle(QStringLiteral("Pelicanstone"));
    box.setWindowIcon(QIcon(QStringLiteral(":/images/pelicanstone_images/MainWindow/QuirinelleIcon.png")));
    // Texts here carry services' replies and file names: shown as they are, never rendered as markup.
    CMessageBoxes::setTextWithinScreen(box, text, details);
}
} // namespace

void CMessageBoxes::setTextWithinScreen(QMessageBox &box, const QString &text, const QString &details)
{
    box.setTextFormat(Qt::PlainText);
    const QScreen *screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const QFontMetrics metrics(box.font());
    const int rowWidth = qMax(160, qMin(area.width() / 2, 500) - IconAndMargins);
    const int rows = qMax(4, (area.height() - BoxFrameHeight) / qMax(1, metrics.lineSpacing()));
    // A box grows for a long word up to the whole width of a small screen, else to 1000 pixels and less
    // than the screen; a word wider still would run out of it.
    const int widestBox = area.width() <= 1024 ? area.width() : qMin(area.width() - 480, 1000);
    const CScreenFittedText::Fitted fitted =
        CScreenFittedText::fit(text, metrics, rowWidth, rows, widestBox - IconAndMargins);
    box.setText(fitted.text);
    if (!fitted.cut)
        box.setDetailedText(details);
    else
        box.setDetailedText(details.isEmpty() ? text : text + QStringLiteral("\n\n") + details);
}

int CMessageBoxes::askYesNo(QWidget *parent, const QString &text)
{
    QMessageBox box(parent);
    giveCommonLook(box, text);
    QAbstractButton *yes = box.addButton(QMessageBox::Yes);
    QAbstractButton *no = box.addButton(QMessageBox::No);
    box.exec();
    if (box.clickedButton() == yes)
        return ConfirmYes;
    if (box.clickedButton() == no)
        return ConfirmNo;
    return ConfirmNeither;
}

int CMessageBoxes::askChoice(QWidget *parent, const QString &text, const QStringList &choices)
{
    if (choices.isEmpty())
        return -1;
    QMessageBox box(parent);
    giveCommonLook(box, text);
    box.setIcon(QMessageBox::Question);
    QList<QAbstractButton *> buttons;
    for (int i = 0; i < choices.size(); ++i) {
        // The action role keeps the buttons in the order given; the last one is the box's way out.
        const bool last = i == choices.size() - 1;
        buttons << box.addButton(choices.at(i), last ? QMessageBox::RejectRole : QMessageBox::ActionRole);
    }
    box.setEscapeButton(buttons.last());
    box.setDefaultButton(static_cast<QPushButton *>(buttons.last()));
    box.exec();
    const int clicked = int(buttons.indexOf(box.clickedButton()));
    return clicked < 0 ? int(choices.size()) - 1 : clicked;
}

void CMessageBoxes::showInformation(const QString &text, const QString &details)
{
    QMessageBox box;
    giveCommonLook(box, text, details);
    box.setIcon(QMessageBox::Information);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.exec();
}

void CMessageBoxes::showInformationLater(const QString &text, const QString &details)
{
    auto *box = new QMessageBox();
    giveCommonLook(*box, text, details);
    box->setIcon(QMessageBox::Information);
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, box, &QObject::deleteLater);
    box->show();
}
