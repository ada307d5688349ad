#pragma once

// Which menu actions each workspace state (ButtonPressed) switches on or off. The main window applies a row;
// Keep leaves an action as it is.
class CMenuStateTable
{
public:
    enum Switch { Keep, On, Off };
    // The workspace's Import, Device and Camera buttons with their captions, and its Done button.
    enum WorkspaceButtons { ButtonsKeep, ShowDoneOnly, ShowImportOnly };

    struct Row {
        Switch selectAll;
        Switch clearAll;
        Switch edit;
        Switch deleteAction;
        Switch import;
        Switch output;  // Export, Email, Print, Print Preview, Myspace, Twitter, Facebook, Flickr, Ebay
        Switch editing; // the editing actions except Cancel
        Switch cancel;  // Cancel (actionDone)
        WorkspaceButtons buttons;
    };

    // The row of a state; values without a row (1, 2, anything unknown) change nothing.
    static Row rowFor(int state);
};
