#include "ui/BoundedUndo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>

namespace {

// How many characters an edit from Before to After inserted and removed, at the least: whatever lies
// between their common start and common end. Each of them is an undo step of Qt's.
qsizetype EditedUnits(const QString& Before, const QString& After)
{
    const qsizetype Start
        = std::mismatch(Before.begin(), Before.end(), After.begin(), After.end()).first - Before.begin();
    // The common end may not reach into the common start of either text.
    const auto Tail = std::mismatch(Before.rbegin(), Before.rend() - Start, After.rbegin(), After.rend() - Start);
    const qsizetype Common = Start + (Tail.first - Before.rbegin());
    return Before.size() - Common + After.size() - Common;
}

class TBoundedUndo : public QObject
{
public:
    explicit TBoundedUndo(QLineEdit* Edit)
        : QObject(Edit)
        , FEdit(Edit)
        , FLastText(Edit->text())
    {
        connect(Edit, &QLineEdit::textEdited, this, &TBoundedUndo::Edited);
        // A text the program sets starts a new history in Qt, and the count with it. Qt signals an edit
        // with textEdited first and then textChanged.
        connect(Edit, &QLineEdit::textChanged, this, [this](const QString& Text) {
            if (!FInEdit) {
                FEdited = 0;
            }
            FLastText = Text;
            FInEdit = false;
        });
        Edit->installEventFilter(this);
    }

protected:
    // The keys that would make a big edit make it as a set text instead, which Qt keeps no history
    // of: a paste of a long text, and typing, deleting or cutting over a long selection. Qt would
    // first record every character, and its history keeps the memory of its longest run for good.
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched != FEdit || Event->type() != QEvent::KeyPress || FEdit->isReadOnly()) {
            return false;
        }
        const auto* Key = static_cast<const QKeyEvent*>(Event);
        if (Key->matches(QKeySequence::Paste)) {
            const QString Pasted = QGuiApplication::clipboard()->text();
            if (Pasted.size() + FEdit->selectionLength() <= UndoBound) {
                return false;
            }
            ReplaceSelection(Pasted);
            return true;
        }
        if (FEdit->selectionLength() <= UndoBound) {
            return false;
        }
        if (Key->matches(QKeySequence::Cut)) {
            FEdit->copy();
            ReplaceSelection(QString());
            return true;
        }
        const bool Plain = (Key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
        if (Plain && (Key->key() == Qt::Key_Backspace || Key->key() == Qt::Key_Delete)) {
            ReplaceSelection(QString());
            return true;
        }
        if (Plain && !Key->text().isEmpty() && Key->text().front().isPrint()) {
            ReplaceSelection(QString());
            return false; // Qt types the character at the caret, where the selection was
        }
        return false;
    }

private:
    // Puts Text in place of the selection, or at the caret, with the caret after it.
    void ReplaceSelection(const QString& Text)
    {
        const int Start = FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
        QString Edited = FEdit->text();
        Edited.replace(Start, FEdit->selectionLength(), Text);
        FEdit->setText(Edited);
        FEdit->setCursorPosition(Start + static_cast<int>(Text.size()));
    }

    void Edited(const QString& Text)
    {
        FInEdit = true; // the textChanged that follows belongs to this edit
        FEdited += EditedUnits(FLastText, Text);
        if (FEdited > UndoBound && !FDropPending) {
            // Not from inside the edit itself, which Qt is still finishing.
            FDropPending = true;
            QMetaObject::invokeMethod(this, &TBoundedUndo::Drop, Qt::QueuedConnection);
        }
    }

    // Setting the same text again is the one public way to clear the history; the caret and the
    // selection are put back as they were.
    void Drop()
    {
        FDropPending = false;
        FEdited = 0;
        const int Cursor = FEdit->cursorPosition();
        const int SelectionStart = FEdit->selectionStart();
        const int SelectionLength = FEdit->selectionLength();
        FEdit->setText(FEdit->text());
        if (SelectionLength > 0) {
            const bool CaretAtStart = Cursor == SelectionStart;
            FEdit->setSelection(CaretAtStart ? SelectionStart + SelectionLength : SelectionStart,
                                CaretAtStart ? -SelectionLength : SelectionLength);
        } else {
            FEdit->setCursorPosition(Cursor);
        }
    }

    QLineEdit* FEdit;
    QString FLastText;
    qsizetype FEdited = 0;
    bool FInEdit = false;
    bool FDropPending = false;
};

} // namespace

void BoundUndoHistory(QLineEdit* Edit)
{
    new TBoundedUndo(Edit);
}
