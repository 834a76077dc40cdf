// Shared inside the user area: the resets of its parts, which the area's one
// reset hook calls.
#pragma once

namespace tvr {

// Forgets every recorded message box and scripted answer.
void UserResetMessageBoxes();
// Forgets every recorded help call.
void UserResetHelp();

}  // namespace tvr
