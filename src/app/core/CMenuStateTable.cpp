/*
 * Gives a fixed row for each menu state, its values in the column order of the heading comment
 * below. It reads and changes nothing else, so applying the row is left to the caller.
 */
#include "app/core/CMenuStateTable.h"

#include "app/core/ButtonPressed.h"

CMenuStateTable::Row CMenuStateTable::rowFor(int state)
{
    switch (state) {
    //                         selectAll clearAll edit deleteAction import output editing cancel buttons
    case LibraryState:     return {On,   Off,  Keep, Keep, Keep, Keep, Off,  Off,  ButtonsKeep};
    case SelectAllPressed: return {Off,  On,   On,   On,   Keep, On,   Keep, Keep, ButtonsKeep};
    case ClearAllPressed:  return {On,   Off,  Off,  Off,  Keep, Off,  Keep, Off,  ButtonsKeep};
    // Import is Off in this row alone, and On only in the DonePressed row.
    case EditPressed:      return {Off,  Off,  Off,  Off,  Off,  Keep, On,   On,   ShowDoneOnly};
    case DonePressed:      return {Keep, On,   On,   On,   On,   On,   Off,  Off,  ShowImportOnly};
    case NothingLoaded:    return {Off,  Off,  Off,  Off,  Keep, Off,  Off,  Off,  ButtonsKeep};
    // Differs from SelectAllPressed only in selectAll, which is On here.
    case ItemsSelected:    return {On,   On,   On,   On,   Keep, On,   Keep, Keep, ButtonsKeep};
    case NoneSelected:     return {On,   Off,  Off,  Off,  Keep, Off,  Keep, Keep, ButtonsKeep};
    // An unlisted state gets Keep throughout instead of an error.
    default:               return {Keep, Keep, Keep, Keep, Keep, Keep, Keep, Keep, ButtonsKeep};
    }
}
