// Keeps a line edit's undo history small. Qt's line edit records one undo step per character it
// inserts or removes, about 32 bytes each, and never hands the memory back while the field lives: a
// megabyte pasted and then typed over costs some 32 MB that later edits only add to. The history is
// therefore dropped once the characters edited since it was last dropped pass a bound, which only a
// paste, a replaced selection of that size or a long stretch of typing reaches; undo of ordinary typing
// works as before. A text set by the program (the clear buttons, a result) drops it too, as Qt does.
#pragma once

class QLineEdit;

// Characters inserted and removed by the user's edits after which the field forgets how to undo them.
constexpr int UndoBound = 4096;

// Watches Edit for the rest of its life.
void BoundUndoHistory(QLineEdit* Edit);
