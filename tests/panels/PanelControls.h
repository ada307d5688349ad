#pragma once

#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "widgets/CAlertSheetWidget.h"

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

// The panels' controls by object name, as the user meets them. A control that is missing fails the whole
// test program at once: every step after it would be about another form.
template <typename T>
T *control(const QWidget *panel, const QString &name)
{
    auto *found = panel->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

template <typename T>
T *control(const QWidget &panel, const QString &name)
{
    return control<T>(&panel, name);
}

// The unapplied-changes sheet a panel shows while it waits for an answer; null when none is shown.
inline CAlertSheetWidget *shownSheet()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *sheet = qobject_cast<CAlertSheetWidget *>(window); sheet && sheet->isVisible())
            return sheet;
    }
    return nullptr;
}

// The editors' signals carry watermark pointers; signal spies need their types by name.
inline void registerWatermarkPointerTypes()
{
    qRegisterMetaType<CImageWatermark *>("CImageWatermark*");
    qRegisterMetaType<CTextWatermark *>("CTextWatermark*");
    qRegisterMetaType<CWatermark *>("CWatermark*");
}
