#pragma once

#include "PlaceSystem.h"

#include <string>
#include <vector>

namespace fig::place {

// How the preparation went: the working folder the program works in, and what the user is
// told, each a line in Spanish. With `failure` set the program must not start.
struct Preparation {
    std::string folder;
    std::vector<std::string> notes;
    std::string failure;
    // The folder the drawings are saved in and opened from: Dibujos of the working folder (a
    // link where the system makes links), or on a system without links the visible folder.
    std::string drawings = {};
};

// Prepares the user's own working folder of the installed program and makes it the current
// folder. The program reads its pictures and sounds from bases/ and keeps the drawings in
// Dibujos/, both in its current folder, so each user gets one at <data home>/figuretas:
//
// - bases/ gets every installed file it lacks. Whole files already there are never replaced:
//   a user's changed base picture and the undo snapshot stay; only what a copy cut short left
//   is copied again.
// - That folder is hidden, so Dibujos is made a symbolic link to a visible folder FIGURETAS in
//   the user's pictures folder, where a teacher finds the drawings in the file manager; the
//   drawings an earlier version kept in a real Dibujos folder move there. The link follows the
//   pictures folder when the desktop makes it or names another, and the drawings move with it.
// - A link or a folder the user or the school put there (a share, another disk) stays as it is.
// - Where the user can make no links (Windows), no Dibujos is made: the program saves into the
//   visible folder itself, which the note .Dibujos-enlace names, and the drawings move with
//   it when the pictures folder changes. Dibujos is a real folder then only while the visible
//   folder cannot be used, and its drawings move into that folder once it can.
// - A portable copy (PortableFolder) works in its own folder and touches the user's none.
//
// The machine may be switched off at any moment and the icon may be clicked twice, so every
// file put in place is made under a temporary name and renamed when whole, and two starts of
// one user prepare the folder one after the other.
Preparation prepareWorkingFolder(PlaceSystem& system);

} // namespace fig::place
