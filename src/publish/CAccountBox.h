#pragma once

#include <QGroupBox>

class QPushButton;

// The account row of the Twitter and MySpace windows: Authorize, Change Account and Remove Authentication
// in a grid, and the two states they show.
class CAccountBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit CAccountBox(QWidget *parent);

    // Logged out: only Authorize; logged in: the other two.
    void setLoggedIn(bool loggedIn);

    QPushButton *btnAuth = nullptr;
    QPushButton *btnChangeAccount = nullptr;
    QPushButton *btnRemoveAuth = nullptr;
};
