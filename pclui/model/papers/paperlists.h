// The record lists that the paper formats read: a user paper of
// "UserDefForms" (GetUserPaper) and a custom form of "UserAssocForms"
// (GetAssocForm), each read by id into its exchange record (lists.h).
#pragma once

#include "pclui/model/lists/lists.h"
