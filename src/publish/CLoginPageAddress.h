#pragma once

#include <QLineEdit>
#include <QUrl>

// The address of a service's login page in a publishing window. The page opens in the system web browser;
// where no browser opens, the address shows here instead, whole and selectable, for the user to open
// elsewhere. A single line never wraps and never widens the window: however long the address, the
// window's buttons keep their places; the line scrolls and copies the address whole.
class CLoginPageAddress : public QLineEdit
{
    Q_OBJECT
public:
    explicit CLoginPageAddress(QWidget *parent = nullptr);

    // Opens the page in the system web browser; true when it opened. When none opened, the address shows
    // here and the window tells the user with instructions().
    bool open(const QUrl &page);
    // The login went on from the page (or starts afresh): the address goes away.
    void withdraw();
    // The address shows: the user was sent to open it elsewhere.
    bool isShown() const { return !isHidden(); }
    // What the user is to do with the address shown; Authorize goes on from there.
    static QString instructions();
};
