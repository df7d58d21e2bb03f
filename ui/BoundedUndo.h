// Keeps a line edit's undo history small. Qt's line edit records one undo step per character it
// inserts or removes, about 32 bytes each, and never hands the memory back while the field lives: a
// megabyte pasted and then typed over costs some 32 MB that later edits only add to. So the keys that
// would make a big edit (a paste of a long text; typing, deleting or cutting over a long selection)
// make it as a set text, which Qt records no steps for and which starts a new history; and any other
// way of editing (the context menu's paste, a drop, long typing) drops the history once the
// characters edited since it was last dropped pass a bound. Undo of ordinary typing works as before.
#pragma once

class QLineEdit;

// Characters inserted and removed by the user's edits after which the field forgets how to undo them.
constexpr int UndoBound = 4096;

// Watches Edit for the rest of its life.
void BoundUndoHistory(QLineEdit* Edit);
