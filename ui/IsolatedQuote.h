// A quoted field text may hold marks that turn the writing direction (U+202E, say), which would run on
// into the rest of the message and reverse it on the screen. What the error box displays therefore
// wraps what the message quotes, from its first apostrophe to its last, in U+2068 FIRST STRONG
// ISOLATE ... U+2069 POP DIRECTIONAL ISOLATE: the quote keeps its own direction inside, and the fixed
// part of the message reads as written. The message itself is left as it is; a copy from the box maps
// back to it.
#pragma once

#include <QString>

struct TIsolatedQuote
{
    QString Text; // the message as given
    QString Shown; // with the two isolating marks, when it quotes anything
    qsizetype Open = -1; // where the marks stand in Shown; -1 when there are none
    qsizetype Close = -1;

    // The part of Text that Shown's range [From, To) displays, the marks left out.
    QString Unmarked(qsizetype From, qsizetype To) const;
};

TIsolatedQuote IsolateQuote(const QString& Text);
