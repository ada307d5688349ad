/*
 * Supplies the styled shell that effect boxes fill in two stages. The constructor creates the
 * layout, the subclass adds controls through content(), and finish() closes it. Until then
 * doneButton() returns null.
 */
#include "panels/CMoreEffectsBox.h"

#include "storage/CStyleSheets.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CMoreEffectsBox::CMoreEffectsBox(QWidget *parent)
    : QGroupBox(parent)
{
    setObjectName(QStringLiteral("groupBoxEffects"));
    // The background rule matches by object name, so child widgets don't take it; only labels and
    // check boxes get the text colour.
    setStyleSheet(QStringLiteral("QWidget#groupBoxEffects{background-color: rgb(76, 76, 76);}\n"
                                 "QLabel, QCheckBox { color: %1; }")
                      .arg(CStyleSheets::textColour().name()));
    m_pContent = new QVBoxLayout(this);
    m_pContent->setContentsMargins(10, 10, 10, 0);
}

void CMoreEffectsBox::finish(const QSize &minimumSize)
{
    m_pContent->addStretch();
    m_pDone = new QPushButton(QStringLiteral("Done"), this);
    m_pDone->setObjectName(QStringLiteral("btnDone"));
    auto *doneRow = new QHBoxLayout();
    doneRow->addStretch();
    doneRow->addWidget(m_pDone);
    m_pContent->addLayout(doneRow);
    setMinimumSize(minimumSize);
}
