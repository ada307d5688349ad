#pragma once

#include "model/RecordField.h"

#include <QMap>
#include <QObject>
#include <QString>

// A rename template: position -> a token text ("{Filename}") or one literal character, read in key order.
using RenameTokenMap = QMap<int, QString>;

// The rename options of one photo and the file name the rename editor computed for it.
// The options come from the "Rename" group of a project file; each field name is also its key there.
class CImageRenameInfoFields
{
    PS_FIELD(QString, SrcName);
    PS_FIELD(bool, RenameByNumber) = false;
    PS_FIELD(int, NumberToStart) = 0;
    PS_FIELD(int, RenameSetting) = 0;
    PS_FIELD(bool, UpperCase) = false;
    PS_FIELD(bool, LowerCase) = true;
    PS_FIELD(bool, SeperatedByUnderScore) = true;
    PS_FIELD(bool, SeperatedByHyphen) = false;
    PS_FIELD(bool, SourceName) = true;
    PS_FIELD(bool, SourceSize) = false;
    PS_FIELD(bool, ProcessedImageSize) = false;
    PS_FIELD(bool, CurrentDate) = false;
    PS_FIELD(bool, CompleteEXIFDate) = false;
    PS_FIELD(bool, EXIFYear) = false;
    PS_FIELD(bool, EXIFMonth) = false;
    PS_FIELD(bool, EXIFDay) = false;
    PS_FIELD(bool, CompleteEXIFTime) = false;
    PS_FIELD(bool, EXIFHour) = false;
    PS_FIELD(bool, EXIFMinute) = false;
    PS_FIELD(bool, EXIFSecond) = false;
    PS_FIELD(bool, RenameApplied) = false;
    PS_FIELD(QString, RenamedFileName);
    // The template the rename editor last applied to this photo.
    PS_FIELD(RenameTokenMap, TokenMap);
};

class CImageRenameInfo : public QObject, public CImageRenameInfoFields
{
public:
    CImageRenameInfo() = default;
    ~CImageRenameInfo() override = default;

    // Copies every option and the computed name from another record.
    void copyFrom(const CImageRenameInfo &other) { CImageRenameInfoFields::operator=(other); }
};
