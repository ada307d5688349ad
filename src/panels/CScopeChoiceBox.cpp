/*
 * Builds one radio button per choice and uses the scope number itself as the button's id in the
 * group, so reading or setting the scope needs no lookup table. Only a user's click is announced;
 * changes made by code stay silent.
 */
#include "panels/CScopeChoiceBox.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

CScopeChoiceBox::CScopeChoiceBox(const QString &caption, const QList<Choice> &choices, QWidget *parent)
    : QWidget(parent)
    , m_pGroup(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, this));
    for (const Choice &choice : choices) {
        auto *button = new QRadioButton(choice.text, this);
        button->setObjectName(choice.objectName);
        m_pGroup->addButton(button, choice.scope);
        m_buttons.append(button);
        layout->addWidget(button);
    }
    if (!m_buttons.isEmpty())
        m_buttons.first()->setChecked(true);
    connect(m_pGroup, &QButtonGroup::idClicked, this, &CScopeChoiceBox::scopeChosen);
}

ISettings CScopeChoiceBox::scope() const
{
    // checkedId is -1 when nothing is checked, as in a box built without choices; that reads as
    // scope 0.
    const int id = m_pGroup->checkedId();
    return id >= 0 ? id : 0;
}

void CScopeChoiceBox::setScope(ISettings scope)
{
    if (QAbstractButton *button = m_pGroup->button(scope)) {
        const QSignalBlocker block(m_pGroup);
        button->setChecked(true);
    }
}

void CScopeChoiceBox::setSingleImageMode(bool single)
{
    // Leaving single-image mode only enables the other choices again; the scope checked before it
    // is not brought back.
    if (single && !m_buttons.isEmpty())
        m_buttons.first()->setChecked(true);
    for (int i = 1; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setEnabled(!single);
}
