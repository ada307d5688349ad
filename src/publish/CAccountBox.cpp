/*
 * Lays out three account buttons in one grid row from a small table, and switches which of them
 * can be pressed between logged out and logged in.
 */
#include "publish/CAccountBox.h"

#include <QGridLayout>
#include <QPushButton>

CAccountBox::CAccountBox(QWidget *parent)
    : QGroupBox(parent)
{
    setObjectName(QStringLiteral("grpAccount"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    // Each entry holds the address of a member pointer, so the loop can fill the member.
    // QT_TR_NOOP marks the text for translation and tr() looks it up in the loop.
    const struct { QPushButton **button; const char *text; const char *name; } buttons[] = {
        {&btnAuth, QT_TR_NOOP("Authorize"), "btnAuth"},
        {&btnChangeAccount, QT_TR_NOOP("Change Account"), "btnChangeAccount"},
        {&btnRemoveAuth, QT_TR_NOOP("Remove Authentication"), "btnRemoveAuth"},
    };
    int column = 0;
    for (const auto &entry : buttons) {
        *entry.button = new QPushButton(tr(entry.text), this);
        (*entry.button)->setObjectName(QLatin1String(entry.name));
        grid->addWidget(*entry.button, 0, column++);
    }
}

// The constructor does not call this, so the three buttons are enabled until the first call.
void CAccountBox::setLoggedIn(bool loggedIn)
{
    btnAuth->setEnabled(!loggedIn);
    btnChangeAccount->setEnabled(loggedIn);
    btnRemoveAuth->setEnabled(loggedIn);
}
