#include "panels/CCropWidgetDialog.h"

#include "library/CUtils.h"
#include "panels/CScopeChoiceBox.h"
#include "panels/CToolPanelLook.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

CCropWidgetDialog::CCropWidgetDialog(QWidget *overlay)
    : QDialog(overlay)
{
    auto *layout = new QVBoxLayout(this);

    auto *fields = new QGroupBox(this);
    fields->setObjectName(QStringLiteral("groupBox_2"));
    auto *grid = new QGridLayout(fields);
    m_pLeft = addField(grid, 0, 0, tr("Left"), QStringLiteral("leftSpinBox"));
    m_pWidth = addField(grid, 0, 2, tr("Width"), QStringLiteral("widthSpinBox"));
    m_pTop = addField(grid, 1, 0, tr("Top"), QStringLiteral("topSpinBox"));
    m_pHeight = addField(grid, 1, 2, tr("Height"), QStringLiteral("heightSpinBox"));
    layout->addWidget(fields);

    auto *scopes = new QGroupBox(this);
    scopes->setObjectName(QStringLiteral("groupBox_3"));
    auto *scopeLayout = new QVBoxLayout(scopes);
    m_pScope = new CScopeChoiceBox(tr("Apply Crop Setting to :"),
                                   {{0, tr("Only Current Image"), QStringLiteral("onlyCurrentImageRadioBtn")},
                                    {1, tr("All Same Size images as Current"), QStringLiteral("allSameSizeImagesRadioBtn")},
                                    {2, tr("All Images"), QStringLiteral("allImagesRadioBtn")}},
                                   scopes);
    scopeLayout->addWidget(m_pScope);
    layout->addWidget(scopes);

    auto *buttons = new QGroupBox(this);
    buttons->setObjectName(QStringLiteral("groupBox"));
    auto *buttonLayout = new QHBoxLayout(buttons);
    m_pReset = new QPushButton(tr("Reset"), buttons);
    m_pReset->setObjectName(QStringLiteral("btnReset"));
    // The overlay's handles reset the band; the dialog offers no Reset of its own.
    m_pReset->hide();
    m_pRestore = new QPushButton(tr("Restore"), buttons);
    m_pRestore->setObjectName(QStringLiteral("btnRestore"));
    m_pApply = new QPushButton(tr("Apply"), buttons);
    m_pApply->setObjectName(QStringLiteral("btnApply"));
    // Return finishes the number being typed and nothing more: the crop rewrites the photo's file, so it
    // happens only when Apply itself is pressed.
    for (QPushButton *button : {m_pReset, m_pRestore, m_pApply}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    buttonLayout->addWidget(m_pReset);
    buttonLayout->addWidget(m_pRestore);
    buttonLayout->addWidget(m_pApply);
    layout->addWidget(buttons);

    CToolPanelLook::apply(this, tr("Crop"), QSize(282, 300));
    setModal(false);
}

QSpinBox *CCropWidgetDialog::addField(QGridLayout *grid, int row, int column, const QString &caption,
                                      const QString &name)
{
    auto *box = new QSpinBox(this);
    box->setObjectName(name);
    box->setRange(0, 9999);
    // The band follows a number once it is complete, not every digit of it.
    box->setKeyboardTracking(false);
    grid->addWidget(new QLabel(caption, this), row, column);
    grid->addWidget(box, row, column + 1);
    connect(box, &QSpinBox::valueChanged, this, &CCropWidgetDialog::fieldEdited);
    return box;
}

void CCropWidgetDialog::initControlValue(const QRect &band, const QSize &area)
{
    const QSignalBlocker blockLeft(m_pLeft), blockTop(m_pTop), blockWidth(m_pWidth), blockHeight(m_pHeight);
    m_area = area;
    m_pLeft->setRange(0, qMax(0, area.width() - 1));
    m_pTop->setRange(0, qMax(0, area.height() - 1));
    m_pWidth->setRange(1, qMax(1, area.width()));
    m_pHeight->setRange(1, qMax(1, area.height()));
    m_pLeft->setValue(band.left());
    m_pTop->setValue(band.top());
    m_pWidth->setValue(band.width());
    m_pHeight->setValue(band.height());
}

void CCropWidgetDialog::fieldEdited()
{
    // A left or top moved towards the far edge keeps the band inside the area: its width or height gives way.
    const int left = m_pLeft->value(), top = m_pTop->value();
    const QRect band(left, top, qMax(1, qMin(m_pWidth->value(), m_area.width() - left)),
                     qMax(1, qMin(m_pHeight->value(), m_area.height() - top)));
    emit bandEdited(band);
}

void CCropWidgetDialog::reject()
{
    // The frame's corner, as move() takes it back: the client area's corner lies a title bar lower, and the
    // dialog would move down by one at every opening.
    CUtils::saveWindowPosition(QStringLiteral("Crop"), pos().x(), pos().y());
    QDialog::reject();
    emit hideRubberBand();
}
