#pragma once

// The workspace's state, sent to the main window, which enables and disables its menu actions by it.
// 1 and 2 are never sent; the underlying type is fixed so any received value can be held and remembered.
enum ButtonPressed : int {
    LibraryState = 0,
    SelectAllPressed = 3,
    ClearAllPressed = 4,
    EditPressed = 5,
    DonePressed = 6,
    NothingLoaded = 7,
    ItemsSelected = 8,
    NoneSelected = 9
};
