#pragma once

#include "model/EditSettingTypes.h"

#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QRadioButton;

// The "apply to" choice of a tool panel: a caption above one radio button per scope (ISettings). The first
// choice is the current photo; single-image mode checks it and disables the others.
class CScopeChoiceBox : public QWidget
{
    Q_OBJECT
public:
    struct Choice {
        ISettings scope;
        QString text;
        QString objectName;
    };

    CScopeChoiceBox(const QString &caption, const QList<Choice> &choices, QWidget *parent = nullptr);

    ISettings scope() const;
    // Checks the choice of that scope, without announcing it; an unknown scope changes nothing.
    void setScope(ISettings scope);
    void setSingleImageMode(bool single);

signals:
    // The user picked another scope.
    void scopeChosen(ISettings scope);

private:
    QButtonGroup *m_pGroup = nullptr;
    QList<QRadioButton *> m_buttons;
};
